/*
 * Builds menus on the widget set's peers. Items lie in one flat list, in the order added; their
 * nesting is handed to the peers alone.
 */
#include "vcl/Menus.h"

#include "vcl/CustomApplication.h"
#include "vcl/WidgetSet.h"

void TMenuItem::SetDefault(bool isDefault) {
    default_ = isDefault;
    peer_->SetDefault(isDefault);
}

void TMenuItem::Click() {
    if (OnClick) {
        TCustomApplication::RunHandler([this] { OnClick(this); });
    }
}

TMenu::TMenu(TForm &form, bool popup) : peer_(Application->Widgets().CreateMenu(form, popup)) {}

TMenuItem *TMenu::Add(const std::string &name, const std::string &caption, TMenuItem *under,
                      bool opensSubmenu) {
    auto item = std::make_unique<TMenuItem>(name, caption);
    // The peer is given a reference to the item, which stays valid as items_ grows because the
    // list holds pointers.
    item->peer_ = peer_->AddItem(*item, under != nullptr ? under->peer_.get() : nullptr, opensSubmenu);
    items_.push_back(std::move(item));
    return items_.back().get();
}

void TPopupMenu::Popup(TPoint at) {
    Peer().Popup(at);
}
