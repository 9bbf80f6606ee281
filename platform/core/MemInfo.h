#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The figures of /proc/meminfo that the program uses, in bytes. A figure is
// empty when its line is missing or unreadable; a line reading 0 is a value.
struct MemInfoFigures {
    std::optional<std::uint64_t> memTotal;
    std::optional<std::uint64_t> memFree;
    std::optional<std::uint64_t> memAvailable;
    std::optional<std::uint64_t> buffers;
    std::optional<std::uint64_t> cached;
    std::optional<std::uint64_t> swapTotal;
    std::optional<std::uint64_t> swapFree;
    std::optional<std::uint64_t> vmallocTotal;
};

// Parses the text of /proc/meminfo ("Name:   1234 kB" lines). Figures that
// would overflow 64 bits saturate; negative or malformed figures are dropped.
[[nodiscard]] MemInfoFigures ParseMemInfo(std::string_view text);

// Free physical memory: MemAvailable, or MemFree + Buffers + Cached on
// kernels that have no MemAvailable line.
[[nodiscard]] std::optional<std::uint64_t> AvailablePhysical(const MemInfoFigures &figures);

inline constexpr const char *kMemInfoPath = "/proc/meminfo";

#if !defined(_WIN32)
// The text of a small file under /proc or /sys; empty when unreadable. It
// never waits: the file is opened without blocking and only what can be read
// at once is returned, so a FIFO or a stalled file cannot hold up the caller.
[[nodiscard]] std::string ReadSmallFile(const char *path);
#endif
