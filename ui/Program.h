#pragma once

#include "ui/Unit1.h"

// Exit status when the main window cannot be built.
inline constexpr int kStartupFailureStatus = 1;
// Exit status when there is no display to show the window on.
inline constexpr int kNoDisplayStatus = 2;

// Tells the application object the program's title, desktop id and icon,
// and asks for the designed look (AskDesignedLook).
void IntroduceProgram(TApplication &app);

// Introduces the program, builds the main window over the application's
// services and runs the event loop; the exit status.
[[nodiscard]] int RunProgram(TApplication &app);
