/*
 * Hands a pass's ticks and its end from the worker's thread to the window's thread as queued Qt
 * calls. End holds the worker until EndFreeProcedure has run or Close has cleared window_; mutex_
 * guards window_ and ended_ on both threads.
 */
#include "UiPassSink.h"

#include "Unit1.h"

#include <QMetaObject>

void UiPassSink::Tick() {
    const std::lock_guard lock(mutex_);
    if (window_ != nullptr) {
        // Queued on the window: dropped by Qt if the window is destroyed first.
        QMetaObject::invokeMethod(
            window_, [window = window_] { window->GaugeTick(); }, Qt::QueuedConnection);
    }
}

void UiPassSink::End() {
    std::unique_lock lock(mutex_);
    if (window_ == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        window_,
        [self = shared_from_this(), window = window_] {
            // Called on the normal and the throwing path alike; without it the worker would go on
            // waiting in End.
            const auto signalEnd = [&self] {
                const std::lock_guard endLock(self->mutex_);
                self->ended_ = true;
                self->endCarriedOut_.notify_all();
            };
            try {
                window->EndFreeProcedure();
            } catch (...) {
                signalEnd();
                throw; // shown by the application's error box
            }
            signalEnd();
        },
        Qt::QueuedConnection);
    // The wait gives up mutex_ while it sleeps, so signalEnd and Close can take it.
    endCarriedOut_.wait(lock, [this] { return ended_ || window_ == nullptr; });
}

void UiPassSink::Close() {
    const std::lock_guard lock(mutex_);
    window_ = nullptr;
    endCarriedOut_.notify_all();
}
