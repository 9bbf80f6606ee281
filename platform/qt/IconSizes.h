#pragma once

#include <QIcon>
#include <QPixmap>

#include <span>
#include <vector>

// The square sizes, in pixels, that an icon is offered at: what tray hosts,
// task bars and window decorations ask for at 1x and on HiDPI screens.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64};

// One size of a pixel-art picture that has one or more drawings (say the
// 16- and 32-pixel forms of one picture): the drawing that, enlarged by a
// whole factor with every pixel repeated, covers most of the square, centred
// on a transparent background. On a tie the larger drawing wins, since it
// carries more detail. Where every drawing is larger than the square, the
// smallest is shrunk by a whole divisor, keeping one pixel in each block.
[[nodiscard]] QPixmap PictureAtSize(const std::vector<QPixmap> &drawings, int size);

// The icon at every one of kIconSizes, each made by PictureAtSize.
[[nodiscard]] QIcon IconAtEverySize(const std::vector<QPixmap> &drawings);
// The same from the program's pictures by name (see QtPicture).
[[nodiscard]] QIcon IconAtEverySize(std::span<const char *const> pictureNames);
