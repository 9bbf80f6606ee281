#pragma once

// The three information windows, made and found as the main window's menu
// commands make and find them, for the window tests of every back end.

#include "tests/support/DesignedRows.h"
#include "ui/info/Unit2.h"
#include "ui/info/Unit3.h"
#include "ui/info/Unit4.h"
#include "vcl/Services.h"

#include <vector>

enum class InfoWindow { Notes, About, Contribution };

// Creates a window and stores it in its global.
inline TForm *CreateInfoWindow(InfoWindow window, TForm *owner, TServices &services) {
    switch (window) {
    case InfoWindow::Notes:
        return Form2 = new TForm2(owner);
    case InfoWindow::About:
        return Form3 = new TForm3(owner, services);
    case InfoWindow::Contribution:
        return Form4 = new TForm4(owner, services);
    }
    return nullptr;
}

// The window in the global: null once it has closed.
inline TForm *GlobalInfoWindow(InfoWindow window) {
    switch (window) {
    case InfoWindow::Notes:
        return Form2;
    case InfoWindow::About:
        return Form3;
    case InfoWindow::Contribution:
        return Form4;
    }
    return nullptr;
}

// The table of whichever information window `form` is.
inline std::vector<DesignedRow> DesignedRowsOf(const TForm &form) {
    if (const auto *notes = dynamic_cast<const TForm2 *>(&form)) {
        return DesignedRows(*notes);
    }
    if (const auto *about = dynamic_cast<const TForm3 *>(&form)) {
        return DesignedRows(*about);
    }
    return DesignedRows(dynamic_cast<const TForm4 &>(form));
}
