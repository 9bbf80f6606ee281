#pragma once

// The basic types of the class library the windows are written against. No
// toolkit header: a back end (platform/qt, platform/win32) maps them.

#include "platform/core/Colors.h"

#include <cstdint>
#include <functional>
#include <span>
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

// How a control's text is drawn: face, character height in pixels, style and
// colour. An empty face or no height is its window's (TFormDesign::Font),
// and a window's is the system's.
struct TFontLook {
    const char *Family = "";
    int Pixels = 0;
    bool Bold = false;
    bool Italic = false;
    TColor Color = clWindowText;
};

// `look` with what it leaves open taken from its window's font.
[[nodiscard]] constexpr TFontLook InWindowFont(TFontLook look, const TFontLook &window) {
    if (look.Family == nullptr || *look.Family == '\0') {
        look.Family = window.Family;
    }
    if (look.Pixels == 0) {
        look.Pixels = window.Pixels;
    }
    return look;
}

// A face the windows were designed in, and the installed ones that may
// stand in for it where it is missing, narrowed to a width where the
// stand-ins are wider than the face they stand in for.
struct TFaceSubstitute {
    const char *Face = "";
    std::span<const char *const> StandIns;
    int WidthPercent = 100;
};

enum class TCursor { Default, HandPoint };
