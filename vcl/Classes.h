#pragma once

// The basic types of the class library the windows are written against. No
// toolkit header: a back end (platform/qt, platform/win32) maps them.

#include "platform/core/Colors.h"

#include <cstdint>
#include <functional>
#include <string>

// What an event handler is told it came from.
class TObject {
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;

// An event handler that runs a method of `object`, as the form designer wires
// them: Button1->OnClick = Handler(this, &TForm1::Button1Click).
template <typename Object> TNotifyEvent Handler(Object *object, void (Object::*method)(TObject *Sender)) {
    return [object, method](TObject *sender) {
        (object->*method)(sender);
    };
}

// Positions and sizes are in designed pixels (96 dpi); a back end scales them.
struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint &, const TPoint &) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    [[nodiscard]] int Right() const { return Left + Width; } // one past the last column
    [[nodiscard]] int Bottom() const { return Top + Height; }
    friend bool operator==(const TRect &, const TRect &) = default;
};

// Faces as the windows were designed; each back end maps them to installed ones.
inline constexpr const char *kWindowFontFamily = "MS Sans Serif";
inline constexpr const char *kArialFamily = "Arial";
inline constexpr const char *kPapyrusFamily = "Papyrus";
inline constexpr int kWindowFontPixels = 11; // 8 pt at 96 dpi

// How a control's text is drawn: face, character height in pixels, style and colour.
struct TFontLook {
    const char *Family = kWindowFontFamily;
    int Pixels = kWindowFontPixels;
    bool Bold = false;
    bool Italic = false;
    TColor Color = clWindowText;
};

inline constexpr TFontLook kWindowLook{};
inline constexpr TFontLook kWindowBoldLook{.Bold = true};

enum class TCursor { Default, HandPoint };
