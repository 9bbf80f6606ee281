#pragma once

#include <atomic>
#include <thread>

// A thread object in the manner of the class library the program was designed
// on: created suspended, started by Resume, asked to stop by Terminate, and
// optionally destroying itself once Execute has returned.
class TThread {
public:
    // Execute is virtual, so the thread can only start once the derived object
    // is complete: threads here are always created suspended and started by
    // Resume. CreateSuspended false is accepted for the familiar signature and
    // behaves the same.
    explicit TThread(bool CreateSuspended);
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;
    virtual ~TThread();

    // Starts the thread; later calls do nothing. Throws std::system_error when
    // the system cannot start a thread, and the object is then left unstarted.
    void Resume();

    // Only sets the stop flag; neither waits nor changes anything else.
    void Terminate() noexcept { terminated_.store(true, std::memory_order_relaxed); }
    [[nodiscard]] bool Terminated() const noexcept { return terminated_.load(std::memory_order_relaxed); }

    // Waits for Execute to return. Only for threads that do not free themselves.
    void WaitFor();

    // When true at the time Execute returns, the object deletes itself.
    std::atomic<bool> FreeOnTerminate{false};

protected:
    virtual void Execute() = 0;

private:
    void Run();

    std::atomic<bool> terminated_{false};
    std::atomic<bool> handedOver_{false};
    std::thread thread_;
};
