// The notification area through Shell_NotifyIcon: a hidden window receives
// the icon's mouse messages and the shell's "TaskbarCreated" when the
// taskbar starts again (the icon is gone then).
#include "Win32Backend.h"

#include <algorithm>
#include <cstring>

namespace win32 {

namespace {

constexpr const char *kTrayWindowClass = "BrevoraTrayIcon";
constexpr UINT kIconMessage = WM_APP + 2;
constexpr UINT kIconId = 1;

class ShellNotificationArea final : public NotificationArea {
public:
    ShellNotificationArea() : taskbarCreated_(RegisterWindowMessageA("TaskbarCreated")) {
        static const bool registered = [] {
            WNDCLASSEXA tray{};
            tray.cbSize = sizeof tray;
            tray.lpfnWndProc = &ShellNotificationArea::WindowProc;
            tray.hInstance = GetModuleHandleA(nullptr);
            tray.lpszClassName = kTrayWindowClass;
            return RegisterClassExA(&tray) != 0;
        }();
        (void)registered;
        // A top-level window: message-only windows miss the shell's broadcasts.
        window_ = CreateWindowExA(0, kTrayWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ShellNotificationArea() override {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        if (added_) {
            Remove();
        }
        DestroyWindow(window_);
    }
    ShellNotificationArea(const ShellNotificationArea &) = delete;
    ShellNotificationArea &operator=(const ShellNotificationArea &) = delete;

    Placement Add(const TImageList *images, int index, const std::string &toolTip) override {
        drawings_ = DrawingsOf(images, index);
        toolTip_ = toolTip;
        NOTIFYICONDATAA data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
        added_ = Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
        return added_ ? Placement::Placed : Placement::Refused;
    }

    bool Remove() override {
        NOTIFYICONDATAA data = Data(0);
        const bool removed = Shell_NotifyIconA(NIM_DELETE, &data) != FALSE;
        if (removed) {
            added_ = false;
        }
        return removed;
    }

    void SetIcon(const TImageList *images, int index) override {
        drawings_ = DrawingsOf(images, index);
        if (added_) {
            NOTIFYICONDATAA data = Data(NIF_ICON);
            Shell_NotifyIconA(NIM_MODIFY, &data);
        }
    }

    void SetToolTip(const std::string &toolTip) override {
        toolTip_ = toolTip;
        if (added_) {
            NOTIFYICONDATAA data = Data(NIF_TIP);
            Shell_NotifyIconA(NIM_MODIFY, &data);
        }
    }

    void SetMenu(TPopupMenu * /*menu*/) override {} // the program pops its menu up itself
    [[nodiscard]] bool ReportsActivateOnly() const override { return false; }

private:
    [[nodiscard]] NOTIFYICONDATAA Data(UINT flags) const {
        NOTIFYICONDATAA data{};
        data.cbSize = sizeof data;
        data.hWnd = window_;
        data.uID = kIconId;
        data.uFlags = flags;
        data.uCallbackMessage = kIconMessage;
        data.hIcon = IconOf(drawings_, SystemMetric(SM_CXSMICON, WindowDpi(window_)));
        const std::size_t length = std::min(toolTip_.size(), sizeof data.szTip - 1);
        std::memcpy(data.szTip, toolTip_.data(), length);
        data.szTip[length] = '\0';
        return data;
    }

    void Report(Gesture gesture) {
        POINT cursor{};
        GetCursorPos(&cursor);
        if (OnGesture) {
            OnGesture(gesture, {static_cast<int>(cursor.x), static_cast<int>(cursor.y)});
        }
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kIconMessage) {
            switch (LOWORD(lParam)) {
            case WM_LBUTTONDBLCLK:
                Report(Gesture::LeftDoubleClick);
                break;
            case WM_LBUTTONUP:
                Report(Gesture::LeftClick);
                break;
            case WM_MBUTTONUP:
                Report(Gesture::MiddleClick);
                break;
            case WM_RBUTTONUP:
                Report(Gesture::RightRelease);
                break;
            default:
                break;
            }
            return 0;
        }
        if (message == taskbarCreated_ && added_) {
            // A new taskbar knows nothing of the icon.
            added_ = false;
            if (OnHostLost) {
                OnHostLost();
            }
            return 0;
        }
        if (message == WM_ENDSESSION && wParam != FALSE && added_) {
            Remove(); // the session ends without the program's clean-up
        }
        return DefWindowProcA(window_, message, wParam, lParam);
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto *self = reinterpret_cast<ShellNotificationArea *>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self == nullptr) {
            return DefWindowProcA(window, message, wParam, lParam);
        }
        return self->Handle(message, wParam, lParam);
    }

    UINT taskbarCreated_;
    HWND window_ = nullptr;
    bool added_ = false;
    std::vector<const char *> drawings_;
    std::string toolTip_;
};

} // namespace

std::unique_ptr<NotificationArea> MakeNotificationArea() {
    return std::make_unique<ShellNotificationArea>();
}

} // namespace win32
