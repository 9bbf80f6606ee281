#pragma once

// A window's controls as data: one row per control (name, kind, position,
// size, text, look), read by one builder. The kind is the type of the form's
// member the row fills.

#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

#include <span>
#include <type_traits>
#include <variant>

template <typename Form>
using ControlMember = std::variant<TLabel * Form::*, TStaticText * Form::*, TGroupBox * Form::*,
                                   TBevel * Form::*, TButton * Form::*, TRadioButton * Form::*,
                                   TTrackBar * Form::*, TImage * Form::*, TCGauge * Form::*>;

template <typename Form> struct ControlRow {
    ControlMember<Form> control;
    const char *name;
    TRect box; // an auto-sized text takes only its position
    const char *text = "";
    TFontLook look = {}; // the window's font unless it says otherwise
    const char *hint = nullptr;
    TGroupBox *Form::*parent = nullptr; // null: the form itself
    bool autoSize = false;              // texts only
    TCursor cursor = TCursor::Default;
};

namespace form_table_detail {

template <typename Control> Control *Make(TForm &form, TControl *parent, const char *name, bool autoSize) {
    if constexpr (std::is_same_v<Control, TLabel> || std::is_same_v<Control, TStaticText>) {
        return form.Own<Control>(form, parent, name, autoSize);
    } else {
        return form.Own<Control>(form, parent, name);
    }
}

} // namespace form_table_detail

// Makes the controls in the order of the rows (which is their stacking and
// Tab order: where two overlap, the later one lies above) and fills the members.
template <typename Form>
void BuildControls(Form &form, std::span<const ControlRow<std::type_identity_t<Form>>> rows) {
    for (const ControlRow<Form> &row : rows) {
        TControl *parent = row.parent != nullptr ? form.*row.parent : nullptr;
        std::visit(
            [&](auto member) {
                using Control = std::remove_pointer_t<std::remove_reference_t<decltype(form.*member)>>;
                auto *control = form_table_detail::Make<Control>(form, parent, row.name, row.autoSize);
                control->SetFont(row.look);
                control->SetBounds(row.box);
                if (row.text != nullptr && *row.text != '\0') {
                    control->SetCaption(row.text);
                }
                if (row.hint != nullptr) {
                    control->SetHint(row.hint);
                }
                if (row.cursor != TCursor::Default) {
                    control->SetCursor(row.cursor);
                }
                form.*member = control;
            },
            row.control);
    }
}

// A menu as data: one row per item, in display order.
template <typename Form> struct MenuRow {
    TMenuItem *Form::*item;
    const char *name;
    const char *caption;
    TMenuItem *Form::*under = nullptr; // null: the menu itself
    bool opensSubmenu = false;
};

// Adds the items of the rows to `menu` and fills the members.
template <typename Form>
void BuildMenu(Form &form, TMenu &menu, std::span<const MenuRow<std::type_identity_t<Form>>> rows) {
    for (const MenuRow<Form> &row : rows) {
        TMenuItem *under = row.under != nullptr ? form.*row.under : nullptr;
        form.*row.item = menu.Add(row.name, row.caption, under, row.opensSubmenu);
    }
}
