#pragma once

#include "platform/core/TThread.h"

// A thread that does not free itself, owned by value or by pointer: its
// destruction asks it to stop and waits for Execute to return before any part
// of it is destroyed, so a failed expectation never leaves it running.
template <class Thread> class Joined final : public Thread {
public:
    using Thread::Thread;
    ~Joined() override {
        this->Terminate();
        this->WaitFor();
    }
};
