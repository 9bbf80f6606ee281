// Controls as real Win32 controls (STATIC, BUTTON, msctls_trackbar32) and two
// drawn by the back end itself: the gauge and the picture, one class per
// kind. All are children of the form's window, a group box's at its place; a
// later one lies above an earlier one. The class library keeps every
// property; these only show it and report what the user did.
#include "platform/win32/Win32Backend.h"

#include "platform/win32/Win32Peers.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace win32 {

namespace {

// Both classes share one window procedure. What a window shows depends on the peer object behind
// it, through its Paint(), and not on the class name.
constexpr const char *kGaugeClass = "BrevoraGauge";
constexpr const char *kPictureClass = "BrevoraPicture";
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// Designed pixels a caption leaves to its control's own drawing: a push
// button's frame and focus rectangle (both sides), a radio button's circle
// and the gap after it, a group box's corners.
constexpr int kButtonFrame = 2 * 3;
constexpr int kRadioCircle = 12 + 1 + 4;
constexpr int kGroupCaptionInset = 2 * 8;

// Every Control constructor calls this, but the lambda that initialises the static runs once, so
// later calls change nothing. It must come before CreateWindowExA, which finds the gauge and
// picture classes by name.
void RegisterOwnClasses(WNDPROC procedure) {
    static const bool registered = [procedure] {
        for (const char *name : {kGaugeClass, kPictureClass}) {
            WNDCLASSEXA own{};
            own.cbSize = sizeof own;
            own.lpfnWndProc = procedure;
            own.hInstance = GetModuleHandleA(nullptr);
            own.hCursor = LoadCursor(nullptr, IDC_ARROW);
            own.lpszClassName = name;
            RegisterClassExA(&own);
        }
        return true;
    }();
    (void)registered;
}

// Draws `text` centred in `box`, clipped to `part`.
void DrawCentredIn(HDC dc, const RECT &box, const RECT &part, const std::string &text, COLORREF colour) {
    // An empty part has nothing to draw. The gauge passes one when its bar has no width, and again
    // for the remainder when the bar fills the whole inside.
    if (part.right <= part.left) {
        return;
    }
    // Saving and restoring the DC undoes the clip as well as the text colour. Without it the
    // gauge's second call would intersect its part with the first one's, and as the two do not
    // overlap, nothing of the second text would show.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
    SetTextColor(dc, colour);
    // The text is laid out in the whole box and not in the part, so that two calls with different
    // parts put the letters on the same pixels.
    RECT area = box;
    DrawTextA(dc, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(dc, saved);
}

// The buffer has one character more than the reported length, for the terminator that
// GetWindowTextA writes. The second resize cuts the string to the number of characters really
// copied, so the terminator is dropped; a window without text gives an empty string.
std::string TextOf(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The number of lines DrawText breaks `text` into at `width` pixels.
int LinesOf(HDC dc, const std::string &text, int width, int lineHeight) {
    RECT box{0, 0, width, 0};
    // With DT_CALCRECT nothing is drawn; DrawText only sets the box to the size the wrapped text
    // needs.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    // The height divided by the line height is the number of lines: 39 pixels at 13 a line give 3.
    // Empty text still counts as one line, and a line height of 0 gives 1 instead of a division by
    // zero.
    return lineHeight > 0 ? std::max(1, static_cast<int>(box.bottom / lineHeight)) : 1;
}

// Designed pixels of a length drawn at `dpi`, rounded up.
int DesignedUp(int pixels, int dpi) {
    // Rounding up keeps a box sized from this value from being a fraction too small for its text.
    // At one and a half times kDesignDpi, 100 pixels are 66.7 designed ones and become 67.
    return static_cast<int>(std::ceil(static_cast<double>(pixels) * kDesignDpi / dpi));
}

} // namespace

// Creates the window with no size and no text; SetBounds() and the derived peer's SetCaption()
// supply them later. The two kinds of class are tied to the object differently: an own class gets
// `this` as its creation parameter, because its messages arrive while CreateWindowExA still runs,
// and a system class is subclassed once its window exists. The text is still empty at ApplyFont(),
// so the first font has full width.
Control::Control(Form &form, TControl &control, Control *parent, const char *className, DWORD style,
                 bool ownClass)
    : form_(form), control_(control), parent_(parent), ownClass_(ownClass) {
    RegisterOwnClasses(&Control::OwnClassProc);
    window_ =
        CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                        form_.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(form_.NextControlId())),
                        GetModuleHandleA(nullptr), ownClass ? this : nullptr);
    // Later controls lie above earlier ones.
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!ownClass) {
        SetWindowSubclass(window_, &Control::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    form_.AddControl(*this);
    ApplyFont();
}

// The order matters. The form compares window handles when it forgets the control, so the window
// must still exist then. The procedure is detached before DestroyWindow, because destroying sends
// messages that would otherwise reach an object whose derived part is already gone. The font goes
// last, when no window uses it.
Control::~Control() {
    form_.RemoveControl(*this);
    form_.SetHint(window_, {});
    if (ownClass_) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    } else {
        RemoveWindowSubclass(window_, &Control::SubclassProc, 1);
    }
    DestroyWindow(window_);
    DeleteObject(font_);
}

