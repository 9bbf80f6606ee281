// The Win32 widget set: the message loop, calls posted from any thread, the
// timers, and the desktop's services (error box, shell, sound).
#include "platform/win32/Win32Backend.h"

#include "platform/core/ErrorText.h"
#include "platform/win32/Win32Peers.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"

#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace win32 {

namespace {

constexpr const char *kMessageWindowClass = "BrevoraMessages";
constexpr UINT kRunPosted = WM_APP + 1;

// Set at the end of the WidgetSet constructor and cleared by its destructor; Widgets() reads it
// without a check, so it may be called only between the two.
WidgetSet *current = nullptr;

class MessageErrorBox final : public ErrorBox {
public:
    void Show(const std::string &message) override {
        HWND owner = GetActiveWindow();
        if (owner == nullptr && Widgets().MainForm() != nullptr && Widgets().MainForm()->Visible()) {
            owner = Widgets().MainForm()->Handle();
        }
        const OtherWindowsDisabled disabled(owner);
        MessageBoxA(owner, ErrorBoxText(message).c_str(), Widgets().Title().c_str(), MB_OK | MB_ICONERROR);
    }
};

// Calls into other programs that take as long as those programs do (the
// shell's handler of an address, the sound, a debug-output viewer): made in
// order on a thread of their own and never waited for. The thread is a
// single-threaded apartment, as the shell asks, and handles its messages
// between calls.
class DesktopCalls {
public:
    DesktopCalls() = default;
    DesktopCalls(const DesktopCalls &) = delete;
    DesktopCalls &operator=(const DesktopCalls &) = delete;
    // A handler that never returns keeps the thread past the program's end:
    // it is let go then, with the queue it shares.
    ~DesktopCalls() {
        if (!thread_.joinable()) {
            return;
        }
        if (queue_->Stop()) {
            thread_.join();
        } else {
            thread_.detach();
        }
    }

    void Queue(std::function<void()> call) {
        if (!thread_.joinable()) {
            thread_ = std::thread([queue = queue_] { queue->Run(); });
        }
        queue_->Push(std::move(call));
    }

private:
    class Calls {
    public:
        Calls() : wake_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}
        ~Calls() { CloseHandle(wake_); }
        Calls(const Calls &) = delete;
        Calls &operator=(const Calls &) = delete;

        void Push(std::function<void()> call) {
            {
                const std::lock_guard lock(mutex_);
                calls_.push_back(std::move(call));
            }
            SetEvent(wake_);
        }
        // The thread makes the calls left, then ends; true when there are none.
        bool Stop() {
            bool idle = false;
            {
                const std::lock_guard lock(mutex_);
                stopping_ = true;
                idle = !busy_ && calls_.empty();
            }
            SetEvent(wake_);
            return idle;
        }
        void Run() {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
            for (;;) {
                std::function<void()> call;
                {
                    const std::lock_guard lock(mutex_);
                    if (!calls_.empty()) {
                        call = std::move(calls_.front());
                        calls_.pop_front();
                        busy_ = true;
                    } else if (stopping_) {
                        break;
                    }
                }
                if (call) {
                    call();
                    const std::lock_guard lock(mutex_);
                    busy_ = false;
                    continue;
                }
                MsgWaitForMultipleObjects(1, &wake_, FALSE, INFINITE, QS_ALLINPUT);
                MSG message{};
                while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
                    TranslateMessage(&message);
                    DispatchMessageA(&message);
                }
            }
            CoUninitialize();
        }

    private:
        HANDLE wake_;
        std::mutex mutex_;
        std::deque<std::function<void()>> calls_;
        bool busy_ = false;
        bool stopping_ = false;
    };

    std::shared_ptr<Calls> queue_ = std::make_shared<Calls>();
    std::thread thread_;
};

class SystemShell final : public ShellOpener {
public:
    explicit SystemShell(std::shared_ptr<DesktopCalls> calls) : calls_(std::move(calls)) {}

