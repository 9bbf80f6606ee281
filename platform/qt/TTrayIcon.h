#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>
#include <stdexcept>

class QMenu;
class QWidget;
class TImageList;

// The desktop's notification area, as the tray icon needs it; tests stand in
// a fake for it.
class NotificationArea : public QObject {
    Q_OBJECT
public:
    // MenuRequest: a host asks for the pop-up menu at a point (StatusNotifierItem).
    enum class Gesture { LeftDoubleClick, Activate, LeftClick, MiddleClick, RightRelease, MenuRequest };

    using QObject::QObject;

    // Adds the icon; false when there is no notification area or it refused
    // the icon.
    virtual bool Add(const QIcon &icon, const QString &toolTip) = 0;
    // Removes the icon; false when it could not be removed.
    virtual bool Remove() = 0;
    virtual void SetIcon(const QIcon &icon) = 0;
    virtual void SetToolTip(const QString &toolTip) = 0;
    // The icon's menu, for hosts that draw it themselves (StatusNotifierItem);
    // the icon's next Add publishes it.
    virtual void SetMenu(QMenu *menu) = 0;
    // True where the host reports a single "activate" gesture and never a
    // double-click (StatusNotifierItem hosts).
    [[nodiscard]] virtual bool ReportsActivateOnly() const = 0;

signals:
    void GestureMade(NotificationArea::Gesture gesture, QPoint position);
    // The host that shows the added icon went away (panel ended or restarted).
    void HostLost();
};

// QSystemTrayIcon: StatusNotifierItem where a watcher runs, XEmbed otherwise.
[[nodiscard]] std::unique_ptr<NotificationArea> CreateSystemNotificationArea();

inline constexpr const char *kCannotCreateTrayIcon = "Cannot Create System Shell Notification Icon";
inline constexpr const char *kCannotRemoveTrayIcon = "Cannot Remove System Shell Notification Icon";
inline constexpr int kTrayHintLimit = 64; // tooltips of this length or more are not taken

// Raised when the notification area refuses to add or remove the icon.
class OutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The notification-area icon of the main window.
class TTrayIcon : public QObject {
    Q_OBJECT
public:
    TTrayIcon(QWidget *window, std::unique_ptr<NotificationArea> area, QObject *parent);
    ~TTrayIcon() override;

    [[nodiscard]] bool Visible() const { return visible_; }
    // Throws OutOfResources when the icon cannot be shown or removed.
    void SetVisible(bool visible);

    void SetIcons(const TImageList *icons) { icons_ = icons; }
    [[nodiscard]] int IconIndex() const { return iconIndex_; }
    // The notification area gets the picture only when the index changes.
    void SetIconIndex(int index);

    [[nodiscard]] QString Hint() const { return hint_; }
    // Taken only when it differs and is shorter than 64 characters.
    void SetHint(const QString &hint);

    void SetPopupMenu(QMenu *menu);

    // Hides the window and its taskbar entry.
    void Minimize();
    // Brings the window back where it was, to the front, then emits OnRestore.
    void Restore();

signals:
    void OnRestore();

private:
    void HandleGesture(NotificationArea::Gesture gesture, QPoint position);
    // The icon's host went away: the icon counts as not shown, and a window
    // hidden in the notification area comes back as Restore brings it.
    void HandleHostLost();
    [[nodiscard]] QIcon CurrentIcon() const;

    QWidget *window_;
    std::unique_ptr<NotificationArea> area_;
    const TImageList *icons_ = nullptr;
    QMenu *popupMenu_ = nullptr;
    bool visible_ = false;
    int iconIndex_ = 0;
    QString hint_;
};
