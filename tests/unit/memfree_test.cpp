#include "MemFree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace {

using testing::ElementsAre;

// Hands out real memory only for small blocks; large ones get a placeholder
// address, for workers that count their writes instead of doing them.
class FakeHeap final : public ElementHeap {
public:
    explicit FakeHeap(int failures = 0) : failuresLeft_(failures) {}

    std::byte *Allocate(std::int64_t elementCount) noexcept override {
        requests.push_back(elementCount);
        if (onAllocate) {
            onAllocate();
        }
        if (failuresLeft_ > 0 || elementCount < 0) {
            --failuresLeft_;
            return nullptr;
        }
        constexpr std::int64_t kRealUpTo = 1 << 20;
        if (elementCount <= kRealUpTo) {
            storage_.assign(static_cast<std::size_t>(elementCount * kElementSize + 1), std::byte{0xAA});
            return storage_.data();
        }
        return &placeholder_;
    }

    void Release(std::byte *block, std::int64_t elementCount) noexcept override {
        released.emplace_back(block, elementCount);
    }

    [[nodiscard]] const std::vector<std::byte> &Storage() const { return storage_; }

    std::vector<std::int64_t> requests;
    std::vector<std::pair<std::byte *, std::int64_t>> released;
    std::function<void()> onAllocate;

private:
    int failuresLeft_;
    std::vector<std::byte> storage_;
    std::byte placeholder_{};
};

// Records the outputs in order; End wakes the test.
class RecordingSink final : public PassSink {
public:
    void Tick() override {
        ++ticks;
        events.push_back('t');
        if (onTick) {
            onTick(ticks);
        }
    }
    void End() override {
        const std::lock_guard lock(mutex_);
        events.push_back('e');
        ended_ = true;
        condition_.notify_all();
    }
    void WaitForEnd() {
        std::unique_lock lock(mutex_);
        condition_.wait(lock, [this] { return ended_; });
    }

    int ticks = 0;
    std::string events;
    std::function<void(int)> onTick;

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool ended_ = false;
};

struct WriteRange {
    std::int64_t first;
    std::int64_t end;
    friend bool operator==(const WriteRange &, const WriteRange &) = default;
};

// Counts the fill instead of writing it, so gigabyte passes cost nothing.
class CountingMemFree final : public MemFree {
public:
    using MemFree::MemFree;
    std::vector<WriteRange> writes;

protected:
    void WriteStep(std::byte * /*block*/, std::int64_t first, std::int64_t end) noexcept override {
        writes.push_back({first, end});
    }
};

std::int64_t Written(const std::vector<WriteRange> &writes) {
    std::int64_t total = 0;
    std::int64_t expectedFirst = 0;
    for (const auto &range : writes) {
        EXPECT_EQ(range.first, expectedFirst); // ascending, no gaps, no overlaps
        total += range.end - range.first;
        expectedFirst = range.end;
    }
    return total;
}

template <class Worker> void RunToEnd(Worker &worker, RecordingSink &sink) {
    worker.Resume();
    sink.WaitForEnd();
    worker.WaitFor();
}

PassSettings Manual(std::int32_t megabytes) {
    return PassSettings{true, megabytes, 9999};
}

struct FiguresCase {
    std::int32_t megabytes;
    std::int64_t elements;
    std::int64_t stepSize;
    std::int64_t written;
    std::int64_t neverWritten;
};

class PassFigures : public testing::TestWithParam<FiguresCase> {};

