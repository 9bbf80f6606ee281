#pragma once

#include <cstdint>

// 0xRRGGBB, as the windows and the status computation name their colours.
// clWindowText stands for the system's colour of window texts.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clNavy = 0x000080;
inline constexpr TColor clBlue = 0x0000FF;
inline constexpr TColor clMaroon = 0x800000;
inline constexpr TColor clRed = 0xFF0000;
inline constexpr TColor clYellow = 0xFFFF00;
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
