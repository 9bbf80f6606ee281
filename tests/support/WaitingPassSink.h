#pragma once

#include "freeing/MemFree.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Counts a pass's ticks and ends and lets another thread wait for the end:
// for a pass run without any window (benchmarks, tests).
class WaitingPassSink final : public PassSink {
public:
    void Tick() override { ticks_.fetch_add(1, std::memory_order_relaxed); }
    void End() override {
        const std::lock_guard lock(mutex_);
        ++ends_;
        done_.notify_all();
    }

    void WaitForEnd() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return ends_ > 0; });
    }
    [[nodiscard]] std::int64_t Ticks() const { return ticks_.load(std::memory_order_relaxed); }
    [[nodiscard]] std::int64_t Ends() {
        const std::lock_guard lock(mutex_);
        return ends_;
    }

private:
    std::atomic<std::int64_t> ticks_{0};
    std::mutex mutex_;
    std::condition_variable done_;
    std::int64_t ends_ = 0;
};
