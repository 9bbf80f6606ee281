#pragma once

// Menus: the main menu bar of a window and pop-up menus.

#include "vcl/Classes.h"
#include "vcl/WidgetSet.h"

#include <memory>
#include <string>
#include <vector>

class TForm;

class TMenuItem : public TObject {
public:
    TMenuItem(std::string name, std::string caption) : name_(std::move(name)), caption_(std::move(caption)) {}

    [[nodiscard]] const std::string &Name() const { return name_; }
    [[nodiscard]] const std::string &Caption() const { return caption_; }
    [[nodiscard]] bool Default() const { return default_; }
    void SetDefault(bool isDefault);

    TNotifyEvent OnClick;
    // Runs OnClick through the application's guarded path (back ends and tests).
    void Click();

    [[nodiscard]] TMenuItemPeer &Peer() const { return *peer_; }

private:
    friend class TMenu;
    std::string name_;
    std::string caption_;
    bool default_ = false;
    std::unique_ptr<TMenuItemPeer> peer_;
};

class TMenu : public TObject {
public:
    // Adds an item at the end, or at the end of the submenu of `under`;
    // `opensSubmenu` for an item that only opens a submenu.
    TMenuItem *Add(const std::string &name, const std::string &caption, TMenuItem *under = nullptr,
                   bool opensSubmenu = false);
    [[nodiscard]] const std::vector<std::unique_ptr<TMenuItem>> &Items() const { return items_; }

    [[nodiscard]] TMenuPeer &Peer() const { return *peer_; }

protected:
    TMenu(TForm &form, bool popup);

private:
    std::unique_ptr<TMenuPeer> peer_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TForm &form) : TMenu(form, false) {}
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TForm &form) : TMenu(form, true) {}

    // Shows the menu at a point of the desktop.
    void Popup(TPoint at);
};
