#include "freeing/MemFree.h"
#include "platform/core/SystemHeapWin32.h"
#include "platform/core/WindowsMemoryQuery.h"
#include "tests/support/JoinedThread.h"
#include "tests/support/WaitingPassSink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>

namespace {

constexpr std::uint64_t kMegabyte = 1 << 20;
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// A block the heap granted can be written from its first byte to its last.
void ExpectWritable(std::byte *block, std::uint64_t byteCount) {
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, static_cast<std::size_t>(byteCount));
    EXPECT_EQ(block[0], std::byte{0x5A});
    EXPECT_EQ(block[byteCount - 1], std::byte{0x5A});
}

struct LimitCase {
    std::uint64_t committable;
    std::uint64_t request;
    bool granted;
    friend void PrintTo(const LimitCase &row, std::ostream *out) {
        *out << row.request << " bytes within " << row.committable
             << (row.granted ? ": granted" : ": refused");
    }
};

class CommitLimit : public testing::TestWithParam<LimitCase> {};

// Refused before anything is committed, then a request that fits is granted.
TEST_P(CommitLimit, RefusesAboveItThenGrantsLess) {
    const LimitCase row = GetParam();
    const auto heap = MakeWindowsHeap([&] { return row.committable; });
    std::byte *block = heap->Allocate(row.request);
    EXPECT_EQ(block != nullptr, row.granted);
    if (block != nullptr) {
        ExpectWritable(block, row.request);
        heap->Release(block, row.request);
    }
    std::byte *smaller = heap->Allocate(kMegabyte);
    ExpectWritable(smaller, kMegabyte);
    heap->Release(smaller, kMegabyte);
}

INSTANTIATE_TEST_SUITE_P(Limits, CommitLimit,
                         testing::Values(LimitCase{8 * kMegabyte, 8 * kMegabyte, true},
                                         LimitCase{8 * kMegabyte, 8 * kMegabyte + 1, false},
                                         LimitCase{8 * kMegabyte, kUnlimited, false},
                                         LimitCase{kUnlimited, 3 * kMegabyte + 7, true}));

// What no process can commit, whatever the figures say: more than its whole
// address space. The system itself must say no, with a null and no crash.
TEST(WindowsHeap, BeyondTheAddressSpaceTheSystemRefusesThenGrantsLess) {
    const WindowsMemoryFigures figures = QueryWindowsMemory();
    ASSERT_GT(figures.totalVirtual, 0U);
    const auto heap = MakeWindowsHeap([] { return kUnlimited; });
    for (const std::uint64_t request : {figures.totalVirtual + kMegabyte, kUnlimited / 2, kUnlimited}) {
        EXPECT_EQ(heap->Allocate(request), nullptr) << request;
    }
    std::byte *block = heap->Allocate(kMegabyte);
    ExpectWritable(block, kMegabyte);
    heap->Release(block, kMegabyte);
}

TEST(WindowsHeap, EmptyBlockIsValidAndReleasable) {
    ByteHeap &heap = SystemHeap();
    std::byte *block = heap.Allocate(0);
    EXPECT_NE(block, nullptr);
    heap.Release(block, 0);
}

// The process's own heap judges by what this process can still commit.
TEST(SystemHeap, RefusesMoreThanTheProcessCanCommitThenGrantsLess) {
    ByteHeap &heap = SystemHeap();
    const WindowsMemoryFigures figures = QueryWindowsMemory();
    ASSERT_GT(figures.availPageFile, 0U);
    EXPECT_EQ(heap.Allocate(figures.availPageFile + figures.totalPhys), nullptr);
    std::byte *block = heap.Allocate(kMegabyte);
    ExpectWritable(block, kMegabyte);
    heap.Release(block, kMegabyte);
}

// A heap with its requests counted.
class CountedHeap final : public ByteHeap {
public:
    explicit CountedHeap(ByteHeap &inner) : inner_(inner) {}
    std::byte *Allocate(std::uint64_t byteCount) override {
        ++requests;
        std::byte *block = inner_.Allocate(byteCount);
        if (block != nullptr) {
            grantedBytes = byteCount;
        }
        return block;
    }
    void Release(std::byte *block, std::uint64_t byteCount) noexcept override {
        ++releases;
        inner_.Release(block, byteCount);
    }

    int requests = 0;
    int releases = 0;
    std::uint64_t grantedBytes = 0;

private:
    ByteHeap &inner_;
};

// A pass asking for more than can be committed steps down a megabyte at a
// time to what fits, writes it all and ends normally.
TEST(WindowsHeapPass, AskingAboveTheLimitEndsWithTheLargestBlockThatFits) {
    constexpr std::int32_t kAskedMegabytes = 24;
    constexpr std::uint64_t kCommittable = 16 * kMegabyte;
    const auto limited = MakeWindowsHeap([] { return kCommittable; });
    CountedHeap heap(*limited);
    auto sink = std::make_shared<WaitingPassSink>();
    Joined<MemFree> worker(PassSettings{true, kAskedMegabytes, 1}, sink, heap);
    worker.Resume();
    sink->WaitForEnd();
    worker.WaitFor();

    const std::uint64_t firstRequest = BytesOf(ElementCountFor(kAskedMegabytes));
    const std::uint64_t step = BytesOf(kRetryDecrement);
    const std::uint64_t failures = (firstRequest - kCommittable + step - 1) / step;
    EXPECT_EQ(heap.requests, static_cast<int>(failures) + 1);
    EXPECT_EQ(heap.grantedBytes, firstRequest - failures * step);
    EXPECT_LE(heap.grantedBytes, kCommittable);
    EXPECT_EQ(sink->Ticks(), kFillSteps);
    EXPECT_EQ(sink->Ends(), 1);
    EXPECT_EQ(heap.releases, 1);
}

} // namespace
