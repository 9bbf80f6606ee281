#pragma once

// Texts and figures the whole program shares.
inline constexpr const char *kApplicationTitle = "Brevora Lite: Corvane Solutions (TM)";
inline constexpr const char *kDesktopFileName = "example.corvane.BrevoraLite";

// Faces as the windows were designed; Fonts.cpp maps them to installed faces.
inline constexpr const char *kWindowFontFamily = "MS Sans Serif";
inline constexpr const char *kArialFamily = "Arial";
inline constexpr const char *kPapyrusFamily = "Papyrus";
inline constexpr int kWindowFontPixels = 11; // 8 pt at 96 dpi
