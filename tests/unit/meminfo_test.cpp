/*
 * Checks how text in the format of /proc/meminfo becomes a MEMORYSTATUS record. Some tests parse
 * fixed text into byte figures and derive the available memory from them; a table then follows
 * whole texts into the 32-bit record, and one test reads the running machine. The last tests put a
 * FIFO in place of the file and read it on a second thread, so that a reader that waits is
 * reported instead of hanging the suite.
 */
#include "platform/core/MemInfo.h"
#include "platform/core/MemoryStatus.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

namespace {

// MemAvailable is far below MemFree here, so adding MemFree, Buffers and Cached (24599024 kB)
// instead of using its line would fail the test. The last line has no unit, as in the real file.
constexpr const char *kRealLooking = "MemTotal:       24683500 kB\n"
                                     "MemFree:        24195988 kB\n"
                                     "MemAvailable:    2390280 kB\n"
                                     "Buffers:           22048 kB\n"
                                     "Cached:           380988 kB\n"
                                     "SwapCached:            0 kB\n"
                                     "SwapTotal:       1048576 kB\n"
                                     "SwapFree:         524288 kB\n"
                                     "HugePages_Total:       0\n";

TEST(ParseMemInfo, ReadsFiguresInBytes) {
    const MemInfoFigures figures = ParseMemInfo(kRealLooking);
    EXPECT_EQ(figures.memTotal, 24683500ULL * 1024);
    EXPECT_EQ(figures.memAvailable, 2390280ULL * 1024);
    EXPECT_EQ(figures.swapFree, 524288ULL * 1024);
    EXPECT_EQ(AvailablePhysical(figures), 2390280ULL * 1024);
}

TEST(ParseMemInfo, ZeroMemAvailableIsAValueNotAMissingLine) {
    // Treating 0 as a missing line would give 500 + 7 = 507 kB here.
    const auto figures =
        ParseMemInfo("MemTotal: 1000 kB\nMemFree: 500 kB\nMemAvailable: 0 kB\nCached: 7 kB\n");
    EXPECT_EQ(AvailablePhysical(figures), 0U);
}

TEST(ParseMemInfo, WithoutMemAvailableAddsFreeBuffersAndCached) {
    const auto figures = ParseMemInfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 3 kB\n");
    EXPECT_EQ(AvailablePhysical(figures), 123U * 1024);
}

// The name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation. Both figures are in bytes.
struct StatusCase {
    const char *name;
    std::string text;
    std::uint32_t totalPhys;
    std::uint32_t availPhys;
};

class MemoryStatusFromText : public testing::TestWithParam<StatusCase> {};

TEST_P(MemoryStatusFromText, GivesADefinedRecord) {
    const StatusCase &c = GetParam();
    const MEMORYSTATUS status = MemoryStatusFromMemInfo(c.text);
    EXPECT_EQ(status.dwLength, 32U);
    EXPECT_EQ(status.dwTotalPhys, c.totalPhys);
    EXPECT_EQ(status.dwAvailPhys, c.availPhys);
    // Only the bound is checked, because it must hold for each row, also where the total is 0 and
    // no percentage can be worked out.
    EXPECT_LE(status.dwMemoryLoad, 100U);
}

// The largest 32-bit figure, expected wherever a byte count does not fit. 4194304 kB is 4294967296
// bytes, one too many, while 4194303 kB is 4294966272 and is kept exactly. In the "huge" row,
// 18014398509481984 kB times 1024 is 2 to the power 64, which would wrap to 0 in 64-bit arithmetic
// instead of saturating.
constexpr std::uint32_t kSaturated = 4294967295U;

INSTANTIATE_TEST_SUITE_P(
    Texts, MemoryStatusFromText,
    testing::Values(
        StatusCase{"real", kRealLooking, kSaturated, 2390280U * 1024},
        StatusCase{"small", "MemTotal: 524288 kB\nMemAvailable: 196608 kB\n", 536870912U, 201326592U},
        StatusCase{"exactly4GiB", "MemTotal: 4194304 kB\nMemAvailable: 4194303 kB\n", kSaturated,
                   4294966272U},
        StatusCase{"noMemAvailable", "MemTotal: 1024 kB\nMemFree: 1 kB\nBuffers: 1 kB\nCached: 1 kB",
                   1048576U, 3072U},
        StatusCase{"huge", "MemTotal: 99999999999999999999999999 kB\nMemAvailable: 18014398509481984 kB\n",
                   kSaturated, kSaturated},
        StatusCase{"negative", "MemTotal: -5 kB\nMemAvailable: -1 kB\n", 0, 0},
        StatusCase{"garbage", "\x01\xff::::\n\n:kB 12\nMemTotal:\nMemTotal kB 5\n", 0, 0},
        StatusCase{"empty", "", 0, 0},
        StatusCase{"unknownUnit", "MemTotal: 12 MB\nMemAvailable: 3 kB\n", 0, 3072U},
        StatusCase{"noTrailingNewline", "MemTotal: 2 kB", 2048U, 0},
        StatusCase{"crlf", "MemTotal: 2 kB\r\nMemAvailable: 1 kB\r\n", 2048U, 1024U},
        StatusCase{"duplicateKeepsFirst", "MemTotal: 2 kB\nMemTotal: 9 kB\n", 2048U, 0}),
    [](const testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

TEST(GlobalMemoryStatus, ReadsThisMachine) {
    MEMORYSTATUS status;
    GlobalMemoryStatus(status);
    EXPECT_EQ(status.dwLength, 32U);
    // Real figures differ between machines and moments, so nothing closer than "above zero" can be
    // expected.
    EXPECT_GT(status.dwTotalPhys, 0U);
    EXPECT_GT(status.dwAvailPhys, 0U);
}

// A FIFO where /proc/meminfo should be: the reader must come back at once
// with what is there, whether no writer ever comes or a writer stalls.
class MemInfoFifo : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "meminfo-fifo-XXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // path is copied only afterwards. Each test gets a directory of its own.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        path_ = directory_ + "/meminfo";
        ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    }
    void TearDown() override {
        if (writer_ >= 0) {
            close(writer_);
        }
        // The FIFO goes first, since rmdir removes only an empty directory.
        unlink(path_.c_str());
        rmdir(directory_.c_str());
    }

    // Reads on another thread. A reader that blocks fails the test and is
    // then freed: the writer end is opened and closed under it.
    MEMORYSTATUS ReadWithoutBlocking() {
        // The launch policy forces a real thread; a deferred call would not start until get() and
        // the wait below would never see it ready. The path is copied, so the thread does not
        // touch the fixture.
        auto reading = std::async(std::launch::async, [path = path_] {
            return MemoryStatusFromMemInfo(ReadSmallFile(path.c_str()));
        });
        // Generous: only a reader that waits for the FIFO can miss it.
        if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "reading the FIFO blocked";
            // A reader stuck in open() is let go once a writer opens the FIFO, and closing that
            // end again gives it the end of the file.
            const int unblock = open(path_.c_str(), O_WRONLY);
            if (unblock >= 0) {
                close(unblock);
            }
            // A reader sees the end of the file only when no writing end is left open, so the
            // test's own writer has to go too.
            if (writer_ >= 0) {
                close(writer_);
                // Marks the descriptor as closed, so TearDown does not close it a second time.
                writer_ = -1;
            }
        }
        // get() waits for the thread to finish, which is why a stuck reader has to be freed before
        // this point.
        return reading.get();
    }

