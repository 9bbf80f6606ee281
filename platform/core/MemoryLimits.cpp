/*
 * Works out how much memory the process may still take from the texts of the kernel's proc and
 * cgroup files. ReadUsableMemory hands the mount table and the process's cgroup list to
 * CgroupMemoryRoom, which picks the hierarchy, finds the process's directory in it and climbs to
 * the mount, keeping the tightest room met. UsableMemory then sets that room against the
 * machine-wide figure, holding back a reserve from both. In the cgroup steps a missing or
 * malformed text becomes an empty optional, which ends as "no cgroup limit"; missing machine
 * figures count as zero.
 */
#include "platform/core/MemoryLimits.h"

#include "platform/core/Numbers.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint64_t kMinimumReserve = std::uint64_t{64} << 20;
constexpr std::uint64_t kReserveDivisor = 32; // of MemTotal
// cgroup v1 reports "no limit" as a page-rounded figure near 2^63.
constexpr std::uint64_t kUnlimitedThreshold = std::uint64_t{1} << 62;

// Empty pieces are kept, so positions stay meaningful: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty piece. The pieces are views into text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

std::string_view TrimLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text;
}

// Compares whole items, since a substring search for "memory" would also accept a longer option
// that contains it.
bool HasOption(std::string_view options, std::string_view wanted) {
    const auto parts = Split(options, ',');
    return std::find(parts.begin(), parts.end(), wanted) != parts.end();
}

} // namespace

std::optional<CgroupMount> FindMemoryCgroupMount(std::string_view mountInfo) {
    std::optional<CgroupMount> unified;
    for (const std::string_view line : Split(mountInfo, '\n')) {
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const auto dash = line.find(" - ");
        // The number of optional fields before the separator varies, so the file system type can
        // only be found by counting from " - ", not from the start of the line.
        if (dash == std::string_view::npos) {
            continue;
        }
        const auto before = Split(line.substr(0, dash), ' ');
        const auto after = Split(line.substr(dash + 3), ' ');
        // Guards the fixed indexes below: before[3] and before[4], after[0] and after[2].
        if (before.size() < 5 || after.size() < 3) {
            continue;
        }
        const std::string_view fsType = after[0];
        if (fsType == "cgroup" && HasOption(after[2], "memory")) {
            return CgroupMount{CgroupVersion::V1, std::string(before[4]), std::string(before[3])};
        }
        // Only remembered, not returned, because a v1 memory mount may still follow on a later
        // line. The first unified mount is the one kept.
        if (fsType == "cgroup2" && !unified) {
            unified = CgroupMount{CgroupVersion::V2, std::string(before[4]), std::string(before[3])};
        }
    }
    return unified;
}

