#include "platform/qt/DesktopServices.h"
#include "platform/qt/Logging.h"
#include "platform/qt/QtPeers.h"
#include "platform/qt/StatusNotifierItem.h"
#include "platform/qt/XEmbedTray.h"
#include "vcl/Components.h"
#include "vcl/Menus.h"

#include <QDeadlineTimer>
#include <QIcon>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Takes the icon off the desktop at once and deletes it once the event that
// may be running in it has returned: the icon is often removed from inside
// its own click or answer.
template <typename Icon> struct WithdrawThenDelete {
    void operator()(Icon *icon) const {
        QObject::disconnect(icon, nullptr, nullptr, nullptr);
        icon->Withdraw();
        icon->deleteLater();
    }
};

// The icon on a StatusNotifierItem host where a watcher with a host answers
// (the panel draws the icon, its tooltip and the exported menu), else on an
// XEmbed tray (the program draws them). The host is chosen each time the icon
// is added, and nothing waits on it. The watcher is asked first; when it has
// not answered within kTrayHostHeadStartMs the XEmbed tray is asked as well,
// and the first host to take the icon keeps it. A host that exists has
// kTrayHostPatienceMs from the add; the add fails once every host has said
// no or let that bound pass.
class SystemNotificationArea final : public QObject, public NotificationArea {
public:
    SystemNotificationArea() {
        // Watched only once the icon has its place.
        connect(&trayWatch_, &XEmbedTrayWatch::Gone, this, [this] {
            if (xembed_ != nullptr) {
                qCInfo(lcTray) << "the XEmbed tray manager went away";
                LoseHost();
            }
        });
    }

    Placement Add(const TImageList *images, int index, const std::string &toolTipText) override {
        Forget();
        icon_ = QtIcon(images, index);
        toolTip_ = QString::fromStdString(toolTipText);
        attempt_ = std::make_unique<QObject>();
        if (!QDBusConnection::sessionBus().isConnected()) {
            qCInfo(lcTray) << "no session bus";
            if (!StartDocking()) {
                qCInfo(lcTray) << "no XEmbed tray: the icon has no place";
                attempt_.reset();
                return Placement::Refused;
            }
            StartPatience();
            return Placement::Pending;
        }
        const QDeadlineTimer deadline(kTrayHostPatienceMs);
        watcherPending_ = true;
        AskWhetherStatusNotifierHostRuns(
            attempt_.get(), NoEarlierThan(kTrayHostPatienceMs), [this, deadline](HostAnswer answer) {
                switch (answer) {
                case HostAnswer::HostRuns:
                    RegisterItem(deadline);
                    return;
                case HostAnswer::NoHost:
                    qCInfo(lcTray) << "no StatusNotifierWatcher with a host";
                    break;
                case HostAnswer::Silent:
                    qCInfo(lcTray) << "the StatusNotifierWatcher did not answer in" << kTrayHostPatienceMs
                                   << "ms";
                    break;
                }
                StatusNotifierHostOut();
            });
        QTimer::singleShot(kTrayHostHeadStartMs, Qt::PreciseTimer, attempt_.get(), [this] {
            if (!xembedAsked_) {
                qCInfo(lcTray) << "no StatusNotifierItem host took the icon in" << kTrayHostHeadStartMs
                               << "ms: the XEmbed tray is asked too";
                AskXEmbedTray();
            }
        });
        StartPatience();
        return Placement::Pending;
    }

    bool Remove() override {
        Forget();
        return true;
    }

    void SetIcon(const TImageList *images, int index) override {
        icon_ = QtIcon(images, index);
        // Both hosts may still be asked.
        if (item_ != nullptr) {
            item_->SetIcon(icon_);
        }
        if (xembed_ != nullptr) {
            xembed_->SetIcon(icon_);
        }
    }

    void SetToolTip(const std::string &toolTipText) override {
        toolTip_ = QString::fromStdString(toolTipText);
        if (item_ != nullptr) {
            item_->SetToolTip(toolTip_);
        }
        if (xembed_ != nullptr) {
            xembed_->setToolTip(toolTip_);
        }
    }

    void SetMenu(TPopupMenu *menu) override { menu_ = menu != nullptr ? QtMenu(*menu) : nullptr; }

