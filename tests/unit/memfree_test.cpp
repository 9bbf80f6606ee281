#include "freeing/MemFree.h"
#include "tests/support/JoinedThread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing::ElementsAre;

// Hands out real memory, filled with 0xAA and followed by one guard byte, for
// blocks of up to kRealUpTo bytes. A larger request gets a placeholder that
// must never be written: tests that make one stop the pass before its first
// step.
class FakeHeap final : public ByteHeap {
public:
    static constexpr std::uint64_t kRealUpTo = 64 << 20;

    explicit FakeHeap(int failures = 0) : failuresLeft_(failures) {}

    void BeginPass() noexcept override { calls += 'b'; }
    void EndPass() noexcept override { calls += 'e'; }

    std::byte *Allocate(std::uint64_t byteCount) override {
        calls += 'a';
        requests.push_back(byteCount);
        if (onAllocate) {
            onAllocate();
        }
        if (failuresLeft_ > 0) {
            --failuresLeft_;
            return nullptr;
        }
        if (byteCount <= kRealUpTo) {
            storage_.assign(static_cast<std::size_t>(byteCount + 1), std::byte{0xAA});
            return storage_.data();
        }
        return &placeholder_;
    }

    void Release(std::byte *block, std::uint64_t byteCount) noexcept override {
        calls += 'r';
        released.emplace_back(block, byteCount);
    }

    [[nodiscard]] const std::vector<std::byte> &Storage() const { return storage_; }

    // The elements of the block given out last that read 1.0, counted from its
    // start; every byte after them, the guard byte too, must be untouched.
    [[nodiscard]] std::int64_t WrittenElements() const {
        const std::size_t blockBytes = storage_.empty() ? 0 : storage_.size() - 1;
        std::size_t at = 0;
        while (at + kElementSize <= blockBytes &&
               std::memcmp(storage_.data() + at, kElementOne.data(), kElementOne.size()) == 0) {
            at += kElementSize;
        }
        for (std::size_t rest = at; rest < storage_.size(); ++rest) {
            if (storage_[rest] != std::byte{0xAA}) {
                ADD_FAILURE() << "byte " << rest << " written outside the filled elements";
                break;
            }
        }
        return static_cast<std::int64_t>(at / kElementSize);
    }

    std::vector<std::uint64_t> requests;
    std::vector<std::pair<std::byte *, std::uint64_t>> released;
    std::function<void()> onAllocate;
    std::string calls; // b: begin pass, a: allocate, r: release, e: end pass

private:
    int failuresLeft_;
    std::vector<std::byte> storage_;
    std::byte placeholder_{};
};

// Records the outputs in order; End wakes the test.
class RecordingSink final : public PassSink {
public:
    void Allocated(const AllocationOutcome &outcome) override {
        allocations.push_back(outcome);
        ticksBeforeAllocated = ticks;
    }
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
    // The deadline only keeps a pass that never ends from hanging the suite.
    void WaitForEnd() {
        std::unique_lock lock(mutex_);
        if (!condition_.wait_for(lock, std::chrono::seconds(60), [this] { return ended_; })) {
            ADD_FAILURE() << "the pass gave no end";
        }
    }

    int ticks = 0;
    std::string events;
    std::vector<AllocationOutcome> allocations;
    int ticksBeforeAllocated = -1;
    std::function<void(int)> onTick;

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool ended_ = false;
};

using Worker = Joined<MemFree>;

void RunToEnd(Worker &worker, RecordingSink &sink) {
    worker.Resume();
    sink.WaitForEnd();
    worker.WaitFor();
}

PassSettings Manual(std::int32_t megabytes) {
    return PassSettings{true, megabytes, 9999};
}

// The figures of a first allocation that succeeds, as the behaviour lists them.
struct FiguresCase {
    std::int32_t megabytes;
    std::int64_t elements;
    std::uint64_t blockBytes;
    std::int64_t stepSize;
    std::int64_t written;
    std::int64_t neverWritten;
};

class PassFigures : public testing::TestWithParam<FiguresCase> {};

