#pragma once

#include "vcl/Classes.h"

#include <QFont>

// Maps the designed faces to installed ones of the same kind: a sans face of
// similar metrics for "MS Sans Serif" and "Arial", a calligraphic one for
// "Papyrus". Call once, after the application object exists.
void InstallFontSubstitutes();

// The installed face that stands for a designed family: the family itself
// when it is installed, else its first installed substitute, else the family.
[[nodiscard]] QString InstalledFace(const char *designedFamily);

// The face of a designed look, its character height in pixels at 96 dpi.
[[nodiscard]] QFont FontFor(const TFontLook &look);

// "MS Sans Serif", 8 pt: the font of every window.
[[nodiscard]] QFont WindowFont();
