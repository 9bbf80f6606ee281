#include "TTrayIcon.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSystemTrayIcon>

namespace {

constexpr const char *kStatusNotifierWatcher = "org.kde.StatusNotifierWatcher";

// Qt speaks StatusNotifierItem when a watcher is registered on the session
// bus, XEmbed otherwise; only the former reduces every click to "activate".
bool StatusNotifierWatcherRuns() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() != nullptr &&
           bus.interface()->isServiceRegistered(QString::fromLatin1(kStatusNotifierWatcher)).value();
}

class SystemNotificationArea final : public NotificationArea {
public:
    SystemNotificationArea() {
        connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            const QPoint at = QCursor::pos();
            switch (reason) {
            case QSystemTrayIcon::DoubleClick:
                emit GestureMade(Gesture::LeftDoubleClick, at);
                break;
            case QSystemTrayIcon::Trigger:
                emit GestureMade(activateOnly_ ? Gesture::Activate : Gesture::LeftClick, at);
                break;
            case QSystemTrayIcon::Context:
                emit GestureMade(Gesture::RightRelease, at);
                break;
            case QSystemTrayIcon::MiddleClick:
                emit GestureMade(Gesture::MiddleClick, at);
                break;
            case QSystemTrayIcon::Unknown:
                break;
            }
        });
    }

    [[nodiscard]] bool IsAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    bool Add(const QIcon &icon, const QString &toolTip) override {
        activateOnly_ = StatusNotifierWatcherRuns();
        icon_.setIcon(icon);
        icon_.setToolTip(toolTip);
        icon_.show();
        return icon_.isVisible();
    }

    bool Remove() override {
        icon_.hide();
        return !icon_.isVisible();
    }

    void SetIcon(const QIcon &icon) override { icon_.setIcon(icon); }
    void SetToolTip(const QString &toolTip) override { icon_.setToolTip(toolTip); }
    [[nodiscard]] bool ReportsActivateOnly() const override { return activateOnly_; }

private:
    QSystemTrayIcon icon_;
    bool activateOnly_ = false;
};

} // namespace

std::unique_ptr<NotificationArea> CreateSystemNotificationArea() {
    return std::make_unique<SystemNotificationArea>();
}
