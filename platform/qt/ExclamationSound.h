#pragma once

// The system's exclamation sound, played at the end of every freeing pass.
class ExclamationSound {
public:
    ExclamationSound() = default;
    ExclamationSound(const ExclamationSound &) = delete;
    ExclamationSound &operator=(const ExclamationSound &) = delete;
    virtual ~ExclamationSound() = default;

    virtual void Play() = 0;
};

// The desktop sound theme's "dialog-warning" where it can play, else the
// toolkit's beep.
[[nodiscard]] ExclamationSound &DesktopExclamationSound();
