/*
 * Chooses and draws icons using whole source pixels only, without blending. IconAtSize reduces the
 * drawings to their longest sides, lets PlanIcon pick one with a whole factor or divisor, and has
 * OnSquare draw it centred. Repeated is the separate path for arbitrary target sizes, mapping each
 * target pixel back through SourceOf.
 */
#include "platform/core/PixelArt.h"

#include <algorithm>
#include <cmath>

namespace pixel_art {

std::vector<int> IconSizesFor(std::span<const double> ratios) {
    std::vector<int> sizes(std::begin(kHostIconSizes), std::end(kHostIconSizes));
    for (const double ratio : ratios) {
        for (const int size : kHostIconSizes) {
            // Ratios below 1 count as 1. At 1.5, size 22 adds 33, while 16 adds 24, a repeat
            // removed below.
            sizes.push_back(static_cast<int>(std::lround(size * std::max(ratio, 1.0))));
        }
    }
    // std::unique drops only neighbouring repeats, so the sort must come first.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

IconPlan PlanIcon(std::span<const int> longestSides, int size) {
    IconPlan best;
    int bestCover = 0;
    int smallest = -1;
    for (int i = 0; i < static_cast<int>(longestSides.size()); ++i) {
        const int longest = longestSides[static_cast<std::size_t>(i)];
        if (longest <= 0) {
            continue;
        }
        if (smallest < 0 || longest < longestSides[static_cast<std::size_t>(smallest)]) {
            smallest = i;
        }
        const int factor = size / longest;
        const int cover = factor * longest;
        // The first fitting drawing has a cover above 0, so best.Drawing is not used as an index
        // while it is still -1. For size 64 and sides 16, 32 and 48 the covers are 64, 64 and 48;
        // the tie goes to 32, with factor 2.
        if (factor > 0 && cover >= bestCover &&
            (cover > bestCover || longest > longestSides[static_cast<std::size_t>(best.Drawing)])) {
            best = {.Drawing = i, .Factor = factor, .Divisor = 1};
            bestCover = cover;
        }
    }
    if (best.Drawing >= 0 || smallest < 0 || size <= 0) {
        return best;
    }
    const int longest = longestSides[static_cast<std::size_t>(smallest)];
    // Rounded up so that the result fits: 100 into 48 gives divisor 3 and 33 pixels, where 2 would
    // leave 50.
    return {.Drawing = smallest, .Factor = 1, .Divisor = (longest + size - 1) / size};
}

Pixels OnSquare(const Pixels &picture, int factor, int divisor, int size) {
    // The vector starts zeroed, so pixels outside the picture stay transparent.
    Pixels square{
        .Width = size,
        .Height = size,
        .Argb = std::vector<std::uint32_t>(static_cast<std::size_t>(size) * static_cast<std::size_t>(size))};
    const int width = std::min(size, picture.Width * factor / divisor);
    const int height = std::min(size, picture.Height * factor / divisor);
    const int left = (size - width) / 2;
    const int top = (size - height) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            square.Argb[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(size) +
                        static_cast<std::size_t>(left + x)] =
                picture.At(x * divisor / factor, y * divisor / factor);
        }
    }
    return square;
}

Pixels IconAtSize(std::span<const Pixels> drawings, int size) {
    std::vector<int> sides;
    sides.reserve(drawings.size());
    for (const Pixels &drawing : drawings) {
        sides.push_back(std::max(drawing.Width, drawing.Height));
    }
    const IconPlan plan = PlanIcon(sides, size);
    // A size of zero or less ends here too, as PlanIcon then picks no drawing.
    if (plan.Drawing < 0) {
        return {};
    }
    return OnSquare(drawings[static_cast<std::size_t>(plan.Drawing)], plan.Factor, plan.Divisor, size);
}

// Needs from to be at least 1, or the clamp's bounds would cross. Two pixels drawn as three repeat
// sources 0, 1 and 1.
int SourceOf(int to, int from, int into) {
    // The source pixel whose span covers the middle of the target pixel.
    return into > 0 ? std::clamp(static_cast<int>((2LL * to + 1) * from / (2LL * into)), 0, from - 1) : 0;
}

Pixels Repeated(const Pixels &picture, int width, int height) {
    Pixels drawn{.Width = width,
                 .Height = height,
                 .Argb = std::vector<std::uint32_t>(static_cast<std::size_t>(std::max(width, 0)) *
                                                    static_cast<std::size_t>(std::max(height, 0)))};
    // An empty picture has no pixel to repeat, so the result stays transparent at the requested
    // size.
    if (picture.Width <= 0 || picture.Height <= 0) {
        return drawn;
    }
    for (int y = 0; y < height; ++y) {
        const int fromY = SourceOf(y, picture.Height, height);
        for (int x = 0; x < width; ++x) {
            drawn.Argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = picture.At(SourceOf(x, picture.Width, width), fromY);
        }
    }
    return drawn;
}

} // namespace pixel_art
