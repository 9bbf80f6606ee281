#pragma once

// The peers of the Win32 back end and the widget set that makes them; shared
// by the back end's files only.

#include "platform/win32/Win32Api.h"

#include "platform/core/PixelArt.h"

#include "vcl/Classes.h"
#include "vcl/Components.h"
#include "vcl/Services.h"
#include "vcl/WidgetSet.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace win32 {

// ---- Pixels, fonts and colours ----

inline constexpr int kDesignDpi = 96;

// The header of a width x height bitmap of 32-bit top-down rows, the layout
// of the toolkit-free pixels (0xAARRGGBB).
[[nodiscard]] inline BITMAPINFO TopDownArgbInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// An opaque colour as such a pixel.
[[nodiscard]] inline std::uint32_t ArgbOf(COLORREF colour) {
    return 0xFF000000U | (static_cast<std::uint32_t>(GetRValue(colour)) << 16U) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8U) | GetBValue(colour);
}

// A designed length at `dpi`.
[[nodiscard]] int Scale(int designed, int dpi);
[[nodiscard]] int SystemDpi();
[[nodiscard]] int WindowDpi(HWND window);
[[nodiscard]] int SystemMetric(int index, int dpi);
// The outer size of a window whose client area is `client`.
[[nodiscard]] RECT OuterRect(RECT client, DWORD style, bool menu, DWORD exStyle, int dpi);
[[nodiscard]] COLORREF ColorRefOf(TColor color);
// The scalable face Windows itself draws for "MS Sans Serif" where that face
// of fixed sizes has none: designed with its metrics at 8 pt and 96 dpi.
inline constexpr const char *kScalableWindowFamily = "Microsoft Sans Serif";
struct FaceSizes {
    bool Installed = false;
    bool Scalable = false;
    std::vector<int> CharacterHeights; // of a face of fixed sizes
};
[[nodiscard]] FaceSizes SizesOfFace(const char *family);
// The face a look is drawn in at a character height: the designed one where
// it has that size or scales, else kScalableWindowFamily.
[[nodiscard]] const char *FaceAt(const char *family, int characterHeight);
// The look's face at `dpi`; narrowed to `widthPercent` of its average
// character width where a text must fit a fixed box.
[[nodiscard]] HFONT CreateLookFont(const TFontLook &look, int dpi, int widthPercent = 100);

// ---- Pictures of the program's resources, by name ----

struct PictureSize {
    int Width = 0;
    int Height = 0;
    bool IsIcon = false;
};

// The picture's own size in designed pixels; zero where there is none.
[[nodiscard]] PictureSize SizeOfPicture(const char *name);
// The picture as an icon of size × size pixels, made of its drawings by
// pixel_art::PlanIcon (the rule of every back end). Kept until the end.
[[nodiscard]] HICON IconOf(std::span<const char *const> drawings, int size);
[[nodiscard]] HBITMAP BitmapOf(const char *name);
// The picture's own pixels (transparent ones 0); empty where there is none.
[[nodiscard]] const pixel_art::Pixels &PixelsOfPicture(const char *name);

// ---- What screen readers are told ----

void AnnotateName(HWND window, const std::string &name);
void AnnotateAsLink(HWND window);
void AnnotateAsDecoration(HWND window);

class Form;
class Control;

// Disables the thread's other shown windows for as long as it lives: what a
// modal window or the error box does to the rest of the program.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(HWND keep);
    ~OtherWindowsDisabled();
    OtherWindowsDisabled(const OtherWindowsDisabled &) = delete;
    OtherWindowsDisabled &operator=(const OtherWindowsDisabled &) = delete;

private:
    static BOOL CALLBACK Visit(HWND window, LPARAM self);

    HWND keep_;
    std::vector<HWND> disabled_;
};

// ---- The widget set ----

class WidgetSet final : public TWidgetSet {
public:
    WidgetSet();
    ~WidgetSet() override;