    void Open(const std::string &address, const TForm *parent) override {
        HWND owner = parent != nullptr ? Win32Window(*parent) : nullptr;
        calls_->Queue([owner, address] {
            ShellExecuteA(owner, "open", address.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
        });
    }

private:
    std::shared_ptr<DesktopCalls> calls_;
};

// Heard only by a debugger or a debug-output viewer, as Windows programs' traces
// are. A viewer that hangs holds OutputDebugStringA for seconds: not this thread.
class DebugOutputLog final : public DiagnosticLog {
public:
    explicit DebugOutputLog(std::shared_ptr<DesktopCalls> calls) : calls_(std::move(calls)) {}

    void Write(const std::string &line) override {
        calls_->Queue([text = line + "\n"] { OutputDebugStringA(text.c_str()); });
    }

private:
    std::shared_ptr<DesktopCalls> calls_;
};

class SystemSound final : public ExclamationSound {
public:
    explicit SystemSound(std::shared_ptr<DesktopCalls> calls) : calls_(std::move(calls)) {}

    // A sound still waiting to be heard stands for this one too.
    void Play() override {
        if (waiting_->exchange(true)) {
            return;
        }
        calls_->Queue([waiting = waiting_] {
            MessageBeep(MB_ICONEXCLAMATION);
            *waiting = false;
        });
    }

private:
    std::shared_ptr<DesktopCalls> calls_;
    std::shared_ptr<std::atomic<bool>> waiting_ = std::make_shared<std::atomic<bool>>(false);
};

// What the windows take from the desktop: the calls into other programs
// share one thread, which ends with this object.
class DesktopServices final : public TServices {
public:
    ErrorBox &Errors() override { return errors_; }
    ShellOpener &Shell() override { return shell_; }
    ExclamationSound &Sound() override { return sound_; }
    DiagnosticLog &Log() override { return log_; }
    std::unique_ptr<NotificationArea> CreateNotificationArea() override { return MakeNotificationArea(); }

private:
    MessageErrorBox errors_;
    std::shared_ptr<DesktopCalls> calls_ = std::make_shared<DesktopCalls>();
    SystemShell shell_{calls_};
    SystemSound sound_{calls_};
    DebugOutputLog log_{calls_};
};

// Ties an entry in the widget set's timer table to the life of this object. The entry is made
// stopped and ticks only after Start. The peer holds a reference, so the widget set must outlive
// it.
class TimerPeer final : public TTimerPeer {
public:
    TimerPeer(WidgetSet &widgets, std::function<void()> tick)
        : widgets_(widgets), id_(widgets.AddTimer(std::move(tick))) {}
    ~TimerPeer() override { widgets_.RemoveTimer(id_); }
    TimerPeer(const TimerPeer &) = delete;
    TimerPeer &operator=(const TimerPeer &) = delete;

    void Start(int intervalMs) override { widgets_.SetTimerRunning(id_, true, intervalMs); }
    void Stop() override { widgets_.SetTimerRunning(id_, false, 0); }

private:
    WidgetSet &widgets_;
    UINT_PTR id_;
};

} // namespace

OtherWindowsDisabled::OtherWindowsDisabled(HWND keep) : keep_(keep) {
    // The enumeration finishes before the constructor returns, so the pointer to this object is
    // used only during the call.
    EnumThreadWindows(GetCurrentThreadId(), &OtherWindowsDisabled::Visit, reinterpret_cast<LPARAM>(this));
}

OtherWindowsDisabled::~OtherWindowsDisabled() {
    for (HWND window : disabled_) {
        // A window may have been destroyed while the guard lived, so each handle is checked before
        // use.
        if (IsWindow(window) != FALSE) {
            EnableWindow(window, TRUE);
        }
    }
}

BOOL CALLBACK OtherWindowsDisabled::Visit(HWND window, LPARAM self) {
    auto *that = reinterpret_cast<OtherWindowsDisabled *>(self);
    // Only windows enabled at this moment are recorded. With nested guards, the inner one skips
    // what the outer disabled, and those windows stay disabled until the outer guard ends.
    if (window != that->keep_ && IsWindowVisible(window) != FALSE && IsWindowEnabled(window) != FALSE) {
        EnableWindow(window, FALSE);
        that->disabled_.push_back(window);
    }
    // TRUE continues the enumeration with the next window.
    return TRUE;
}

WidgetSet &Widgets() {
    return *current;
}

