// The notification area through Shell_NotifyIcon: a hidden window receives
// the icon's mouse messages and the shell's "TaskbarCreated" when the
// taskbar starts again (the icon is gone then). Shell_NotifyIcon waits for
// the taskbar's answer, however long its thread is stuck: the calls go out in
// order from a thread of the area's own, and the answer to an add comes back
// to the window.
#include "platform/win32/Win32Backend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

namespace win32 {

namespace {

constexpr const char *kTrayWindowClass = "BrevoraTrayIcon";
constexpr UINT kIconMessage = WM_APP + 2;
constexpr UINT kIconId = 1;
constexpr UINT kAddAnswered = WM_APP + 3; // wParam: placed; lParam: the add's number
constexpr UINT_PTR kAnswerTimer = 1;
// At the program's or the session's end, a taskbar that holds a call in hand
// gets this long for the delete; the program does not wait for it longer
// (one that wakes later gets the calls left to make).
constexpr std::chrono::milliseconds kEndWaitBound{500};

// The calls still to make and the thread that makes them. A taskbar that never
// answers keeps that thread, and with it this object, past the area's end.
class ShellCalls {
public:
    struct Call {
        DWORD message = 0;
        NOTIFYICONDATAA data{};
        LPARAM add = 0; // NIM_ADD: the number its answer carries
    };

    explicit ShellCalls(HWND answerTo) : answerTo_(answerTo) {}

    void Queue(const Call &call) {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(call);
        }
        changed_.notify_all();
    }

    // Drops the last add not yet made and every call after it: the icon never
    // reached the taskbar. False when every add has gone out.
    bool DropUnsentAdd() {
        const std::lock_guard lock(mutex_);
        const auto add = std::find_if(queue_.rbegin(), queue_.rend(),
                                      [](const Call &call) { return call.message == NIM_ADD; });
        if (add == queue_.rend()) {
            return false;
        }
        queue_.erase(std::prev(add.base()), queue_.end());
        return true;
    }

    // Waits until every queued call is made, but not for a taskbar that has
    // held the call in hand for `bound` already; true when all are made.
    bool WaitUntilDone(std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (queue_.empty() && !busy_) {
                return true;
            }
            const auto now = std::chrono::steady_clock::now();
            const auto deadline = (busy_ ? busySince_ : now) + bound;
            if (now >= deadline) {
                return false;
            }
            changed_.wait_until(lock, deadline);
        }
    }

    // The thread ends once the queue is empty.
    void Stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }

    void Run() {
        for (;;) {
            Call call;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) {
                    return;
                }
                call = queue_.front();
                queue_.pop_front();
                busy_ = true;
                busySince_ = std::chrono::steady_clock::now();
            }
            changed_.notify_all();
            const BOOL done = Shell_NotifyIconA(call.message, &call.data);
            if (call.message == NIM_ADD) {
                // Fails harmlessly once the area and its window are gone.
                PostMessageA(answerTo_, kAddAnswered, done != FALSE ? 1 : 0, call.add);
            }
            {
                const std::lock_guard lock(mutex_);
                busy_ = false;
            }
            changed_.notify_all();
        }
    }

private:
    HWND answerTo_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Call> queue_;
    bool busy_ = false;
    std::chrono::steady_clock::time_point busySince_;
    bool stopping_ = false;
};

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
        calls_ = std::make_shared<ShellCalls>(window_);
        worker_ = std::thread([calls = calls_] { calls->Run(); });
    }
    ~ShellNotificationArea() override {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        KillTimer(window_, kAnswerTimer);
        if (shown_) {
            Withdraw();
        }
        // The delete still gets its time from a taskbar that answers; one that
        // is stuck gets the calls left to make when it wakes.
        const bool done = calls_->WaitUntilDone(kEndWaitBound);
        calls_->Stop();
        if (done) {
            worker_.join();
        } else {
            worker_.detach();
        }
        DestroyWindow(window_);
    }
    ShellNotificationArea(const ShellNotificationArea &) = delete;
    ShellNotificationArea &operator=(const ShellNotificationArea &) = delete;

    Placement Add(const TImageList *images, int index, const std::string &toolTip) override {
        drawings_ = DrawingsOf(images, index);
        toolTip_ = toolTip;
        shown_ = true;
        pendingAdd_ = ++adds_;
        calls_->Queue(
            {.message = NIM_ADD, .data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP), .add = pendingAdd_});
        // A taskbar that exists but is slow (paged out after a pass) gets the
        // full bound; where none runs the shell refuses the add at once.
        SetTimer(window_, kAnswerTimer, kTrayHostPatienceMs, nullptr);
        return Placement::Pending;
    }

    // Also lets go of whatever a taskbar that went away left of the icon.
    bool Remove() override {
        EndPendingAdd();
        shown_ = false;
        Withdraw();
        return true;
    }

    void SetIcon(const TImageList *images, int index) override {
        drawings_ = DrawingsOf(images, index);
        Modify(NIF_ICON);
    }

    void SetToolTip(const std::string &toolTip) override {
        toolTip_ = toolTip;
        Modify(NIF_TIP);
    }

    void SetMenu(TPopupMenu * /*menu*/) override {} // the program pops its menu up itself
    [[nodiscard]] bool ReportsActivateOnly() const override { return false; }

