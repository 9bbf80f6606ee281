#pragma once

// What the user does to the windows and what the back end shows, delivered
// the way each back end delivers it: real mouse and key events through Qt on
// one side, the controls' own messages through Win32 on the other. The
// conformance suite is written once against these and the class library.

#include "vcl/Classes.h"
#include "vcl/Forms.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class TControl;
class TImage;
class TMenuItem;
class TTrackBar;

enum class TKey { Enter, KeypadEnter, Tab, ShiftTab, Left, Right, PageUp, PageDown, Space, Escape };

// A left click in the middle of the control.
void ClickControl(const TControl &control);
// A key pressed while the focus is where it is in the form.
void PressKey(const TForm &form, TKey key);
// An access letter: with Alt when `alt`.
void PressLetter(const TForm &form, char letter, bool alt);
// The user chooses a command item of a menu.
void ChooseMenuItem(const TForm &form, const TMenuItem &item);
// The user drags the slider's thumb to `position` and lets go.
void SlideTo(const TTrackBar &slider, int position);
// What a screen reader, a switch device or voice control does, through the
// platform's accessibility interface: the control's default action (a
// button's press, a radio button's toggle), a menu item's action, and the
// slider's value set. Each returns false where the platform's accessibility
// layer does not offer that way at all (see the back end's file).
[[nodiscard]] bool ActivateAccessibly(const TControl &control);
[[nodiscard]] bool ChooseMenuItemAccessibly(const TForm &form, const TMenuItem &item);
[[nodiscard]] bool SetValueAccessibly(const TTrackBar &slider, int value);
// Whether the platform offers every one of those ways; where it does not,
// a way it lacks is skipped, not failed.
[[nodiscard]] bool EveryAccessibleWayOffered();
// Shows the window, active, with the focus where the window puts it.
void ShowActive(TForm &form);

// Handles what is waiting: posted calls, painting, queued notifications.
void ProcessEvents();
// Handles events until `done` holds; false at a deadline that only a hung
// program reaches.
[[nodiscard]] bool ProcessEventsUntil(const std::function<bool()> &done);

// What the native window shows.
struct ShownWindow {
    std::string Caption;
    int ClientWidth = 0; // designed pixels
    int ClientHeight = 0;
    int OuterWidth = 0; // with the frame, designed pixels
    int OuterHeight = 0;
    bool Resizable = true;
    bool Maximizable = true;
    bool Minimizable = true;
};
[[nodiscard]] ShownWindow ShownWindowOf(const TForm &form);
// The size of the screen the windows open on, in designed pixels.
[[nodiscard]] TSize ScreenSize();

// What the native control shows (designed pixels where sizes).
struct ShownControl {
    std::string Text; // with its "&" marks where the control keeps them
    bool Enabled = false;
    bool Checked = false;
    int Position = 0;
    int Min = 0;
    int Max = 0;
    int TickSpacing = 0;
    std::string GaugeText; // what a gauge reads out, "37%"
    bool Default = false;  // a push button drawn as the one Enter presses
    std::string Hint;      // the tooltip it shows
};
[[nodiscard]] ShownControl ShownControlOf(const TControl &control);

// Where the native control lies, in its parent's client area (the window's
// client area for a control of the window itself): its edges in designed
// pixels, as a back end places a box's edges on the device's pixels.
[[nodiscard]] TRect ShownBoxOf(const TControl &control);

// What a screen reader is told of a control. The role and the focus are read
// only where the platform reports them (EveryAccessibleWayOffered).
struct ShownAccessibly {
    std::string Name;
    bool Link = false;
    bool Focusable = false;
};
[[nodiscard]] ShownAccessibly AccessibleOf(const TControl &control);

// A text as the control draws it, and the room the control gives it, in
// designed pixels: a word-wrapped text is as wide as its widest line and as
// high as its lines together.
struct TextFit {
    int TextWidth = 0;
    int TextHeight = 0;
    int RoomWidth = 0;
    int RoomHeight = 0;
};
[[nodiscard]] TextFit TextFitOf(const TControl &control);

// The face a control's text is really drawn in and its character height in
// device pixels (the ascent above the baseline plus the descent, without the
// room for accents).
struct ShownFont {
    std::string Face;
    int CharacterHeight = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};
[[nodiscard]] ShownFont ShownFontOf(const TControl &control);

// Pixels as drawn on screen, in device pixels (0xAARRGGBB), and the colour
// the window's face shows where a picture is clear.
struct DrawnPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Argb;
    std::uint32_t Face = 0;
};
// The picture control as it is drawn in its window.
[[nodiscard]] DrawnPixels DrawnPictureOf(const TImage &image);
// The icon the window hands the window system at a size in designed pixels
// (16 small, 32 large), at the resolution the window is drawn at.
[[nodiscard]] DrawnPixels DrawnWindowIconOf(const TForm &form, int designedSize);

// The resolution the windows are drawn at, as a multiple of the designed one.
[[nodiscard]] double DrawingScale();
