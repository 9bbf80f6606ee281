#include "TThread.h"

#include <cstdio>
#include <exception>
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

} // namespace

ThreadErrorHandler SetThreadErrorHandler(ThreadErrorHandler handler) {
    const std::lock_guard lock(HandlerMutex());
    return std::exchange(InstalledHandler(), std::move(handler));
}

TThread::TThread(bool /*CreateSuspended*/) {}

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
    thread_ = std::thread([this] {
        handedOver_.wait(false);
        Run();
    });
    handedOver_.store(true);
    handedOver_.notify_one();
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
