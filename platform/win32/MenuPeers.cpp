// Menus: the form's menu bar and pop-up menus, with their "&" letters; each
// command item sends WM_COMMAND with its own identifier to the form.
#include "platform/win32/Win32Backend.h"

#include "platform/win32/Win32Peers.h"
#include "vcl/Menus.h"

namespace win32 {

namespace {

class MenuItemPeer final : public TMenuItemPeer {
public:
    MenuItemPeer(WidgetSet &widgets, HMENU menu, UINT command, HMENU submenu)
        : widgets_(widgets), menu_(menu), command_(command), submenu_(submenu) {}
    ~MenuItemPeer() override {
        if (command_ != 0) {
            widgets_.RemoveCommand(command_);
        }
    }
    MenuItemPeer(const MenuItemPeer &) = delete;
    MenuItemPeer &operator=(const MenuItemPeer &) = delete;

    void SetDefault(bool isDefault) override {
        if (isDefault) {
            SetMenuDefaultItem(menu_, command_, FALSE);
        } else if (GetMenuDefaultItem(menu_, FALSE, 0) == command_) {
            SetMenuDefaultItem(menu_, static_cast<UINT>(-1), FALSE);
        }
    }

    [[nodiscard]] HMENU Submenu() const { return submenu_; }
    [[nodiscard]] UINT Command() const { return command_; }

private:
    WidgetSet &widgets_;
    HMENU menu_;    // the menu the item is in
    UINT command_;  // 0 for an item that opens a submenu
    HMENU submenu_; // the menu it opens, if any
};

class MenuPeer final : public TMenuPeer {
public:
    MenuPeer(WidgetSet &widgets, Form &form, bool popup)
        : widgets_(widgets), form_(form), popup_(popup), menu_(popup ? CreatePopupMenu() : ::CreateMenu()) {}
    ~MenuPeer() override {
        if (!popup_ && shownAsBar_) {
            form_.SetMenuBar(nullptr);
        }
        DestroyMenu(menu_); // and every submenu in it
    }
    MenuPeer(const MenuPeer &) = delete;
    MenuPeer &operator=(const MenuPeer &) = delete;

    std::unique_ptr<TMenuItemPeer> AddItem(TMenuItem &item, TMenuItemPeer *under,
                                           bool opensSubmenu) override {
        HMENU menu = under != nullptr ? static_cast<MenuItemPeer *>(under)->Submenu() : menu_;
        std::unique_ptr<MenuItemPeer> peer;
        if (opensSubmenu) {
            HMENU submenu = CreatePopupMenu();
            AppendMenuA(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu),
                        item.Caption().c_str());
            peer = std::make_unique<MenuItemPeer>(widgets_, menu, 0, submenu);
        } else {
            const UINT command = widgets_.AddCommand([&item] { item.Click(); });
            AppendMenuA(menu, MF_STRING, command, item.Caption().c_str());
            peer = std::make_unique<MenuItemPeer>(widgets_, menu, command, nullptr);
        }
        if (!popup_) {
            shownAsBar_ = true;
            form_.SetMenuBar(menu_); // drawn again with the new item; the client area keeps its size
        }
        return peer;
    }

    void Popup(TPoint at) override {
        // The menu closes when the user clicks elsewhere only if its window is
        // in the foreground; the empty message lets it close at once after.
        SetForegroundWindow(form_.Handle());
        TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.X, at.Y, 0, form_.Handle(), nullptr);
        PostMessageA(form_.Handle(), WM_NULL, 0, 0);
    }

    [[nodiscard]] HMENU Handle() const { return menu_; }

private:
    WidgetSet &widgets_;
    Form &form_;
    bool popup_;
    HMENU menu_;
    bool shownAsBar_ = false;
};

} // namespace

std::unique_ptr<TMenuPeer> MakeMenu(WidgetSet &widgets, Form &form, bool popup) {
    return std::make_unique<MenuPeer>(widgets, form, popup);
}

} // namespace win32

HMENU Win32Menu(const TMenu &menu) {
    return static_cast<const win32::MenuPeer &>(menu.Peer()).Handle();
}

UINT Win32Command(const TMenuItem &item) {
    return static_cast<const win32::MenuItemPeer &>(item.Peer()).Command();
}
