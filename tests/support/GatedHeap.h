#pragma once

#include "platform/core/Heap.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

// A heap whose requests wait until the test opens the gate.
class GatedHeap final : public ByteHeap {
public:
    explicit GatedHeap(bool open = true) : open_(open) {}

    // A pass is under way from its start to its end, past its last block:
    // the heap must outlive its EndPass.
    void BeginPass() noexcept override {
        const std::lock_guard lock(mutex_);
        ++busy_;
    }
    void EndPass() noexcept override {
        const std::lock_guard lock(mutex_);
        --busy_;
        changed_.notify_all();
    }

    std::byte *Allocate(std::uint64_t byteCount) noexcept override {
        std::unique_lock lock(mutex_);
        ++requests_;
        ++busy_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        // Left uninitialised, as the system's heap gives it: a pass that is
        // stopped before its first step costs no writes.
        storage_.reset(new std::byte[static_cast<std::size_t>(byteCount) + 1]);
        return storage_.get(); // held (busy) until released
    }
    void Release(std::byte * /*block*/, std::uint64_t /*byteCount*/) noexcept override {
        const std::lock_guard lock(mutex_);
        --busy_;
        changed_.notify_all();
    }

    void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    [[nodiscard]] bool Requested() {
        const std::lock_guard lock(mutex_);
        return requests_ > 0;
    }
    void WaitForRequest() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return requests_ > 0; });
    }
    // Until no pass is under way, nor holds or waits for a block: the heap
    // may then go.
    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_;
    int requests_ = 0;
    int busy_ = 0;
    std::unique_ptr<std::byte[]> storage_;
};
