#pragma once

// Driving the Win32 back end's windows with messages, and stand-ins for what
// the windows hand to the desktop.

#include "Win32Peers.h"

#include "Components.h"
#include "Forms.h"
#include "Services.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Every wait is for an event and gives up only after this long: a loaded
// machine is slow, not broken.
inline constexpr std::chrono::seconds kDeadline{120};

// Handles what is waiting in the queue: posted calls, painting, notifications.
inline void Pump() {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Handles messages until `done` holds; false at the deadline.
inline bool PumpUntil(const std::function<bool()> &done) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

inline std::string TextOf(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

inline SIZE ClientSizeOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// A click as the user makes it: the control's own message.
inline void Click(const TControl &control) {
    SendMessageA(Win32Handle(control), BM_CLICK, 0, 0);
}

// The user chooses a menu item.
inline void Choose(const TForm &form, const TMenuItem &item) {
    SendMessageA(Win32Window(form), WM_COMMAND, MAKEWPARAM(Win32Command(item), 0), 0);
}

// The user moves a slider to `position` (a key or a drag ends there).
inline void Slide(const TControl &slider, int position) {
    HWND window = Win32Handle(slider);
    SendMessageA(window, TBM_SETPOS, TRUE, position);
    SendMessageA(GetParent(window), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                 reinterpret_cast<LPARAM>(window));
    SendMessageA(GetParent(window), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(window));
}

// Every running timer fires once.
inline void FireTimers() {
    for (UINT_PTR id : Win32RunningTimers()) {
        SendMessageA(Win32TimerWindow(), WM_TIMER, id, 0);
    }
}

// The pixels of a window as it draws itself, read back one by one (0xRRGGBB).
class WindowPixels {
public:
    explicit WindowPixels(HWND window) {
        const SIZE size = ClientSizeOf(window);
        width_ = size.cx;
        height_ = size.cy;
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, width_, height_);
        ReleaseDC(nullptr, screen);
        previous_ = SelectObject(dc_, bitmap_);
        SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
    }
    ~WindowPixels() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    WindowPixels(const WindowPixels &) = delete;
    WindowPixels &operator=(const WindowPixels &) = delete;

    [[nodiscard]] unsigned At(int x, int y) const {
        const COLORREF pixel = GetPixel(dc_, x, y);
        return (GetRValue(pixel) << 16U) | (GetGValue(pixel) << 8U) | GetBValue(pixel);
    }
    // How many pixels of the column x have `colour`.
    [[nodiscard]] int CountInColumn(int x, unsigned colour) const {
        int count = 0;
        for (int y = 0; y < height_; ++y) {
            count += At(x, y) == colour ? 1 : 0;
        }
        return count;
    }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }

private:
    int width_ = 0;
    int height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// Puts recording stand-ins in for the back end's system calls while it lives.
class RecordedSystemCalls {
public:
    struct NotifyCall {
        DWORD message;
        NOTIFYICONDATAA data;
    };
    struct ShellCall {
        HWND parent;
        std::string verb;
        std::string file;
        bool noParameters;
        bool noDirectory;
        int show;
    };

    RecordedSystemCalls() {
        SystemCalls().notifyIcon = [this](DWORD message, NOTIFYICONDATAA &data) {
            notifyCalls.push_back({message, data});
            return notifyResult;
        };
        SystemCalls().shellExecute = [this](HWND parent, const char *verb, const char *file,
                                            const char *parameters, const char *directory, int show) {
            shellCalls.push_back({parent, verb, file, parameters == nullptr, directory == nullptr, show});
        };
        SystemCalls().messageBeep = [this](UINT type) {
            beeps.push_back(type);
        };
    }
    ~RecordedSystemCalls() { SystemCalls() = RealSystemCalls(); }
    RecordedSystemCalls(const RecordedSystemCalls &) = delete;
    RecordedSystemCalls &operator=(const RecordedSystemCalls &) = delete;

    std::vector<NotifyCall> notifyCalls;
    BOOL notifyResult = TRUE;
    std::vector<ShellCall> shellCalls;
    std::vector<UINT> beeps;
};

// Finds the error box another part of the test opens, reads it and presses
// its OK button; run on a thread of its own while the box is up.
struct ErrorBoxSeen {
    std::string caption;
    std::string text;
    bool ownerDisabled = false;
    bool found = false;
};

inline ErrorBoxSeen AnswerErrorBox(const char *caption, HWND otherWindow) {
    ErrorBoxSeen seen;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
        HWND box = FindWindowA("#32770", caption);
        if (box != nullptr && IsWindowVisible(box) != FALSE) {
            seen.found = true;
            seen.caption = TextOf(box);
            seen.text = TextOf(GetDlgItem(box, 0xFFFF)); // the message's static text
            seen.ownerDisabled = otherWindow != nullptr && IsWindowEnabled(otherWindow) == FALSE;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return seen;
}
