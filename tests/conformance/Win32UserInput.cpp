// The user's input and what is shown, through Win32: the messages a click, a
// key or a menu choice sends, handled by the back end's own message loop, and
// the controls read back with their own messages.
#include "tests/conformance/UserInput.h"

#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Peers.h"
#include "tests/win32/Win32Testing.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The buffer starts zeroed, so a failed call gives an empty string, which matches none of the
// class names compared below. Callers compare with _stricmp because Windows treats class names
// without regard to case.
std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
}

// A null window gives the DC of the screen, which ScreenSize relies on. The fallback to 96 keeps
// the divisor in Designed above zero.
int DpiOf(HWND window) {
    HDC dc = GetDC(window);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window, dc);
    return dpi > 0 ? dpi : 96;
}

// Device pixels in designed ones, the same way for a text and its room.
int Designed(int pixels, int dpi) {
    // At 144 dpi, 150 pixels become 100 and 101 become 67 (67.33 rounded). The 96.0 makes the
    // division a floating one, so rounding happens once, at the end.
    return static_cast<int>(std::lround(pixels * 96.0 / dpi));
}

// Holds keys down in the thread's keyboard state while it lives, as the
// messages of a real key press find them.
class KeysHeld {
public:
    // Starts from a copy of the whole state, so keys not named keep theirs. The values are virtual
    // key codes and index the 256-byte table directly.
    explicit KeysHeld(std::initializer_list<int> keys) {
        GetKeyboardState(saved_);
        BYTE state[256];
        std::copy(std::begin(saved_), std::end(saved_), state);
        for (int key : keys) {
            // The high bit means the key is down.
            state[key] = 0x80;
        }
        SetKeyboardState(state);
    }
    // Puts the whole table back, not just the keys named. The object must therefore outlive the
    // message handling that reads the state: callers keep it in scope until PostKey has returned.
    ~KeysHeld() { SetKeyboardState(saved_); }
    KeysHeld(const KeysHeld &) = delete;
    KeysHeld &operator=(const KeysHeld &) = delete;

private:
    BYTE saved_[256] = {};
};

// GetFocus knows the focus of the calling thread alone and gives null when none of its windows has
// it. The key then goes to the form's own window.
HWND FocusOr(const TForm &form) {
    HWND focus = GetFocus();
    return focus != nullptr ? focus : Win32Window(form);
}

// Posts rather than sends, so that the key passes through the message loop instead of going
// straight to the window procedure. The down message is fully handled before the up message is
// posted, and both go to the same target even if the first one moved the focus.
void PostKey(HWND target, UINT down, UINT up, WPARAM key, LPARAM flags) {
    const UINT scan = MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    // Repeat count 1 in the low word, the scan code from bit 16, then the caller's flags. For
    // VK_RIGHT, scan code 0x4D with the extended bit 24 gives 0x014D0001.
    const LPARAM lParam = 1 | (static_cast<LPARAM>(scan) << 16) | flags;
    PostMessageA(target, down, key, lParam);
    ProcessEvents();
    // Bit 30 says the key was down before and bit 31 that it is being released, as on a real
    // key-up: 0x014D0001 becomes 0xC14D0001.
    PostMessageA(target, up, key, lParam | (LPARAM{1} << 30) | (LPARAM{1} << 31));
    ProcessEvents();
}

} // namespace

// The messages are sent, so the control has handled the click when SendMessage returns. The loop
// then runs for whatever the handlers posted, and the caller can read the result at once.
void ClickControl(const TControl &control) {
    HWND window = Win32Handle(control);
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so right and bottom are its size: 75 by 25 gives the point
    // 37,12.
    const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
    const std::string kind = ClassOf(window);
    if (_stricmp(kind.c_str(), "Static") == 0) {
        // A static text reports its click to its parent (SS_NOTIFY).
        SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), STN_CLICKED),
                     reinterpret_cast<LPARAM>(window));
    } else {
        // A button reports its click on the release, and just when that lies inside it, so both
        // messages carry the same point.
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        SendMessageA(window, WM_LBUTTONUP, 0, middle);
    }
    ProcessEvents();
}

