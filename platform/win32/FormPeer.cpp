// Forms as top-level windows whose client area has the designed size at the
// monitor's resolution, with the keyboard handling of a dialog box: Tab in
// the form's order, the default button, and the focus kept
// across activations.
#include "platform/win32/Win32Backend.h"

#include "platform/win32/Win32Peers.h"
#include "vcl/Components.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"

#include <algorithm>

namespace win32 {

namespace {

constexpr const char *kFormClass = "BrevoraForm";

// None of the styles has a sizing frame or a maximise box, so the user cannot resize a form and
// FitClientArea() alone decides its size. WS_CLIPCHILDREN keeps the form's background from being
// painted over its controls.
DWORD StyleOf(TBorderStyle border) {
    constexpr DWORD kFixed = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    switch (border) {
    case TBorderStyle::Single:
    case TBorderStyle::DialogWithMinimize:
        return kFixed | WS_MINIMIZEBOX;
    case TBorderStyle::Dialog:
    case TBorderStyle::ToolWindow:
        break;
    }
    return kFixed;
}

DWORD ExStyleOf(TBorderStyle border) {
    switch (border) {
    case TBorderStyle::Dialog:
    case TBorderStyle::DialogWithMinimize:
        return WS_EX_DLGMODALFRAME; // no icon in the caption
    case TBorderStyle::ToolWindow:
        return WS_EX_TOOLWINDOW;
    case TBorderStyle::Single:
        break;
    }
    return 0;
}

// Once, with the program's icon as it is then: windows that have none of
// their own show it.
void RegisterFormClass(std::span<const char *const> icon) {
    // Runs for the first form only; an icon passed later has no effect on the class.
    static const bool registered = [icon] {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSEXA form{};
        form.cbSize = sizeof form;
        form.lpfnWndProc = &Form::WindowProc;
        form.hInstance = instance;
        form.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // A system colour stands for a brush here when 1 is added to it, so that colour number 0
        // differs from no brush at all.
        form.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        form.lpszClassName = kFormClass;
        if (!icon.empty()) {
            form.hIcon = IconOf(icon, GetSystemMetrics(SM_CXICON));
            form.hIconSm = IconOf(icon, GetSystemMetrics(SM_CXSMICON));
        }
        return RegisterClassExA(&form) != 0;
    }();
    (void)registered;
}

// Compares the process that owns the foreground window with this one, so any window of the program
// counts, not just this form.
bool ProgramActive() {
    DWORD process = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &process);
    return process == GetCurrentProcessId();
}

// The top bit says that the key is down, as of the message now being handled and not at this very
// moment.
bool KeyDown(int key) {
    return (static_cast<unsigned>(GetKeyState(key)) & 0x8000U) != 0;
}

} // namespace

// The monitor is not known before the window exists, so the form is first sized for the system's
// resolution, then asks for its window's own and is fitted again. `this` goes along as the
// creation parameter, so that WindowProc can find the object during creation. The tooltip window
// is owned by the form's window and goes with it.
Form::Form(WidgetSet &widgets, TForm &form, const TFormDesign &design, Form *owner)
    : widgets_(widgets), form_(form), design_(design), style_(StyleOf(design.BorderStyle)),
      exStyle_(ExStyleOf(design.BorderStyle)), dpi_(SystemDpi()) {
    RegisterFormClass(widgets_.Icon());
    const RECT outer = OuterRect({0, 0, Scale(design.ClientWidth, dpi_), Scale(design.ClientHeight, dpi_)},
                                 style_, false, exStyle_, dpi_);
    window_ = CreateWindowExA(exStyle_, kFormClass, "", style_, CW_USEDEFAULT, CW_USEDEFAULT,
                              outer.right - outer.left, outer.bottom - outer.top,
                              owner != nullptr ? owner->Handle() : nullptr, nullptr,
                              GetModuleHandleA(nullptr), this);
    dpi_ = WindowDpi(window_);
    FitClientArea();
    tooltip_ = CreateWindowExA(
        WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, GetModuleHandleA(nullptr), nullptr);
    widgets_.AddForm(*this);
}

// The window's pointer to the object is cleared first, so that the messages DestroyWindow sends
// get the default handling. The menu is taken off because DestroyWindow would destroy an attached
// menu, which its peer does too.
Form::~Form() {
    widgets_.RemoveForm(*this);
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    if (menuBar_ != nullptr) {
        SetMenu(window_, nullptr); // the menu's peer destroys it
    }
    DestroyWindow(window_); // the tooltip window with it
}