TEST_P(PassFigures, FirstRequestSucceeds) {
    const FiguresCase &c = GetParam();
    EXPECT_EQ(ElementCountFor(c.megabytes), c.elements);
    EXPECT_EQ(BytesOf(c.elements), c.blockBytes);
    EXPECT_EQ(StepSizeFor(c.elements), c.stepSize);
    EXPECT_EQ(kFillSteps * c.stepSize, c.written);
    EXPECT_EQ(c.elements - c.written, c.neverWritten);

    FakeHeap heap;
    auto sink = std::make_shared<RecordingSink>();
    Worker worker(Manual(c.megabytes), sink, heap);
    const bool filled = c.blockBytes <= FakeHeap::kRealUpTo;
    if (!filled) {
        // Too large to hold here: stopped before its first step, the pass
        // still shows what it asks for and gives back.
        heap.onAllocate = [&worker] {
            worker.Terminate();
        };
    }
    RunToEnd(worker, *sink);

    EXPECT_THAT(heap.requests, ElementsAre(c.blockBytes));
    ASSERT_EQ(heap.released.size(), 1U);
    EXPECT_EQ(heap.released[0].second, c.blockBytes);
    if (filled) {
        EXPECT_EQ(heap.WrittenElements(), c.written);
        EXPECT_EQ(sink->events, std::string(100, 't') + "e");
    } else {
        EXPECT_EQ(sink->events, "e");
    }
}

INSTANTIATE_TEST_SUITE_P(Amounts, PassFigures,
                         testing::Values(FiguresCase{1, 104857, 1048570, 1048, 104800, 57},
                                         FiguresCase{64, 6710886, 67108860, 67108, 6710800, 86},
                                         FiguresCase{256, 26843545, 268435450, 268435, 26843500, 45},
                                         FiguresCase{2048, 214748364, 2147483640, 2147483, 214748300, 64},
                                         FiguresCase{4096, 429496729, 4294967290, 4294967, 429496700, 29}));

TEST(Pass, AutoFreeAsksForTotalPhysMB) {
    FakeHeap heap;
    auto sink = std::make_shared<RecordingSink>();
    Worker worker(PassSettings{false, 7, 513}, sink, heap);
    heap.onAllocate = [&worker] {
        worker.Terminate(); // the placeholder is never written
    };
    RunToEnd(worker, *sink);
    // 513 MB: 53,791,948 elements of 10 bytes.
    EXPECT_THAT(heap.requests, ElementsAre(537919480U));
}

TEST(Pass, EachFailedRequestAsksForOneMegabyteLess) {
    constexpr int kFailures = 5;
    FakeHeap heap(kFailures);
    auto sink = std::make_shared<RecordingSink>();
    Worker worker(Manual(8), sink, heap);
    RunToEnd(worker, *sink);

    ASSERT_EQ(heap.requests.size(), kFailures + 1U);
    for (std::size_t k = 0; k < heap.requests.size(); ++k) {
        EXPECT_EQ(heap.requests[k], 8388600U - k * 1048580U) << "request " << k;
    }
    const std::int64_t held = 838860 - kFailures * 104858;
    EXPECT_EQ(heap.WrittenElements(), held / 100 * 100);
    EXPECT_EQ(heap.released.at(0).second, 10U * held);
    EXPECT_EQ(sink->ticks, 100);
    ASSERT_EQ(sink->allocations.size(), 1U);
    EXPECT_EQ(sink->allocations[0].AskedBytes, 8388600U);
    EXPECT_EQ(sink->allocations[0].HeldBytes, 10U * held);
    EXPECT_EQ(sink->allocations[0].Refusals, kFailures);
    EXPECT_EQ(sink->ticksBeforeAllocated, 0);
}

TEST(Pass, DescribesWhatTheHeapGranted) {
    const struct {
        AllocationOutcome outcome;
        const char *line;
    } cases[] = {
        {{1048570, 1048570, 0}, "pass: asked for 1048570 bytes, held them at the first request"},
        {{1048570, 0, 1}, "pass: asked for 1048570 bytes, held 0 after 1 refused request"},
        {{8388600, 3145700, 5}, "pass: asked for 8388600 bytes, held 3145700 after 5 refused requests"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DescribeAllocation(c.outcome), c.line);
    }
}

