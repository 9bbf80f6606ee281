#pragma once

#include "vcl/Classes.h"

#include <functional>
#include <memory>

class ByteHeap;
class MemFree;
struct AllocationOutcome;
struct PassSettings;

// The owner of freeing passes and of the worker of the one that runs: starts
// it, asks it to stop, and hands its ticks and its end to the owner's thread,
// where OnAllocated, OnTick and OnEnd run through the guarded path. The worker waits until
// the handlers of its end have run, then frees itself; once this object is
// gone, ticks are dropped and the end returns at once, so a pass that
// outlives its window never touches it and never keeps the program from
// ending. Start, Stop, Running and the destructor belong to the owner's
// thread.
class PassRun : public TObject {
public:
    // Has a call run on the owner's thread (the application's Post in the
    // program); called from the worker's thread while this object exists.
    using Poster = std::function<void(std::function<void()>)>;

    explicit PassRun(Poster post);
    ~PassRun() override;

    // Creates a pass's worker without running it, holds it, and starts it.
    // Throws std::logic_error while a pass runs, and std::runtime_error when
    // no thread can be started (nothing is left running then).
    void Start(const PassSettings &settings, ByteHeap &heap);

    // Asks the running pass to stop after its current step; does nothing
    // when none runs. Never waits.
    void Stop() noexcept;

    // From Start until the end of the pass is carried out.
    [[nodiscard]] bool Running() const noexcept { return FreeThread != nullptr; }

    // What the heap granted, before the first tick.
    std::function<void(const AllocationOutcome &)> OnAllocated;
    std::function<void()> OnTick;
    std::function<void()> OnEnd;

private:
    class Sink;
    void WasAllocated(const AllocationOutcome &outcome);
    void Ticked();
    void Ended();

    Poster post_;
    // The running pass's worker: it exists until its end has been carried
    // out, which clears this first.
    MemFree *FreeThread = nullptr;
    std::shared_ptr<Sink> sink_;
};