    std::string directory_;
    std::string path_;
    // Negative while the test holds no writing end.
    int writer_ = -1;
};

// A plain open() for reading would wait here for a writer. Opened without blocking, the FIFO reads
// as empty, which gives the same zero total as an empty text.
TEST_F(MemInfoFifo, NoWriterGivesAnEmptyRecordAtOnce) {
    const MEMORYSTATUS status = ReadWithoutBlocking();
    EXPECT_EQ(status.dwLength, 32U);
    EXPECT_EQ(status.dwTotalPhys, 0U);
}

TEST_F(MemInfoFifo, StalledWriterGivesWhatIsThereAtOnce) {
    // Opening the writing end without blocking needs a reader; one that is
    // opened for the purpose and closed again once the writer holds the FIFO.
    const int keepOpen = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(keepOpen, 0);
    writer_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer_, 0);
    const std::string part = "MemTotal: 524288 kB\nMemAvailable: 196608 kB\n";
    // The text stays in the pipe after this reader closes, since the writer holds it open.
    ASSERT_EQ(write(writer_, part.data(), part.size()), static_cast<ssize_t>(part.size()));
    close(keepOpen);

    // The writer is still open, so no end of file follows the two lines; the reader has to stop
    // when nothing more is ready and still return the 524288 kB and 196608 kB it was given.
    const MEMORYSTATUS status = ReadWithoutBlocking();
    EXPECT_EQ(status.dwTotalPhys, 536870912U);
    EXPECT_EQ(status.dwAvailPhys, 201326592U);
}

} // namespace
