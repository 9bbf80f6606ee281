#include "Heap.h"
#include "MemFree.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <mutex>

namespace {

constexpr std::int64_t kMiB = 1 << 20;

TEST(SystemHeap, RefusesMoreThanTheMachineCanGiveWithoutTouchingIt) {
    ElementHeap &heap = SystemHeap();
    EXPECT_EQ(heap.Allocate(INT64_MAX / kElementSize), nullptr);
    EXPECT_EQ(heap.Allocate(-1), nullptr);
    std::byte *empty = heap.Allocate(0);
    EXPECT_NE(empty, nullptr);
    heap.Release(empty, 0);
}

TEST(SystemHeap, HandsOutWritableBlocks) {
    ElementHeap &heap = SystemHeap();
    constexpr std::int64_t kCount = 3 * kMiB / kElementSize;
    std::byte *block = heap.Allocate(kCount);
    ASSERT_NE(block, nullptr);
    WriteElements(block, 0, kCount);
    EXPECT_EQ(block[(kCount - 1) * kElementSize + 9], std::byte{0x3F});
    heap.Release(block, kCount);
}

struct ChildReport {
    std::int64_t ticks = 0;
    std::int64_t ended = 0;
};

// The real heap, with its requests counted.
class CountedSystemHeap final : public ElementHeap {
public:
    std::byte *Allocate(std::int64_t elementCount) noexcept override {
        ++requests;
        std::byte *block = SystemHeap().Allocate(elementCount);
        if (block != nullptr) {
            granted = elementCount;
        }
        return block;
    }
    void Release(std::byte *block, std::int64_t elementCount) noexcept override {
        SystemHeap().Release(block, elementCount);
    }
    std::int64_t requests = 0;
    std::int64_t granted = 0;
};

class CountingSink final : public PassSink {
public:
    void Tick() override { ++report.ticks; }
    void End() override {
        const std::lock_guard lock(mutex);
        report.ended = 1;
        done.notify_all();
    }
    ChildReport report;
    std::mutex mutex;
    std::condition_variable done;
};

// Runs in a child whose address space is capped: the first requests fail in
// the allocator itself and the pass must shrink until one fits.
[[noreturn]] void PassUnderAddressSpaceLimit(int reportFd, std::int64_t limitBytes,
                                             std::int32_t megabytes) {
    const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        _exit(3);
    }
    auto sink = std::make_shared<CountingSink>();
    CountedSystemHeap heap;
    MemFree worker(true, PassSettings{true, megabytes, 1}, sink, heap);
    worker.Resume();
    {
        std::unique_lock lock(sink->mutex);
        sink->done.wait(lock, [&] { return sink->report.ended == 1; });
    }
    worker.WaitFor();
    const std::array<std::int64_t, 4> out{sink->report.ticks, sink->report.ended, heap.requests,
                                          heap.granted};
    const bool written = write(reportFd, out.data(), sizeof(out)) == sizeof(out);
    _exit(written ? 0 : 4);
}

std::int64_t CurrentAddressSpace() {
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    return std::int64_t{pages} * sysconf(_SC_PAGESIZE);
}

TEST(SystemHeap, PassShrinksUnderAnAddressSpaceLimitAndCompletes) {
    // Room for the process, its worker's stack and about 192 MB more: a
    // 1024 MB pass must come down by roughly 800 requests.
    constexpr std::int64_t kRoom = 192 * kMiB;
    constexpr std::int64_t kThreadStack = 16 * kMiB;
    const std::int64_t limit = CurrentAddressSpace() + kThreadStack + kRoom;
    std::array<int, 2> fds{};
    ASSERT_EQ(pipe(fds.data()), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        PassUnderAddressSpaceLimit(fds[1], limit, 1024);
    }
    close(fds[1]);
    std::array<std::int64_t, 4> report{};
    const auto got = read(fds[0], report.data(), sizeof(report));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof(report)));
    EXPECT_EQ(report[0], 100);
    EXPECT_EQ(report[1], 1);
    const std::int64_t requested = ElementCountFor(1024);
    EXPECT_GT(report[2], 500); // about one request per megabyte above the room
    EXPECT_EQ(report[3], requested - (report[2] - 1) * kRetryDecrement);
    EXPECT_LT(report[3] * kElementSize, kRoom);
}

} // namespace
