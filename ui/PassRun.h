#pragma once

#include "Classes.h"

#include <functional>
#include <memory>

class ByteHeap;
class MemFree;
struct PassSettings;

// The owner of freeing passes: starts each pass's worker and hands its ticks
// and its end to the user-interface thread, where OnTick and OnEnd run
// through the guarded path. The worker waits until the handlers of the end
// have run; once this object is gone, ticks are dropped and the end returns
// at once, so a pass that outlives the window never touches it and never
// keeps the program from ending.
class PassRun : public TObject {
public:
    PassRun() = default;
    ~PassRun() override;

    // Starts a pass's worker, which frees itself when it ends; returns it so
    // that it can be asked to stop. Throws std::runtime_error when no thread
    // can be started, and nothing is left running.
    MemFree *Start(const PassSettings &settings, ByteHeap &heap);

    std::function<void()> OnTick;
    std::function<void()> OnEnd;

private:
    class Sink;
    void Ticked();
    void Ended();

    std::shared_ptr<Sink> sink_;
};