    std::unique_ptr<TFormPeer> CreateForm(TForm &form, const TFormDesign &design, TForm *owner) override;
    // The controls, made in ControlPeers.cpp beside their classes.
    std::unique_ptr<TTextPeer> CreateLabel(TLabel &label, TForm &form, TControl *parent,
                                           bool wordWrap) override;
    std::unique_ptr<TTextPeer> CreateStaticText(TStaticText &text, TForm &form, TControl *parent,
                                                bool wordWrap) override;
    std::unique_ptr<TGroupBoxPeer> CreateGroupBox(TGroupBox &group, TForm &form, TControl *parent) override;
    std::unique_ptr<TBevelPeer> CreateBevel(TBevel &bevel, TForm &form, TControl *parent) override;
    std::unique_ptr<TButtonPeer> CreateButton(TButton &button, TForm &form, TControl *parent) override;
    std::unique_ptr<TRadioButtonPeer> CreateRadioButton(TRadioButton &radio, TForm &form,
                                                        TControl *parent) override;
    std::unique_ptr<TTrackBarPeer> CreateTrackBar(TTrackBar &slider, TForm &form, TControl *parent) override;
    std::unique_ptr<TImagePeer> CreateImage(TImage &image, TForm &form, TControl *parent) override;
    std::unique_ptr<TGaugePeer> CreateGauge(TCGauge &gauge, TForm &form, TControl *parent) override;
    std::unique_ptr<TMenuPeer> CreateMenu(TForm &form, bool popup) override;
    std::unique_ptr<TTimerPeer> CreateTimer(std::function<void()> tick) override;
    std::unique_ptr<TImageListPeer> CreateImageList() override;
    // The error box, the shell, the sound, the log and the tray, in one
    // object the application owns.
    std::unique_ptr<TServices> CreateServices() override;

    void SetTitle(const std::string &title) override;
    void SetDesktopFileName(const std::string &id) override;
    // Windows has the designed faces, and its own stand-ins where one is missing.
    void SubstituteFace(const TFaceSubstitute & /*substitute*/) override {}
    // The windows are drawn in the system's colours, as Windows programs are.
    void KeepDesignedLook() override {}
    void SetIcon(std::span<const char *const> drawings) override;
    [[nodiscard]] const std::string &Title() const { return title_; }
    // The program's icon, smallest drawing first; empty until it is set.
    [[nodiscard]] std::span<const char *const> Icon() const { return icon_; }

    int Run() override;
    void Post(std::function<void()> call) override;

    // Dispatches messages until `done` holds; false when the program is
    // ending (WM_QUIT, which is left in the queue for the outer loop).
    bool RunUntil(const std::function<bool()> &done);

    void AddForm(Form &form);
    void RemoveForm(Form &form);
    [[nodiscard]] Form *FormOf(HWND window) const;
    [[nodiscard]] Form *MainForm() const { return mainForm_; }

    // Menu commands: identifiers are unique in the program.
    [[nodiscard]] UINT AddCommand(std::function<void()> command);
    void RemoveCommand(UINT id);
    void RunCommand(UINT id);

    // Timers: WM_TIMER of the message window.
    [[nodiscard]] UINT_PTR AddTimer(std::function<void()> tick);
    void RemoveTimer(UINT_PTR id);
    void SetTimerRunning(UINT_PTR id, bool running, int intervalMs);

private:
    static LRESULT CALLBACK MessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Dispatch(MSG &message);
    void RunOnePosted();

    HWND messageWindow_ = nullptr;
    std::vector<Form *> forms_;
    Form *mainForm_ = nullptr;
    std::map<UINT, std::function<void()>> commands_;
    UINT nextCommand_ = 1000; // clear of IDOK, IDCANCEL and the controls' identifiers
    struct Timer {
        std::function<void()> tick;
        bool running = false;
    };
    std::map<UINT_PTR, Timer> timers_;
    UINT_PTR nextTimer_ = 1;
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
    std::string title_;
    std::vector<const char *> icon_;
};

[[nodiscard]] WidgetSet &Widgets();

// ---- Forms ----

class Form final : public TFormPeer {
public:
    Form(WidgetSet &widgets, TForm &form, const TFormDesign &design, Form *owner);
    ~Form() override;

    void SetCaption(const std::string &caption) override;
    void SetIcon(std::span<const char *const> drawings) override;
    void SetIcon(const TImageList &images, int index) override;
    void Show() override;
    void Hide() override;
    void Close() override;
    void ShowModal() override;
    [[nodiscard]] bool Visible() const override;
    void Restore() override;
    void SetStayOnTopWhileActive(bool stayOnTop) override;
    [[nodiscard]] TControl *FocusedControl() const override;

    [[nodiscard]] HWND Handle() const { return window_; }
    [[nodiscard]] int Dpi() const { return dpi_; }
    [[nodiscard]] TForm &Object() const { return form_; }

