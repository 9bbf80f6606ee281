#pragma once

// What a back end implements: one peer per window, kind of control, menu,
// timer and picture list, made by its TWidgetSet. The classes of this library
// keep the state the program sets and call their peer; a peer reports what
// the user did by calling the object it stands for (TControl::Click,
// TRadioButton::UserChecked, TTrackBar::UserMoved, TMenuItem::Click,
// TTimer::Tick, TForm::Closed).

#include "vcl/Classes.h"

#include <functional>
#include <memory>
#include <span>
#include <string>

class TControl;
class TForm;
class TImageList;
class TMenuItem;

class TBevel;
class TButton;
class TCGauge;
class TGroupBox;
class TImage;
class TLabel;
class TRadioButton;
class TServices;
class TStaticText;
class TTrackBar;

// A size in designed pixels.
struct TSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TSize &, const TSize &) = default;
};

// The last line of a word-wrapped text as it is drawn, in pixels from the
// text's top-left corner, with the space width and line gap of its font.
struct TTextTail {
    double Top = 0;
    double Height = 0;
    double Width = 0;
    double SpaceWidth = 0;
    double Leading = 0;
};

// One peer interface per kind of control. The class library keeps every
// property and decides every rule; a peer only shows what it is told and
// reports what the user did by calling its control (TControl::Click,
// TRadioButton::UserChecked, TTrackBar::UserMoved) or its form
// (TForm::EnterPressed, TForm::AccessKeyPressed, TForm::Closed).

// What every control has.
class TControlPeer {
public:
    TControlPeer() = default;
    TControlPeer(const TControlPeer &) = delete;
    TControlPeer &operator=(const TControlPeer &) = delete;
    virtual ~TControlPeer() = default;

    // In designed pixels, relative to the parent.
    virtual void SetBounds(const TRect &bounds) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetHint(const std::string &hint) = 0;
    virtual void SetFont(const TFontLook &look) = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    virtual void SetFocus() = 0;
    // Draws the control now, not at the next idle moment.
    virtual void Repaint() = 0;
    // What screen readers call it where its caption does not say.
    virtual void SetAccessibleName(const std::string &name) = 0;
    // A text or picture that opens something when clicked, read as a link.
    virtual void PresentAsLink() = 0;
    // A picture that only decorates: screen readers leave it out.
    virtual void PresentAsDecoration() = 0;
};

// A control that shows a caption ("&" marks its access letter).
class TCaptionPeer : public virtual TControlPeer {
public:
    virtual void SetCaption(const std::string &caption) = 0;
};

// A label or a static text: one line, or word-wrapped in its box.
class TTextPeer : public TCaptionPeer {
public:
    // The caption on one line in the control's font, in designed pixels.
    [[nodiscard]] virtual TSize TextExtent() const = 0;
    // The last line as the word-wrapped text is drawn in its box.
    [[nodiscard]] virtual TTextTail LastLine() const = 0;
};

class TGroupBoxPeer : public TCaptionPeer {};

class TBevelPeer : public virtual TControlPeer {};

class TButtonPeer : public TCaptionPeer {
public:
    // Drawn as the button Enter presses.
    virtual void SetDefault(bool isDefault) = 0;
};

class TRadioButtonPeer : public TCaptionPeer {
public:
    virtual void SetChecked(bool checked) = 0;
    // Whether Tab stops on it.
    virtual void SetTabStop(bool tabStop) = 0;
};

class TTrackBarPeer : public virtual TControlPeer {
public:
    virtual void SetRange(int min, int max) = 0;
    virtual void SetPosition(int position) = 0;
    // The distance between tick marks.
    virtual void SetFrequency(int frequency) = 0;
    virtual void SetSteps(int lineSize, int pageSize) = 0;
};

// Draws a gauge as GaugeDrawing says.
class TGaugePeer : public virtual TControlPeer {
public:
    // What the gauge shows, told when it is made and at each change: drawn
    // again, and screen readers told of a new progress.
    virtual void SetState(int progress, TColor foreColor) = 0;
};

class TImagePeer : public virtual TControlPeer {
public:
    virtual void SetPicture(const char *picture) = 0;
    // The picture's own size in designed pixels.
    [[nodiscard]] virtual TSize PictureSize() const = 0;
};

enum class TBorderStyle {
    Single, // the main window: minimise and close
    Dialog, // with a system menu
    DialogWithMinimize,
    ToolWindow, // small caption, close only
};

// Where a window is placed each time it is shown.
enum class TPosition {
    Designed,      // where the window system puts it
    DesktopCenter, // centred on the whole desktop
    ScreenCenter,  // centred on the monitor that shows the program's active window
};

struct TFormDesign {
    TFontLook Font = {}; // what its controls' looks leave open
    int ClientWidth = 0;
    int ClientHeight = 0;
    TBorderStyle BorderStyle = TBorderStyle::Single;
    TPosition Position = TPosition::Designed;
    bool HasMainMenu = false;
};

class TFormPeer {
public:
    TFormPeer() = default;
    TFormPeer(const TFormPeer &) = delete;
    TFormPeer &operator=(const TFormPeer &) = delete;
    virtual ~TFormPeer() = default;

