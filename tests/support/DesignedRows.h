#pragma once

// A window's table read back with the controls it made, so that tests check
// the live window against the window's own design instead of a copy of it.

#include "vcl/FormTable.h"
#include "vcl/Forms.h"

#include <variant>
#include <vector>

struct DesignedRow {
    const TControl *control;
    const char *name;
    TRect box; // an auto-sized text: only its position
    bool autoSize;
    TFontLook look;
    const char *text;
    const char *hint; // null: none
    TCursor cursor;
    const TControl *parent; // null: the window itself
};

template <typename Form> std::vector<DesignedRow> DesignedRows(const Form &form) {
    std::vector<DesignedRow> rows;
    for (const ControlRow<Form> &row : Form::ControlTable()) {
        std::visit(
            [&](auto member) {
                rows.push_back({.control = form.*member,
                                .name = row.name,
                                .box = row.box,
                                .autoSize = row.autoSize,
                                .look = InWindowFont(row.look, form.Font()), // as the window draws it
                                .text = row.text,
                                .hint = row.hint,
                                .cursor = row.cursor,
                                .parent = row.parent != nullptr ? form.*row.parent : nullptr});
            },
            row.control);
    }
    return rows;
}
