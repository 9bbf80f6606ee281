#include "Components.h"
#include "DesktopServices.h"
#include "Menus.h"
#include "QtPeers.h"
#include "StatusNotifierItem.h"
#include "XEmbedTray.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

// The icon on a StatusNotifierItem host where a watcher with a host runs
// (the panel draws the icon, its tooltip and the exported menu), else on an
// XEmbed tray through QSystemTrayIcon (the program draws them). The host is
// chosen each time the icon is added.
class SystemNotificationArea final : public QObject, public NotificationArea {
public:
    SystemNotificationArea() {
        connect(&trayWatch_, &XEmbedTrayWatch::Gone, this, [this] {
            if (xembed_ != nullptr && xembed_->isVisible()) {
                LoseHost();
            }
        });
    }

    Placement Add(const TImageList *images, int index, const std::string &toolTipText) override {
        const QIcon icon = QtIcon(images, index);
        const QString toolTip = QString::fromStdString(toolTipText);
        if (StatusNotifierHostRuns()) {
            auto item = std::make_unique<StatusNotifierItem>(icon, toolTip, menu_);
            if (item->Registered()) {
                item_ = std::move(item);
                connect(item_.get(), &StatusNotifierItem::HostGone, this, [this] { LoseHost(); });
                connect(item_.get(), &StatusNotifierItem::Activated, this,
                        [this](QPoint at) { Report(Gesture::Activate, at); });
                connect(item_.get(), &StatusNotifierItem::SecondaryActivated, this,
                        [this](QPoint at) { Report(Gesture::MiddleClick, at); });
                connect(item_.get(), &StatusNotifierItem::MenuRequested, this,
                        [this](QPoint at) { Report(Gesture::MenuRequest, at); });
                return Placement::Placed;
            }
        }
        if (!XEmbedTrayRuns()) {
            return Placement::Refused;
        }
        QSystemTrayIcon &tray = XEmbedIcon();
        tray.setIcon(icon);
        tray.setToolTip(toolTip);
        tray.show();
        // Qt reports the right button's press; the release is watched on the
        // icon's own window, which show() makes.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->inherits("QSystemTrayIconSys")) {
                window->installEventFilter(this);
            }
        }
        trayWatch_.Watch();
        return tray.isVisible() ? Placement::Placed : Placement::Refused;
    }

    bool Remove() override {
        item_.reset();
        trayWatch_.Stop();
        if (xembed_ != nullptr) {
            xembed_->hide();
            return !xembed_->isVisible();
        }
        return true;
    }

    void SetIcon(const TImageList *images, int index) override {
        const QIcon icon = QtIcon(images, index);
        if (item_ != nullptr) {
            item_->SetIcon(icon);
        } else if (xembed_ != nullptr) {
            xembed_->setIcon(icon);
        }
    }

    void SetToolTip(const std::string &toolTipText) override {
        const QString toolTip = QString::fromStdString(toolTipText);
        if (item_ != nullptr) {
            item_->SetToolTip(toolTip);
        } else if (xembed_ != nullptr) {
            xembed_->setToolTip(toolTip);
        }
    }

    void SetMenu(TPopupMenu *menu) override { menu_ = menu != nullptr ? QtMenu(*menu) : nullptr; }

    // Hosts that draw the icon themselves report one "activate" gesture.
    [[nodiscard]] bool ReportsActivateOnly() const override { return item_ != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton &&
                static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint())) {
                Report(Gesture::RightRelease, mouse->globalPosition().toPoint());
            }
        }
        return false;
    }

private:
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

    // Made on first use only: Qt decides between its own StatusNotifierItem
    // and XEmbed once, when the first QSystemTrayIcon is made, and this one
    // must be the XEmbed icon.
    QSystemTrayIcon &XEmbedIcon() {
        if (xembed_ == nullptr) {
            xembed_ = new QSystemTrayIcon(this);
            connect(xembed_, &QSystemTrayIcon::activated, this,
                    [this](QSystemTrayIcon::ActivationReason reason) {
                        const QPoint at = QCursor::pos();
                        switch (reason) {
                        case QSystemTrayIcon::DoubleClick:
                            Report(Gesture::LeftDoubleClick, at);
                            break;
                        case QSystemTrayIcon::Trigger:
                            Report(Gesture::LeftClick, at);
                            break;
                        case QSystemTrayIcon::Context:
                            break; // a press: the menu waits for the release (eventFilter)
                        case QSystemTrayIcon::MiddleClick:
                            Report(Gesture::MiddleClick, at);
                            break;
                        case QSystemTrayIcon::Unknown:
                            break;
                        }
                    });
        }
        return *xembed_;
    }

    XEmbedTrayWatch trayWatch_;
    std::unique_ptr<StatusNotifierItem> item_;
    QPointer<QSystemTrayIcon> xembed_;
    QMenu *menu_ = nullptr;
};

} // namespace

std::unique_ptr<NotificationArea> CreateSystemNotificationArea() {
    return std::make_unique<SystemNotificationArea>();
}
