#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

class DBusMenuExporter;
class QMenu;

// The icon as a StatusNotifierItem on the session bus: hosts (panels) draw
// it, its tooltip and its menu themselves, and report gestures back.
class StatusNotifierItem : public QObject {
    Q_OBJECT
public:
    // Publishes the item and registers it with the watcher; Registered()
    // tells whether the watcher took it.
    StatusNotifierItem(QIcon icon, QString toolTip, QMenu *menu);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem &) = delete;
    StatusNotifierItem &operator=(const StatusNotifierItem &) = delete;

    [[nodiscard]] bool Registered() const { return registered_; }
    [[nodiscard]] QString ServiceName() const { return serviceName_; }

    // Each announces the change to the hosts once.
    void SetIcon(const QIcon &icon);
    void SetToolTip(const QString &toolTip);

    // A host on Wayland hands over a token before Activate, with which the
    // restored window may take the focus; it serves the next Activate only.
    void KeepActivationToken(const QString &token);
    [[nodiscard]] QString TakeActivationToken();

    [[nodiscard]] const QIcon &Icon() const { return icon_; }
    [[nodiscard]] const QString &ToolTip() const { return toolTip_; }
    [[nodiscard]] bool HasMenu() const { return menu_ != nullptr; }

signals:
    void Activated(QPoint at);
    void SecondaryActivated(QPoint at);
    void MenuRequested(QPoint at);
    // Relayed to the hosts by the item's D-Bus interface.
    void NewIcon();
    void NewToolTip();
    // No host shows the item any more: the watcher left the bus, or the last
    // host left the watcher.
    void HostGone();

private slots:
    void HostUnregistered();

private:
    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    QString serviceName_;
    QIcon icon_;
    QString toolTip_;
    QString activationToken_;
    std::unique_ptr<DBusMenuExporter> menu_;
    bool registered_ = false;
};

// True when a StatusNotifierWatcher with at least one host runs on the
// session bus.
[[nodiscard]] bool StatusNotifierHostRuns();

// An xdg-activation token as the program passes it on: printable ASCII that
// fits a Wayland request; anything else is no token and is dropped.
[[nodiscard]] bool IsActivationToken(const QString &token);
inline constexpr qsizetype kMaxActivationTokenLength = 1024;

inline constexpr const char *kStatusNotifierWatcherService = "org.kde.StatusNotifierWatcher";
