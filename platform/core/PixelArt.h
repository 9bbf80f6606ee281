#pragma once

// Pixel art at any size, without a toolkit: which drawing of a picture an
// icon of a given size is made of, and the picture enlarged or shrunk by
// repeating (or dropping) whole pixels, so that it keeps its own colours.
// Both back ends and the packaging's icons (packaging/make-icons.sh, through
// icon_plan) follow this one rule.

#include <cstdint>
#include <span>
#include <vector>

namespace pixel_art {

// The square sizes tray hosts, task bars and window decorations draw icons at
// on a screen of device pixel ratio 1; each is also offered at its multiples
// of the screen's ratio (IconSizesFor).
inline constexpr int kHostIconSizes[] = {16, 22, 24, 32, 48};
// The sizes of the installed hicolor icons.
inline constexpr int kPackagedIconSizes[] = {16, 22, 24, 32, 48, 64, 128};

// Every host size and its multiple at `ratio` (rounded), ascending, without repeats.
[[nodiscard]] std::vector<int> IconSizesFor(std::span<const double> ratios);

// How an icon of size x size pixels is made of one of a picture's drawings
// (their longest sides given): the drawing that, enlarged by a whole factor
// with every pixel repeated, covers most of the square, centred on a
// transparent background; on a tie the larger drawing, which has more
// detail. Where every drawing is larger than the square, the smallest is
// shrunk by a whole divisor, one pixel kept of each block.
struct IconPlan {
    int Drawing = -1; // index into the drawings; -1 when there is none
    int Factor = 1;
    int Divisor = 1;
};
[[nodiscard]] IconPlan PlanIcon(std::span<const int> longestSides, int size);

// An image of 32-bit pixels (0xAARRGGBB), rows top to bottom.
struct Pixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Argb;
    [[nodiscard]] std::uint32_t At(int x, int y) const {
        return Argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                    static_cast<std::size_t>(x)];
    }
};

// `picture` on a transparent square as PlanIcon says (factor over divisor).
[[nodiscard]] Pixels OnSquare(const Pixels &picture, int factor, int divisor, int size);
// The icon of `size` made of the drawings by PlanIcon; empty when there are none.
[[nodiscard]] Pixels IconAtSize(std::span<const Pixels> drawings, int size);

// The column (or row) of a picture `from` pixels long that pixel `to` of
// the same picture drawn `into` pixels long repeats: nearest, never a blend.
[[nodiscard]] int SourceOf(int to, int from, int into);
// `picture` drawn width x height pixels by repeating pixels (any factor,
// fractional ones included).
[[nodiscard]] Pixels Repeated(const Pixels &picture, int width, int height);

} // namespace pixel_art
