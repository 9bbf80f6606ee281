#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// A thread object in the manner of the class library the program was designed
// on: created without running, started by Resume, asked to stop by Terminate,
// and optionally destroying itself once Execute has returned.
//
// Execute runs while the derived object is alive, so a thread must have ended
// before its derived part is destroyed: it frees itself (FreeOnTerminate), or
// its owner calls WaitFor. Destroying a started thread that is still running any other way
// ends the program (as std::thread does) instead of running a half-destroyed
// object.
class TThread {
public:
    // Execute is virtual, so the thread can only start once the derived object
    // is complete: a thread is always created without running, and Resume
    // starts it.
    TThread() = default;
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
    // What escapes Execute goes to the thread error handler (below).
    virtual void Execute() = 0;

private:
    void Run();

    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// Called on the thread whose Execute let an exception escape, with the
// exception's message. The application installs one that shows the message
// the way it shows every other failure; until then the message goes to the
// standard error stream.
using ThreadErrorHandler = std::function<void(const std::string &message)>;

// Replaces the handler and returns the one it replaces (an empty handler
// restores the standard-error one). Safe to call while threads run: once it
// returns, the replaced handler is neither running nor called again. A
// handler must be quick (hand the message over, never wait for the thread
// that installs handlers) and must not install one itself.
ThreadErrorHandler SetThreadErrorHandler(ThreadErrorHandler handler);

// The message handed over for an exception that is not a std::exception.
inline constexpr const char *kUnknownThreadError = "A worker thread ended with an unknown error";
