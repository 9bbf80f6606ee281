#pragma once

#include <QRgb>

// Colours the windows were designed with.
inline constexpr QRgb kNavy = qRgb(0, 0, 128);
inline constexpr QRgb kBlue = qRgb(0, 0, 255);
inline constexpr QRgb kMaroon = qRgb(128, 0, 0);
inline constexpr QRgb kRed = qRgb(255, 0, 0);