// Takes the target once, before the key is posted. Bit 24 marks the extended keys: the separate
// arrow and page keys share their scan codes with the numeric keypad and differ from it by this
// bit.
void PressKey(const TForm &form, TKey key) {
    HWND target = FocusOr(form);
    switch (key) {
    case TKey::Enter:
        PostKey(target, WM_KEYDOWN, WM_KEYUP, VK_RETURN, 0);
        break;
    case TKey::KeypadEnter: // the extended key of the same code
        PostKey(target, WM_KEYDOWN, WM_KEYUP, VK_RETURN, LPARAM{1} << 24);
        break;
    case TKey::Tab:
        PostKey(target, WM_KEYDOWN, WM_KEYUP, VK_TAB, 0);
        break;
    case TKey::ShiftTab: {
        // PostKey runs the loop before it returns, so Shift is still down when the Tab is handled;
        // the end of the block releases it.
        const KeysHeld shift{VK_SHIFT};
        PostKey(target, WM_KEYDOWN, WM_KEYUP, VK_TAB, 0);
        break;
    }
    case TKey::Left:
        PostKey(target, WM_KEYDOWN, WM_KEYUP, VK_LEFT, LPARAM{1} << 24);
        break;
    case TKey::Right:
        PostKey(target, WM_KEYDOWN, WM_KEYUP, VK_RIGHT, LPARAM{1} << 24);
        break;
    case TKey::PageUp:
        PostKey(target, WM_KEYDOWN, WM_KEYUP, VK_PRIOR, LPARAM{1} << 24);
        break;
    case TKey::PageDown:
        PostKey(target, WM_KEYDOWN, WM_KEYUP, VK_NEXT, LPARAM{1} << 24);
        break;
    case TKey::Space:
        PostKey(target, WM_KEYDOWN, WM_KEYUP, VK_SPACE, 0);
        break;
    case TKey::Escape:
        PostKey(target, WM_KEYDOWN, WM_KEYUP, VK_ESCAPE, 0);
        break;
    }
}

void PressLetter(const TForm &form, char letter, bool alt) {
    HWND target = FocusOr(form);
    // The virtual key code of a letter is its upper-case ASCII code: 'r' (0x72) is sent as 0x52.
    const auto key = static_cast<WPARAM>(static_cast<unsigned char>(std::toupper(letter)));
    if (alt) {
        const KeysHeld held{VK_MENU};
        // With Alt down Windows sends the WM_SYSKEY messages, and bit 29 of lParam says that Alt
        // was held. The loop translates such a key to WM_SYSCHAR, which access keys are looked up
        // by, and not to WM_CHAR.
        PostKey(target, WM_SYSKEYDOWN, WM_SYSKEYUP, key, LPARAM{1} << 29);
    } else {
        PostKey(target, WM_KEYDOWN, WM_KEYUP, key, 0);
    }
}

// The loop runs after the choice, so that what it posted is handled before the caller looks at the
// window.
void ChooseMenuItem(const TForm &form, const TMenuItem &item) {
    Choose(form, item);
    ProcessEvents();
}

void SlideTo(const TTrackBar &slider, int position) {
    Slide(slider, position);
    ProcessEvents();
}

namespace {

// The interface Windows gives screen readers for a window (its client part,
// or its menu bar), in-process.
IAccessible *AccessibleOf(HWND window, LONG part) {
    // On success the caller owns one reference and must release it; null means that no object was
    // to be had.
    IAccessible *accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(part), IID_IAccessible,
                                          reinterpret_cast<void **>(&accessible)))) {
        return nullptr;
    }
    return accessible;
}

// CHILDID_SELF names the object itself, and ids from 1 up name its simple children. The variant
// holds a plain number, so nobody has to clear it.
VARIANT Child(LONG id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

} // namespace

// Wine's standard proxies give names but no default actions and no values:
// those ways are reported as not offered there.
bool ActivateAccessibly(const TControl &control) {
    // False covers both no accessible object and a refused action. The loop runs before the
    // return, so events the action set off have been handled by then.
    IAccessible *accessible = AccessibleOf(Win32Handle(control), OBJID_CLIENT);
    if (accessible == nullptr) {
        return false;
    }
    const HRESULT done = accessible->accDoDefaultAction(Child(CHILDID_SELF));
    accessible->Release();
    ProcessEvents();
    return SUCCEEDED(done);
}

