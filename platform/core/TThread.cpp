#include "platform/core/TThread.h"

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// Neither is ever destroyed: threads may outlive the static clean-up.
std::mutex &HandlerMutex() {
    static auto *mutex = new std::mutex;
    return *mutex;
}
ThreadErrorHandler &InstalledHandler() {
    static auto *handler = new ThreadErrorHandler;
    return *handler;
}

void WriteToStandardError(const char *message) noexcept {
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
}

void ReportThreadError(const char *message) noexcept {
    try {
        // Called under the lock, so that a handler once replaced is never
        // running any more: its owner may go away.
        const std::lock_guard lock(HandlerMutex());
        if (const ThreadErrorHandler &handler = InstalledHandler()) {
            handler(std::string(message));
            return;
        }
    } catch (...) {
        // The handler failed too: the message still must not be lost.
    }
    WriteToStandardError(message);
}

// Holds a new thread back until its creator has stored it. A mutex and a
// condition rather than std::atomic::wait: libstdc++ 12 without futexes
// (mingw-w64) can lose that wake-up.
class HandOver {
public:
    void Open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_one();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

} // namespace

ThreadErrorHandler SetThreadErrorHandler(ThreadErrorHandler handler) {
    const std::lock_guard lock(HandlerMutex());
    return std::exchange(InstalledHandler(), std::move(handler));
}

TThread::~TThread() {
    if (!thread_.joinable()) {
        return;
    }
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach(); // a self-freeing thread deletes itself from its own thread
    } else if (finished_.load()) {
        thread_.join(); // past Execute the thread touches only this base part
    } else {
        WriteToStandardError("TThread destroyed while its Execute still runs");
        std::terminate();
    }
}

void TThread::Resume() {
    if (thread_.joinable()) {
        return;
    }
    // The new thread may finish and delete this object at once; it waits until
    // thread_ has been stored so the two never touch it together.
    auto handOver = std::make_shared<HandOver>();
    thread_ = std::thread([this, handOver] {
        handOver->Wait();
        Run();
    });
    handOver->Open();
}

void TThread::WaitFor() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

void TThread::Run() {
    // Nothing may escape a thread's body (it would end the whole program), and
    // nothing is dropped either: it goes to the program's error path.
    try {
        Execute();
    } catch (const std::exception &error) {
        ReportThreadError(error.what());
    } catch (...) {
        ReportThreadError(kUnknownThreadError);
    }
    const bool freeOnTerminate = FreeOnTerminate.load();
    finished_.store(true);
    if (freeOnTerminate) {
        delete this;
    }
}
