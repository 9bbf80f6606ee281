#pragma once

#include "platform/core/Colors.h"

#include <QColor>
#include <QPalette>
#include <QRgb>

// The light scheme the windows were laid out against, whatever the desktop's
// scheme is: a button-face background with black window text, as the Fusion
// style draws it by default. One row per role: its colour in active and
// inactive windows, and in disabled controls.
struct DesignedRole {
    QPalette::ColorRole role;
    QRgb enabled;
    QRgb disabled;
};
inline constexpr QRgb kButtonFace = qRgb(239, 239, 239);
inline constexpr QRgb kWindowText = qRgb(0, 0, 0);
inline constexpr QRgb kDisabledText = qRgb(190, 190, 190);
inline constexpr DesignedRole kDesignedScheme[] = {
    {QPalette::WindowText, kWindowText, kDisabledText},
    {QPalette::Button, kButtonFace, kButtonFace},
    {QPalette::Light, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    {QPalette::Midlight, qRgb(202, 202, 202), qRgb(202, 202, 202)},
    {QPalette::Dark, qRgb(159, 159, 159), kDisabledText},
    {QPalette::Mid, qRgb(184, 184, 184), qRgb(184, 184, 184)},
    {QPalette::Text, kWindowText, kDisabledText},
    {QPalette::BrightText, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    {QPalette::ButtonText, kWindowText, kDisabledText},
    {QPalette::Base, qRgb(255, 255, 255), kButtonFace},
    {QPalette::Window, kButtonFace, kButtonFace},
    {QPalette::Shadow, qRgb(118, 118, 118), qRgb(177, 177, 177)},
    {QPalette::Highlight, qRgb(48, 140, 198), qRgb(145, 145, 145)},
    {QPalette::HighlightedText, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    {QPalette::Link, qRgb(0, 0, 255), qRgb(0, 0, 255)},
    {QPalette::LinkVisited, qRgb(255, 0, 255), qRgb(255, 0, 255)},
    {QPalette::AlternateBase, qRgb(247, 247, 247), qRgb(247, 247, 247)},
    {QPalette::ToolTipBase, qRgb(255, 255, 220), qRgb(255, 255, 220)},
    {QPalette::ToolTipText, kWindowText, kWindowText},
    {QPalette::PlaceholderText, qRgba(0, 0, 0, 128), qRgba(0, 0, 0, 128)},
};

[[nodiscard]] inline QColor ToQColor(TColor color) {
    return {RedOf(color), GreenOf(color), BlueOf(color)};
}