private:
    // Changes go after the add, also while the taskbar has not answered it.
    void Modify(UINT flags) {
        if (shown_) {
            calls_->Queue({.message = NIM_MODIFY, .data = Data(flags)});
        }
    }

    void Withdraw() {
        if (!calls_->DropUnsentAdd()) {
            calls_->Queue({.message = NIM_DELETE, .data = Data(0)});
        }
    }

    void EndPendingAdd() {
        if (pendingAdd_ != 0) {
            KillTimer(window_, kAnswerTimer);
            pendingAdd_ = 0;
        }
    }

    void Answered(bool placed, LPARAM add) {
        if (add != pendingAdd_ || pendingAdd_ == 0) {
            return; // given up already, and withdrawn then
        }
        EndPendingAdd();
        shown_ = placed;
        if (OnPlaced) {
            OnPlaced(placed);
        }
    }

    void AnswerLate() {
        if (pendingAdd_ == 0) {
            return;
        }
        EndPendingAdd();
        shown_ = false;
        Withdraw(); // should the taskbar take the icon after all
        if (OnPlaced) {
            OnPlaced(false);
        }
    }

    // Fills the fields from the current members whatever the flags say; the shell reads only those
    // that uFlags marks as valid.
    [[nodiscard]] NOTIFYICONDATAA Data(UINT flags) const {
        NOTIFYICONDATAA data{};
        data.cbSize = sizeof data;
        data.hWnd = window_;
        data.uID = kIconId;
        data.uFlags = flags;
        data.uCallbackMessage = kIconMessage;
        // The size follows the window's resolution, for example 16 pixels at 96 dpi and 32 at 192.
        // With no drawing the handle is null.
        data.hIcon = IconOf(drawings_, SystemMetric(SM_CXSMICON, WindowDpi(window_)));
        // One byte is kept for the terminator: in a field of 128 bytes, a text of 200 keeps its
        // first 127.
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
        if (message == kAddAnswered) {
            Answered(wParam != 0, lParam);
            return 0;
        }
        if (message == WM_TIMER && wParam == kAnswerTimer) {
            AnswerLate();
            return 0;
        }
        if (message == taskbarCreated_ && shown_) {
            // A new taskbar knows nothing of the icon, placed or on its way.
            EndPendingAdd();
            shown_ = false;
            if (OnHostLost) {
                OnHostLost();
            }
            return 0;
        }
        if (message == WM_ENDSESSION && wParam != FALSE && shown_) {
            Remove(); // the session ends without the program's clean-up
            calls_->WaitUntilDone(kEndWaitBound);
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
    std::shared_ptr<ShellCalls> calls_;
    std::thread worker_;
    bool shown_ = false;    // from the add until the icon is withdrawn or refused
    LPARAM pendingAdd_ = 0; // the add whose answer is awaited; 0: none
    LPARAM adds_ = 0;
    // Pointers to resource names, not copies: the strings must outlive this object.
    std::vector<const char *> drawings_;
    std::string toolTip_;
};

} // namespace

std::unique_ptr<NotificationArea> MakeNotificationArea() {
    return std::make_unique<ShellNotificationArea>();
}

} // namespace win32