    // Hosts that draw the icon themselves report one "activate" gesture.
    [[nodiscard]] bool ReportsActivateOnly() const override { return item_ != nullptr; }

private:
    void RegisterItem(const QDeadlineTimer &deadline) {
        item_.reset(new StatusNotifierItem(icon_, toolTip_, menu_));
        connect(item_.get(), &StatusNotifierItem::RegistrationEnded, attempt_.get(), [this](bool registered) {
            if (registered) {
                qCInfo(lcTray) << "the icon is a StatusNotifierItem";
                connect(item_.get(), &StatusNotifierItem::HostGone, this, [this] {
                    qCInfo(lcTray) << "the StatusNotifierItem's host went away";
                    LoseHost();
                });
                xembed_.reset();
                Placed(true);
            } else {
                qCInfo(lcTray) << "the StatusNotifierWatcher did not take the item";
                StatusNotifierHostOut();
            }
        });
        connect(item_.get(), &StatusNotifierItem::Activated, this, ReportAs(Gesture::Activate));
        connect(item_.get(), &StatusNotifierItem::SecondaryActivated, this, ReportAs(Gesture::MiddleClick));
        connect(item_.get(), &StatusNotifierItem::MenuRequested, this, ReportAs(Gesture::MenuRequest));
        item_->Register(NoEarlierThan(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1))));
    }

    // The watcher said no, or let the bound pass: the XEmbed tray is the one
    // host left, if it runs.
    void StatusNotifierHostOut() {
        watcherPending_ = false;
        item_.reset();
        if (!xembedAsked_) {
            AskXEmbedTray();
        } else {
            PlacedNowhereIfNoHostLeft();
        }
    }

    void AskXEmbedTray() {
        if (!StartDocking()) {
            qCInfo(lcTray) << "no XEmbed tray";
        }
        PlacedNowhereIfNoHostLeft();
    }

    // Asks the XEmbed tray for a place; TookPlace ends the add. False, with
    // nothing pending, when no tray runs.
    bool StartDocking() {
        xembedAsked_ = true;
        xembed_.reset(new XEmbedIcon);
        xembed_->SetIcon(icon_);
        xembed_->setToolTip(toolTip_);
        connect(xembed_.get(), &XEmbedIcon::LeftPressed, this, ReportAs(Gesture::LeftClick));
        connect(xembed_.get(), &XEmbedIcon::LeftDoubleClicked, this, ReportAs(Gesture::LeftDoubleClick));
        connect(xembed_.get(), &XEmbedIcon::MiddlePressed, this, ReportAs(Gesture::MiddleClick));
        connect(xembed_.get(), &XEmbedIcon::RightReleased, this, ReportAs(Gesture::RightRelease));
        connect(xembed_.get(), &XEmbedIcon::LeftTray, this, [this] {
            qCInfo(lcTray) << "the XEmbed tray gave the icon back";
            LoseHost();
        });
        connect(xembed_.get(), &XEmbedIcon::TookPlace, attempt_.get(), [this] {
            qCInfo(lcTray) << "the icon is in the XEmbed tray";
            item_.reset();
            trayWatch_.Watch();
            Placed(true);
        });
        if (!xembed_->Dock()) {
            xembed_.reset();
            return false;
        }
        return true;
    }

    // Every host still asked has kTrayHostPatienceMs from the add.
    void StartPatience() {
        QTimer::singleShot(kTrayHostPatienceMs, Qt::PreciseTimer, attempt_.get(), [this] {
            qCInfo(lcTray) << "no tray host took the icon in" << kTrayHostPatienceMs << "ms";
            Placed(false);
        });
    }

    void PlacedNowhereIfNoHostLeft() {
        if (!watcherPending_ && xembed_ == nullptr) {
            qCInfo(lcTray) << "no tray host is left: the icon has no place";
            Placed(false);
        }
    }

    // The end of a pending add: reported once, and nothing of the attempt
    // answers after it. A host that did not take the icon is let go.
    void Placed(bool placed) {
        attempt_.reset();
        watcherPending_ = false;
        xembedAsked_ = false;
        if (!placed) {
            item_.reset();
            xembed_.reset();
        }
        if (OnPlaced) {
            OnPlaced(placed);
        }
    }

    // Lets go of the icon, wherever it is or is waiting to be.
    void Forget() {
        attempt_.reset();
        watcherPending_ = false;
        xembedAsked_ = false;
        trayWatch_.Stop();
        item_.reset();
        xembed_.reset();
    }

    [[nodiscard]] std::function<void(QPoint)> ReportAs(Gesture gesture) {
        return [this, gesture](QPoint at) {
            Report(gesture, at);
        };
    }
    void Report(Gesture gesture, QPoint at) {
        if (OnGesture) {
            OnGesture(gesture, TPoint{at.x(), at.y()});
        }
    }

    void LoseHost() {
        if (OnHostLost) {
            OnHostLost();
        }
    }

    XEmbedTrayWatch trayWatch_;
    // What the pending add waits on; gone once it has ended or been given up.
    std::unique_ptr<QObject> attempt_;
    // The pending add's hosts: the watcher not yet out, the XEmbed tray asked
    // (and waited for while xembed_ is there).
    bool watcherPending_ = false;
    bool xembedAsked_ = false;
    std::unique_ptr<StatusNotifierItem, WithdrawThenDelete<StatusNotifierItem>> item_;
    std::unique_ptr<XEmbedIcon, WithdrawThenDelete<XEmbedIcon>> xembed_;
    QIcon icon_;
    QString toolTip_;
    QMenu *menu_ = nullptr;
};

} // namespace

std::unique_ptr<NotificationArea> CreateSystemNotificationArea() {
    return std::make_unique<SystemNotificationArea>();
}
