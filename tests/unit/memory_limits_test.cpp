#include "platform/core/MemoryLimits.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

constexpr std::uint64_t kMiB = 1 << 20;

constexpr const char *kV1MountInfo =
    "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
constexpr const char *kV1Cgroup = "8:pids:/\n4:memory:/app/session\n0::/\n";

constexpr const char *kV2MountInfo =
    "25 30 0:22 / /sys rw,nosuid - sysfs sysfs rw\n"
    "29 25 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
constexpr const char *kV2Cgroup = "0::/user.slice/app.scope\n";

TEST(CgroupMount, FindsV1MemoryBeforeUnified) {
    // The unified mount is put first in the text, so taking the first match would give V2; the v1
    // memory mount has to win wherever it stands.
    const auto mount = FindMemoryCgroupMount(std::string(kV2MountInfo) + kV1MountInfo);
    ASSERT_TRUE(mount);
    EXPECT_EQ(mount->version, CgroupVersion::V1);
    EXPECT_EQ(mount->mountPoint, "/sys/fs/cgroup/memory");
}

TEST(CgroupMount, FindsUnified) {
    const auto mount = FindMemoryCgroupMount(kV2MountInfo);
    ASSERT_TRUE(mount);
    EXPECT_EQ(mount->version, CgroupVersion::V2);
    EXPECT_EQ(mount->mountPoint, "/sys/fs/cgroup");
}

TEST(CgroupMount, BrokenTextsGiveNothing) {
    // In mountinfo the mount point is the fifth field, so "1 2 3 - cgroup2 x y" has the right file
    // system type but ends its first part too early to name one.
    for (const char *text : {"", "garbage", " - cgroup2", "1 2 3 - cgroup2 x y\n", "\n\n - \n"}) {
        EXPECT_FALSE(FindMemoryCgroupMount(text)) << text;
    }
}

TEST(CgroupPath, PicksTheMemoryLineForEachVersion) {
    // One text answers for both versions: v1 takes the line whose controller list holds "memory",
    // alone or among others as in "cpu,memory", and v2 takes the line with the empty list, "0::/".
    // A path that does not start with "/" is refused.
    EXPECT_EQ(FindMemoryCgroupPath(kV1Cgroup, CgroupVersion::V1), "/app/session");
    EXPECT_EQ(FindMemoryCgroupPath(kV1Cgroup, CgroupVersion::V2), "/");
    EXPECT_EQ(FindMemoryCgroupPath("3:cpu,memory:/a\n", CgroupVersion::V1), "/a");
    EXPECT_FALSE(FindMemoryCgroupPath("4:memory:relative\n", CgroupVersion::V1));
    EXPECT_FALSE(FindMemoryCgroupPath("no colons", CgroupVersion::V2));
}

TEST(CgroupLimit, ParsesFiguresAndNoLimit) {
    EXPECT_EQ(ParseCgroupLimit("268435456\n"), 268435456U);
    EXPECT_FALSE(ParseCgroupLimit("max\n"));
    // 2^63 - 4096, the last multiple of a 4096-byte page below 2^63. It is a valid number, so it
    // has to be recognized by its size.
    EXPECT_FALSE(ParseCgroupLimit("9223372036854771712\n")); // v1's "unlimited"
    EXPECT_FALSE(ParseCgroupLimit(""));
    EXPECT_FALSE(ParseCgroupLimit("-1"));
    EXPECT_EQ(ParseCgroupStat("anon 5\ninactive_file 4096\n", "inactive_file"), 4096U);
    EXPECT_FALSE(ParseCgroupStat("anon 5\n", "inactive_file"));
}

// A tiny file system of cgroup files.
FileReader FakeFiles(std::map<std::string, std::string> files) {
    // The returned function owns the map, so it stays usable after the argument is gone. A path
    // left out of the map reads as a missing file.
    return [files = std::move(files)](const std::string &path) -> std::optional<std::string> {
        const auto it = files.find(path);
        if (it == files.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

TEST(CgroupRoom, TakesTheTightestLevelAndCountsInactiveCacheAsFree) {
    const auto read = FakeFiles({
        {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
        {"/sys/fs/cgroup/memory/app/memory.limit_in_bytes", std::to_string(512 * kMiB)},
        {"/sys/fs/cgroup/memory/app/memory.usage_in_bytes", std::to_string(100 * kMiB)},
        {"/sys/fs/cgroup/memory/app/session/memory.limit_in_bytes", std::to_string(300 * kMiB)},
        {"/sys/fs/cgroup/memory/app/session/memory.usage_in_bytes", std::to_string(200 * kMiB)},
        {"/sys/fs/cgroup/memory/app/session/memory.stat",
         "cache 1\ntotal_inactive_file " + std::to_string(50 * kMiB) + "\n"},
    });
    // session has 300 - 200 = 100 MiB left plus 50 MiB of inactive cache, so 150. Its parent app
    // has 512 - 100 = 412, and the top level has no limit. The smallest room counts.
    EXPECT_EQ(CgroupMemoryRoom(kV1MountInfo, kV1Cgroup, read), 150 * kMiB);
}

TEST(CgroupRoom, UnifiedHierarchy) {
    const auto read = FakeFiles({
        {"/sys/fs/cgroup/user.slice/app.scope/memory.max", std::to_string(256 * kMiB)},
        {"/sys/fs/cgroup/user.slice/app.scope/memory.current", std::to_string(300 * kMiB)},
        {"/sys/fs/cgroup/user.slice/memory.max", "max\n"},
    });
    // 256 - 300 would wrap to a huge unsigned number, so usage above the limit must give 0.
    EXPECT_EQ(CgroupMemoryRoom(kV2MountInfo, kV2Cgroup, read), 0U); // over its limit already
}

TEST(CgroupRoom, NoneWithoutLimitsOrWithoutAMount) {
    EXPECT_FALSE(CgroupMemoryRoom(kV2MountInfo, kV2Cgroup, FakeFiles({})));
    EXPECT_FALSE(CgroupMemoryRoom("", kV2Cgroup, FakeFiles({})));
    EXPECT_FALSE(CgroupMemoryRoom(kV2MountInfo, "0::/../../etc\n", FakeFiles({})));
}

TEST(UsableMemory, AvailablePlusSwapLessReserveWithinCgroup) {
    MemInfoFigures figures;
    figures.memTotal = 1024 * kMiB;
    figures.memAvailable = 600 * kMiB;
    figures.swapFree = 100 * kMiB;
    const std::uint64_t reserve = ReserveFor(figures);
    EXPECT_EQ(reserve, 64 * kMiB);
    // 600 + 100 - 64 = 636 MiB. With a room of 200 MiB the smaller figure is taken first and the
    // reserve afterwards, 200 - 64 = 136; a room of 10 MiB is less than the reserve and gives 0
    // instead of wrapping.
    EXPECT_EQ(UsableMemory(figures, std::nullopt), 700 * kMiB - reserve);
    EXPECT_EQ(UsableMemory(figures, 200 * kMiB), 200 * kMiB - 64 * kMiB);
    EXPECT_EQ(UsableMemory(figures, 10 * kMiB), 0U);

    figures.memAvailable = 1 * kMiB;
    figures.swapFree = 0;
    EXPECT_EQ(UsableMemory(figures, std::nullopt), 0U);
    EXPECT_EQ(UsableMemory(MemInfoFigures{}, std::nullopt), 0U);
}

} // namespace