WidgetSet::WidgetSet() {
    const INITCOMMONCONTROLSEX controls{.dwSize = sizeof(INITCOMMONCONTROLSEX),
                                        .dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The user-interface thread is a single-threaded apartment, as the shell
    // (ShellExecuteA) and the screen readers' annotation service ask, for the
    // life of the process. RPC_E_CHANGED_MODE (a multithreaded apartment
    // already) serves as well, so the result is not examined.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA messages{};
    messages.cbSize = sizeof messages;
    messages.lpfnWndProc = &WidgetSet::MessageProc;
    messages.hInstance = instance;
    messages.lpszClassName = kMessageWindowClass;
    RegisterClassExA(&messages);
    messageWindow_ =
        CreateWindowExA(0, kMessageWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    SetWindowLongPtrA(messageWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    current = this;
}

WidgetSet::~WidgetSet() {
    // Timers are stopped while their window still exists, since KillTimer needs its handle.
    for (const auto &[id, timer] : timers_) {
        if (timer.running) {
            KillTimer(messageWindow_, id);
        }
    }
    DestroyWindow(messageWindow_);
    if (current == this) {
        current = nullptr;
    }
}

std::unique_ptr<TFormPeer> WidgetSet::CreateForm(TForm &form, const TFormDesign &design, TForm *owner) {
    // A form without an owner gets a null owner peer.
    return std::make_unique<Form>(*this, form, design, owner != nullptr ? &FormPeerOf(*owner) : nullptr);
}

std::unique_ptr<TMenuPeer> WidgetSet::CreateMenu(TForm &form, bool popup) {
    return MakeMenu(*this, FormPeerOf(form), popup);
}

std::unique_ptr<TTimerPeer> WidgetSet::CreateTimer(std::function<void()> tick) {
    return std::make_unique<TimerPeer>(*this, std::move(tick));
}

std::unique_ptr<TImageListPeer> WidgetSet::CreateImageList() {
    return std::make_unique<ImageList>();
}

std::unique_ptr<TServices> WidgetSet::CreateServices() {
    return std::make_unique<DesktopServices>();
}

void WidgetSet::SetTitle(const std::string &title) {
    title_ = title;
}

void WidgetSet::SetDesktopFileName(const std::string & /*id*/) {
    // Windows matches a program to its shortcut by the executable.
}

void WidgetSet::SetIcon(std::span<const char *const> drawings) {
    icon_.assign(drawings.begin(), drawings.end());
}

// GetMessageA returns 0 for WM_QUIT, whose wParam is the exit code, and -1 for an error, which
// ends the loop with 0.
int WidgetSet::Run() {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        if (got == -1) {
            return 0;
        }
        Dispatch(message);
    }
}

bool WidgetSet::RunUntil(const std::function<bool()> &done) {
    MSG message{};
    // The condition is tested before each wait: if it already holds, no message is taken. Since
    // GetMessageA blocks, a change made elsewhere is noticed only after another message arrives.
    while (!done()) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam)); // for the outer loop
            return false;
        }
        if (got == -1) {
            return false;
        }
        Dispatch(message);
    }
    return true;
}