TEST_P(PassFigures, FirstRequestSucceeds) {
    const FiguresCase &c = GetParam();
    FakeHeap heap;
    auto sink = std::make_shared<RecordingSink>();
    CountingMemFree worker(true, Manual(c.megabytes), sink, heap);
    RunToEnd(worker, *sink);

    EXPECT_THAT(heap.requests, ElementsAre(c.elements));
    EXPECT_EQ(c.elements * kElementSize, std::int64_t{c.megabytes} * kBytesPerMegabyte / 10 * 10);
    ASSERT_EQ(worker.writes.size(), 100U);
    EXPECT_EQ(worker.writes.front().end, c.stepSize);
    EXPECT_EQ(Written(worker.writes), c.written);
    EXPECT_EQ(c.elements - c.written, c.neverWritten);
    EXPECT_EQ(sink->ticks, 100);
    EXPECT_EQ(sink->events.back(), 'e');
    ASSERT_EQ(heap.released.size(), 1U);
    EXPECT_EQ(heap.released[0].second, c.elements);
}

INSTANTIATE_TEST_SUITE_P(Amounts, PassFigures,
                         testing::Values(FiguresCase{1, 104857, 1048, 104800, 57},
                                         FiguresCase{64, 6710886, 67108, 6710800, 86},
                                         FiguresCase{256, 26843545, 268435, 26843500, 45},
                                         FiguresCase{2048, 214748364, 2147483, 214748300, 64},
                                         FiguresCase{4096, 429496729, 4294967, 429496700, 29}));

TEST(Pass, AutoFreeAsksForTotalPhysMB) {
    FakeHeap heap;
    auto sink = std::make_shared<RecordingSink>();
    CountingMemFree worker(true, PassSettings{false, 7, 513}, sink, heap);
    RunToEnd(worker, *sink);
    EXPECT_THAT(heap.requests, ElementsAre(ElementCountFor(513)));
}

TEST(Pass, EachFailedRequestAsksForOneMegabyteLess) {
    constexpr int kFailures = 5;
    FakeHeap heap(kFailures);
    auto sink = std::make_shared<RecordingSink>();
    CountingMemFree worker(true, Manual(64), sink, heap);
    RunToEnd(worker, *sink);

    ASSERT_EQ(heap.requests.size(), kFailures + 1U);
    for (std::size_t k = 0; k < heap.requests.size(); ++k) {
        EXPECT_EQ(heap.requests[k], 6710886 - static_cast<std::int64_t>(k) * 104858);
    }
    const std::int64_t held = 6710886 - kFailures * 104858;
    EXPECT_EQ(Written(worker.writes), held / 100 * 100);
    EXPECT_EQ(heap.released.at(0).second, held);
    EXPECT_EQ(sink->ticks, 100);
}

TEST(Pass, RequestsNeverFallBelowZeroElements) {
    FakeHeap heap(3); // 1 MB, then 0 elements twice, then success
    auto sink = std::make_shared<RecordingSink>();
    CountingMemFree worker(true, Manual(1), sink, heap);
    RunToEnd(worker, *sink);
    EXPECT_THAT(heap.requests, ElementsAre(104857, 0, 0, 0));
    EXPECT_EQ(Written(worker.writes), 0);
    EXPECT_EQ(sink->ticks, 100);
}

TEST(Pass, BelowOneHundredElementsWritesNothingAndStillTicks) {
    FakeHeap heap(1);
    heap.onAllocate = nullptr;
    auto sink = std::make_shared<RecordingSink>();
    // 1 MB fails once: 104857 - 104858 < 0 gives an empty block.
    MemFree worker(true, Manual(1), sink, heap);
    RunToEnd(worker, *sink);
    EXPECT_EQ(sink->ticks, 100);
    EXPECT_EQ(sink->events, std::string(100, 't') + "e");
}

TEST(Pass, StopWhileAllocatingGivesNoTickAndEndsAfterTheAllocation) {
    FakeHeap heap(3);
    auto sink = std::make_shared<RecordingSink>();
    CountingMemFree worker(true, Manual(8), sink, heap);
    heap.onAllocate = [&worker] {
        worker.Terminate();
    };
    RunToEnd(worker, *sink);
    EXPECT_EQ(heap.requests.size(), 4U); // the stop does not cut the retries short
    EXPECT_TRUE(worker.writes.empty());
    EXPECT_EQ(sink->events, "e");
    EXPECT_EQ(heap.released.size(), 1U);
}