// The argument is not needed, as Place() reads the bounds from the control itself. The controls
// inside a group box are its siblings as windows, so Windows does not move them along with it;
// they are placed again here.
void Control::SetBounds(const TRect & /*bounds*/) {
    Place();
    for (Control *child : form_.Controls()) {
        if (child->parent_ == this) {
            child->Place();
        }
    }
}

// Adds up the places of the enclosing controls, in designed pixels, since a control's bounds are
// relative to its parent but its window is relative to the form. In a group at (10, 20) that lies
// in another at (8, 16), the origin is (18, 36); directly on the form it is (0, 0).
TPoint Control::Origin() const {
    if (parent_ == nullptr) {
        return {};
    }
    const TPoint outer = parent_->Origin();
    const TRect box = parent_->control_.BoundsRect();
    return {outer.X + box.Left, outer.Y + box.Top};
}

void Control::Place() {
    const TPoint origin = Origin();
    const TRect box = control_.BoundsRect();
    const int dpi = form_.Dpi();
    // The edges are scaled, and the size is the difference between them. Two controls that touch
    // in the design therefore still touch after rounding; scaling the widths separately could
    // leave a gap or an overlap of a pixel.
    const int left = Scale(origin.X + box.Left, dpi);
    const int top = Scale(origin.Y + box.Top, dpi);
    const int width = Scale(origin.X + box.Right(), dpi) - left;
    const int height = Scale(origin.Y + box.Bottom(), dpi) - top;
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Must follow the move, because the room for the caption is taken from the new client area.
    FitCaption();
}

void Control::SetEnabled(bool enabled) {
    EnableWindow(window_, enabled ? TRUE : FALSE);
}

void Control::SetVisible(bool visible) {
    // SW_SHOWNA shows the window without activating it.
    ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
}

void Control::SetHint(const std::string &hint) {
    form_.SetHint(window_, hint);
}

void Control::SetFont(const TFontLook & /*look*/) {
    ApplyFont();
}

// The old font is deleted only after WM_SETFONT has given the window the new one, since a system
// control goes on drawing with the handle it was last given. The width is worked out first, from
// the window's present text and size, and kept so that FitCaption() can tell whether it still
// holds.
void Control::ApplyFont() {
    HFONT previous = font_;
    widthPercent_ = FittingWidth();
    font_ = CreateLookFont(control_.Font(), form_.Dpi(), widthPercent_);
    SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    if (previous != nullptr) {
        DeleteObject(previous);
    }
}

// Called after a change of text or size. The font is rebuilt only when another width step is
// needed, so most changes cost a measurement and no new font.
void Control::FitCaption() {
    if (font_ != nullptr && FittingWidth() != widthPercent_) {
        ApplyFont();
    }
}

