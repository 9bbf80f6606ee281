#pragma once

// Texts the whole program shares, whatever its back end.
inline constexpr const char *kApplicationTitle = "Brevora Lite: Corvane Solutions (TM)";
inline constexpr const char *kDesktopFileName = "example.corvane.BrevoraLite";
