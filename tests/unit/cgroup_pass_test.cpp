/*
 * Runs a freeing pass in a child process confined to a 128 MB memory cgroup and checks that it
 * settles for less memory instead of being killed. The test process creates the cgroup and stays
 * outside it; the child joins just before its pass. Where the cgroup cannot be set up, the test is
 * skipped.
 */
#include "tests/unit/PassInChild.h"

#include "platform/core/MemInfo.h"
#include "platform/core/MemoryLimits.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace {

constexpr std::int64_t kLimit = std::int64_t{128} << 20;

bool WriteText(const std::string &path, const std::string &text) {
    std::ofstream file(path);
    file << text;
    // The kernel accepts or refuses the value when it is written, so the buffer is flushed before
    // the state is read; otherwise a refusal would go unnoticed.
    file.flush();
    return static_cast<bool>(file);
}

// A memory cgroup of our own below the one this process is in.
class LimitedCgroup {
public:
    LimitedCgroup() {
        const auto mount = FindMemoryCgroupMount(ReadSmallFile("/proc/self/mountinfo"));
        if (!mount) {
            reason_ = "no memory cgroup hierarchy is mounted";
            return;
        }
        v1_ = mount->version == CgroupVersion::V1;
        const auto path = FindMemoryCgroupPath(ReadSmallFile("/proc/self/cgroup"), mount->version);
        std::string parent = mount->mountPoint + (path && *path != "/" ? *path : "");
        // When only a subtree is mounted, its root is cut from the path: root "/a" and path "/a/b"
        // give the mount point plus "/b".
        if (mount->root != "/" && path && path->rfind(mount->root, 0) == 0) {
            parent = mount->mountPoint + path->substr(mount->root.size());
        }
        directory_ = parent + "/brevora-test-" + std::to_string(getpid());
        if (mkdir(directory_.c_str(), 0755) != 0) {
            reason_ = "cannot create a cgroup under " + parent;
            // Cleared so that the destructor does not remove a directory this object did not
            // create.
            directory_.clear();
            return;
        }
        if (!WriteText(directory_ + (v1_ ? "/memory.limit_in_bytes" : "/memory.max"),
                       std::to_string(kLimit))) {
            reason_ = "cannot set a memory limit in " + directory_;
        }
    }
    ~LimitedCgroup() {
        if (!directory_.empty()) {
            // A cgroup can be removed only when no process is left in it, so the child must have
            // ended by now.
            rmdir(directory_.c_str());
        }
    }
    LimitedCgroup(const LimitedCgroup &) = delete;
    LimitedCgroup &operator=(const LimitedCgroup &) = delete;

    [[nodiscard]] const std::string &Unusable() const { return reason_; }
    // Called after the fork, so getpid() names the child and the test process stays unlimited.
    [[nodiscard]] bool Join() const {
        return WriteText(directory_ + "/cgroup.procs", std::to_string(getpid()));
    }

    // Processes the kernel killed in the cgroup for want of memory.
    [[nodiscard]] std::uint64_t OomKills() const {
        const std::string events = directory_ + (v1_ ? "/memory.oom_control" : "/memory.events");
        return ParseCgroupStat(ReadSmallFile(events.c_str()), "oom_kill").value_or(0);
    }

private:
    std::string directory_;
    std::string reason_;
    bool v1_ = false;
};

#if defined(__SANITIZE_THREAD__)
constexpr bool kShadowMemoryIsCharged = true;
#else
constexpr bool kShadowMemoryIsCharged = false;
#endif

TEST(CgroupLimit, PassAskingForTwiceTheLimitEndsSmallerWithoutAnyKill) {
    if (kShadowMemoryIsCharged) {
        GTEST_SKIP() << "ThreadSanitizer's shadow of every written byte is charged to the cgroup, "
                        "several times what the pass itself holds";
    }
    const LimitedCgroup cgroup;
    if (!cgroup.Unusable().empty()) {
        GTEST_SKIP() << cgroup.Unusable();
    }
    constexpr std::int32_t kAskedMegabytes = 2 * (kLimit >> 20);
    std::string failure;
    const auto report = RunPassInChild([&cgroup] { return cgroup.Join(); }, kAskedMegabytes, failure);
    ASSERT_TRUE(report) << failure;
    EXPECT_EQ(report->ticks, 100);
    EXPECT_EQ(report->ends, 1);
    EXPECT_GT(report->requests, 1);
    EXPECT_LT(report->grantedBytes, kLimit);
    EXPECT_EQ(cgroup.OomKills(), 0U);
}

} // namespace
