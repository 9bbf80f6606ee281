#include "TThread.h"

TThread::TThread(bool /*CreateSuspended*/) {}

TThread::~TThread() {
    // A self-freeing thread deletes itself from its own thread, after detaching.
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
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
    try {
        Execute();
    } catch (...) {
        // Nothing may escape a thread's body: it would end the whole program.
    }
    if (FreeOnTerminate.load()) {
        delete this;
    }
}