TEST(Pass, RequestsNeverFallBelowZeroElements) {
    FakeHeap heap(3); // 1 MB, then 0 elements twice, then success
    auto sink = std::make_shared<RecordingSink>();
    Worker worker(Manual(1), sink, heap);
    RunToEnd(worker, *sink);
    EXPECT_THAT(heap.requests, ElementsAre(1048570U, 0U, 0U, 0U));
    EXPECT_EQ(heap.WrittenElements(), 0);
    EXPECT_EQ(sink->ticks, 100);
}

TEST(Pass, BelowOneHundredElementsWritesNothingAndStillTicks) {
    FakeHeap heap(1);
    auto sink = std::make_shared<RecordingSink>();
    // 1 MB fails once: 104857 - 104858 < 0 gives an empty block.
    Worker worker(Manual(1), sink, heap);
    RunToEnd(worker, *sink);
    EXPECT_EQ(sink->events, std::string(100, 't') + "e");
    EXPECT_EQ(heap.Storage().size(), 1U); // only the guard byte, untouched
    EXPECT_EQ(heap.Storage()[0], std::byte{0xAA});
}

TEST(Pass, StopWhileAllocatingGivesNoTickAndEndsAfterTheAllocation) {
    FakeHeap heap(3);
    auto sink = std::make_shared<RecordingSink>();
    Worker worker(Manual(8), sink, heap);
    heap.onAllocate = [&worker] {
        worker.Terminate();
    };
    RunToEnd(worker, *sink);
    EXPECT_EQ(heap.requests.size(), 4U); // the stop does not cut the retries short
    EXPECT_EQ(heap.WrittenElements(), 0);
    EXPECT_EQ(sink->events, "e");
    EXPECT_EQ(heap.released.size(), 1U);
}

class StopDuringStep : public testing::TestWithParam<int> {};

TEST_P(StopDuringStep, FinishesThatStepOnly) {
    const int stopAt = GetParam();
    FakeHeap heap;
    auto sink = std::make_shared<RecordingSink>();
    Worker worker(Manual(1), sink, heap);
    sink->onTick = [&](int tick) {
        if (tick == stopAt) {
            worker.Terminate();
            worker.Terminate(); // a second request is the same as one
        }
    };
    RunToEnd(worker, *sink);
    EXPECT_EQ(sink->ticks, stopAt);
    EXPECT_EQ(heap.WrittenElements(), std::int64_t{stopAt} * 1048);
    EXPECT_EQ(sink->events.back(), 'e');
    EXPECT_EQ(heap.released.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Steps, StopDuringStep, testing::Values(1, 2, 50, 99, 100));

TEST(Pass, GivesBackTheBlockItWasGiven) {
    FakeHeap heap;
    auto sink = std::make_shared<RecordingSink>();
    Worker worker(Manual(1), sink, heap);
    RunToEnd(worker, *sink);
    ASSERT_EQ(heap.released.size(), 1U);
    EXPECT_EQ(heap.released[0].first, heap.Storage().data());
    EXPECT_EQ(heap.released[0].second, 1048570U);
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

// Catches what escapes a thread's Execute for the length of a test.
class ThreadErrors {
public:
    ThreadErrors()
        : previous_(SetThreadErrorHandler([this](const std::string &message) {
              const std::lock_guard lock(mutex_);
              messages_.push_back(message);
              arrived_.notify_all();
          })) {}
    ~ThreadErrors() { SetThreadErrorHandler(previous_); }
    ThreadErrors(const ThreadErrors &) = delete;
    ThreadErrors &operator=(const ThreadErrors &) = delete;

    [[nodiscard]] std::vector<std::string> WaitForMessages(std::size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return messages_.size() >= count; });
        return messages_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> messages_;
    ThreadErrorHandler previous_;
};

// Whatever fails inside a pass, the block goes back, the heap's pass ends, the
// end is handed over after the block is released, and the failure reaches
// the error handler: the window can never stay on "&Stop".
struct FailureCase {
    const char *name;
    int throwOnTick;       // 0: no tick throws
    bool throwOnAllocate;  // the heap's request throws
    int ticks;             // ticks the sink saw before the end
    const char *heapCalls; // b: begin pass, a: allocate, r: release, e: end pass
    const char *message;   // what reached the error handler; empty for nothing
};

class PassFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(PassFailure, StillReleasesAndEnds) {
    const FailureCase &c = GetParam();
    ThreadErrors errors;
    FakeHeap heap;
    if (c.throwOnAllocate) {
        heap.onAllocate = [] {
            throw std::runtime_error("no address space");
        };
    }
    auto sink = std::make_shared<RecordingSink>();
    sink->onTick = [&c](int tick) {
        if (tick == c.throwOnTick) {
            throw std::runtime_error("window gone");
        }
    };
    Worker worker(Manual(1), sink, heap);
    RunToEnd(worker, *sink); // joined: whatever Execute let escape has been handed on

    EXPECT_EQ(sink->events, std::string(c.ticks, 't') + "e");
    EXPECT_EQ(heap.calls, c.heapCalls);
    const std::vector<std::string> expected =
        *c.message == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.message};
    EXPECT_EQ(errors.WaitForMessages(0), expected);
}

