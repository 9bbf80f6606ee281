// The owner of the freeing passes without any window: a fake event loop
// stands in for the application's Post, and the test's own thread plays the
// user-interface thread.
#include "freeing/MemFree.h"
#include "tests/support/GatedHeap.h"
#include "ui/PassRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The deadline only keeps a broken build from hanging the suite.
constexpr auto kDeadline = 60s;

// Calls posted from any thread, run on the test's thread when it asks.
class FakeEventLoop {
public:
    [[nodiscard]] PassRun::Poster Poster() {
        return [this, token = token_](std::function<void()> call) {
            const std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
            arrived_.notify_all();
        };
    }

    // Runs posted calls, waiting for more, until done() holds.
    void RunUntil(const std::function<bool()> &done) {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                if (!arrived_.wait_until(lock, deadline, [this] { return !calls_.empty(); })) {
                    ADD_FAILURE() << "nothing more was posted";
                    return;
                }
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
    }

    // Once every pass owner is gone: runs what is still posted until every
    // worker has freed itself (its sink, holding the poster, goes with it).
    void WaitUntilNoPassHoldsIt() {
        token_.reset();
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        for (;;) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                if (!arrived_.wait_until(lock, deadline, [this] { return released_ || !calls_.empty(); })) {
                    ADD_FAILURE() << "a worker is still alive";
                    return;
                }
                if (calls_.empty()) {
                    return;
                }
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> calls_;
    bool released_ = false;
    // Held by every copy of the poster; dropping the last one says so.
    std::shared_ptr<int> token_{new int(0), [this](const int *token) {
                                    delete token;
                                    const std::lock_guard lock(mutex_);
                                    released_ = true;
                                    arrived_.notify_all();
                                }};
};

// What the owner's handlers saw, on which thread.
struct Seen {
    int ticks = 0;
    int ends = 0;
    bool runningAtEnd = true;
    bool allOnTestThread = true;
};

void Watch(PassRun &pass, Seen &seen) {
    const auto testThread = std::this_thread::get_id();
    pass.OnTick = [&seen, testThread] {
        ++seen.ticks;
        seen.allOnTestThread = seen.allOnTestThread && std::this_thread::get_id() == testThread;
    };
    pass.OnEnd = [&pass, &seen, testThread] {
        ++seen.ends;
        seen.runningAtEnd = pass.Running();
        seen.allOnTestThread = seen.allOnTestThread && std::this_thread::get_id() == testThread;
    };
}

constexpr PassSettings kOneMegabyte{true, 1, 1};

// The loop and the heap outlive the owner and every worker it started.
struct Fixture {
    explicit Fixture(bool heapOpen = true) : heap(heapOpen) {}
    ~Fixture() {
        pass.reset();
        loop.WaitUntilNoPassHoldsIt();
    }
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;

    FakeEventLoop loop;
    GatedHeap heap;
    std::unique_ptr<PassRun> pass = std::make_unique<PassRun>(loop.Poster());
};

TEST(PassRun, CarriesTicksAndTheEndToItsThreadInOrder) {
    Fixture f;
    Seen seen;
    Watch(*f.pass, seen);
    std::string order;
    f.pass->OnTick = [&order, tick = f.pass->OnTick] {
        tick();
        order += 't';
    };
    f.pass->OnEnd = [&order, end = f.pass->OnEnd] {
        end();
        order += 'e';
    };
    EXPECT_FALSE(f.pass->Running());
    f.pass->Start(kOneMegabyte, f.heap);
    EXPECT_TRUE(f.pass->Running());
    f.loop.RunUntil([&] { return seen.ends > 0; });

    EXPECT_EQ(order, std::string(100, 't') + "e");
    EXPECT_FALSE(seen.runningAtEnd); // the pass is over once its end is carried out
    EXPECT_TRUE(seen.allOnTestThread);
    EXPECT_FALSE(f.pass->Running());
}

TEST(PassRun, StopWhileAllocatingEndsWithoutTicks) {
    Fixture f(false);
    Seen seen;
    Watch(*f.pass, seen);
    f.pass->Start(kOneMegabyte, f.heap);
    f.heap.WaitForRequest();
    f.pass->Stop();
    f.pass->Stop(); // a second request is the same as one
    f.heap.Open();
    f.loop.RunUntil([&] { return seen.ends > 0; });
    EXPECT_EQ(seen.ticks, 0);
    EXPECT_EQ(seen.ends, 1);
}

TEST(PassRun, StopWithoutAPassDoesNothing) {
    Fixture f;
    f.pass->Stop();
    EXPECT_FALSE(f.pass->Running());
}

TEST(PassRun, OnePassAtATimeThenTheNext) {
    Fixture f(false);
    Seen seen;
    Watch(*f.pass, seen);
    f.pass->Start(kOneMegabyte, f.heap);
    EXPECT_THROW(f.pass->Start(kOneMegabyte, f.heap), std::logic_error);
    f.heap.Open();
    f.loop.RunUntil([&] { return seen.ends == 1; });

    f.pass->Start(kOneMegabyte, f.heap); // standby again: a new pass starts
    f.loop.RunUntil([&] { return seen.ends == 2; });
    EXPECT_EQ(seen.ticks, 200);
}

TEST(PassRun, AFailingEndHandlerStillReleasesTheWorker) {
    Fixture f;
    bool ended = false;
    f.pass->OnEnd = [&ended] {
        ended = true;
        throw std::runtime_error("end handler failed");
    };
    f.pass->Start(kOneMegabyte, f.heap);
    // Without an application the failure is written to standard error, as
    // with one it goes to the error box, and the loop goes on.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(f.loop.RunUntil([&] { return ended; }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "end handler failed\n");
    EXPECT_FALSE(f.pass->Running());
}

// The window goes while a pass runs (Exit during a pass): the worker is
// neither stopped nor awaited, and nothing it gives reaches the handlers.
struct GoneCase {
    const char *name;
    bool releasedFirst; // the owner goes once the block is released
};

class OwnerGone : public testing::TestWithParam<GoneCase> {};

TEST_P(OwnerGone, NothingReachesTheHandlersAndTheWorkerStillEnds) {
    Fixture f(GetParam().releasedFirst);
    auto handlerRuns = std::make_shared<int>(0);
    f.pass->OnTick = [handlerRuns] {
        ++*handlerRuns;
    };
    f.pass->OnEnd = [handlerRuns] {
        ++*handlerRuns;
    };
    f.pass->Start(kOneMegabyte, f.heap);
    f.heap.WaitForRequest();
    if (GetParam().releasedFirst) {
        f.heap.WaitUntilIdle(); // released: the end comes next
    }
    f.pass.reset();
    f.heap.Open();
    // The worker did not wait for an end nobody runs.
    f.loop.WaitUntilNoPassHoldsIt();
    EXPECT_EQ(*handlerRuns, 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, OwnerGone,
                         testing::Values(GoneCase{"whileAllocating", false}, GoneCase{"afterRelease", true}),
                         [](const testing::TestParamInfo<GoneCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
