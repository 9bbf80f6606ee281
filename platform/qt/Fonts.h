#pragma once

#include <QFont>

// Maps the designed faces to installed ones of the same kind: a sans face of
// similar metrics for "MS Sans Serif" and "Arial", a calligraphic one for
// "Papyrus". Call once, after the application object exists.
void InstallFontSubstitutes();

struct FontStyle {
    bool bold = false;
    bool italic = false;
};

// A face by its designed family and character height in pixels (96 dpi).
[[nodiscard]] QFont DesignedFont(const char *family, int pixelHeight, FontStyle style = {});

// "MS Sans Serif", 8 pt: the font of every window.
[[nodiscard]] QFont WindowFont(FontStyle style = {});
