#pragma once

// What the information windows share.

#include "ui/DesignedLooks.h"
#include "vcl/Classes.h"

// The title of the usage notes and about windows: Arial 16 pt, bold, navy.
inline constexpr TFontLook kArialTitleLook{
    .Family = kArialFamily, .Pixels = 21, .Bold = true, .Color = clNavy};

// Releases a closed information window: the global pointer that holds it is
// cleared at once, and the window is destroyed once the event that closed it
// is over.
template <typename Form> void ReleaseForm(Form *&global) {
    if (global != nullptr) {
        global->Release();
    }
    global = nullptr;
}
