#include "PassRun.h"

#include "Forms.h"
#include "MainWindowTexts.h"
#include "MemFree.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

// Carries one pass's outputs from the worker to the owner's thread.
class PassRun::Sink final : public PassSink, public std::enable_shared_from_this<Sink> {
public:
    explicit Sink(PassRun *owner) : owner_(owner) {}

    void Tick() override {
        const std::lock_guard lock(mutex_);
        if (owner_ != nullptr) {
            Application->Post([self = shared_from_this()] {
                if (PassRun *owner = self->Owner()) {
                    owner->Ticked();
                }
            });
        }
    }

    void End() override {
        std::unique_lock lock(mutex_);
        if (owner_ == nullptr) {
            return;
        }
        Application->Post([self = shared_from_this()] {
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
    bool ended_ = false;
};

PassRun::~PassRun() {
    if (sink_) {
        sink_->Close();
    }
}

MemFree *PassRun::Start(const PassSettings &settings, ByteHeap &heap) {
    sink_ = std::make_shared<Sink>(this);
    auto *worker = new MemFree(true, settings, sink_, heap);
    worker->FreeOnTerminate = true;
    try {
        worker->Resume();
    } catch (const std::system_error &error) {
        delete worker;
        throw std::runtime_error(MainWindowTexts::kCannotStartPass + std::string(error.what()));
    }
    return worker;
}

void PassRun::Ticked() {
    if (OnTick) {
        TApplication::RunHandler(OnTick);
    }
}

void PassRun::Ended() {
    if (OnEnd) {
        TApplication::RunHandler(OnEnd);
    }
}
