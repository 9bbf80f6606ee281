#include "tests/unit/PassInChild.h"

#include "platform/core/MemInfo.h"
#include "platform/core/MemoryLimits.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <new>

namespace {

constexpr std::int64_t kMiB = 1 << 20;

TEST(SystemHeap, RefusesMoreThanTheMachineCanGiveWithoutTouchingIt) {
    ByteHeap &heap = SystemHeap();
    EXPECT_EQ(heap.Allocate(UINT64_MAX), nullptr);
    EXPECT_EQ(heap.Allocate(UINT64_MAX / 2), nullptr);
    // Null is kept for refusals, so a request for 0 bytes still gets an address and is released
    // with the same size, 0.
    std::byte *empty = heap.Allocate(0);
    EXPECT_NE(empty, nullptr);
    heap.Release(empty, 0);
}

TEST(SystemHeap, HandsOutWritableBlocks) {
    ByteHeap &heap = SystemHeap();
    constexpr std::int64_t kCount = 3 * kMiB / kElementSize;
    std::byte *block = heap.Allocate(BytesOf(kCount));
    ASSERT_NE(block, nullptr);
    WriteElements(block, 0, kCount);
    // Looks into the last element, which shows that the writing reached the end of the block.
    EXPECT_EQ(block[(kCount - 1) * kElementSize + 9], std::byte{0x3F});
    heap.Release(block, BytesOf(kCount));
}

TEST(SystemHeap, UnreadableFiguresRefuseTheRequestInsteadOfEndingTheProgram) {
    const auto heap = MakeSystemHeap([]() -> std::uint64_t { throw std::bad_alloc(); });
    // The exception must end inside Allocate and come out as null, the same answer as for a
    // request that is too large.
    EXPECT_EQ(heap->Allocate(kMiB), nullptr);
}

std::int64_t CurrentAddressSpace() {
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    // The first number in statm is the total program size in pages, hence the factor. If it cannot
    // be read, the result is 0.
    return std::int64_t{pages} * sysconf(_SC_PAGESIZE);
}

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerOwnsTheAddressSpace = true;
#else
constexpr bool kSanitizerOwnsTheAddressSpace = false;
#endif

TEST(SystemHeap, PassShrinksUnderAnAddressSpaceLimitAndCompletes) {
    if (kSanitizerOwnsTheAddressSpace) {
        GTEST_SKIP() << "a sanitizer's shadow memory makes an address-space limit meaningless";
    }
    // Room for the process, its worker's stack and about 192 MB more: a
    // 1024 MB pass must come down by roughly 800 requests, each refused by
    // the allocator itself.
    constexpr std::int64_t kRoom = 192 * kMiB;
    constexpr std::int64_t kThreadStack = 16 * kMiB;
    const std::int64_t limit = CurrentAddressSpace() + kThreadStack + kRoom;
    std::string failure;
    const auto report = RunPassInChild(
        [limit] {
            // Sets the hard limit too, which an unprivileged process cannot raise again; in a
            // child it leaves the other tests alone.
            const rlimit capped{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            return setrlimit(RLIMIT_AS, &capped) == 0;
        },
        1024, failure);
    ASSERT_TRUE(report) << failure;
    EXPECT_EQ(report->ticks, 100);
    EXPECT_EQ(report->ends, 1);
    EXPECT_EQ(report->releases, 1);
    EXPECT_GT(report->requests, 500);
    // Each refusal takes kRetryDecrement elements off the next request, so a pass granted at
    // request n has come down n - 1 times.
    EXPECT_EQ(report->grantedBytes,
              (ElementCountFor(1024) - (report->requests - 1) * kRetryDecrement) * kElementSize);
    EXPECT_LT(report->grantedBytes, kRoom);
}

TEST(SystemHeap, LowMemoryMachineRefusesRequestByRequestAndEndsWithWhatCanBeHad) {
    // 200 MB available, no swap: 136 MB can be had once the reserve is kept.
    const MemInfoFigures lowMemory =
        ParseMemInfo("MemTotal: 1048576 kB\nMemFree: 1000 kB\nMemAvailable: 204800 kB\n"
                     "SwapTotal: 0 kB\nSwapFree: 0 kB\n");
    // 204800 kB is 200 MiB; with no swap and a 64 MiB reserve, 136 MiB remain. MemFree plays no
    // part because MemAvailable is given.
    const std::uint64_t canBeHad = UsableMemory(lowMemory, std::nullopt);
    ASSERT_EQ(canBeHad, 136U * kMiB);
    // The source gives the same figure each time, so every request of the pass is measured against
    // the same 136 MiB.
    const auto heap = MakeSystemHeap([lowMemory] { return UsableMemory(lowMemory, std::nullopt); });

    const PassReport report = RunPass(*heap, 512);
    EXPECT_EQ(report.ticks, 100);
    EXPECT_EQ(report.ends, 1);
    const auto grantedBytes = static_cast<std::uint64_t>(report.grantedBytes);
    EXPECT_LE(grantedBytes, canBeHad);
    // One decrement more would have been too much, so the pass did not come down further than it
    // had to.
    EXPECT_GT(grantedBytes + kRetryDecrement * kElementSize, canBeHad); // the first that fits
    // 376 refusals on the way from 512 to 136, plus the request that is granted, make 377.
    EXPECT_EQ(report.requests, (512 - 136) + 1);
}

} // namespace
