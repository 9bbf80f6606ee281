#pragma once

#include "platform/core/MemInfo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// How much memory a process may still take without pushing the machine into
// swapping itself to death or into the out-of-memory killer. All readers are
// pure functions of file texts so they can be tested and fuzzed.

enum class CgroupVersion : std::uint8_t { V1 = 1, V2 = 2 };

struct CgroupMount {
    CgroupVersion version = CgroupVersion::V2;
    std::string mountPoint; // where the hierarchy is mounted
    std::string root;       // the hierarchy's directory shown at mountPoint
};

// The memory hierarchy from the text of /proc/self/mountinfo: a v1 mount with
// the "memory" option wins over a unified (v2) one.
[[nodiscard]] std::optional<CgroupMount> FindMemoryCgroupMount(std::string_view mountInfo);

// The process's cgroup path for that hierarchy from /proc/self/cgroup.
[[nodiscard]] std::optional<std::string> FindMemoryCgroupPath(std::string_view procSelfCgroup,
                                                              CgroupVersion version);

// memory.max / memory.limit_in_bytes: none for "max" or v1's "no limit" figure.
[[nodiscard]] std::optional<std::uint64_t> ParseCgroupLimit(std::string_view text);

// A plain figure such as memory.current / memory.usage_in_bytes.
[[nodiscard]] std::optional<std::uint64_t> ParseCgroupNumber(std::string_view text);

// The value of "key value" in memory.stat.
[[nodiscard]] std::optional<std::uint64_t> ParseCgroupStat(std::string_view text, std::string_view key);

// Reads a file's whole text; empty optional when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string &path)>;

// The smallest room (limit − usage + reclaimable file cache) over the
// process's cgroup and its ancestors; none where no limit is set.
[[nodiscard]] std::optional<std::uint64_t>
CgroupMemoryRoom(std::string_view mountInfo, std::string_view procSelfCgroup, const FileReader &read);

// Memory kept back from every request, so that the rest of the desktop keeps
// running while a pass holds its block.
[[nodiscard]] std::uint64_t ReserveFor(const MemInfoFigures &figures) noexcept;

// MemAvailable plus free swap, less the reserve, within the cgroup room.
[[nodiscard]] std::uint64_t UsableMemory(const MemInfoFigures &figures,
                                         std::optional<std::uint64_t> cgroupRoom) noexcept;

#if !defined(_WIN32)
// The live figure, read from /proc and /sys.
[[nodiscard]] std::uint64_t ReadUsableMemory();
#endif
