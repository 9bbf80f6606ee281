#include "platform/core/Heap.h"
#include "platform/core/MemInfo.h"
#include "platform/core/OomScoreGuard.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace {

std::optional<int> ProcessScore() {
    return ParseOomScoreAdj(ReadSmallFile(kOomScoreAdjPath));
}

TEST(OomScoreAdj, ParsesWhatTheKernelWrites) {
    EXPECT_EQ(ParseOomScoreAdj("0\n"), 0);
    EXPECT_EQ(ParseOomScoreAdj("1000\n"), 1000);
    EXPECT_EQ(ParseOomScoreAdj("-1000\n"), -1000);
    for (const char *broken : {"", "\n", "-", "+5", "12a", " 3", "99999999999999999999"}) {
        EXPECT_EQ(ParseOomScoreAdj(broken), std::nullopt) << broken;
    }
}

// A plain file in place of /proc/self/oom_score_adj shows what is written.
TEST(OomScoreGuard, RaisesForItsLifetimeAndPutsBackTheEarlierValue) {
    const std::string path = testing::TempDir() + "oom_score_adj-" + std::to_string(getpid());
    std::ofstream(path) << "-17\n";
    {
        const OomScoreGuard guard(path);
        EXPECT_EQ(guard.Before(), -17);
        EXPECT_EQ(ParseOomScoreAdj(ReadSmallFile(path.c_str())), kMostLikelyToBeKilled);
    }
    EXPECT_EQ(ParseOomScoreAdj(ReadSmallFile(path.c_str())), -17);
    std::remove(path.c_str());
}

TEST(OomScoreGuard, LeavesAnUnreadableValueAlone) {
    const std::string path = testing::TempDir() + "oom_score_adj-broken-" + std::to_string(getpid());
    std::ofstream(path) << "not a number";
    {
        const OomScoreGuard guard(path);
        EXPECT_EQ(guard.Before(), std::nullopt);
    }
    EXPECT_EQ(ReadSmallFile(path.c_str()), "not a number");
    std::remove(path.c_str());
}

// The system heap raises the process's own value for a pass and puts it back
// afterwards; run as an unprivileged user too, where lowering is restricted.
int PassRestoresTheScore() {
    const auto before = ProcessScore();
    if (!before) {
        return 10;
    }
    ByteHeap &heap = SystemHeap();
    heap.BeginPass();
    const auto during = ProcessScore();
    heap.EndPass();
    if (during != kMostLikelyToBeKilled) {
        return 11;
    }
    return ProcessScore() == before ? 0 : 12;
}

TEST(SystemHeapPass, PutsBackTheProcessesOutOfMemoryScore) {
    EXPECT_EQ(PassRestoresTheScore(), 0);
}

TEST(SystemHeapPass, PutsBackTheScoreAsAnUnprivilegedUser) {
    if (geteuid() != 0) {
        EXPECT_EQ(PassRestoresTheScore(), 0); // this is already that user
        return;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // Changing the user makes the process undumpable, its /proc files root's;
        // a program started as that user (exec) is dumpable again.
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0 || prctl(PR_SET_DUMPABLE, 1) != 0) {
            _exit(20);
        }
        _exit(PassRestoresTheScore());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 10: unreadable, 11: not raised, 12: not put back, 20: could not drop privileges.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