    virtual void SetCaption(const std::string &caption) = 0;
    // One picture drawn at several sizes (the smallest first), or one of a list.
    virtual void SetIcon(std::span<const char *const> drawings) = 0;
    virtual void SetIcon(const TImageList &images, int index) = 0;
    virtual void Show() = 0;
    // Hides the window and its task-bar entry.
    virtual void Hide() = 0;
    // Closes the window as its close button does (TForm::Closed follows).
    virtual void Close() = 0;
    // Shows the window modally; returns once it has closed.
    virtual void ShowModal() = 0;
    [[nodiscard]] virtual bool Visible() const = 0;
    // Shows the window again where it was if hidden or minimised, in front.
    virtual void Restore() = 0;
    // Above every window of the desktop while the program is the active one.
    virtual void SetStayOnTopWhileActive(bool stayOnTop) = 0;
    // The control of the window that has the keyboard focus, or null.
    [[nodiscard]] virtual TControl *FocusedControl() const = 0;
};

class TMenuItemPeer {
public:
    TMenuItemPeer() = default;
    TMenuItemPeer(const TMenuItemPeer &) = delete;
    TMenuItemPeer &operator=(const TMenuItemPeer &) = delete;
    virtual ~TMenuItemPeer() = default;

    // The item the menu shows in bold and a double-click would choose.
    virtual void SetDefault(bool isDefault) = 0;
};

class TMenuPeer {
public:
    TMenuPeer() = default;
    TMenuPeer(const TMenuPeer &) = delete;
    TMenuPeer &operator=(const TMenuPeer &) = delete;
    virtual ~TMenuPeer() = default;

    // Adds an item at the end of the menu, or of the submenu `under`.
    virtual std::unique_ptr<TMenuItemPeer> AddItem(TMenuItem &item, TMenuItemPeer *under,
                                                   bool opensSubmenu) = 0;
    // Pop-up menus only: shows the menu at a point of the desktop.
    virtual void Popup(TPoint at) = 0;
};

class TTimerPeer {
public:
    TTimerPeer() = default;
    TTimerPeer(const TTimerPeer &) = delete;
    TTimerPeer &operator=(const TTimerPeer &) = delete;
    virtual ~TTimerPeer() = default;

    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
};

class TImageListPeer {
public:
    TImageListPeer() = default;
    TImageListPeer(const TImageListPeer &) = delete;
    TImageListPeer &operator=(const TImageListPeer &) = delete;
    virtual ~TImageListPeer() = default;

    // A picture, and a larger drawing of it its icon takes larger sizes from.
    virtual void Add(const char *picture, const char *largeDrawing) = 0;
};

// A back end: makes the peers and the desktop's services, and owns the event loop.
class TWidgetSet {
public:
    TWidgetSet() = default;
    TWidgetSet(const TWidgetSet &) = delete;
    TWidgetSet &operator=(const TWidgetSet &) = delete;
    virtual ~TWidgetSet() = default;

    virtual std::unique_ptr<TFormPeer> CreateForm(TForm &form, const TFormDesign &design, TForm *owner) = 0;
    // The controls, one kind each; `parent` is a group box of the form, or
    // null for the form itself. A text that is not auto-sized word-wraps.
    virtual std::unique_ptr<TTextPeer> CreateLabel(TLabel &label, TForm &form, TControl *parent,
                                                   bool wordWrap) = 0;
    virtual std::unique_ptr<TTextPeer> CreateStaticText(TStaticText &text, TForm &form, TControl *parent,
                                                        bool wordWrap) = 0;
    virtual std::unique_ptr<TGroupBoxPeer> CreateGroupBox(TGroupBox &group, TForm &form,
                                                          TControl *parent) = 0;
    virtual std::unique_ptr<TBevelPeer> CreateBevel(TBevel &bevel, TForm &form, TControl *parent) = 0;
    virtual std::unique_ptr<TButtonPeer> CreateButton(TButton &button, TForm &form, TControl *parent) = 0;
    virtual std::unique_ptr<TRadioButtonPeer> CreateRadioButton(TRadioButton &radio, TForm &form,
                                                                TControl *parent) = 0;
    virtual std::unique_ptr<TTrackBarPeer> CreateTrackBar(TTrackBar &slider, TForm &form,
                                                          TControl *parent) = 0;
    virtual std::unique_ptr<TImagePeer> CreateImage(TImage &image, TForm &form, TControl *parent) = 0;
    virtual std::unique_ptr<TGaugePeer> CreateGauge(TCGauge &gauge, TForm &form, TControl *parent) = 0;
    // The form's main menu, or a pop-up menu of the form when `popup`.
    virtual std::unique_ptr<TMenuPeer> CreateMenu(TForm &form, bool popup) = 0;
    virtual std::unique_ptr<TTimerPeer> CreateTimer(std::function<void()> tick) = 0;
    virtual std::unique_ptr<TImageListPeer> CreateImageList() = 0;

    // What the program tells the desktop about itself (see TApplication).
    virtual void SetTitle(const std::string &title) = 0;
    virtual void SetDesktopFileName(const std::string &id) = 0;
    virtual void SetIcon(std::span<const char *const> drawings) = 0;
    // The program's wishes for its windows' looks (see TApplication).
    virtual void SubstituteFace(const TFaceSubstitute &substitute) = 0;
    virtual void KeepDesignedLook() = 0;

    // The desktop's real services, for the application to own (see TServices).
    [[nodiscard]] virtual std::unique_ptr<TServices> CreateServices() = 0;

    // Runs the event loop until the main window closes; the exit status.
    virtual int Run() = 0;
    // Runs `call` on the user-interface thread once it is idle; from any thread.
    virtual void Post(std::function<void()> call) = 0;
};
