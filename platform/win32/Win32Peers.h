#pragma once

// The Win32 objects behind the class library's objects, for tests that drive
// the real windows with messages, and the system calls tests stand in for.

#include "Win32Api.h"

#include <functional>
#include <vector>

class TControl;
class TForm;
class TMenu;
class TMenuItem;

[[nodiscard]] HWND Win32Window(const TForm &form);
[[nodiscard]] HWND Win32Handle(const TControl &control);
// A main menu bar or a pop-up menu.
[[nodiscard]] HMENU Win32Menu(const TMenu &menu);
// The identifier a menu item's WM_COMMAND carries to its form's window.
[[nodiscard]] UINT Win32Command(const TMenuItem &item);
// The window every timer's WM_TIMER goes to, and the identifiers of the
// timers running now.
[[nodiscard]] HWND Win32TimerWindow();
[[nodiscard]] std::vector<UINT_PTR> Win32RunningTimers();

// What the back end asks of the shell and the speaker.
struct Win32SystemCalls {
    std::function<BOOL(DWORD message, NOTIFYICONDATAA &data)> notifyIcon;
    std::function<void(HWND parent, const char *verb, const char *file, const char *parameters,
                       const char *directory, int show)>
        shellExecute;
    std::function<void(UINT type)> messageBeep;
};

// The calls in use; a test replaces them and puts RealSystemCalls() back.
[[nodiscard]] Win32SystemCalls &SystemCalls();
[[nodiscard]] Win32SystemCalls RealSystemCalls();
