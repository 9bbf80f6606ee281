#pragma once

// The windows and the application object.

#include "vcl/Classes.h"
#include "vcl/CustomApplication.h"
#include "vcl/WidgetSet.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TControl;
class TImageList;

// Top-left corner of a window `outerWidth` x `outerHeight` (frame included)
// centred in `area`; an offset that would be negative becomes 0. How every
// back end places a window of TPosition::DesktopCenter or ScreenCenter.
[[nodiscard]] TPoint CentredTopLeft(const TRect &area, int outerWidth, int outerHeight);

class TForm : public TObject {
public:
    ~TForm() override;

    [[nodiscard]] const std::string &Caption() const { return caption_; }
    void SetCaption(const std::string &caption);
    [[nodiscard]] int ClientWidth() const { return design_.ClientWidth; }
    [[nodiscard]] int ClientHeight() const { return design_.ClientHeight; }
    [[nodiscard]] TForm *Owner() const { return owner_; }
    // The font its controls' looks take what they leave open from.
    [[nodiscard]] const TFontLook &Font() const { return design_.Font; }

    // The window's icon: one picture in several drawings, or one of a list.
    void SetIcon(std::span<const char *const> drawings);
    void SetIcon(const TImageList &images, int index);

    void Show();
    void Hide();
    [[nodiscard]] bool Visible() const;
    // Closes the window as its close button does: OnClose runs.
    void Close();
    // Shows the window modally over its owner; returns once it has closed.
    void ShowModal();
    // Shows the window again where it was if hidden or minimised, in front.
    void Restore();
    // Above every window of the desktop while the program is the active one.
    void SetStayOnTopWhileActive(bool stayOnTop);
    // Destroys the window once the event that is being handled is over.
    void Release();

    TNotifyEvent
        OnShow; // each time the window is about to appear: Show, ShowModal or Restore of a hidden one
    TNotifyEvent OnClose; // once the window has closed

    // Called by the back end; each runs its event through the guarded path.
    void Closed();
    // Enter: presses the push button that has the focus, else the window's
    // default button; false when there is none to press.
    bool EnterPressed();
    // The button Enter presses: the push button that has the focus, else the
    // first default one; null when there is none.
    [[nodiscard]] TButton *ButtonForEnter() const;
    // An access letter, with or without Alt: acts on the enabled, shown
    // control whose caption marks it ("&"); false when none takes it.
    bool AccessKeyPressed(char letter);
    // The control that has the keyboard focus, or null.
    [[nodiscard]] TControl *FocusedControl() const;
    // Where Tab (Shift+Tab when `backwards`) moves the focus from `from`
    // (null: from outside, as when the window is activated): round the push
    // buttons, sliders and the checked radio button of each group that are
    // enabled and shown, in the order the controls were made; null when no
    // control takes it. Every back end moves the focus by this.
    [[nodiscard]] TControl *NextTabStop(const TControl *from, bool backwards) const;

    [[nodiscard]] TFormPeer &Peer() const { return *peer_; }

    // The window's controls in the order they were made (the Tab order).
    [[nodiscard]] const std::vector<TControl *> &Controls() const { return controls_; }

    // Makes a component this window owns and destroys with itself.
    template <typename Component, typename... Arguments> Component *Own(Arguments &&...arguments) {
        auto component = std::make_unique<Component>(std::forward<Arguments>(arguments)...);
        Component *raw = component.get();
        components_.push_back(std::move(component));
        return raw;
    }

protected:
    TForm(TForm *owner, const TFormDesign &design);

private:
    friend class TControl; // enters itself in controls_
    void Showing();

    TForm *owner_;
    TFormDesign design_;
    std::string caption_;
    std::unique_ptr<TFormPeer> peer_;
    std::vector<std::unique_ptr<TObject>> components_;
    std::vector<TForm *> ownedForms_; // destroyed with this window unless released first
    std::vector<TControl *> controls_;
};

// The application object: what the program tells the desktop about itself
// and the event loop, over the widget set and the guarded path below it.
class TApplication : public TCustomApplication {
public:
    using TCustomApplication::TCustomApplication;

    // What the program tells the desktop about itself, before its first window:
    // the name message boxes and the tray show, the id of its desktop entry,
    // and its icon (one picture in several drawings, smallest first), which
    // every window without one of its own shows.
    [[nodiscard]] const std::string &Title() const { return title_; }
    void SetTitle(const std::string &title);
    [[nodiscard]] const std::string &DesktopFileName() const { return desktopFileName_; }
    void SetDesktopFileName(const std::string &id);
    void SetIcon(std::span<const char *const> drawings);

    // How the program wants its windows drawn, before its first window: a
    // designed face and what may stand in for it where it is missing; and
    // the designed light colours and style kept whatever the desktop's
    // scheme, also when it changes while the program runs.
    void SubstituteFace(const TFaceSubstitute &substitute);
    void KeepDesignedLook();

    // Runs the event loop until the main window closes; the exit status.
    int Run();

private:
    std::string title_;
    std::string desktopFileName_;
};

// Made by the back end the program is linked with; sets Application.
[[nodiscard]] std::unique_ptr<TApplication> CreateApplication(int &argc, char **argv);
