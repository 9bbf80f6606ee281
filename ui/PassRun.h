#pragma once

#include <QObject>

#include <memory>

class ByteHeap;
class MemFree;
struct PassSettings;

// The owner of freeing passes: starts each pass's worker and reports its
// ticks and its end as queued events on the user-interface thread. The worker
// waits until the handlers of Ended have run; once this object is gone, ticks
// are dropped and the end returns at once, so a pass that outlives the window
// never touches it and never keeps the program from ending.
class PassRun : public QObject {
    Q_OBJECT
public:
    explicit PassRun(QObject *parent);
    ~PassRun() override;
    PassRun(const PassRun &) = delete;
    PassRun &operator=(const PassRun &) = delete;

    // Starts a pass's worker, which frees itself when it ends; returns it so
    // that it can be asked to stop. Throws std::runtime_error when no thread
    // can be started, and nothing is left running.
    MemFree *Start(const PassSettings &settings, ByteHeap &heap);

signals:
    void Ticked();
    void Ended();

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};
