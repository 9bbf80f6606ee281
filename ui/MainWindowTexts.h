/*
 * Holds the captions, hints, sizes and timer interval from which the main window is built, and the
 * prefix PassRun puts before the system's message when a pass cannot start. An ampersand marks the
 * letter after it as the access key. Prefix and suffix pairs are joined around a number at run
 * time, so the spaces at their inner ends matter.
 */
#pragma once

// Fixed texts and figures of the main window.
namespace MainWindowTexts {
inline constexpr const char *kCaption = "Brevora Lite v. 1.03 -- a Corvane (TM) Solution";
inline constexpr int kClientWidth = 398;
inline constexpr int kClientHeight = 164;
// OuterWidth adds it twice: 398 + 2 * 4 = 406 pixels, the width the status line is centred in.
inline constexpr int kDesignedFrameWidth = 4; // each side, at 96 dpi
inline constexpr int kRefreshIntervalMs = 1000;

// Button1Click compares the button's caption with this text to tell standby from a running pass,
// so it must differ from kStop.
inline constexpr const char *kGo = "&Go!";
inline constexpr const char *kStop = "&Stop";
inline constexpr const char *kGoHint = "Click to begin freeing RAM!";
inline constexpr const char *kStopHint = "Click to cancel freeing RAM.";
inline constexpr const char *kAttemptingPrefix = "Attempting to free ";
inline constexpr const char *kAttemptingSuffix = " MB...";
inline constexpr const char *kAutoFreeing = "AutoFreeing as much memory as possible...";
// The access key is R here but T in kManualPrefix, so it moves once TrackBar1Change rewrites the
// caption.
inline constexpr const char *kManualDesigned = "T&ry to free 1 MB of RAM?";
inline constexpr const char *kManualPrefix = "&Try to free ";
inline constexpr const char *kManualSuffix = " MB of RAM?";

inline constexpr const char *kGaugeHint = "Displays the percentage of free RAM";
inline constexpr const char *kTitle = "Brevora Lite";
inline constexpr const char *kSubtitle = "A Corvane Solution (TM)";
inline constexpr const char *kStatusDesigned = "0 MB free / 0 MB total";
inline constexpr const char *kStatusHint = "Describes amount of free RAM vs. total RAM";
inline constexpr const char *kGroupCaption = "Memory Mode";
inline constexpr const char *kAutoFreeCaption = "&AutoFree: Automatically frees as much RAM as possible";
inline constexpr const char *kAutoFreeHint =
    "Selecting AutoFree will automatically optimize the maximum amount of memory. (Recommended)";
inline constexpr const char *kManualHint = "Select this option to manually specify how much RAM to free.";
inline constexpr const char *kTrackBarHint = "Set how much RAM to free";

inline constexpr const char *kFileMenu = "&File";
inline constexpr const char *kExit = "E&xit";
inline constexpr const char *kInfo = "&Info...";
inline constexpr const char *kGotoTray = "Go to &Tray";
inline constexpr const char *kAboutUs = "A&bout Us";
inline constexpr const char *kContribution = "&Make a Contribution!";
inline constexpr const char *kRestore = "&Restore";

inline constexpr const char *kCannotStartPass = "Cannot start the freeing pass: ";
} // namespace MainWindowTexts