// Looks through the direct children of the menu bar for the item's caption and runs the default
// action of the match. Items inside submenus are not searched.
bool ChooseMenuItemAccessibly(const TForm &form, const TMenuItem &item) {
    IAccessible *bar = AccessibleOf(Win32Window(form), OBJID_MENU);
    if (bar == nullptr) {
        return false;
    }
    // Starts as a failure, so that the loop goes on until an action succeeds and a caption that is
    // not found gives false.
    HRESULT done = E_NOTIMPL;
    LONG count = 0;
    bar->get_accChildCount(&count);
    for (LONG id = 1; id <= count && FAILED(done); ++id) {
        BSTR name = nullptr;
        if (SUCCEEDED(bar->get_accName(Child(id), &name)) && name != nullptr) {
            // A BSTR carries its own length, so the text is taken by that and not by a terminator.
            const std::wstring shown(name, SysStringLen(name));
            const std::string caption = StripMnemonic(item.Caption());
            // The accessible name comes without the access-key mark, hence the stripped caption.
            // Widening it char by char holds for ASCII captions.
            if (shown == std::wstring(caption.begin(), caption.end())) {
                done = bar->accDoDefaultAction(Child(id));
            }
            SysFreeString(name);
        }
    }
    bar->Release();
    ProcessEvents();
    return SUCCEEDED(done);
}

// An accessible value is text, so 37 is passed as "37". The string stays the caller's and is freed
// here after the call.
bool SetValueAccessibly(const TTrackBar &slider, int value) {
    IAccessible *accessible = AccessibleOf(Win32Handle(slider), OBJID_CLIENT);
    if (accessible == nullptr) {
        return false;
    }
    const std::wstring text = std::to_wstring(value);
    BSTR shown = SysAllocString(text.c_str());
    const HRESULT done = accessible->put_accValue(Child(CHILDID_SELF), shown);
    SysFreeString(shown);
    accessible->Release();
    ProcessEvents();
    return SUCCEEDED(done);
}

bool EveryAccessibleWayOffered() {
    // Windows' own proxies offer them all; wine's do not.
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") == nullptr;
}

// Windows may refuse SetForegroundWindow to a process that is not in front. SetActiveWindow still
// activates the form within its own thread, which GetFocus, and so FocusOr, depends on.
void ShowActive(TForm &form) {
    form.Show();
    SetForegroundWindow(Win32Window(form));
    SetActiveWindow(Win32Window(form));
    ProcessEvents();
}

namespace {

void CALLBACK EndLoop(HWND /*window*/, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/) {
    // Leaves a quit request that ends the running loop once it is fetched. The loop itself calls
    // this function when it dispatches the timer's message.
    PostQuitMessage(0);
}

} // namespace

// Through the application's own loop, which hands keys to the windows. A
// timer ends it: its tick comes after every message that is waiting, the
// ticks of other timers that are due among them.
void ProcessEvents() {
    // With no window the id passed in is ignored and Windows returns a new one, which KillTimer
    // needs.
    const UINT_PTR end = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &EndLoop);
    (void)Application->Widgets().Run();
    // The timer repeats until killed; left alive, it would post a quit into a later loop.
    KillTimer(nullptr, end);
}

// Hands ProcessEvents to PumpUntil as the step that lets events through between looks at the
// condition.
bool ProcessEventsUntil(const std::function<bool()> &done) {
    return PumpUntil(done, ProcessEvents);
}

// The client rectangle starts at 0,0, but the outer one is in screen coordinates, so its size is a
// difference. Sizes are turned back to 96 dpi, which lets tests compare them with the designed
// numbers at any scale.
ShownWindow ShownWindowOf(const TForm &form) {
    HWND window = Win32Window(form);
    RECT client{};
    GetClientRect(window, &client);
    RECT outer{};
    GetWindowRect(window, &outer);
    const int dpi = DpiOf(window);
    const DWORD style = StyleOf(window);
    return {.Caption = TextOf(window),
            .ClientWidth = Designed(client.right, dpi),
            .ClientHeight = Designed(client.bottom, dpi),
            .OuterWidth = Designed(outer.right - outer.left, dpi),
            .OuterHeight = Designed(outer.bottom - outer.top, dpi),
            .Resizable = (style & WS_THICKFRAME) != 0,
            .Maximizable = (style & WS_MAXIMIZEBOX) != 0,
            .Minimizable = (style & WS_MINIMIZEBOX) != 0};
}