std::optional<std::string> FindMemoryCgroupPath(std::string_view procSelfCgroup, CgroupVersion version) {
    for (const std::string_view line : Split(procSelfCgroup, '\n')) {
        // hierarchy-id:controller-list:path
        const auto first = line.find(':');
        if (first == std::string_view::npos) {
            continue;
        }
        // Only the first two colons separate fields, so a path may hold colons itself:
        // "5:cpu,memory:/a:b" gives "/a:b".
        const auto second = line.find(':', first + 1);
        if (second == std::string_view::npos) {
            continue;
        }
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = TrimLine(line.substr(second + 1));
        if (path.empty() || path.front() != '/') {
            continue;
        }
        // The v2 entry has the form "0::/path", with no controllers named; a v1 entry is known by
        // its controller list.
        const bool wanted = version == CgroupVersion::V2
                                ? (line.substr(0, first) == "0" && controllers.empty())
                                : HasOption(controllers, "memory");
        if (wanted) {
            return std::string(path);
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> ParseCgroupLimit(std::string_view text) {
    const auto value = ParseCgroupNumber(text);
    if (!value || *value >= kUnlimitedThreshold) {
        return std::nullopt; // "max", garbage or v1's unlimited
    }
    return value;
}

std::optional<std::uint64_t> ParseCgroupNumber(std::string_view text) {
    return ParseDecimal(TrimLine(text));
}

std::optional<std::uint64_t> ParseCgroupStat(std::string_view text, std::string_view key) {
    for (const std::string_view line : Split(text, '\n')) {
        const auto space = line.find(' ');
        // The key must equal everything before the first space, so "inactive_file" does not match
        // a "total_inactive_file" line.
        if (space != std::string_view::npos && line.substr(0, space) == key) {
            return ParseDecimal(TrimLine(line.substr(space + 1)));
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> CgroupMemoryRoom(std::string_view mountInfo, std::string_view procSelfCgroup,
                                              const FileReader &read) {
    const auto mount = FindMemoryCgroupMount(mountInfo);
    if (!mount) {
        return std::nullopt;
    }
    auto path = FindMemoryCgroupPath(procSelfCgroup, mount->version);
    if (!path) {
        return std::nullopt;
    }
    // The path is relative to the hierarchy's root, the mount shows mount->root.
    std::string_view relative = *path;
    if (mount->root != "/" && relative.substr(0, mount->root.size()) == mount->root) {
        relative.remove_prefix(mount->root.size());
    }
    if (relative.find("..") != std::string_view::npos) {
        return std::nullopt; // never walk outside the mount
    }

    const bool v1 = mount->version == CgroupVersion::V1;
    const std::string limitFile = v1 ? "/memory.limit_in_bytes" : "/memory.max";
    const std::string usageFile = v1 ? "/memory.usage_in_bytes" : "/memory.current";
    // In v1 the plain counter covers the group alone; the total_ one includes its descendants, as
    // v2's counters do.
    const std::string_view cacheKey = v1 ? "total_inactive_file" : "inactive_file";

    std::optional<std::uint64_t> room;
    std::string directory(relative);
    // Climbs from the process's group to the mount, because a limit on any ancestor binds as well:
    // "/a/b" is followed by "/a" and then by the empty string, the mount point itself.
    while (true) {
        // Turns "/" into the empty string, which is what ends the climb.
        while (!directory.empty() && directory.back() == '/') {
            directory.pop_back();
        }
        const std::string base = mount->mountPoint + directory;
        const auto limitText = read(base + limitFile);
        const auto limit = limitText ? ParseCgroupLimit(*limitText) : std::nullopt;
        if (limit) {
            const auto usageText = read(base + usageFile);
            const auto statText = read(base + "/memory.stat");
            // An unreadable usage counts as a full group, leaving only the cache as room; an
            // unreadable cache counts as none. Both err towards too little room.
            const std::uint64_t usage = usageText ? ParseCgroupNumber(*usageText).value_or(*limit) : *limit;
            const std::uint64_t cache = statText ? ParseCgroupStat(*statText, cacheKey).value_or(0) : 0;
            // The comparisons keep the unsigned subtractions from wrapping. With limit 1000, usage
            // 900 and cache 300, used is 600 and the room 400; a usage above the limit by more
            // than the cache gives 0.
            const std::uint64_t used = usage > cache ? usage - cache : 0;
            const std::uint64_t here = *limit > used ? *limit - used : 0;
            room = room ? std::min(*room, here) : here;
        }
        if (directory.empty()) {
            return room;
        }
        const auto parent = directory.rfind('/');
        // Without a slash the whole string is cleared, so each turn shortens it and the loop ends.
        directory.erase(parent == std::string::npos ? 0 : parent);
    }
}

// The floor decides below 2 GiB of total memory, where a thirty-second is less than 64 MiB; 16 GiB
// gives a reserve of 512 MiB. A missing total also gets the floor.
std::uint64_t ReserveFor(const MemInfoFigures &figures) noexcept {
    return std::max(kMinimumReserve, figures.memTotal.value_or(0) / kReserveDivisor);
}

std::uint64_t UsableMemory(const MemInfoFigures &figures, std::optional<std::uint64_t> cgroupRoom) noexcept {
    const std::uint64_t canBeHad =
        SaturatingAdd(AvailablePhysical(figures).value_or(0), figures.swapFree.value_or(0));
    const std::uint64_t reserve = ReserveFor(figures);
    // When neither available memory nor free swap is known the sum is 0, and so is the result:
    // unknown figures refuse memory rather than grant it.
    const std::uint64_t usable = canBeHad > reserve ? canBeHad - reserve : 0;
    if (cgroupRoom) {
        // The cgroup's own cache counts as reclaimable, so keep the reserve there too.
        const std::uint64_t room = *cgroupRoom > kMinimumReserve ? *cgroupRoom - kMinimumReserve : 0;
        return std::min(usable, room);
    }
    return usable;
}

#if !defined(_WIN32)
std::uint64_t ReadUsableMemory() {
    const FileReader readFile = [](const std::string &path) -> std::optional<std::string> {
        std::string text = ReadSmallFile(path.c_str());
        // CgroupMemoryRoom takes none as "no limit at this level" for a limit file and goes on to
        // the parent.
        if (text.empty()) {
            return std::nullopt;
        }
        return text;
    };
    const auto room =
        CgroupMemoryRoom(ReadSmallFile("/proc/self/mountinfo"), ReadSmallFile("/proc/self/cgroup"), readFile);
    return UsableMemory(ParseMemInfo(ReadSmallFile(kMemInfoPath)), room);
}
#endif
