#pragma once

// What the program tells the desktop about itself, through the application
// object: the name its message boxes and tray icon show, and the id of its
// desktop entry (packaging/<id>.desktop), which the desktop matches its
// windows to.
inline constexpr const char *kApplicationTitle = "Brevora Lite: Corvane Solutions (TM)";
inline constexpr const char *kDesktopFileName = "example.corvane.BrevoraLite";