TSize ScreenSize() {
    const int dpi = DpiOf(nullptr);
    return {Designed(GetSystemMetrics(SM_CXSCREEN), dpi), Designed(GetSystemMetrics(SM_CYSCREEN), dpi)};
}

namespace {

// Passed through the enumeration's LPARAM: owner goes in, found comes out and stays null without a
// match.
struct TooltipSearch {
    HWND owner;
    HWND found;
};

// A callback of its own, not a lambda: 32-bit Windows calls it stdcall.
BOOL CALLBACK FindOwnedTooltip(HWND window, LPARAM context) {
    auto &search = *reinterpret_cast<TooltipSearch *>(context);
    if (GetWindow(window, GW_OWNER) == search.owner &&
        _stricmp(ClassOf(window).c_str(), TOOLTIPS_CLASSA) == 0) {
        search.found = window;
        // FALSE ends the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}

// The tooltip window the back end made for `form`: one of its thread's, owned by it.
HWND TooltipOf(HWND form) {
    TooltipSearch search{form, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindOwnedTooltip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The tooltip knows a tool by the pair of its window and its id: here the top-level form and the
// control's handle. Both must be the values the tool was registered with, or the hint reads as
// empty.
std::string HintOf(HWND control) {
    HWND form = GetAncestor(control, GA_ROOT);
    HWND tooltip = TooltipOf(form);
    if (tooltip == nullptr) {
        return {};
    }
    char text[1024] = {};
    TOOLINFOA tool{};
    // The size of the older structure, which both old and new versions of the common controls
    // accept.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = form;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // Asked with a null text pointer, so this just tells whether the tool exists; the text is
    // fetched below into the buffer.
    if (SendMessageA(tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)) == FALSE) {
        return {}; // no tool: no hint
    }
    tool.lpszText = text;
    SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    return text;
}

} // namespace

// Fills the fields that fit the window class and leaves the others at their defaults. A slider
// returns early, without a text.
ShownControl ShownControlOf(const TControl &control) {
    HWND window = Win32Handle(control);
    ShownControl shown;
    shown.Enabled = IsWindowEnabled(window) != FALSE;
    shown.Hint = HintOf(window);
    const std::string kind = ClassOf(window);
    if (_stricmp(kind.c_str(), TRACKBAR_CLASSA) == 0) {
        shown.Position = static_cast<int>(SendMessageA(window, TBM_GETPOS, 0, 0));
        shown.Min = static_cast<int>(SendMessageA(window, TBM_GETRANGEMIN, 0, 0));
        shown.Max = static_cast<int>(SendMessageA(window, TBM_GETRANGEMAX, 0, 0));
        // TBM_GETTIC counts from the first tick after the minimum. For a range from 1 with ticks
        // at 53 and 105 the spacing is 52; it takes at least two ticks between the ends.
        const auto first = static_cast<int>(SendMessageA(window, TBM_GETTIC, 0, 0));
        const auto second = static_cast<int>(SendMessageA(window, TBM_GETTIC, 1, 0));
        shown.TickSpacing = second - first;
        return shown;
    }
    shown.Text = TextOf(window);
    if (_stricmp(kind.c_str(), "Button") == 0) {
        shown.Checked = SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
        // The button kind is a number in the low bits, not a set of flags, so it is masked out and
        // compared whole.
        shown.Default = (StyleOf(window) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    } else if (_stricmp(kind.c_str(), "Static") != 0) {
        shown.GaugeText = shown.Text; // what the drawn gauge reads out
    }
    return shown;
}

TRect ShownBoxOf(const TControl &control) {
    HWND window = Win32Handle(control);
    const int dpi = DpiOf(window);
    RECT box{};
    GetWindowRect(window, &box);
    // From screen coordinates to those of the parent's client area; the 2 is for the rectangle's
    // two corner points.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT *>(&box), 2);
    // The edges are converted first and the size is their difference, so that neighbouring boxes
    // still meet after rounding. At 144 dpi, edges 2 and 4 become 1 and 3, a width of 2, while the
    // 2 pixels alone would round to 1.
    const int left = Designed(box.left, dpi);
    const int top = Designed(box.top, dpi);
    return {left, top, Designed(box.right, dpi) - left, Designed(box.bottom, dpi) - top};
}

ShownAccessibly AccessibleOf(const TControl &control) {
    IAccessible *accessible = AccessibleOf(Win32Handle(control), OBJID_CLIENT);
    if (accessible == nullptr) {
        return {};
    }
    ShownAccessibly shown;
    BSTR name = nullptr;
    if (SUCCEEDED(accessible->get_accName(Child(CHILDID_SELF), &name)) && name != nullptr) {
        // The first call measures and the second converts. As the length is given explicitly, no
        // terminator is counted and none ends up in Name.
        const int length = WideCharToMultiByte(CP_ACP, 0, name, static_cast<int>(SysStringLen(name)), nullptr,
                                               0, nullptr, nullptr);
        shown.Name.resize(static_cast<std::size_t>(length));
        WideCharToMultiByte(CP_ACP, 0, name, static_cast<int>(SysStringLen(name)), shown.Name.data(), length,
                            nullptr, nullptr);
        SysFreeString(name);
    }
    VARIANT answer;
    VariantInit(&answer);
    // A role may also come back as a string, so the type is checked before the number is read.
    if (SUCCEEDED(accessible->get_accRole(Child(CHILDID_SELF), &answer)) && answer.vt == VT_I4) {
        shown.Link = answer.lVal == ROLE_SYSTEM_LINK;
    }
    // Frees what the first answer may hold and empties the variant before it is used again.
    VariantClear(&answer);
    if (SUCCEEDED(accessible->get_accState(Child(CHILDID_SELF), &answer)) && answer.vt == VT_I4) {
        shown.Focusable = (answer.lVal & STATE_SYSTEM_FOCUSABLE) != 0;
    }
    VariantClear(&answer);
    accessible->Release();
    return shown;
}

// Measures the control's text in its own font and sets it beside the room the control leaves for
// it. Both are converted to 96 dpi in the same way, so they can be compared directly.
TextFit TextFitOf(const TControl &control) {
    HWND window = Win32Handle(control);
    const int dpi = DpiOf(window);
    RECT client{};
    GetClientRect(window, &client);
    const std::string text = TextOf(window);
    HDC dc = GetDC(window);
    // A fresh DC has the system font selected, which would give the wrong measures.
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    const std::string kind = ClassOf(window);
    const DWORD style = StyleOf(window);
    RECT drawn{};
    int roomWidth = client.right;
    int roomHeight = client.bottom;
    if (_stricmp(kind.c_str(), "Static") == 0 && (style & SS_TYPEMASK) == SS_LEFT) {
        // DT_CALCRECT draws nothing and wraps at this width, so a long text grows in height. A
        // single word wider than the room widens the rectangle instead, and so shows up as too
        // wide.
        drawn.right = client.right;
        DrawTextA(dc, text.c_str(), -1, &drawn, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    } else {
        // An ampersand that marks an access key is not counted in the width, as DrawText treats it
        // as a prefix here too.
        DrawTextA(dc, text.c_str(), -1, &drawn, DT_CALCRECT | DT_SINGLELINE);
    }
    if (_stricmp(kind.c_str(), "Button") == 0) {
        const DWORD type = style & BS_TYPEMASK;
        // The deduction is 17 designed pixels, scaled to the device: 26 at 144 dpi, as MulDiv
        // rounds 25.5 up.
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            // The circle and the gap after it.
            roomWidth -= MulDiv(12 + 1 + 4, dpi, 96);
        } else if (type == BS_GROUPBOX) {
            // 8 designed pixels at each side; the height is left whole.
            roomWidth -= MulDiv(2 * 8, dpi, 96);
        } else {
            // The frame and the focus rectangle inside it.
            roomWidth -= MulDiv(2 * 3, dpi, 96);
            // Three designed pixels per edge: at 96 dpi a client area of 75 by 25 leaves 69 by 19.
            roomHeight -= MulDiv(2 * 3, dpi, 96);
        }
    }
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return {Designed(drawn.right - drawn.left, dpi), Designed(drawn.bottom - drawn.top, dpi),
            Designed(roomWidth, dpi), Designed(roomHeight, dpi)};
}

namespace {

using win32::ArgbOf;

// What `draw` paints into a width x height bitmap, read back in 32 bits.
template <typename Draw> DrawnPixels DrawnInto(int width, int height, std::uint32_t background, Draw draw) {
    // The bitmap is filled with the background first, so pixels that `draw` leaves alone show that
    // colour. Rows run from the top down, and at 32 bits they have no padding, so the pixels can
    // be copied as one block.
    DrawnPixels drawn{
        .Width = width, .Height = height, .Argb = {}, .Face = ArgbOf(GetSysColor(COLOR_BTNFACE))};
    BITMAPINFO info = win32::TopDownArgbInfo(width, height);
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    std::fill_n(static_cast<std::uint32_t *>(bits), static_cast<std::size_t>(width) * height, background);
    draw(dc);
    // GDI may batch its calls; they must be finished before the memory is read directly.
    GdiFlush();
    const auto *pixels = static_cast<const std::uint32_t *>(bits);
    drawn.Argb.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    for (std::uint32_t &pixel : drawn.Argb) {
        pixel |= 0xFF000000U; // GDI leaves the alpha byte alone
    }
    // A bitmap cannot be deleted while selected into a DC. Its pixel memory goes with it, which is
    // why they were copied out above.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return drawn;
}

} // namespace

// Reads the face and measures GDI really chose, which may differ from those asked for. The
// character height leaves out the internal leading, so 16 with a leading of 3 gives 13, in device
// pixels and not designed ones.
ShownFont ShownFontOf(const TControl &control) {
    HWND window = Win32Handle(control);
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, LF_FACESIZE, face);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return {.Face = face,
            .CharacterHeight = static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading),
            .Bold = metrics.tmWeight >= FW_BOLD,
            .Italic = metrics.tmItalic != 0,
            .Underline = metrics.tmUnderlined != 0};
}

// WM_PRINTCLIENT makes the window paint itself into the given DC, so the result does not depend on
// what covers it on screen. It is sent, so the painting is over before the bitmap is read.
DrawnPixels DrawnPictureOf(const TImage &image) {
    HWND window = Win32Handle(image);
    RECT client{};
    GetClientRect(window, &client);
    return DrawnInto(client.right, client.bottom, ArgbOf(GetSysColor(COLOR_BTNFACE)), [window](HDC dc) {
        SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
}

DrawnPixels DrawnWindowIconOf(const TForm &form, int designedSize) {
    HWND window = Win32Window(form);
    const bool small = designedSize <= 16;
    // The icon still belongs to the window and is not destroyed here.
    auto *icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, small ? ICON_SMALL : ICON_BIG, 0));
    // At its own size, over the face, as a caption or a task bar draws it.
    ICONINFO parts{};
    // Stays 0 when there is no icon or it cannot be read; the result then has width 0 and no
    // pixels.
    int size = 0;
    if (icon != nullptr && GetIconInfo(icon, &parts) != FALSE) {
        BITMAP mask{};
        // The mask exists for colour and monochrome icons alike. Its width is used since a
        // monochrome mask is twice as high as the icon.
        GetObjectA(parts.hbmMask, sizeof mask, &mask);
        size = mask.bmWidth;
        // GetIconInfo makes new bitmaps that the caller must delete.
        DeleteObject(parts.hbmMask);
        if (parts.hbmColor != nullptr) {
            DeleteObject(parts.hbmColor);
        }
    }
    DrawnPixels drawn = DrawnInto(size, size, ArgbOf(GetSysColor(COLOR_BTNFACE)), [icon, size](HDC dc) {
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    });
    return drawn;
}

// The inverse of what Designed does: 144 dpi gives 1.5, and the tests multiply designed sizes by
// it to get device pixels.
double DrawingScale() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi / 96.0;
}