class StopDuringStep : public testing::TestWithParam<int> {};

TEST_P(StopDuringStep, FinishesThatStepOnly) {
    const int stopAt = GetParam();
    FakeHeap heap;
    auto sink = std::make_shared<RecordingSink>();
    CountingMemFree worker(true, Manual(1), sink, heap);
    sink->onTick = [&](int tick) {
        if (tick == stopAt) {
            worker.Terminate();
            worker.Terminate(); // a second request is the same as one
        }
    };
    RunToEnd(worker, *sink);
    EXPECT_EQ(sink->ticks, stopAt);
    EXPECT_EQ(Written(worker.writes), std::int64_t{stopAt} * 1048);
    EXPECT_EQ(sink->events.back(), 'e');
    EXPECT_EQ(heap.released.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Steps, StopDuringStep, testing::Values(1, 2, 50, 99, 100));

TEST(Pass, WritesExtendedOneIntoEveryFilledElementAndNothingElse) {
    FakeHeap heap;
    auto sink = std::make_shared<RecordingSink>();
    MemFree worker(true, Manual(1), sink, heap);
    RunToEnd(worker, *sink);

    const std::vector<std::byte> &block = heap.Storage();
    constexpr std::int64_t kWritten = 104800;
    const std::array<std::byte, 10> one{std::byte{0x00}, std::byte{0x00}, std::byte{0x00}, std::byte{0x00},
                                        std::byte{0x00}, std::byte{0x00}, std::byte{0x00}, std::byte{0x80},
                                        std::byte{0xFF}, std::byte{0x3F}};
    for (std::int64_t i = 0; i < kWritten; ++i) {
        ASSERT_EQ(std::memcmp(block.data() + i * 10, one.data(), one.size()), 0) << "element " << i;
    }
    // The unwritten tail of 57 elements (and the guard byte after the block) keep their bytes.
    for (std::size_t at = kWritten * 10; at < block.size(); ++at) {
        ASSERT_EQ(block[at], std::byte{0xAA}) << "byte " << at;
    }
    EXPECT_EQ(worker.MemBlock, block.data());
}

TEST(WriteElements, AnyRangeWritesExactlyItsElements) {
    constexpr std::int64_t kCount = 40;
    for (const auto &[first, end] :
         {std::pair<std::int64_t, std::int64_t>{0, 40}, {3, 29}, {8, 16}, {5, 6}, {7, 7}, {1, 39}}) {
        std::vector<std::byte> block(kCount * kElementSize, std::byte{0xAA});
        WriteElements(block.data(), first, end);
        for (std::int64_t i = 0; i < kCount; ++i) {
            const bool inside = i >= first && i < end;
            const bool isOne =
                std::memcmp(block.data() + i * kElementSize, kElementOne.data(), kElementOne.size()) == 0;
            EXPECT_EQ(isOne, inside) << "range " << first << ".." << end << ", element " << i;
        }
    }
}

TEST(Pass, ExtendedOneIsTheCompilersOwnWhereItHasTheFormat) {
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
    const long double value = 1.0L;
    EXPECT_EQ(std::memcmp(&value, kElementOne.data(), kElementOne.size()), 0);
#else
    GTEST_SKIP() << "long double is not the 80-bit format here";
#endif
}

TEST(Thread, FreesItselfAfterTheEnd) {
    FakeHeap heap;
    auto sink = std::make_shared<RecordingSink>();
    auto *worker = new MemFree(true, Manual(1), sink, heap);
    worker->FreeOnTerminate = true;
    worker->Resume();
    sink->WaitForEnd();
    // The sink outlives the worker through its shared ownership; with the
    // worker gone only this test holds it.
    for (int spin = 0; spin < 1000 && sink.use_count() > 1; ++spin) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sink.use_count(), 1);
}

} // namespace
