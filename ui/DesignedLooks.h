#pragma once

// The faces the windows were designed in, and what may stand in for them:
// the program asks for them through the application object (AskDesignedLook).

#include "vcl/Classes.h"

class TApplication;

inline constexpr const char *kWindowFontFamily = "MS Sans Serif";
inline constexpr const char *kArialFamily = "Arial";
inline constexpr const char *kPapyrusFamily = "Papyrus";
inline constexpr int kWindowFontPixels = 11; // 8 pt at 96 dpi

// The font of every window.
inline constexpr TFontLook kWindowLook{.Family = kWindowFontFamily, .Pixels = kWindowFontPixels};
inline constexpr TFontLook kWindowBoldLook{.Bold = true}; // in the window's font

// Installed faces of the same kind: sans faces of similar metrics for the
// window face and Arial, calligraphic ones for Papyrus.
inline constexpr const char *kSansStandIns[] = {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"};
inline constexpr const char *kCalligraphicStandIns[] = {"Z003", "URW Chancery L", "TeX Gyre Chorus"};
// The designed window face is narrower than the sans faces that stand in for
// it; fixed boxes were laid out for its widths.
inline constexpr int kWindowFaceStandInWidth = 90; // percent

inline constexpr TFaceSubstitute kFaceSubstitutes[] = {
    {.Face = kWindowFontFamily, .StandIns = kSansStandIns, .WidthPercent = kWindowFaceStandInWidth},
    {.Face = kArialFamily, .StandIns = kSansStandIns},
    {.Face = kPapyrusFamily, .StandIns = kCalligraphicStandIns},
};

// Asks for the faces above and the designed light look, before the first window.
void AskDesignedLook(TApplication &app);
