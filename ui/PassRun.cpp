#include "ui/PassRun.h"

#include "freeing/MemFree.h"
#include "ui/MainWindowTexts.h"
#include "vcl/CustomApplication.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

// Carries one pass's outputs from the worker to the owner's thread.
class PassRun::Sink final : public PassSink, public std::enable_shared_from_this<Sink> {
public:
    Sink(PassRun *owner, Poster post) : owner_(owner), post_(std::move(post)) {}

    void Allocated(const AllocationOutcome &outcome) override {
        ToOwner([outcome](PassRun &owner) { owner.WasAllocated(outcome); });
    }

    void Tick() override {
        ToOwner([](PassRun &owner) { owner.Ticked(); });
    }

    void End() override {
        std::unique_lock lock(mutex_);
        if (owner_ == nullptr) {
            return;
        }
        post_([self = shared_from_this()] {
            // The worker is released whatever the handlers do.
            struct Release {
                Sink &sink;
                ~Release() { sink.MarkEnded(); }
            } release{*self};
            if (PassRun *owner = self->Owner()) {
                owner->Ended();
            }
        });
        endCarriedOut_.wait(lock, [this] { return ended_ || owner_ == nullptr; });
    }

    // The owner is going away (its thread only).
    void Close() {
        const std::lock_guard lock(mutex_);
        owner_ = nullptr;
        endCarriedOut_.notify_all();
    }

private:
    // Has `call` run on the owner's thread if the owner still exists then;
    // dropped once it has gone.
    void ToOwner(std::function<void(PassRun &)> call) {
        const std::lock_guard lock(mutex_);
        if (owner_ != nullptr) {
            post_([self = shared_from_this(), call = std::move(call)] {
                if (PassRun *owner = self->Owner()) {
                    call(*owner);
                }
            });
        }
    }

    // The owner while it exists; read on its thread, where it is destroyed.
    PassRun *Owner() {
        const std::lock_guard lock(mutex_);
        return owner_;
    }

    void MarkEnded() {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        endCarriedOut_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable endCarriedOut_;
    PassRun *owner_;
    // Called under the lock, so never after Close has returned.
    Poster post_;
    bool ended_ = false;
};

PassRun::PassRun(Poster post) : post_(std::move(post)) {}

PassRun::~PassRun() {
    if (sink_) {
        sink_->Close();
    }
}

void PassRun::Start(const PassSettings &settings, ByteHeap &heap) {
    if (Running()) {
        throw std::logic_error("A freeing pass is already running");
    }
    auto sink = std::make_shared<Sink>(this, post_);
    auto worker = std::make_unique<MemFree>(settings, sink, heap);
    worker->FreeOnTerminate = true;
    // Held before it runs: its end cannot come before this owner knows it.
    FreeThread = worker.get();
    sink_ = std::move(sink);
    try {
        worker->Resume();
    } catch (const std::system_error &error) {
        FreeThread = nullptr;
        throw std::runtime_error(MainWindowTexts::kCannotStartPass + std::string(error.what()));
    }
    FreeThread = worker.release(); // it frees itself once its end has been carried out
}

void PassRun::Stop() noexcept {
    if (FreeThread != nullptr) {
        FreeThread->Terminate();
    }
}

void PassRun::WasAllocated(const AllocationOutcome &outcome) {
    if (OnAllocated) {
        TCustomApplication::RunHandler([this, &outcome] { OnAllocated(outcome); });
    }
}

void PassRun::Ticked() {
    if (OnTick) {
        TCustomApplication::RunHandler(OnTick);
    }
}

void PassRun::Ended() {
    // The worker still exists (it waits for this end), but the pass is over.
    FreeThread = nullptr;
    if (OnEnd) {
        TCustomApplication::RunHandler(OnEnd);
    }
}