// The cast is not checked: it relies on the form having been created by this back end.
Form &FormPeerOf(const TForm &form) {
    return static_cast<Form &>(form.Peer());
}

void Form::SetCaption(const std::string &caption) {
    SetWindowTextA(window_, caption.c_str());
}

// The drawings are kept so that the icons can be made again for another resolution. Only the
// pointers are copied, so what they point to must outlive the form.
void Form::SetIcon(std::span<const char *const> drawings) {
    iconDrawings_.assign(drawings.begin(), drawings.end());
    ApplyIcons();
}

void Form::SetIcon(const TImageList &images, int index) {
    iconDrawings_ = DrawingsOf(&images, index);
    ApplyIcons();
}

void Form::ApplyIcons() {
    // A form without drawings of its own keeps showing the icon of the window class.
    if (iconDrawings_.empty()) {
        return;
    }
    SendMessageA(window_, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(IconOf(iconDrawings_, SystemMetric(SM_CXSMICON, dpi_))));
    SendMessageA(window_, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(IconOf(iconDrawings_, SystemMetric(SM_CXICON, dpi_))));
}

// A form is placed only when it comes up from hidden; one already on the screen stays where the
// user moved it. UpdateWindow paints it before the call returns.
void Form::Show() {
    if (IsWindowVisible(window_) == FALSE) {
        PlaceOnScreen();
        // The main window's first showing takes the state its starter asked for.
        const bool first = !shownBefore_ && widgets_.MainForm() == this;
        ShowWindow(window_, first ? SW_SHOWDEFAULT : SW_SHOW);
    }
    shownBefore_ = true;
    UpdateWindow(window_);
}

void Form::Hide() {
    ShowWindow(window_, SW_HIDE);
}

void Form::Close() {
    CloseByUser();
}

// A modal form is only marked as done here; ShowModal() is still waiting further up the stack and
// does the hiding and the Closed() call. Any other form is hidden and told at once, and closing
// the main form also ends the program's message loop.
void Form::CloseByUser() {
    if (modal_) {
        modalDone_ = true;
        // The loop sleeps until a message arrives, and would notice the flag only at the next one.
        PostMessageA(window_, WM_NULL, 0, 0); // wakes the modal loop
        return;
    }
    const bool main = widgets_.MainForm() == this;
    ShowWindow(window_, SW_HIDE);
    form_.Closed();
    if (main) {
        PostQuitMessage(0);
    }
}

// Does not return until the form has been closed. The messages are handled by RunUntil()
// meanwhile, and CloseByUser() sets the flag it waits for. Closed() is called while the other
// windows are still disabled.
void Form::ShowModal() {
    HWND previous = GetActiveWindow();
    modal_ = true;
    modalDone_ = false;
    {
        const OtherWindowsDisabled others(window_);
        Show();
        widgets_.RunUntil([this] { return modalDone_; });
        modal_ = false;
        form_.Closed();
        // The others come back before this one hides, so that the activation
        // goes back into the program.
    }
    ShowWindow(window_, SW_HIDE);
    // The window that was active before may have been destroyed while the form was open, and there
    // was none if the program was not the active one.
    if (previous != nullptr && previous != window_ && IsWindow(previous) != FALSE) {
        SetActiveWindow(previous);
    }
}

bool Form::Visible() const {
    return IsWindowVisible(window_) != FALSE;
}

void Form::Restore() {
    if (IsIconic(window_) != FALSE) {
        ShowWindow(window_, SW_RESTORE);
    } else if (IsWindowVisible(window_) == FALSE) {
        ShowWindow(window_, SW_SHOW);
    }
    SetForegroundWindow(window_);
}

// Null when the focus is in another form, in no window of this thread, or on a window that is not
// one of this form's controls.
TControl *Form::FocusedControl() const {
    Control *focused = ControlOf(GetFocus());
    return focused != nullptr ? &focused->Object() : nullptr;
}

void Form::SetStayOnTopWhileActive(bool stayOnTop) {
    const bool was = stayOnTop_;
    stayOnTop_ = stayOnTop;
    // A form that was not on top and is not to be is left alone, so its place among the other
    // windows does not change.
    if (stayOnTop || was) {
        KeepOnTop(ProgramActive());
    }
}