void WidgetSet::Dispatch(MSG &message) {
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (Form *form = FormOf(root)) {
        // While no control has the focus (the focused one was disabled, as the
        // radio buttons are during a pass), Windows sends even plain keys as
        // system keys: Enter and Tab must work then too.
        const bool plainKey =
            message.message == WM_KEYDOWN || (message.message == WM_SYSKEYDOWN && GetFocus() == nullptr);
        if (plainKey && form->TranslateKey(message)) {
            return;
        }
        // An access letter, with or without Alt, goes to the control that takes it.
        if ((message.message == WM_CHAR || message.message == WM_SYSCHAR) &&
            std::isalpha(static_cast<int>(message.wParam)) != 0 &&
            form->Object().AccessKeyPressed(
                static_cast<char>(std::tolower(static_cast<int>(message.wParam))))) {
            return;
        }
        // What is left of the dialog keys: Space on the focused button, Escape.
        if (IsDialogMessageA(root, &message) != FALSE) {
            return;
        }
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

// May be called from any thread: the mutex guards the queue, and the message wakes the thread that
// owns the window. Calls run later, in the order they were queued.
void WidgetSet::Post(std::function<void()> call) {
    {
        const std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(call));
    }
    // One message is posted for each call, matching RunOnePosted, which takes one call per
    // message. The call is queued first so that the message finds it.
    PostMessageA(messageWindow_, kRunPosted, 0, 0);
}

void WidgetSet::RunOnePosted() {
    std::function<void()> call;
    {
        const std::lock_guard lock(postedMutex_);
        if (posted_.empty()) {
            return;
        }
        call = std::move(posted_.front());
        posted_.pop_front();
    }
    TCustomApplication::RunHandler(call);
}

void WidgetSet::AddForm(Form &form) {
    forms_.push_back(&form);
    // The first form without an owner becomes the main form, and later ones do not replace it.
    if (mainForm_ == nullptr && form.Object().Owner() == nullptr) {
        mainForm_ = &form;
    }
}

void WidgetSet::RemoveForm(Form &form) {
    std::erase(forms_, &form);
    // No remaining form is promoted: there is no main form until another one without an owner is
    // added.
    if (mainForm_ == &form) {
        mainForm_ = nullptr;
    }
}

Form *WidgetSet::FormOf(HWND window) const {
    // A null window must not be searched for, as it would match a form whose own handle is still
    // null.
    if (window == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(forms_.begin(), forms_.end(),
                                    [window](const Form *form) { return form->Handle() == window; });
    return found != forms_.end() ? *found : nullptr;
}

UINT WidgetSet::AddCommand(std::function<void()> command) {
    // Identifiers count up from 1000 and are not reused after removal, so a late command cannot
    // reach a newer item. Unknown identifiers are ignored by RunCommand.
    const UINT id = nextCommand_++;
    commands_.emplace(id, std::move(command));
    return id;
}

void WidgetSet::RemoveCommand(UINT id) {
    commands_.erase(id);
}

void WidgetSet::RunCommand(UINT id) {
    const auto found = commands_.find(id);
    if (found != commands_.end()) {
        const std::function<void()> command = found->second; // the item may go while it runs
        command();
    }
}

UINT_PTR WidgetSet::AddTimer(std::function<void()> tick) {
    const UINT_PTR id = nextTimer_++;
    // The entry starts as not running; no system timer exists until SetTimerRunning is called.
    timers_.emplace(id, Timer{.tick = std::move(tick)});
    return id;
}

void WidgetSet::RemoveTimer(UINT_PTR id) {
    // Stopping comes first, because SetTimerRunning needs the entry to know whether a system timer
    // must be killed.
    SetTimerRunning(id, false, 0);
    timers_.erase(id);
}

void WidgetSet::SetTimerRunning(UINT_PTR id, bool running, int intervalMs) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) {
        return;
    }
    // An interval of zero or less becomes 1 millisecond. The null callback makes ticks arrive as
    // WM_TIMER in MessageProc.
    if (running) {
        // Setting a running timer again starts its interval anew.
        SetTimer(messageWindow_, id, static_cast<UINT>(std::max(intervalMs, 1)), nullptr);
    } else if (found->second.running) {
        KillTimer(messageWindow_, id);
    }
    found->second.running = running;
}

LRESULT CALLBACK WidgetSet::MessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = reinterpret_cast<WidgetSet *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self != nullptr) {
        if (message == kRunPosted) {
            self->RunOnePosted();
            return 0;
        }
        if (message == WM_TIMER) {
            const auto found = self->timers_.find(static_cast<UINT_PTR>(wParam));
            // KillTimer does not withdraw a WM_TIMER already in the queue, so a tick of a stopped
            // or removed timer is dropped here.
            if (found != self->timers_.end() && found->second.running) {
                const std::function<void()> tick = found->second.tick; // the timer may go while it runs
                tick();
            }
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace win32

std::unique_ptr<TApplication> CreateApplication(int & /*argc*/, char ** /*argv*/) {
    // The widget set is built before the application that receives it, so Widgets() already works
    // in the TApplication constructor. Call this on the thread that will run the message loop.
    return std::make_unique<TApplication>(std::make_unique<win32::WidgetSet>());
}
