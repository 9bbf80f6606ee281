#pragma once

// What the windows take from the desktop and the system: each a small
// interface so that tests record what would have been shown, opened or
// played, gathered in one object (TServices).

#include <memory>
#include <string>

class ByteHeap;
class MemorySource;
class NotificationArea;
class TForm;

// The standard error box: the message with the full-stop rule, the
// application title as caption, the error icon and a single OK button.
class ErrorBox {
public:
    ErrorBox() = default;
    ErrorBox(const ErrorBox &) = delete;
    ErrorBox &operator=(const ErrorBox &) = delete;
    virtual ~ErrorBox() = default;

    virtual void Show(const std::string &message) = 0;
};

// Hands an address (mailto:, https:) to the desktop's default handler. The
// result is not examined: any message comes from the desktop itself.
class ShellOpener {
public:
    ShellOpener() = default;
    ShellOpener(const ShellOpener &) = delete;
    ShellOpener &operator=(const ShellOpener &) = delete;
    virtual ~ShellOpener() = default;

    // `parent` is the window the address was opened from, if any.
    virtual void Open(const std::string &address, const TForm *parent) = 0;
};

// The system's exclamation sound, played at the end of every freeing pass.
class ExclamationSound {
public:
    ExclamationSound() = default;
    ExclamationSound(const ExclamationSound &) = delete;
    ExclamationSound &operator=(const ExclamationSound &) = delete;
    virtual ~ExclamationSound() = default;

    virtual void Play() = 0;
};

// Lines for a bug report on what the program did; silent unless the user
// switches them on (see the README).
class DiagnosticLog {
public:
    DiagnosticLog() = default;
    DiagnosticLog(const DiagnosticLog &) = delete;
    DiagnosticLog &operator=(const DiagnosticLog &) = delete;
    virtual ~DiagnosticLog() = default;

    virtual void Write(const std::string &line) = 0;
};

// The services of one run of the program, in one object. The back end makes
// the real ones (TWidgetSet::CreateServices) and the application owns them
// for its lifetime; every window receives them when it is made, and what
// escapes an event handler is shown in their error box. A test makes a set
// of stand-ins and lends it to the application while its windows exist.
class TServices {
public:
    TServices() = default;
    TServices(const TServices &) = delete;
    TServices &operator=(const TServices &) = delete;
    virtual ~TServices() = default;

    virtual ErrorBox &Errors() = 0;
    virtual ShellOpener &Shell() = 0;
    virtual ExclamationSound &Sound() = 0;
    virtual DiagnosticLog &Log() = 0;
    // The desktop's notification area, one for each tray icon.
    virtual std::unique_ptr<NotificationArea> CreateNotificationArea() = 0;
    // The system's own unless a stand-in overrides them: the same on every back end.
    virtual MemorySource &Memory();
    virtual ByteHeap &Heap();
};
