#pragma once

// Driving the Win32 back end's windows with messages, and stand-ins on the
// desktop for what the windows hand to it.

#include "platform/win32/Win32Peers.h"

#include "vcl/Components.h"
#include "vcl/Forms.h"
#include "vcl/Services.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Every wait is for an event and gives up only after this long: a loaded
// machine is slow, not broken.
inline constexpr std::chrono::seconds kDeadline{120};

// The title the tests' application object is given: the error box's caption.
inline constexpr const char *kTestTitle = "Brevora Lite tests";

// Handles what is waiting in the queue: posted calls, painting, notifications.
inline void Pump() {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Handles messages with `pump` until `done` holds; false at the deadline.
inline bool PumpUntil(const std::function<bool()> &done, void (*pump)() = Pump) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

inline std::string TextOf(HWND window) {
    char text[1024] = {};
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

// A taskbar of the test's own, on a thread of its own as the real one is in
// another program. Wine's Shell_NotifyIcon finds the first top-level window of
// class "Shell_TrayWnd" and hands it each call as WM_COPYDATA, in wine's own
// layout (dlls/shell32/systray.c of wine 8) with the icon's bitmap bits after
// it. This window records the calls and gives `answer`; topmost, it comes
// before the hidden one of wine's desktop. Held, its thread is stuck and
// answers nothing until released.
class TestTaskbar {
public:
    struct IconCall {
        DWORD message = 0;
        HWND owner = nullptr;
        UINT id = 0;
        UINT flags = 0;
        UINT callbackMessage = 0;
        std::string toolTip;
        std::vector<BYTE> picture; // empty without NIF_ICON
    };

    // A held taskbar wakes by itself after this long, so that a program that
    // waits for it fails its test instead of hanging it.
    static constexpr std::chrono::seconds kHeldAtMost{20};

    explicit TestTaskbar(BOOL answer = TRUE) : answer_(answer) {
        static const bool registered = [] {
            WNDCLASSEXA taskbar{};
            taskbar.cbSize = sizeof taskbar;
            taskbar.lpfnWndProc = &TestTaskbar::WindowProc;
            taskbar.hInstance = GetModuleHandleA(nullptr);
            taskbar.lpszClassName = "Shell_TrayWnd";
            return RegisterClassExA(&taskbar) != 0;
        }();
        (void)registered;
        std::promise<HWND> made;
        thread_ = std::thread([this, &made] {
            HWND window = CreateWindowExA(WS_EX_TOPMOST, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                          nullptr, GetModuleHandleA(nullptr), nullptr);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            made.set_value(window);
            MSG message{};
            while (GetMessageA(&message, nullptr, 0, 0) > 0) {
                DispatchMessageA(&message);
            }
        });
        window_ = made.get_future().get();
    }
    ~TestTaskbar() {
        Release();
        PostMessageA(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    TestTaskbar(const TestTaskbar &) = delete;
    TestTaskbar &operator=(const TestTaskbar &) = delete;

    // The one the shell finds.
    [[nodiscard]] bool Found() const { return FindWindowA("Shell_TrayWnd", nullptr) == window_; }
    // What the taskbar does with the mouse on the icon.
    static void Forward(const IconCall &icon, UINT mouse) {
        SendMessageA(icon.owner, icon.callbackMessage, icon.id, mouse);
    }

    // Returns once the taskbar's thread is stuck.
    void Hold() {
        std::unique_lock lock(mutex_);
        held_ = true;
        PostMessageA(window_, kHoldMessage, 0, 0);
        changed_.wait(lock, [this] { return stuck_; });
    }
    // Lets the thread go on; it answers what waited meanwhile.
    void Release() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    // Held, and not yet woken by itself.
    [[nodiscard]] bool Stuck() const {
        const std::lock_guard lock(mutex_);
        return stuck_;
    }
    // Held, with a call sent to it that it has yet to take.
    [[nodiscard]] bool CallWaiting() const {
        const std::lock_guard lock(mutex_);
        return callWaiting_;
    }
    [[nodiscard]] std::vector<IconCall> Calls() const {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    static constexpr UINT kHoldMessage = WM_APP + 20;

    struct WineNotifyData {
        LONG hWnd;
        UINT uID;
        UINT uFlags;
        UINT uCallbackMessage;
        WCHAR szTip[128];
        DWORD dwState;
        DWORD dwStateMask;
        WCHAR szInfo[256];
        UINT uTimeoutOrVersion;
        WCHAR szInfoTitle[64];
        DWORD dwInfoFlags;
        GUID guidItem;
        UINT width;
        UINT height;
        UINT planes;
        UINT bpp;
    };

    BOOL Record(const COPYDATASTRUCT &copy) {
        if (copy.cbData < sizeof(WineNotifyData)) {
            return FALSE;
        }
        WineNotifyData data{};
        std::memcpy(&data, copy.lpData, sizeof data);
        IconCall call;
        call.message = static_cast<DWORD>(copy.dwData);
        call.owner = static_cast<HWND>(LongToHandle(data.hWnd));
        call.id = data.uID;
        call.flags = data.uFlags;
        call.callbackMessage = data.uCallbackMessage;
        char tip[sizeof data.szTip] = {};
        WideCharToMultiByte(CP_ACP, 0, data.szTip, -1, tip, sizeof tip - 1, nullptr, nullptr);
        call.toolTip = tip;
        const auto *bits = static_cast<const BYTE *>(copy.lpData) + sizeof data;
        if (data.width > 0) {
            call.picture.assign(bits, bits + (copy.cbData - sizeof data));
        }
        const std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        return answer_;
    }

    // Stuck until released, looking every 10 ms whether a call waits for it.
    void Stick() {
        std::unique_lock lock(mutex_);
        stuck_ = true;
        changed_.notify_all();
        const auto wakeAt = std::chrono::steady_clock::now() + kHeldAtMost;
        while (held_ && std::chrono::steady_clock::now() < wakeAt) {
            if ((HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0) {
                callWaiting_ = true;
            }
            changed_.wait_for(lock, std::chrono::milliseconds(10));
        }
        held_ = false;
        stuck_ = false;
        callWaiting_ = false;
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto *self = reinterpret_cast<TestTaskbar *>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self != nullptr) {
            if (message == WM_COPYDATA) {
                return self->Record(*reinterpret_cast<const COPYDATASTRUCT *>(lParam));
            }
            if (message == kHoldMessage) {
                self->Stick();
                return 0;
            }
        }
        if (message == WM_DESTROY) {
            PostQuitMessage(0);
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    BOOL answer_;
    HWND window_ = nullptr;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool stuck_ = false;
    bool callWaiting_ = false;
    std::vector<IconCall> calls_;
};

// The switch that makes the test program write its next argument, the address
// the shell opens, to the file named after it.
inline constexpr std::string_view kRecordAddressSwitch = "--record-address";

inline int RecordAddress(const std::string &file, const std::string &address) {
    const std::string part = file + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << address;
        if (!out.flush()) {
            return 1;
        }
    }
    // Whole or not at all for the test that waits for the file.
    return MoveFileExA(part.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE ? 0 : 1;
}

// The URL scheme `scheme` while it lives: opening an address of it starts this
// program with kRecordAddressSwitch. Registered through HKEY_CLASSES_ROOT, the
// machine's classes under wine, which does not read the user's classes there.
// With `dde`, the shell first looks for the handler among the running
// programs: it asks every top-level window (WM_DDE_INITIATE), and waits for
// each to answer.
class RecordingUrlScheme {
public:
    explicit RecordingUrlScheme(const std::string &scheme, bool dde = false) : key_(scheme) {
        char folder[MAX_PATH] = {};
        GetTempPathA(sizeof folder, folder);
        file_ = std::string(folder) + scheme + "-" + std::to_string(GetCurrentProcessId()) + ".txt";
        DeleteFileA(file_.c_str());
        char program[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, program, sizeof program);
        const std::string command = "\"" + std::string(program) + "\" " + std::string(kRecordAddressSwitch) +
                                    " \"" + file_ + "\" \"%1\"";
        Set(key_, nullptr, "URL:" + scheme);
        Set(key_, "URL Protocol", "");
        Set(key_ + "\\shell\\open\\command", nullptr, command);
        if (dde) {
            Set(key_ + "\\shell\\open\\ddeexec", nullptr, "[open(\"%1\")]");
            Set(key_ + "\\shell\\open\\ddeexec\\application", nullptr, "BrevoraTestHandler");
        }
    }
    ~RecordingUrlScheme() {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, key_.c_str());
        DeleteFileA(file_.c_str());
    }
    RecordingUrlScheme(const RecordingUrlScheme &) = delete;
    RecordingUrlScheme &operator=(const RecordingUrlScheme &) = delete;

    // The address the command was given; nothing at the deadline.
    [[nodiscard]] std::optional<std::string> Opened() const {
        if (!PumpUntil([&] { return GetFileAttributesA(file_.c_str()) != INVALID_FILE_ATTRIBUTES; })) {
            return std::nullopt;
        }
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    static void Set(const std::string &key, const char *name, const std::string &value) {
        HKEY opened = nullptr;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                            nullptr) == ERROR_SUCCESS) {
            RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
            RegCloseKey(opened);
        }
    }

    std::string key_;
    std::string file_;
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
