#pragma once

// What the program tells the desktop about itself, through the application
// object: the name its message boxes and tray icon show, and the id of its
// desktop entry (packaging/<id>.desktop), which the desktop matches its
// windows to.
inline constexpr const char *kApplicationTitle = "Brevora Lite: Corvane Solutions (TM)";
inline constexpr const char *kDesktopFileName = "example.corvane.BrevoraLite";

// The command line's answers (--help, --version); the version comes from the build.
inline constexpr const char *kProgramName = "brevora-lite";
inline constexpr const char *kProgramDescription =
    "Shows how much physical memory is free and frees memory on request.\n"
    "Without options it opens its window. The toolkit's own options, such as\n"
    "-platform xcb or -display :1, are accepted as well.";
inline constexpr const char *kHelpOptionText = "Displays this help and exits.";
inline constexpr const char *kVersionOptionText = "Displays version information and exits.";