INSTANTIATE_TEST_SUITE_P(Failures, PassFailure,
                         testing::Values(FailureCase{"none", 0, false, 100, "bare", ""},
                                         FailureCase{"firstTick", 1, false, 1, "bare", "window gone"},
                                         FailureCase{"lastTick", 100, false, 100, "bare", "window gone"},
                                         FailureCase{"allocation", 0, true, 0, "bae", "no address space"}),
                         [](const testing::TestParamInfo<FailureCase> &info) {
                             return std::string(info.param.name);
                         });

// Until only the test holds the sink: the worker that shared it has deleted
// itself. The deadline only keeps a broken build from hanging.
void WaitUntilSoleOwner(const std::shared_ptr<RecordingSink> &sink) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sink.use_count() > 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(Thread, FreesItselfAfterTheEnd) {
    FakeHeap heap;
    auto sink = std::make_shared<RecordingSink>();
    auto *worker = new MemFree(Manual(1), sink, heap);
    worker->FreeOnTerminate = true;
    worker->Resume();
    sink->WaitForEnd();
    // The sink outlives the worker through its shared ownership; with the
    // worker gone only this test holds it.
    WaitUntilSoleOwner(sink);
    EXPECT_EQ(sink.use_count(), 1);
}

TEST(Thread, ErrorsOfASelfFreeingThreadReachTheHandler) {
    ThreadErrors errors;
    FakeHeap heap;
    heap.onAllocate = [] {
        throw 42;
    }; // not even a std::exception
    auto sink = std::make_shared<RecordingSink>();
    auto *worker = new MemFree(Manual(1), sink, heap);
    worker->FreeOnTerminate = true;
    worker->Resume();
    EXPECT_EQ(errors.WaitForMessages(1), std::vector<std::string>{kUnknownThreadError});
    EXPECT_EQ(sink->events, "e");
    WaitUntilSoleOwner(sink);
    EXPECT_EQ(sink.use_count(), 1);
}

// The order in which a thread's Execute returned ('x') and its derived part
// was destroyed ('d').
class OrderLog {
public:
    void Add(char event) {
        const std::lock_guard lock(mutex_);
        events_ += event;
    }
    [[nodiscard]] std::string Events() {
        const std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::string events_;
};

// Runs until asked to stop, or until its derived part is destroyed under it.
class LoggingThread : public TThread {
public:
    explicit LoggingThread(OrderLog &log) : log_(log) {}
    ~LoggingThread() override { log_.Add('d'); }

    void WaitUntilStarted() { started_.get_future().wait(); }

protected:
    void Execute() override {
        started_.set_value();
        while (!Terminated() && log_.Events().empty()) {
            std::this_thread::yield();
        }
        log_.Add('x');
    }

private:
    OrderLog &log_;
    std::promise<void> started_;
};

TEST(Thread, JoinedStopsAndAwaitsExecuteBeforeItsDerivedPartGoes) {
    OrderLog log;
    {
        Joined<LoggingThread> thread(log);
        thread.Resume();
        thread.WaitUntilStarted();
    }
    EXPECT_EQ(log.Events(), "xd");
}

TEST(Thread, AThreadThatWasNeverStartedNeedsNoJoin) {
    OrderLog log;
    { const LoggingThread thread(log); }
    EXPECT_EQ(log.Events(), "d");
}

} // namespace
