#pragma once

#include "MemFree.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class TForm1;

// Carries a pass's ticks and end over to the user-interface thread. The
// window closes it when it goes away; from then on ticks are dropped and the
// end returns at once, so a pass that outlives the window never touches it
// and never keeps the program from ending.
class UiPassSink final : public PassSink, public std::enable_shared_from_this<UiPassSink> {
public:
    explicit UiPassSink(TForm1 *window) : window_(window) {}

    void Tick() override;
    void End() override;

    // The window is going away (user-interface thread only).
    void Close();

private:
    std::mutex mutex_;
    std::condition_variable endCarriedOut_;
    TForm1 *window_;
    bool ended_ = false;
};
