// Controls as real Win32 controls (STATIC, BUTTON, msctls_trackbar32) and two
// drawn by the back end itself: the gauge and the picture. All are children
// of the form's window, a group box's at its place; a later one lies above
// an earlier one.
#include "Win32Backend.h"

#include "Controls.h"
#include "Forms.h"
#include "Win32Peers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace win32 {

namespace {

constexpr const char *kGaugeClass = "BrevoraGauge";
constexpr const char *kPictureClass = "BrevoraPicture";
constexpr int kStaticTextMargin = 4; // an auto-sized static text's box is this much larger than its text
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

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

struct WindowKind {
    const char *className;
    DWORD style;
};

WindowKind KindOf(TControlKind kind, bool autoSize) {
    switch (kind) {
    case TControlKind::Label:
    case TControlKind::StaticText:
        // SS_NOTIFY: clicks, and the mouse for tooltips.
        return {"STATIC", SS_NOTIFY | static_cast<DWORD>(autoSize ? SS_LEFTNOWORDWRAP : SS_LEFT)};
    case TControlKind::GroupBox:
        return {"BUTTON", BS_GROUPBOX};
    case TControlKind::Bevel:
        return {"STATIC", SS_ETCHEDHORZ};
    case TControlKind::Button:
        return {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
    case TControlKind::RadioButton:
        return {"BUTTON", BS_RADIOBUTTON}; // a tab stop while checked
    case TControlKind::TrackBar:
        return {TRACKBAR_CLASSA, TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | WS_TABSTOP};
    case TControlKind::Image:
        return {kPictureClass, 0};
    case TControlKind::Gauge:
        return {kGaugeClass, 0};
    }
    return {"STATIC", 0};
}

// Draws `text` centred in `box`, clipped to `part`.
void DrawCentredIn(HDC dc, const RECT &box, const RECT &part, const std::string &text, COLORREF colour) {
    if (part.right <= part.left) {
        return;
    }
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
    SetTextColor(dc, colour);
    RECT area = box;
    DrawTextA(dc, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(dc, saved);
}

// The number of lines DrawText breaks `text` into at `width` pixels.
int LinesOf(HDC dc, const std::string &text, int width, int lineHeight) {
    RECT box{0, 0, width, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    return lineHeight > 0 ? std::max(1, static_cast<int>(box.bottom / lineHeight)) : 1;
}

} // namespace

Control::Control(Form &form, TControl &control, const TControlDesign &design, Control *parent)
    : form_(form), control_(control), kind_(design.Kind), autoSize_(design.AutoSize), parent_(parent) {
    RegisterOwnClasses(&Control::OwnClassProc);
    const WindowKind kind = KindOf(kind_, autoSize_);
    const bool own = kind_ == TControlKind::Image || kind_ == TControlKind::Gauge;
    window_ = CreateWindowExA(0, kind.className, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kind.style, 0,
                              0, 0, 0, form_.Handle(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(form_.NextControlId())),
                              GetModuleHandleA(nullptr), own ? this : nullptr);
    // Later controls lie above earlier ones.
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!own) {
        SetWindowSubclass(window_, &Control::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    form_.AddControl(*this);
    ApplyFont();
    if (kind_ == TControlKind::Gauge) {
        SetWindowTextA(window_, "0%");
    }
}

Control::~Control() {
    form_.RemoveControl(*this);
    form_.SetHint(window_, {});
    if (kind_ == TControlKind::Image || kind_ == TControlKind::Gauge) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    } else {
        RemoveWindowSubclass(window_, &Control::SubclassProc, 1);
    }
    DestroyWindow(window_);
    DeleteObject(font_);
}

void Control::SetCaption(const std::string &caption) {
    caption_ = caption;
    if (kind_ != TControlKind::Gauge && kind_ != TControlKind::Image) {
        SetWindowTextA(window_, caption.c_str());
    }
    if (autoSize_) {
        Place();
    }
}

void Control::SetBounds(const TRect &bounds) {
    bounds_ = bounds;
    Place();
    for (Control *child : form_.Controls()) {
        if (child->parent_ == this) {
            child->Place();
        }
    }
}

TRect Control::Bounds() const {
    TRect bounds = bounds_;
    if (autoSize_ || kind_ == TControlKind::Image) {
        const SIZE natural = NaturalSize();
        const int dpi = form_.Dpi();
        bounds.Width = static_cast<int>(std::ceil(static_cast<double>(natural.cx) * kDesignDpi / dpi));
        bounds.Height = static_cast<int>(std::ceil(static_cast<double>(natural.cy) * kDesignDpi / dpi));
    }
    return bounds;
}

TPoint Control::Origin() const {
    if (parent_ == nullptr) {
        return {};
    }
    const TPoint outer = parent_->Origin();
    return {outer.X + parent_->bounds_.Left, outer.Y + parent_->bounds_.Top};
}

void Control::Place() {
    const TPoint origin = Origin();
    const int dpi = form_.Dpi();
    const int left = Scale(origin.X + bounds_.Left, dpi);
    const int top = Scale(origin.Y + bounds_.Top, dpi);
    int width = Scale(origin.X + bounds_.Right(), dpi) - left;
    int height = Scale(origin.Y + bounds_.Bottom(), dpi) - top;
    if (autoSize_ || kind_ == TControlKind::Image) {
        const SIZE natural = NaturalSize();
        width = natural.cx;
        height = natural.cy;
    }
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE Control::NaturalSize() const {
    const int dpi = form_.Dpi();
    if (kind_ == TControlKind::Image) {
        const PictureSize picture = SizeOfPicture(picture_);
        return {Scale(picture.Width, dpi), Scale(picture.Height, dpi)};
    }
    HDC dc = GetDC(window_);
    HGDIOBJ previous = SelectObject(dc, font_);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    RECT box{};
    if (!caption_.empty()) {
        DrawTextA(dc, caption_.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
    }
    SelectObject(dc, previous);
    ReleaseDC(window_, dc);
    const int margin = kind_ == TControlKind::StaticText ? Scale(kStaticTextMargin, dpi) : 0;
    return {box.right + margin, metrics.tmHeight + margin};
}

void Control::SetEnabled(bool enabled) {
    EnableWindow(window_, enabled ? TRUE : FALSE);
}

void Control::SetVisible(bool visible) {
    ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
}

void Control::SetHint(const std::string &hint) {
    form_.SetHint(window_, hint);
}

void Control::SetFont(const TFontLook &look) {
    look_ = look;
    ApplyFont();
    if (autoSize_) {
        Place();
    }
}

void Control::ApplyFont() {
    HFONT previous = font_;
    font_ = CreateLookFont(look_, form_.Dpi());
    SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    if (previous != nullptr) {
        DeleteObject(previous);
    }
}

void Control::DpiChanged() {
    ApplyFont();
    Place();
}

void Control::SetCursor(TCursor cursor) {
    cursor_ = cursor;
}

void Control::SetFocus() {
    ::SetFocus(window_);
}

void Control::Repaint() {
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

void Control::SetDefault(bool isDefault) {
    if (kind_ == TControlKind::Button) {
        form_.SetDefaultButton(isDefault ? this : nullptr);
    }
}

void Control::SetChecked(bool checked) {
    if (kind_ != TControlKind::RadioButton) {
        return;
    }
    if (checked) {
        Select();
    } else {
        SetCheckState(false);
    }
}

bool Control::Checked() const {
    return checked_;
}

void Control::Select() {
    if (checked_) {
        return;
    }
    for (Control *other : RadioGroup()) {
        if (other != this) {
            other->SetCheckState(false);
        }
    }
    SetCheckState(true);
    control_.Click();
}

std::vector<Control *> Control::RadioGroup() const {
    std::vector<Control *> group;
    for (Control *control : form_.Controls()) {
        if (control->IsRadioButton() && control->parent_ == parent_) {
            group.push_back(control);
        }
    }
    return group;
}

void Control::SetCheckState(bool checked) {
    checked_ = checked;
    SendMessageA(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // Tab reaches the checked radio button of a group and no other.
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE));
    SetWindowLongPtrA(window_, GWL_STYLE,
                      static_cast<LONG_PTR>(checked ? style | WS_TABSTOP : style & ~WS_TABSTOP));
}

void Control::SetRange(int min, int max) {
    SendMessageA(window_, TBM_SETRANGEMIN, FALSE, min);
    SendMessageA(window_, TBM_SETRANGEMAX, TRUE, max);
}

void Control::SetPosition(int position) {
    if (kind_ != TControlKind::TrackBar) {
        return;
    }
    const int before = Position();
    SendMessageA(window_, TBM_SETPOS, TRUE, position);
    // A change made by the program is a change notification too.
    if (Position() != before) {
        Scrolled();
    }
}

int Control::Position() const {
    return static_cast<int>(SendMessageA(window_, TBM_GETPOS, 0, 0));
}

void Control::SetFrequency(int frequency) {
    SendMessageA(window_, TBM_SETTICFREQ, static_cast<WPARAM>(std::max(frequency, 1)), 0);
}

void Control::SetSteps(int lineSize, int pageSize) {
    SendMessageA(window_, TBM_SETLINESIZE, 0, lineSize);
    SendMessageA(window_, TBM_SETPAGESIZE, 0, pageSize);
}

void Control::SetProgress(int progress) {
    progress_ = progress;
    // The window's text is what screen readers read.
    SetWindowTextA(window_, GaugeDrawing(progress, foreColor_, 0).Text.c_str());
    InvalidateRect(window_, nullptr, FALSE);
}

void Control::SetForeColor(TColor color) {
    foreColor_ = color;
    InvalidateRect(window_, nullptr, FALSE);
}

void Control::SetPicture(const char *picture) {
    picture_ = picture;
    Place();
    InvalidateRect(window_, nullptr, FALSE);
}

TTextTail Control::LastLine() const {
    if (kind_ != TControlKind::Label && kind_ != TControlKind::StaticText) {
        return {};
    }
    HDC dc = GetDC(window_);
    HGDIOBJ previous = SelectObject(dc, font_);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right;
    const int lineHeight = metrics.tmHeight;
    // Broken into lines by DrawText, as the control draws it: the last line
    // starts at the first word whose end lies on it.
    const int lines = autoSize_ ? 1 : LinesOf(dc, caption_, width, lineHeight);
    std::size_t lastStart = 0;
    if (lines > 1) {
        for (std::size_t at = 0; at < caption_.size(); ++at) {
            const bool wordStart = caption_[at] != ' ' && (at == 0 || caption_[at - 1] == ' ');
            if (!wordStart) {
                continue;
            }
            std::size_t end = caption_.find(' ', at);
            end = end == std::string::npos ? caption_.size() : end;
            if (LinesOf(dc, caption_.substr(0, end), width, lineHeight) == lines) {
                lastStart = at;
                break;
            }
        }
    }
    std::string last = caption_.substr(lastStart);
    last.erase(last.find_last_not_of(' ') + 1);
    RECT lastBox{};
    if (!last.empty()) {
        DrawTextA(dc, last.c_str(), -1, &lastBox, DT_CALCRECT | DT_SINGLELINE);
    }
    SIZE space{};
    GetTextExtentPoint32A(dc, " ", 1, &space);
    SelectObject(dc, previous);
    ReleaseDC(window_, dc);

    const double scale = static_cast<double>(form_.Dpi()) / kDesignDpi;
    return {.Top = (lines - 1) * lineHeight / scale,
            .Height = lineHeight / scale,
            .Width = lastBox.right / scale,
            .SpaceWidth = space.cx / scale,
            .Leading = metrics.tmExternalLeading / scale};
}

void Control::Command(WORD code) {
    switch (kind_) {
    case TControlKind::Button:
        if (code == BN_CLICKED) {
            control_.Click();
        }
        break;
    case TControlKind::RadioButton:
        if (code == BN_CLICKED) {
            Select();
        }
        break;
    case TControlKind::Label:
    case TControlKind::StaticText:
        if (code == STN_CLICKED) {
            control_.Click();
        }
        break;
    case TControlKind::GroupBox:
    case TControlKind::Bevel:
    case TControlKind::TrackBar:
    case TControlKind::Image:
    case TControlKind::Gauge:
        break;
    }
}

void Control::Scrolled() {
    if (kind_ == TControlKind::TrackBar) {
        static_cast<TTrackBar &>(control_).Changed();
    }
}

HBRUSH Control::Colours(HDC dc) const {
    SetTextColor(dc, ColorRefOf(look_.Color));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
}

bool Control::IsTabStop() const {
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE));
    return (style & WS_TABSTOP) != 0 && IsWindowVisible(window_) != FALSE &&
           IsWindowEnabled(window_) != FALSE;
}

void Control::PaintGauge(HDC dc, const RECT &client) const {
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
    HGDIOBJ previous = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    DrawCentredIn(dc, inner, {filled.right, inner.top, inner.right, inner.bottom}, drawing.Text,
                  ColorRefOf(drawing.TextOnEmpty));
    DrawCentredIn(dc, inner, filled, drawing.Text, ColorRefOf(drawing.TextOnBar));
    SelectObject(dc, previous);
}

void Control::PaintPicture(HDC dc, const RECT &client) const {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const PictureSize size = SizeOfPicture(picture_);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (size.IsIcon) {
        const char *const drawings[] = {picture_};
        DrawIconEx(dc, 0, 0, IconOf(drawings, width), width, height, 0, nullptr, DI_NORMAL);
    } else if (HBITMAP bitmap = picture_ != nullptr ? BitmapOf(picture_) : nullptr) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, bitmap);
        SetStretchBltMode(dc, COLORONCOLOR); // whole pixels, as drawn
        StretchBlt(dc, 0, 0, width, height, source, 0, 0, size.Width, size.Height, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
    }
}

bool Control::HandleCommon(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) {
    switch (message) {
    case WM_SETCURSOR:
        if (cursor_ == TCursor::HandPoint && LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(LoadCursor(nullptr, IDC_HAND));
            result = TRUE;
            return true;
        }
        return false;
    case WM_SETFOCUS:
        form_.ControlFocused(*this);
        return false;
    case WM_ERASEBKGND:
        // A group box draws only its frame and caption; the inside is the window's face.
        if (kind_ == TControlKind::GroupBox) {
            RECT client{};
            GetClientRect(window_, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
            result = 1;
            return true;
        }
        return false;
    case WM_GETDLGCODE:
        // A text's "&" letter has no control to move to: it does nothing.
        if (kind_ == TControlKind::Label || kind_ == TControlKind::StaticText) {
            result = 0;
            return true;
        }
        return false;
    default:
        break;
    }
    return false;
}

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
    if (message == WM_NCCREATE) {
        SetWindowLongPtrA(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTA *>(lParam)->lpCreateParams));
    }
    auto *self = reinterpret_cast<Control *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (self->HandleCommon(message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        // Drawn off screen first, so that the gauge never flickers.
        HDC buffer = CreateCompatibleDC(dc);
        HBITMAP pixels = CreateCompatibleBitmap(dc, std::max(1L, client.right), std::max(1L, client.bottom));
        HGDIOBJ previous = SelectObject(buffer, pixels);
        if (self->kind_ == TControlKind::Gauge) {
            self->PaintGauge(buffer, client);
        } else {
            self->PaintPicture(buffer, client);
        }
        BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
        SelectObject(buffer, previous);
        DeleteObject(pixels);
        DeleteDC(buffer);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(window, &client);
        if (self->kind_ == TControlKind::Gauge) {
            self->PaintGauge(reinterpret_cast<HDC>(wParam), client);
        } else {
            self->PaintPicture(reinterpret_cast<HDC>(wParam), client);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // painting covers every pixel
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(self->font_);
    case WM_SETFONT:
        return 0;
    case WM_LBUTTONUP:
        if (self->kind_ == TControlKind::Image) {
            RECT client{};
            GetClientRect(window, &client);
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (PtInRect(&client, at) != FALSE) {
                self->control_.Click();
            }
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace win32

HWND Win32Handle(const TControl &control) {
    return static_cast<const win32::Control &>(control.Peer()).Handle();
}