// Returns the width of the face in percent, for CreateLookFont. The steps 100, 95, 90, 85 and 80
// are measured in turn and the first that fits is taken: if 100 and 95 are too wide and 90 fits,
// the result is 90. When none fits the loop ends at 75, which is used without measuring.
int Control::FittingWidth() const {
    const SIZE room = CaptionRoom();
    const std::string caption = TextOf(window_);
    // No room means that the control does not limit its caption, as with a one-line text, which
    // reports an empty size. Such a control, and one without a caption, keeps the full width.
    if (room.cx <= 0 || room.cy <= 0 || caption.empty()) {
        return 100;
    }
    // Where the face is wider at this resolution than the design allows, the
    // text is drawn narrower, in steps, never below three quarters.
    constexpr int kNarrowest = 75;
    constexpr int kStep = 5;
    int percent = 100;
    for (; percent > kNarrowest; percent -= kStep) {
        HFONT font = CreateLookFont(control_.Font(), form_.Dpi(), percent);
        const bool fits = CaptionFits(font, caption, room);
        DeleteObject(font);
        if (fits) {
            break;
        }
    }
    return percent;
}

// Measures the caption as the control would lay it out. A wrapped text can still be too wide,
// because DrawText widens the box for a single word longer than the line, so both width and height
// are compared. The font is taken out of the DC before returning, because the caller deletes it
// and a selected font cannot be deleted.
bool Control::CaptionFits(HFONT font, const std::string &caption, SIZE room) const {
    HDC dc = GetDC(window_);
    HGDIOBJ previous = SelectObject(dc, font);
    RECT drawn{0, 0, room.cx, 0};
    DrawTextA(dc, caption.c_str(), -1, &drawn,
              DT_CALCRECT | (CaptionWraps() ? DT_WORDBREAK | DT_EXPANDTABS : DT_SINGLELINE));
    SelectObject(dc, previous);
    ReleaseDC(window_, dc);
    return drawn.right <= room.cx && drawn.bottom <= room.cy;
}

SIZE Control::ClientSize() const {
    RECT client{};
    GetClientRect(window_, &client);
    return {client.right, client.bottom};
}

// The form has stored its new resolution before calling this. The font is made for that resolution
// first; Place() then resizes the window and, through FitCaption(), corrects the width step for
// the new room.
void Control::DpiChanged() {
    ApplyFont();
    Place();
}

// Only remembered here. It takes effect at the next WM_SETCURSOR, which comes when the mouse moves
// over the window.
void Control::SetCursor(TCursor cursor) {
    cursor_ = cursor;
}

void Control::SetFocus() {
    ::SetFocus(window_);
}

void Control::Repaint() {
    // RDW_UPDATENOW paints before the call returns, so the change shows even if the program is
    // busy afterwards and handles no messages.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Control::SetAccessibleName(const std::string &name) {
    AnnotateName(window_, name);
}

void Control::PresentAsLink() {
    AnnotateAsLink(window_);
}

void Control::PresentAsDecoration() {
    AnnotateAsDecoration(window_);
}

// The form returns this brush as its answer to WM_CTLCOLORSTATIC and WM_CTLCOLORBTN. The colour
// behind the letters equals the brush's, so the text has no visible box around it. The brush
// belongs to the system and must not be deleted.
HBRUSH Control::Colours(HDC dc) const {
    SetTextColor(dc, ColorRefOf(control_.Font().Color));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
}

// Hook for derived peers. Returning true ends the handling with `result` as the answer; false
// passes the message on to the control's normal procedure.
bool Control::HandleMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT & /*result*/) {
    return false;
}

// Runs first for both kinds of window, from SubclassProc and from OwnClassProc. What it does not
// claim goes to the derived peer's HandleMessage(), and after that to the normal handling.
bool Control::HandleCommon(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) {
    switch (message) {
    case WM_SETCURSOR:
        // Only the hand is set here; any other cursor is left to the default handling. Answering
        // TRUE stops that handling, which would put the class's cursor back.
        if (cursor_ == TCursor::HandPoint && LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(LoadCursor(nullptr, IDC_HAND));
            result = TRUE;
            return true;
        }
        break;
    case WM_SETFOCUS:
        // Which button Enter presses can depend on the focus, so the frames are brought up to date
        // at every change. The message then goes on, as the control needs it to show its own
        // focus.
        form_.StyleDefaultButton();
        break;
    default:
        break;
    }
    return HandleMessage(message, wParam, lParam, result);
}

