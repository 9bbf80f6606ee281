#pragma once

// The components without a window of their own: TTimer, TImageList and the
// notification-area icon TTrayIcon with the desktop's notification area it uses.

#include "vcl/Classes.h"
#include "vcl/WidgetSet.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TForm;
class TPopupMenu;

class TTimer : public TObject {
public:
    TTimer();
    ~TTimer() override;

    [[nodiscard]] int Interval() const { return interval_; }
    void SetInterval(int intervalMs);
    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;
    // Runs OnTimer through the application's guarded path (back ends and tests).
    void Tick();

private:
    int interval_ = 1000;
    bool enabled_ = false;
    std::unique_ptr<TTimerPeer> peer_;
};

// A list of same-sized pictures, handed out by index; each may come with a
// larger drawing of itself from which its icon takes its larger sizes.
class TImageList : public TObject {
public:
    TImageList();
    ~TImageList() override;

    void Add(const char *picture, const char *largeDrawing = nullptr);
    [[nodiscard]] int Count() const { return static_cast<int>(pictures_.size()); }
    [[nodiscard]] const char *Picture(int index) const;

    [[nodiscard]] TImageListPeer &Peer() const { return *peer_; }

private:
    std::vector<const char *> pictures_;
    std::unique_ptr<TImageListPeer> peer_;
};

// The desktop's notification area, as the tray icon needs it; tests stand in
// a fake for it.
class NotificationArea {
public:
    // MenuRequest: a host asks for the pop-up menu at a point (StatusNotifierItem).
    enum class Gesture { LeftDoubleClick, Activate, LeftClick, MiddleClick, RightRelease, MenuRequest };

    NotificationArea() = default;
    NotificationArea(const NotificationArea &) = delete;
    NotificationArea &operator=(const NotificationArea &) = delete;
    virtual ~NotificationArea() = default;

    // What became of an icon handed to the area: a host that must first answer
    // leaves it Pending, and the area reports the end through OnPlaced.
    enum class Placement { Placed, Refused, Pending };

    // Adds the icon (picture `index` of `images`, none when null): Refused when
    // there is no notification area or it refused the icon. Never waits on
    // another program: where a host must answer first, the icon is Pending.
    virtual Placement Add(const TImageList *images, int index, const std::string &toolTip) = 0;
    // Removes the icon, or gives up a pending one; false when it could not be
    // removed.
    virtual bool Remove() = 0;
    virtual void SetIcon(const TImageList *images, int index) = 0;
    virtual void SetToolTip(const std::string &toolTip) = 0;
    // The icon's menu, for hosts that draw it themselves (StatusNotifierItem);
    // the icon's next Add publishes it.
    virtual void SetMenu(TPopupMenu *menu) = 0;
    // True where the host reports a single "activate" gesture and never a
    // double-click (StatusNotifierItem hosts).
    [[nodiscard]] virtual bool ReportsActivateOnly() const = 0;

    // Set by the icon that uses the area; the area calls them on the
    // user-interface thread.
    std::function<void(Gesture gesture, TPoint at)> OnGesture;
    // The host that shows the added icon went away (panel ended or restarted).
    std::function<void()> OnHostLost;
    // A Pending icon found a place (true) or no host took it in time (false).
    // Called once per Pending add, never for one removed before its end.
    std::function<void(bool placed)> OnPlaced;
};

inline constexpr const char *kCannotCreateTrayIcon = "Cannot Create System Shell Notification Icon";
inline constexpr const char *kCannotRemoveTrayIcon = "Cannot Remove System Shell Notification Icon";
inline constexpr int kTrayHintLimit = 64; // tooltips of this length or more are not taken
// How long the host asked first has the icon to itself before the next one
// is asked as well; the first of them to take it keeps it.
inline constexpr int kTrayHostHeadStartMs = 2000;
// How long a host that exists (its bus name or tray selection has an owner)
// has to take the icon, or to say whether it is still there, before it
// counts as gone: a panel whose pages a freeing pass has pushed out needs
// seconds to answer, and a slow host is not a missing one.
inline constexpr int kTrayHostPatienceMs = 15000;

// Raised when the notification area refuses to add or remove the icon.
class OutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The notification-area icon of a window.
class TTrayIcon : public TObject {
public:
    TTrayIcon(TForm &window, std::unique_ptr<NotificationArea> area);
    ~TTrayIcon() override;

    // True from the moment the icon is asked for, also while its host has
    // not yet given it a place.
    [[nodiscard]] bool Visible() const { return visible_; }
    // Throws OutOfResources when the icon cannot be shown or removed. A host
    // that answers later settles a shown icon afterwards: a refusal then
    // shows the error box and the icon counts as not shown.
    void SetVisible(bool visible);
    void SetIcons(const TImageList *icons) { icons_ = icons; }
    [[nodiscard]] int IconIndex() const { return iconIndex_; }
    // The notification area gets the picture only when the index changes.
    void SetIconIndex(int index);
    [[nodiscard]] const std::string &Hint() const { return hint_; }
    // Taken only when it differs and is shorter than kTrayHintLimit characters.
    void SetHint(const std::string &hint);
    void SetPopupMenu(TPopupMenu *menu);
    // Hides the window and its task-bar entry; while the icon waits for its
    // place the window stays on screen, and goes once the icon is there.
    void Minimize();
    // Brings the window back where it was, to the front, then runs OnRestore.
    void Restore();

    TNotifyEvent OnRestore;

private:
    void HandleGesture(NotificationArea::Gesture gesture, TPoint at);
    // The icon's host went away: the icon counts as not shown, and a window
    // hidden in the notification area comes back as Restore brings it.
    void HandleHostLost();
    // The end of a pending add.
    void HandlePlaced(bool placed);

    TForm &window_;
    std::unique_ptr<NotificationArea> area_;
    const TImageList *icons_ = nullptr;
    TPopupMenu *popupMenu_ = nullptr;
    bool visible_ = false;
    bool waitingForPlace_ = false;
    bool minimizeWhenPlaced_ = false;
    int iconIndex_ = 0;
    std::string hint_;
};