// On top of other programs only while this one is active: WM_ACTIVATEAPP calls this again at every
// change and takes the form back down when the user switches away.
void Form::KeepOnTop(bool appActive) {
    SetWindowPos(window_, stayOnTop_ && appActive ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::AddControl(Control &control) {
    controls_.push_back(&control);
}

// Called from the control's destructor while its handle is still valid. The saved focus is
// forgotten too, since Windows may later give the same handle to another window.
void Form::RemoveControl(Control &control) {
    std::erase(controls_, &control);
    if (savedFocus_ == control.Handle()) {
        savedFocus_ = nullptr;
    }
}

Control *Form::ControlOf(HWND window) const {
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [window](const Control *control) { return control->Handle() == window; });
    return found != controls_.end() ? *found : nullptr;
}

void Form::SetMenuBar(HMENU menu) {
    // Stored before FitClientArea(), which allows for a menu bar only when this is set.
    menuBar_ = menu;
    SetMenu(window_, menu);
    DrawMenuBar(window_);
    FitClientArea();
}

// Sizes the window so that the client area has the designed size. The first try works out the
// frame; the second measures the result and adds what is missing. If the client area should be 300
// high and a wrapped menu bar leaves 280, the window grows by 20.
void Form::FitClientArea() {
    const int width = Scale(design_.ClientWidth, dpi_);
    const int height = Scale(design_.ClientHeight, dpi_);
    const RECT outer = OuterRect({0, 0, width, height}, style_, menuBar_ != nullptr, exStyle_, dpi_);
    SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps onto a second line takes more than one line's height.
    RECT client{};
    GetClientRect(window_, &client);
    const int moreWidth = width - client.right;
    const int moreHeight = height - client.bottom;
    if (moreWidth != 0 || moreHeight != 0) {
        RECT now{};
        GetWindowRect(window_, &now);
        SetWindowPos(window_, nullptr, 0, 0, now.right - now.left + moreWidth,
                     now.bottom - now.top + moreHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Form::PlaceOnScreen() {
    RECT area{};
    switch (design_.Position) {
    case TPosition::Designed:
        return;
    case TPosition::DesktopCenter:
        // The rectangle around all monitors. Its left and top can be negative, when a monitor lies
        // left of or above the primary one.
        area = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        break;
    case TPosition::ScreenCenter: {
        // The monitor of the active window is used, else that of the main form, and the primary
        // one when there is neither. The whole monitor counts, with the taskbar's strip.
        HWND active = GetActiveWindow();
        if (active == nullptr && widgets_.MainForm() != nullptr) {
            active = widgets_.MainForm()->Handle();
        }
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(active, MONITOR_DEFAULTTOPRIMARY), &monitor);
        area = monitor.rcMonitor;
        break;
    }
    }
    RECT outer{};
    GetWindowRect(window_, &outer);
    const TPoint topLeft = CentredTopLeft(
        {static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right - area.left),
         static_cast<int>(area.bottom - area.top)},
        static_cast<int>(outer.right - outer.left), static_cast<int>(outer.bottom - outer.top));
    SetWindowPos(window_, nullptr, topLeft.X, topLeft.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the default frame to the button that Enter would press now and a plain one to the others;
// all are plain when there is none. Runs when a control gets the focus and when a button's default
// setting changes. A button whose style is already right gets no message, which saves a repaint.
void Form::StyleDefaultButton() {
    const TControl *pressed = form_.ButtonForEnter();
    for (Control *button : controls_) {
        if (dynamic_cast<const TButton *>(&button->Object()) == nullptr) {
            continue;
        }
        const auto style = static_cast<DWORD>(GetWindowLongPtrA(button->Handle(), GWL_STYLE));
        const DWORD wanted = &button->Object() == pressed ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((style & BS_TYPEMASK) != wanted) {
            SendMessageA(button->Handle(), BM_SETSTYLE, wanted, TRUE);
        }
    }
}

// The old hint is removed first in every case, so a control has one hint at most, and an empty
// string just takes it away. With TTF_SUBCLASS the tooltip watches the control's mouse messages
// itself. The V2 size leaves out the structure's last field, which older versions of the common
// controls reject.
void Form::SetHint(HWND control, const std::string &hint) {
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    if (!hint.empty()) {
        tool.lpszText = const_cast<char *>(hint.c_str()); // copied by the tooltip
        SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// If the form has no control to move to, the focus stays where it is.
void Form::TabFrom(Control *from, bool backwards) {
    if (const TControl *next = form_.NextTabStop(from != nullptr ? &from->Object() : nullptr, backwards)) {
        ::SetFocus(Win32Handle(*next));
    }
}

void Form::FocusControl(Control *control) {
    if (control != nullptr) {
        ::SetFocus(control->Handle());
    }
}

// Returns true when the key has been used up and must not reach the focused control. Combinations
// with Ctrl or Alt are left alone, and so are the arrow keys outside radio buttons, since a slider
// needs them itself.
bool Form::TranslateKey(const MSG &message) {
    if (KeyDown(VK_CONTROL) || KeyDown(VK_MENU)) {
        return false;
    }
    Control *focused = ControlOf(GetFocus());
    if (message.wParam == VK_RETURN) {
        return form_.EnterPressed();
    }
    if (message.wParam == VK_TAB) {
        // Windows may hide focus rectangles until the keyboard is used; this shows them from the
        // first Tab on.
        SendMessageA(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        TabFrom(focused, KeyDown(VK_SHIFT));
        return true;
    }
    const bool forward = message.wParam == VK_RIGHT || message.wParam == VK_DOWN;
    const bool backward = message.wParam == VK_LEFT || message.wParam == VK_UP;
    auto *radio = focused != nullptr ? dynamic_cast<TRadioButton *>(&focused->Object()) : nullptr;
    if (radio == nullptr || !(forward || backward)) {
        return false;
    }
    // The arrows choose the next radio button of the group.
    TRadioButton *next = radio->Neighbour(forward);
    next->SetFocus();
    // Moving with the arrows counts as a choice by the user, just like a click on the button.
    next->UserChecked();
    return true;
}

LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message that carries the creation parameter. window_ is set here already, because
    // messages handled before CreateWindowExA returns use it.
    if (message == WM_NCCREATE) {
        auto *created = static_cast<Form *>(reinterpret_cast<const CREATESTRUCTA *>(lParam)->lpCreateParams);
        created->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto *self = reinterpret_cast<Form *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // A control's notification has the control's window in lParam and its code in the upper
        // half of wParam. Without a window, an upper half of 0 means a menu item, whose number is
        // in the lower half.
        if (lParam != 0) {
            if (Control *control = ControlOf(reinterpret_cast<HWND>(lParam))) {
                control->Command(HIWORD(wParam));
            }
        } else if (HIWORD(wParam) == 0) {
            widgets_.RunCommand(LOWORD(wParam));
        }
        return 0;
    case WM_HSCROLL:
        if (Control *control = ControlOf(reinterpret_cast<HWND>(lParam))) {
            control->Scrolled();
        }
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (Control *control = ControlOf(reinterpret_cast<HWND>(lParam))) {
            return reinterpret_cast<LRESULT>(control->Colours(reinterpret_cast<HDC>(wParam)));
        }
        break;
    // Asked by the dialog keyboard handling of Windows; the answer joins the button's identifier
    // with a mark that there is one, and 0 means no default button.
    case DM_GETDEFID:
        if (const TButton *button = form_.ButtonForEnter()) {
            return MAKELRESULT(GetDlgCtrlID(Win32Handle(*button)), DC_HASDEFID);
        }
        return 0;
    case WM_NEXTDLGCTL:
        // A low word other than 0 means that wParam is the window to focus; otherwise wParam gives
        // the direction, and anything but 0 goes backwards.
        if (LOWORD(lParam) != 0) {
            FocusControl(ControlOf(reinterpret_cast<HWND>(wParam)));
        } else {
            TabFrom(ControlOf(GetFocus()), wParam != 0);
        }
        return 0;
    case WM_ACTIVATE:
        // The control with the focus is remembered when the form loses the activation and gets it
        // back on return. If it has gone or is disabled by then, or none was saved, the form picks
        // a stop from its Tab order.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(window_, focus) != FALSE) {
                savedFocus_ = focus;
            }
            return 0;
        }
        if (HIWORD(wParam) == 0) { // not minimised
            if (savedFocus_ != nullptr && IsWindow(savedFocus_) != FALSE &&
                IsWindowEnabled(savedFocus_) != FALSE) {
                ::SetFocus(savedFocus_);
            } else {
                TabFrom(nullptr, false);
            }
        }
        return 0;
    case WM_ACTIVATEAPP:
        if (stayOnTop_) {
            KeepOnTop(wParam != FALSE);
        }
        break;
    case WM_CLOSE:
        CloseByUser();
        return 0;
    case WM_DPICHANGED: {
        // The new resolution must be stored first, because the controls and FitClientArea() below
        // read it. The window takes the place Windows suggests, the controls are scaled, and then
        // the size is corrected, as the suggestion need not give the designed client area.
        dpi_ = HIWORD(wParam);
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        for (Control *control : controls_) {
            control->DpiChanged();
        }
        FitClientArea();
        ApplyIcons();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

} // namespace win32

// The form's peer keeps the window; the caller must not destroy it.
HWND Win32Window(const TForm &form) {
    return win32::FormPeerOf(form).Handle();
}