// `data` is the object given to SetWindowSubclass in the constructor. Messages not claimed must go
// to DefSubclassProc, which runs the system control's own procedure; DefWindowProcA would skip it.
LRESULT CALLBACK Control::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR /*id*/, DWORD_PTR data) {
    auto *self = reinterpret_cast<Control *>(data);
    LRESULT result = 0;
    if (self != nullptr && self->HandleCommon(message, wParam, lParam, result)) {
        return result;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK Control::OwnClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the creation parameter, the Control itself, which is stored with the
    // window for all later messages. A message before this one finds no object and gets the
    // default handling, as do those after the destructor has cleared the pointer.
    if (message == WM_NCCREATE) {
        SetWindowLongPtrA(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTA *>(lParam)->lpCreateParams));
    }
    auto *self = reinterpret_cast<Control *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    self->window_ = window; // already while it is being created
    LRESULT result = 0;
    if (self->HandleCommon(message, wParam, lParam, result)) {
        return result;
    }
    return self->HandleOwnClass(message, wParam, lParam);
}

// The part that a system control would do by itself: painting, the font messages and clicks, for
// the gauge and the picture.
LRESULT Control::HandleOwnClass(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window_, &paint);
        RECT client{};
        GetClientRect(window_, &client);
        // Drawn off screen first, so that the gauge never flickers.
        HDC buffer = CreateCompatibleDC(dc);
        // The bitmap is made to match the window's DC and not the memory DC, which starts with a
        // monochrome bitmap and would yield another one. The size is at least 1 by 1, so an empty
        // client area still gives a bitmap to select.
        HBITMAP pixels = CreateCompatibleBitmap(dc, std::max(1L, client.right), std::max(1L, client.bottom));
        HGDIOBJ previous = SelectObject(buffer, pixels);
        Paint(buffer, client);
        BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
        // The bitmap must be out of the DC before it can be deleted.
        SelectObject(buffer, previous);
        DeleteObject(pixels);
        DeleteDC(buffer);
        EndPaint(window_, &paint);
        return 0;
    }
    // Someone else asks for the picture of this window in a DC of their own, so there is no
    // BeginPaint and no buffer.
    case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(window_, &client);
        Paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // painting covers every pixel
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    // Nothing to store: ApplyFont() has already set font_ before it sends this message, and
    // Paint() reads it from there.
    case WM_SETFONT:
        return 0;
    case WM_LBUTTONUP: {
        RECT client{};
        GetClientRect(window_, &client);
        // The coordinates are signed 16-bit values. Without the cast to short, a position one
        // pixel left of the window would read as 65535 instead of -1.
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (PtInRect(&client, at) != FALSE) {
            LeftClicked();
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

namespace {

// A label or a static text: STATIC, one line or word-wrapped.
class Text final : public Control, public TTextPeer {
public:
    Text(Form &form, TControl &control, Control *parent, bool wordWrap)
        // SS_NOTIFY: clicks, and the mouse for tooltips.
        : Control(form, control, parent, "STATIC",
                  SS_NOTIFY | static_cast<DWORD>(wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP)),
          wordWrap_(wordWrap) {}

    // The window's text must be set first, because FitCaption() measures what the window holds.
    void SetCaption(const std::string &caption) override {
        SetWindowTextA(Handle(), caption.c_str());
        FitCaption();
    }

    // The size of the caption on one line, in designed pixels rounded up. The height comes from
    // the font and not from the text, so an empty caption has no width but still a line's height.
    [[nodiscard]] TSize TextExtent() const override {
        const std::string &caption = Object().Caption();
        HDC dc = GetDC(Handle());
        HGDIOBJ previous = SelectObject(dc, Font());
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        RECT box{};
        if (!caption.empty()) {
            DrawTextA(dc, caption.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
        }
        SelectObject(dc, previous);
        ReleaseDC(Handle(), dc);
        const int dpi = OwnerForm().Dpi();
        return {DesignedUp(box.right, dpi), DesignedUp(metrics.tmHeight, dpi)};
    }

    // Describes the last line of the text as fractions of designed pixels, unrounded. With 3 lines
    // of 13 pixels at the design resolution, Top is (3 - 1) * 13 = 26.
    [[nodiscard]] TTextTail LastLine() const override {
        const std::string &caption = Object().Caption();
        HDC dc = GetDC(Handle());
        HGDIOBJ previous = SelectObject(dc, Font());
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        RECT client{};
        GetClientRect(Handle(), &client);
        const int width = client.right;
        const int lineHeight = metrics.tmHeight;
        // Broken into lines by DrawText, as the control draws it: the last line
        // starts at the first word whose end lies on it.
        const int lines = wordWrap_ ? LinesOf(dc, caption, width, lineHeight) : 1;
        std::size_t lastStart = 0;
        if (lines > 1) {
            for (std::size_t at = 0; at < caption.size(); ++at) {
                const bool wordStart = caption[at] != ' ' && (at == 0 || caption[at - 1] == ' ');
                if (!wordStart) {
                    continue;
                }
                std::size_t end = caption.find(' ', at);
                end = end == std::string::npos ? caption.size() : end;
                // Measures the text up to the end of this word. The first word that brings the
                // count to the full number of lines opens the last one. If "one two three" breaks
                // after "two", then "one" and "one two" take 1 line and the whole takes 2, so the
                // last line starts at index 8.
                if (LinesOf(dc, caption.substr(0, end), width, lineHeight) == lines) {
                    lastStart = at;
                    break;
                }
            }
        }
        std::string last = caption.substr(lastStart);
        // Trailing spaces do not count towards the width. If the line is all spaces,
        // find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is erased.
        last.erase(last.find_last_not_of(' ') + 1);
        RECT lastBox{};
        if (!last.empty()) {
            DrawTextA(dc, last.c_str(), -1, &lastBox, DT_CALCRECT | DT_SINGLELINE);
        }
        SIZE space{};
        GetTextExtentPoint32A(dc, " ", 1, &space);
        SelectObject(dc, previous);
        ReleaseDC(Handle(), dc);

        const double scale = static_cast<double>(OwnerForm().Dpi()) / kDesignDpi;
        return {.Top = (lines - 1) * lineHeight / scale,
                .Height = lineHeight / scale,
                .Width = lastBox.right / scale,
                .SpaceWidth = space.cx / scale,
                .Leading = metrics.tmExternalLeading / scale};
    }

    // The click reaches the form as WM_COMMAND, which passes its code on to here.
    void Command(WORD code) override {
        if (code == STN_CLICKED) {
            Object().Click();
        }
    }

protected:
    // A word-wrapped text keeps its designed box; a one-line one is sized to its text.
    [[nodiscard]] SIZE CaptionRoom() const override { return wordWrap_ ? ClientSize() : SIZE{}; }
    // Matters only for a word-wrapped text: for a one-line text CaptionRoom() is empty and nothing
    // is measured.
    [[nodiscard]] bool CaptionWraps() const override { return true; }

    bool HandleMessage(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT &result) override {
        // A text's "&" letter has no control to move to: it does nothing.
        if (message == WM_GETDLGCODE) {
            result = 0;
            return true;
        }
        return false;
    }

private:
    bool wordWrap_;
};

class GroupBox final : public Control, public TGroupBoxPeer {
public:
    GroupBox(Form &form, TGroupBox &group, Control *parent)
        : Control(form, group, parent, "BUTTON", BS_GROUPBOX) {}

    void SetCaption(const std::string &caption) override {
        SetWindowTextA(Handle(), caption.c_str());
        FitCaption();
    }

protected:
    // The caption sits in the top edge, clear of the corners.
    [[nodiscard]] SIZE CaptionRoom() const override {
        const SIZE client = ClientSize();
        return {client.cx - Scale(kGroupCaptionInset, OwnerForm().Dpi()), client.cy};
    }

    bool HandleMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT &result) override {
        // A group box draws only its frame and caption; the inside is the window's face.
        if (message == WM_ERASEBKGND) {
            RECT client{};
            GetClientRect(Handle(), &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
            // A result other than zero tells Windows that the background has been erased.
            result = 1;
            return true;
        }
        return false;
    }
};

class Bevel final : public Control, public TBevelPeer {
public:
    Bevel(Form &form, TBevel &bevel, Control *parent)
        : Control(form, bevel, parent, "STATIC", SS_ETCHEDHORZ) {}
};

class Button final : public Control, public TButtonPeer {
public:
    Button(Form &form, TButton &button, Control *parent)
        : Control(form, button, parent, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP) {}

    void SetCaption(const std::string &caption) override {
        SetWindowTextA(Handle(), caption.c_str());
        FitCaption();
    }
    // The flag is not used. The form decides anew for all its buttons which one Enter presses, so
    // that no two of them carry the default frame.
    void SetDefault(bool /*isDefault*/) override { OwnerForm().StyleDefaultButton(); }
    void Command(WORD code) override {
        if (code == BN_CLICKED) {
            Object().Click();
        }
    }

protected:
    // Inside the frame and the focus rectangle.
    [[nodiscard]] SIZE CaptionRoom() const override {
        const SIZE client = ClientSize();
        const int frame = Scale(kButtonFrame, OwnerForm().Dpi());
        return {client.cx - frame, client.cy - frame};
    }
};

// BS_RADIOBUTTON is the style that does not check itself: a click is only reported, through
// UserChecked(), and the mark changes when SetChecked() is called. The class library thus stays in
// charge of which button of a group is on.
class RadioButton final : public Control, public TRadioButtonPeer {
public:
    RadioButton(Form &form, TRadioButton &radio, Control *parent)
        : Control(form, radio, parent, "BUTTON", BS_RADIOBUTTON), radio_(radio) {}

    void SetCaption(const std::string &caption) override {
        SetWindowTextA(Handle(), caption.c_str());
        FitCaption();
    }
    void SetChecked(bool checked) override {
        SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    void SetTabStop(bool tabStop) override {
        // Changes the one style bit and keeps the others, which hold the button's kind and whether
        // it is visible.
        const auto style = static_cast<DWORD>(GetWindowLongPtrA(Handle(), GWL_STYLE));
        SetWindowLongPtrA(Handle(), GWL_STYLE,
                          static_cast<LONG_PTR>(tabStop ? style | WS_TABSTOP : style & ~WS_TABSTOP));
    }
    void Command(WORD code) override {
        if (code == BN_CLICKED) {
            radio_.UserChecked();
        }
    }

protected:
    // Beside the circle.
    [[nodiscard]] SIZE CaptionRoom() const override {
        const SIZE client = ClientSize();
        return {client.cx - Scale(kRadioCircle, OwnerForm().Dpi()), client.cy};
    }

private:
    TRadioButton &radio_;
};

class TrackBar final : public Control, public TTrackBarPeer {
public:
    TrackBar(Form &form, TTrackBar &slider, Control *parent)
        : Control(form, slider, parent, TRACKBAR_CLASSA, TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | WS_TABSTOP),
          slider_(slider) {}

    void SetRange(int min, int max) override {
        // The first message does not redraw and the second does, so the slider is painted once
        // with both ends in place.
        SendMessageA(Handle(), TBM_SETRANGEMIN, FALSE, min);
        SendMessageA(Handle(), TBM_SETRANGEMAX, TRUE, max);
    }
    void SetPosition(int position) override { SendMessageA(Handle(), TBM_SETPOS, TRUE, position); }
    void SetFrequency(int frequency) override {
        // A tick distance below 1 is raised to 1.
        SendMessageA(Handle(), TBM_SETTICFREQ, static_cast<WPARAM>(std::max(frequency, 1)), 0);
    }
    void SetSteps(int lineSize, int pageSize) override {
        SendMessageA(Handle(), TBM_SETLINESIZE, 0, lineSize);
        SendMessageA(Handle(), TBM_SETPAGESIZE, 0, pageSize);
    }
    // Called for WM_HSCROLL. The position is asked of the slider, because the message carries it
    // only while the thumb is dragged and not for keys or clicks beside it. SetPosition() causes
    // no such message, so a change made by the program does not come back as the user's.
    void Scrolled() override {
        slider_.UserMoved(static_cast<int>(SendMessageA(Handle(), TBM_GETPOS, 0, 0)));
    }

private:
    TTrackBar &slider_;
};

class Image final : public Control, public TImagePeer {
public:
    Image(Form &form, TImage &image, Control *parent)
        : Control(form, image, parent, kPictureClass, 0, true), image_(image) {}

    // The argument is not needed: each painting reads the picture from the TImage. No erasing is
    // asked for, since Paint() covers the whole area.
    void SetPicture(const char * /*picture*/) override { InvalidateRect(Handle(), nullptr, FALSE); }
    [[nodiscard]] TSize PictureSize() const override {
        const win32::PictureSize size = SizeOfPicture(image_.Picture());
        return {size.Width, size.Height};
    }

protected:
    // Every pixel repeats one of the picture's, at any factor: the picture
    // keeps its own colours, its clear parts show the window's face.
    void Paint(HDC dc, const RECT &client) const override {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        const pixel_art::Pixels &picture = PixelsOfPicture(image_.Picture());
        const int width = client.right - client.left;
        const int height = client.bottom - client.top;
        if (picture.Width <= 0 || width <= 0 || height <= 0) {
            return;
        }
        pixel_art::Pixels drawn = pixel_art::Repeated(picture, width, height);
        const std::uint32_t faceArgb = ArgbOf(GetSysColor(COLOR_BTNFACE));
        // SetDIBitsToDevice copies pixels without blending, so a clear pixel (alpha 0) is first
        // replaced by the face colour. Any other pixel is copied with its own colour.
        for (std::uint32_t &pixel : drawn.Argb) {
            if ((pixel >> 24U) == 0) {
                pixel = faceArgb;
            }
        }
        BITMAPINFO info = TopDownArgbInfo(width, height);
        SetDIBitsToDevice(dc, client.left, client.top, static_cast<DWORD>(width), static_cast<DWORD>(height),
                          0, 0, 0, static_cast<UINT>(height), drawn.Argb.data(), &info, DIB_RGB_COLORS);
    }
    void LeftClicked() override { Object().Click(); }

private:
    const TImage &image_;
};

class Gauge final : public Control, public TGaugePeer {
public:
    Gauge(Form &form, TCGauge &gauge, Control *parent) : Control(form, gauge, parent, kGaugeClass, 0, true) {}

    // The text is set on the window as well as drawn by Paint(). The bar's width of 0 is passed
    // because only the text of the drawing is used here.
    void SetState(int progress, TColor foreColor) override {
        progress_ = progress;
        foreColor_ = foreColor;
        // The window's text is what screen readers read.
        SetWindowTextA(Handle(), GaugeDrawing(progress_, foreColor_, 0).Text.c_str());
        InvalidateRect(Handle(), nullptr, FALSE);
    }

protected:
    // Painted from back to front: a black frame of one pixel, the white inside, the bar from the
    // left, then the text. The bar is measured against the inside, so it does not cover the frame.
    void Paint(HDC dc, const RECT &client) const override {
        HBRUSH frame = CreateSolidBrush(kBlack);
        FrameRect(dc, &client, frame);
        DeleteObject(frame);
        RECT inner = client;
        InflateRect(&inner, -1, -1);
        HBRUSH white = CreateSolidBrush(kWhite);
        FillRect(dc, &inner, white);
        DeleteObject(white);

        const TGaugeDrawing drawing = GaugeDrawing(progress_, foreColor_, inner.right - inner.left);
        const RECT filled{inner.left, inner.top, inner.left + drawing.FilledWidth, inner.bottom};
        HBRUSH fill = CreateSolidBrush(ColorRefOf(foreColor_));
        FillRect(dc, &filled, fill);
        DeleteObject(fill);

        // The text twice, each clipped to one part, in a colour that stands out there.
        HGDIOBJ previous = SelectObject(dc, Font());
        SetBkMode(dc, TRANSPARENT);
        // The two parts meet at the bar's right edge. A letter that lies across it is drawn half
        // by this call and half by the next, in two colours.
        DrawCentredIn(dc, inner, {filled.right, inner.top, inner.right, inner.bottom}, drawing.Text,
                      ColorRefOf(drawing.TextOnEmpty));
        DrawCentredIn(dc, inner, filled, drawing.Text, ColorRefOf(drawing.TextOnBar));
        SelectObject(dc, previous);
    }

private:
    int progress_ = 0;
    TColor foreColor_ = clBlack;
};

} // namespace

namespace {

// A control of kind `Peer` on the form's window, inside `parent`'s if any.
template <class Peer, class Of, class... Options>
std::unique_ptr<Peer> Make(TForm &form, Of &control, TControl *parent, Options... options) {
    // The cast is checked: a parent whose peer is not a Control of this back end throws
    // std::bad_cast. Without a parent the control lies directly on the form.
    Control *inside = parent != nullptr ? &dynamic_cast<Control &>(parent->Peer()) : nullptr;
    return std::make_unique<Peer>(FormPeerOf(form), control, inside, options...);
}

} // namespace

// As with the other Create functions below, the caller owns the peer, and destroying it destroys
// the window. The control has neither size nor caption until the caller sets them.
std::unique_ptr<TTextPeer> WidgetSet::CreateLabel(TLabel &label, TForm &form, TControl *parent,
                                                  bool wordWrap) {
    return Make<Text>(form, label, parent, wordWrap);
}

std::unique_ptr<TTextPeer> WidgetSet::CreateStaticText(TStaticText &text, TForm &form, TControl *parent,
                                                       bool wordWrap) {
    return Make<Text>(form, text, parent, wordWrap);
}

std::unique_ptr<TGroupBoxPeer> WidgetSet::CreateGroupBox(TGroupBox &group, TForm &form, TControl *parent) {
    return Make<GroupBox>(form, group, parent);
}

std::unique_ptr<TBevelPeer> WidgetSet::CreateBevel(TBevel &bevel, TForm &form, TControl *parent) {
    return Make<Bevel>(form, bevel, parent);
}

std::unique_ptr<TButtonPeer> WidgetSet::CreateButton(TButton &button, TForm &form, TControl *parent) {
    return Make<Button>(form, button, parent);
}

std::unique_ptr<TRadioButtonPeer> WidgetSet::CreateRadioButton(TRadioButton &radio, TForm &form,
                                                               TControl *parent) {
    return Make<RadioButton>(form, radio, parent);
}

std::unique_ptr<TTrackBarPeer> WidgetSet::CreateTrackBar(TTrackBar &slider, TForm &form, TControl *parent) {
    return Make<TrackBar>(form, slider, parent);
}

std::unique_ptr<TImagePeer> WidgetSet::CreateImage(TImage &image, TForm &form, TControl *parent) {
    return Make<Image>(form, image, parent);
}

std::unique_ptr<TGaugePeer> WidgetSet::CreateGauge(TCGauge &gauge, TForm &form, TControl *parent) {
    return Make<Gauge>(form, gauge, parent);
}

} // namespace win32

// The peer keeps the window, so the handle is good only as long as the peer lives. A control with
// a peer of another kind throws std::bad_cast.
HWND Win32Handle(const TControl &control) {
    return dynamic_cast<const win32::Control &>(control.Peer()).Handle();
}
