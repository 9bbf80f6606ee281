/*
 * Implements the timer, the picture list and the tray icon on top of back-end objects. The timer
 * and the list get theirs from the global Application, which must therefore exist first; the tray
 * icon is handed its notification area. What the back end reports comes back through RunHandler.
 * The tray icon's three flags work together so that its window is not left hidden without an icon
 * to bring it back.
 */
#include "vcl/Components.h"

#include "vcl/Forms.h"
#include "vcl/Menus.h"

#include <utility>

TTimer::TTimer() : peer_(Application->Widgets().CreateTimer([this] { Tick(); })) {}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int intervalMs) {
    interval_ = intervalMs;
    // A stopped timer only remembers the interval, and SetEnabled passes it on later; a running
    // one is started again with the new value.
    if (enabled_) {
        peer_->Start(interval_);
    }
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) {
        peer_->Start(interval_);
    } else {
        peer_->Stop();
    }
}

void TTimer::Tick() {
    if (OnTimer) {
        TCustomApplication::RunHandler([this] { OnTimer(this); });
    }
}

TImageList::TImageList() : peer_(Application->Widgets().CreateImageList()) {}

TImageList::~TImageList() = default;

// Only the pointer is kept in pictures_, so the picture must outlive the list. Both lists grow
// together, which keeps an index meaning the same picture in each.
void TImageList::Add(const char *picture, const char *largeDrawing) {
    pictures_.push_back(picture);
    peer_->Add(picture, largeDrawing);
}

const char *TImageList::Picture(int index) const {
    return index >= 0 && index < Count() ? pictures_[static_cast<std::size_t>(index)] : nullptr;
}

TTrayIcon::TTrayIcon(TForm &window, std::unique_ptr<NotificationArea> area)
    : window_(window), area_(std::move(area)) {
    // HandlePlaced can throw OutOfResources long after SetVisible has returned, so these calls
    // need RunHandler around them to get the error reported.
    area_->OnGesture = [this](NotificationArea::Gesture gesture, TPoint at) {
        TCustomApplication::RunHandler([this, gesture, at] { HandleGesture(gesture, at); });
    };
    area_->OnHostLost = [this] {
        TCustomApplication::RunHandler([this] { HandleHostLost(); });
    };
    area_->OnPlaced = [this](bool placed) {
        TCustomApplication::RunHandler([this, placed] { HandlePlaced(placed); });
    };
}

TTrayIcon::~TTrayIcon() {
    // Also true for a pending icon, which is given up this way. The result is ignored because a
    // destructor must not throw.
    if (visible_) {
        area_->Remove();
    }
}

void TTrayIcon::SetVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    if (visible) {
        const NotificationArea::Placement placement = area_->Add(icons_, iconIndex_, hint_);
        // Throws before visible_ changes, so the icon still counts as hidden and a later call
        // tries again.
        if (placement == NotificationArea::Placement::Refused) {
            throw OutOfResources(kCannotCreateTrayIcon);
        }
        waitingForPlace_ = placement == NotificationArea::Placement::Pending;
    } else {
        waitingForPlace_ = false;
        minimizeWhenPlaced_ = false;
        // On failure visible_ stays true, but a pending wish to minimize is already dropped.
        if (!area_->Remove()) {
            throw OutOfResources(kCannotRemoveTrayIcon);
        }
    }
    visible_ = visible;
}

void TTrayIcon::HandlePlaced(bool placed) {
    // A report that comes after the icon was removed or its host was lost no longer matters.
    if (!waitingForPlace_) {
        return;
    }
    waitingForPlace_ = false;
    // Uses up the wish in either case; after a refusal the window simply stays on screen.
    const bool minimize = std::exchange(minimizeWhenPlaced_, false);
    if (!placed) {
        visible_ = false;
        throw OutOfResources(kCannotCreateTrayIcon);
    }
    if (minimize) {
        window_.Hide();
    }
}

void TTrayIcon::SetIconIndex(int index) {
    if (index == iconIndex_) {
        return;
    }
    iconIndex_ = index;
    if (visible_) {
        area_->SetIcon(icons_, iconIndex_);
    }
}

void TTrayIcon::SetHint(const std::string &hint) {
    // A hint that is too long is dropped, not shortened, and the old one stays: 63 bytes are
    // taken, 64 are not.
    if (hint == hint_ || hint.size() >= static_cast<std::size_t>(kTrayHintLimit)) {
        return;
    }
    hint_ = hint;
    if (visible_) {
        area_->SetToolTip(hint_);
    }
}

void TTrayIcon::SetPopupMenu(TPopupMenu *menu) {
    popupMenu_ = menu;
    area_->SetMenu(menu);
}

void TTrayIcon::Minimize() {
    if (waitingForPlace_) {
        minimizeWhenPlaced_ = true; // never a hidden window without an icon
        return;
    }
    window_.Hide();
}

void TTrayIcon::Restore() {
    window_.Restore();
    if (OnRestore) {
        OnRestore(this);
    }
}

void TTrayIcon::HandleGesture(NotificationArea::Gesture gesture, TPoint at) {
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
            popupMenu_->Popup(at);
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
    // The flags are reset before Restore, because OnRestore may ask for the icon again and
    // SetVisible(true) would return at once if visible_ were still set.
    visible_ = false;
    waitingForPlace_ = false;
    minimizeWhenPlaced_ = false;
    if (!window_.Visible()) {
        Restore();
    }
}
