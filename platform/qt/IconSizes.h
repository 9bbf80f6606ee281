#pragma once

#include "platform/core/PixelArt.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <span>
#include <vector>

// One size of a pixel-art picture that has one or more drawings (say the
// 16- and 32-pixel forms of one picture), made by pixel_art::PlanIcon: a
// drawing enlarged by a whole factor (or shrunk by a whole divisor), centred
// on a transparent square.
[[nodiscard]] QPixmap PictureAtSize(const std::vector<QPixmap> &drawings, int size);

// The sizes an icon is offered at: those tray hosts, task bars and window
// decorations draw, and their multiples at the device pixel ratios of the
// screens (pixel_art::IconSizesFor), so that no host has to interpolate.
[[nodiscard]] std::vector<int> OfferedIconSizes();

// The icon at every offered size, each made by PictureAtSize.
[[nodiscard]] QIcon IconAtEverySize(const std::vector<QPixmap> &drawings);
// The same from the program's pictures by name (see QtPicture).
[[nodiscard]] QIcon IconAtEverySize(std::span<const char *const> pictureNames);

// Between Qt's images and the toolkit-free pixels.
[[nodiscard]] pixel_art::Pixels PixelsOf(const QImage &image);
[[nodiscard]] QImage ImageOf(const pixel_art::Pixels &pixels);