    void AddControl(Control &control);
    void RemoveControl(Control &control);
    [[nodiscard]] const std::vector<Control *> &Controls() const { return controls_; }
    [[nodiscard]] int NextControlId() { return nextControlId_++; }
    // The menu bar (null: none); the window keeps its designed client area.
    void SetMenuBar(HMENU menu);
    // Draws the button Enter presses now as the default one, the others plain.
    void StyleDefaultButton();
    void SetHint(HWND control, const std::string &hint);
    // Tab, Shift+Tab and the arrows between radio buttons; true when taken.
    bool TranslateKey(const MSG &message);

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] Control *ControlOf(HWND window) const;
    void FitClientArea();
    void PlaceOnScreen();
    void CloseByUser();
    void FocusControl(Control *control);
    // Focuses the control the form's Tab order gives after `from`.
    void TabFrom(Control *from, bool backwards);
    void ApplyIcons();
    void KeepOnTop(bool appActive);

    WidgetSet &widgets_;
    TForm &form_;
    TFormDesign design_;
    HWND window_ = nullptr;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    int dpi_ = kDesignDpi;
    HMENU menuBar_ = nullptr;
    HWND tooltip_ = nullptr;
    std::vector<Control *> controls_; // creation order: the Tab order
    HWND savedFocus_ = nullptr;
    int nextControlId_ = 100;
    bool shownBefore_ = false;
    bool modal_ = false;
    bool modalDone_ = false;
    bool stayOnTop_ = false;
    std::vector<const char *> iconDrawings_;
};

[[nodiscard]] Form &FormPeerOf(const TForm &form);

// ---- Controls ----

// What every control does with its window; one class per kind derives from
// it and from that kind's peer interface.
class Control : public virtual TControlPeer {
public:
    ~Control() override;
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    void SetBounds(const TRect &bounds) override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    void SetHint(const std::string &hint) override;
    void SetFont(const TFontLook &look) override;
    void SetCursor(TCursor cursor) override;
    void SetFocus() override;
    void Repaint() override;
    void SetAccessibleName(const std::string &name) override;
    void PresentAsLink() override;
    void PresentAsDecoration() override;

    [[nodiscard]] HWND Handle() const { return window_; }
    [[nodiscard]] TControl &Object() const { return control_; }
    [[nodiscard]] Control *ParentControl() const { return parent_; }
    // A WM_COMMAND notification, a trackbar's WM_HSCROLL.
    virtual void Command(WORD /*code*/) {}
    virtual void Scrolled() {}
    // WM_CTLCOLORSTATIC and WM_CTLCOLORBTN: the text colour and the background.
    HBRUSH Colours(HDC dc) const;
    // The form moved to a monitor of another resolution.
    void DpiChanged();

protected:
    // A window of a system class, or of the back end's own (`ownClass`).
    Control(Form &form, TControl &control, Control *parent, const char *className, DWORD style,
            bool ownClass = false);

    [[nodiscard]] Form &OwnerForm() const { return form_; }
    [[nodiscard]] HFONT Font() const { return font_; }
    // Messages every kind may want first; true when handled.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);
    // The room the control gives its caption, in pixels; none where the
    // caption sets the control's size. A caption that does not fit its room
    // is drawn in a narrower font.
    [[nodiscard]] virtual SIZE CaptionRoom() const { return {}; }
    [[nodiscard]] virtual bool CaptionWraps() const { return false; }
    // After the caption or the box changed.
    void FitCaption();
    [[nodiscard]] SIZE ClientSize() const;
    // Own classes: what the window draws, and a left click inside it.
    virtual void Paint(HDC /*dc*/, const RECT & /*client*/) const {}
    virtual void LeftClicked() {}

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data);
    static LRESULT CALLBACK OwnClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleCommon(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);
    LRESULT HandleOwnClass(UINT message, WPARAM wParam, LPARAM lParam);
    void Place();
    void ApplyFont();
    [[nodiscard]] int FittingWidth() const;
    [[nodiscard]] bool CaptionFits(HFONT font, const std::string &caption, SIZE room) const;
    [[nodiscard]] TPoint Origin() const; // the parent's top-left corner in the form

    Form &form_;
    TControl &control_;
    Control *parent_;
    bool ownClass_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    int widthPercent_ = 100;
    TCursor cursor_ = TCursor::Default;
};

// ---- Menus, timers, pictures, notification area ----

class ImageList final : public TImageListPeer {
public:
    void Add(const char *picture, const char *largeDrawing) override;
    // The picture at `index` and its larger drawing, smallest first; empty when there is none.
    [[nodiscard]] std::vector<const char *> Drawings(int index) const;

private:
    std::vector<std::vector<const char *>> drawings_;
};

[[nodiscard]] std::vector<const char *> DrawingsOf(const TImageList *images, int index);

[[nodiscard]] std::unique_ptr<TMenuPeer> MakeMenu(WidgetSet &widgets, Form &form, bool popup);
[[nodiscard]] std::unique_ptr<NotificationArea> MakeNotificationArea();

} // namespace win32
