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
// is added, and nothing waits on it: each host has kTrayHostAnswerMs to take
// the icon before the next one is tried, and with none left the add fails.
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
        if (QDBusConnection::sessionBus().isConnected()) {
            const QDeadlineTimer deadline(kTrayHostAnswerMs);
            AskWhetherStatusNotifierHostRuns(
                attempt_.get(), kTrayHostAnswerMs, [this, deadline](bool hostRuns) {
                    if (hostRuns) {
                        RegisterItem(deadline);
                    } else {
                        qCInfo(lcTray) << "no StatusNotifierWatcher with a host answered";
                        DockInXEmbedTray();
                    }
                });
            return Placement::Pending;
        }
        qCInfo(lcTray) << "no session bus";
        return StartDocking() ? Placement::Pending : Placement::Refused;
    }

    bool Remove() override {
        Forget();
        return true;
    }

    void SetIcon(const TImageList *images, int index) override {
        icon_ = QtIcon(images, index);
        if (item_ != nullptr) {
            item_->SetIcon(icon_);
        } else if (xembed_ != nullptr) {
            xembed_->SetIcon(icon_);
        }
    }

    void SetToolTip(const std::string &toolTipText) override {
        toolTip_ = QString::fromStdString(toolTipText);
        if (item_ != nullptr) {
            item_->SetToolTip(toolTip_);
        } else if (xembed_ != nullptr) {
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
                Placed(true);
            } else {
                qCInfo(lcTray) << "the StatusNotifierWatcher did not take the item";
                item_.reset();
                DockInXEmbedTray();
            }
        });
        connect(item_.get(), &StatusNotifierItem::Activated, this, ReportAs(Gesture::Activate));
        connect(item_.get(), &StatusNotifierItem::SecondaryActivated, this, ReportAs(Gesture::MiddleClick));
        connect(item_.get(), &StatusNotifierItem::MenuRequested, this, ReportAs(Gesture::MenuRequest));
        item_->Register(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)));
    }

    void DockInXEmbedTray() {
        if (!StartDocking()) {
            qCInfo(lcTray) << "no XEmbed tray: the icon has no place";
            Placed(false);
        }
    }

    // Asks the XEmbed tray for a place; Placed() follows, at the latest after
    // kTrayHostAnswerMs. False, with nothing pending, when no tray runs.
    bool StartDocking() {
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
            trayWatch_.Watch();
            Placed(true);
        });
        if (!xembed_->Dock()) {
            xembed_.reset();
            return false;
        }
        QTimer::singleShot(kTrayHostAnswerMs, attempt_.get(), [this] {
            qCInfo(lcTray) << "the XEmbed tray did not take the icon in" << kTrayHostAnswerMs << "ms";
            xembed_.reset();
            Placed(false);
        });
        return true;
    }

    // The end of a pending add: reported once, and nothing of the attempt
    // answers after it.
    void Placed(bool placed) {
        attempt_.reset();
        if (OnPlaced) {
            OnPlaced(placed);
        }
    }

    // Lets go of the icon, wherever it is or is waiting to be.
    void Forget() {
        attempt_.reset();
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
