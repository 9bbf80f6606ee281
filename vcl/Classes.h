#pragma once

// The basic types of the class library the windows are written against. No
// toolkit header: a back end (platform/qt, platform/win32) maps them.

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

// 0xRRGGBB; clWindowText stands for the system's colour of window texts.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clNavy = 0x000080;
inline constexpr TColor clBlue = 0x0000FF;
inline constexpr TColor clMaroon = 0x800000;
inline constexpr TColor clRed = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindowText = 0xFF000000;

[[nodiscard]] constexpr int RedOf(TColor color) {
    return static_cast<int>((color >> 16U) & 0xFFU);
}
[[nodiscard]] constexpr int GreenOf(TColor color) {
    return static_cast<int>((color >> 8U) & 0xFFU);
}
[[nodiscard]] constexpr int BlueOf(TColor color) {
    return static_cast<int>(color & 0xFFU);
}
[[nodiscard]] constexpr TColor RGB(int red, int green, int blue) {
    return (static_cast<TColor>(red) << 16U) | (static_cast<TColor>(green) << 8U) | static_cast<TColor>(blue);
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
