#pragma once

#include "platform/qt/StatusNotifierTypes.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class DBusMenuExporter;
class QMenu;

// The icon as a StatusNotifierItem on the session bus: hosts (panels) draw
// it, its tooltip and its menu themselves, and report gestures back. The
// interface's properties and methods below are what its adaptor, generated
// from the interface's description, reads and calls.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconThemePath READ NoName)
    Q_PROPERTY(QDBusObjectPath Menu READ MenuPath)
    // Hosts send Activate on the primary gesture and show the menu themselves.
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QString IconName READ NoName)
    Q_PROPERTY(StatusNotifierPixmaps IconPixmap READ IconPixmap)
    Q_PROPERTY(QString OverlayIconName READ NoName)
    Q_PROPERTY(StatusNotifierPixmaps OverlayIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionIconName READ NoName)
    Q_PROPERTY(StatusNotifierPixmaps AttentionIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ NoName)
    Q_PROPERTY(StatusNotifierToolTip ToolTip READ ToolTipOnTheBus)

public:
    // Publishes the item on the bus; Register() hands it to the watcher.
    StatusNotifierItem(QIcon icon, QString toolTip, QMenu *menu);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem &) = delete;
    StatusNotifierItem &operator=(const StatusNotifierItem &) = delete;

    [[nodiscard]] bool Published() const { return published_; }
    // Takes the item off the bus (also done when it is deleted).
    void Withdraw();
    // Asks the watcher to take the item; RegistrationEnded comes once, at the
    // latest after timeoutMs (a watcher that has not answered by then counts
    // as absent). Nothing waits for the answer.
    void Register(int timeoutMs);

    // Each announces the change to the hosts once.
    void SetIcon(const QIcon &icon);
    void SetToolTip(const QString &toolTip);

    // A host on Wayland hands over a token before Activate, with which the
    // restored window may take the focus; it serves the next Activate only.
    void KeepActivationToken(const QString &token);
    [[nodiscard]] QString TakeActivationToken();

    [[nodiscard]] QString Category() const;
    [[nodiscard]] QString Id() const;
    [[nodiscard]] QString Title() const;
    [[nodiscard]] QString Status() const;
    [[nodiscard]] int WindowId() const { return 0; }
    [[nodiscard]] QString NoName() const { return {}; }
    [[nodiscard]] QDBusObjectPath MenuPath() const;
    [[nodiscard]] bool ItemIsMenu() const { return false; }
    [[nodiscard]] StatusNotifierPixmaps IconPixmap() const;
    [[nodiscard]] StatusNotifierPixmaps NoPixmaps() const { return {}; }
    [[nodiscard]] StatusNotifierToolTip ToolTipOnTheBus() const;

    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString &orientation);
    void ProvideXdgActivationToken(const QString &token);

signals:
    void Activated(QPoint at);
    void SecondaryActivated(QPoint at);
    void MenuRequested(QPoint at);
    // Relayed to the hosts by the item's D-Bus interface.
    void NewIcon();
    void NewToolTip();
    void RegistrationEnded(bool registered);
    // No host shows the item any more: the watcher left the bus, the last
    // host left the watcher (or it did not say within the bound), or the
    // watcher kept dropping the item for the hosts' full time.
    void HostGone();

private slots:
    void HostUnregistered();
    void ItemUnregistered(const QString &service);

private:
    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    QString serviceName_;
    QIcon icon_;
    QString toolTip_;
    QString activationToken_;
    std::unique_ptr<DBusMenuExporter> menu_;
    bool published_ = false;
    bool registered_ = false;
    bool withdrawn_ = false;
    // Since the watcher first dropped the item, and the wait before the next offer.
    QElapsedTimer firstDrop_;
    int offerAgainMs_ = 0;
    static constexpr int kFirstOfferAgainMs = 1000;
    // Tells the hosts the item's Id and Menu after 1, 3, 7 and 15 s.
    void AnnounceIdAndMenu();
    void AnnounceIdAndMenuAfter(int round, int afterMs);
    int announceRound_ = 0;
    static constexpr int kFirstAnnouncementMs = 1000;
};

// What a StatusNotifierWatcher said of its hosts. Silent: its name has an
// owner that did not answer in time, which is a slow watcher, not no watcher.
enum class HostAnswer { HostRuns, NoHost, Silent };

// Asks whether a StatusNotifierWatcher with at least one host runs on the
// session bus; `answer` runs once on the context's thread (NoHost at once
// where no watcher owns the name, Silent after timeoutMs), and never once the
// context is gone.
void AskWhetherStatusNotifierHostRuns(QObject *context, int timeoutMs,
                                      std::function<void(HostAnswer)> answer);

// An xdg-activation token as the program passes it on: printable ASCII that
// fits a Wayland request; anything else is no token and is dropped.
[[nodiscard]] bool IsActivationToken(const QString &token);
inline constexpr qsizetype kMaxActivationTokenLength = 1024;

// The time-out to give a D-Bus call that must not end before `ms`: Qt runs
// it on a coarse timer, which may fire up to 5 % early.
[[nodiscard]] constexpr int NoEarlierThan(int ms) {
    return ms + ms / 20 + 1;
}

inline constexpr const char *kStatusNotifierWatcherService = "org.kde.StatusNotifierWatcher";
