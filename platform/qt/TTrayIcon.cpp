/*
 * Ties a window to its icon in the notification area: gestures made on the icon bring the window
 * back or open the pop-up menu. Index and hint are kept here and passed on at once while the icon
 * is shown; otherwise the next Add takes them along. The menu goes to the area whether the icon is
 * shown or not. When the host goes away, the icon counts as not shown and a hidden window returns.
 */
#include "TTrayIcon.h"

#include "TApplication.h"
#include "TImageList.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

TTrayIcon::TTrayIcon(QWidget *window, std::unique_ptr<NotificationArea> area, QObject *parent)
    : QObject(parent), window_(window), area_(std::move(area)) {
    connect(area_.get(), &NotificationArea::GestureMade, this, &TTrayIcon::HandleGesture);
    connect(area_.get(), &NotificationArea::HostLost, this, &TTrayIcon::HandleHostLost);
}

TTrayIcon::~TTrayIcon() {
    // The result is ignored here, where SetVisible would throw: a destructor must not.
    if (visible_) {
        area_->Remove();
    }
}

QIcon TTrayIcon::CurrentIcon() const {
    return icons_ != nullptr ? icons_->GetIcon(iconIndex_) : QIcon();
}

void TTrayIcon::SetVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    // A refusal throws before visible_ changes, so a later call with the same value tries again
    // instead of returning early.
    if (visible) {
        if (!area_->Add(CurrentIcon(), hint_)) {
            throw OutOfResources(kCannotCreateTrayIcon);
        }
    } else if (!area_->Remove()) {
        throw OutOfResources(kCannotRemoveTrayIcon);
    }
    visible_ = visible;
}

void TTrayIcon::SetIconIndex(int index) {
    if (index == iconIndex_) {
        return;
    }
    iconIndex_ = index;
    if (visible_) {
        area_->SetIcon(CurrentIcon());
    }
}

void TTrayIcon::SetHint(const QString &hint) {
    // Too long a hint is dropped whole, not cut: 63 characters are taken, at 64 the old hint
    // stays.
    if (hint == hint_ || hint.size() >= kTrayHintLimit) {
        return;
    }
    hint_ = hint;
    if (visible_) {
        area_->SetToolTip(hint_);
    }
}

void TTrayIcon::SetPopupMenu(QMenu *menu) {
    popupMenu_ = menu;
    area_->SetMenu(menu);
}

void TTrayIcon::Minimize() {
    window_->hide();
}

void TTrayIcon::Restore() {
    TApplication::Restore(*window_);
    window_->raise();
    window_->activateWindow();
    emit OnRestore();
}

void TTrayIcon::HandleGesture(NotificationArea::Gesture gesture, QPoint position) {
    switch (gesture) {
    case NotificationArea::Gesture::LeftDoubleClick:
        Restore();
        break;
    case NotificationArea::Gesture::Activate:
        // Hosts that never report a double-click: activation is the only way back.
        if (area_->ReportsActivateOnly()) {
            Restore();
        }
        break;
    case NotificationArea::Gesture::RightRelease:
    case NotificationArea::Gesture::MenuRequest:
        if (popupMenu_ != nullptr) {
            if (QWidget *active = QApplication::activeWindow()) {
                active->raise();
                active->activateWindow();
            }
            popupMenu_->popup(position);
        }
        break;
    case NotificationArea::Gesture::LeftClick:
    case NotificationArea::Gesture::MiddleClick:
        break;
    }
}

void TTrayIcon::HandleHostLost() {
    if (!visible_) {
        return;
    }
    area_->Remove(); // lets go of the icon, whatever the host left of it
    // Cleared before Restore, so that whoever receives OnRestore already sees the icon as not
    // shown.
    visible_ = false;
    if (window_->isHidden()) {
        Restore();
    }
}
