#include "platform/core/PixelArt.h"

#include <gtest/gtest.h>

#include <set>

using namespace pixel_art;

namespace {

// A checkerboard of two colours, one pixel a square, with a unique colour per
// pixel in the top-left corner so that a shifted copy shows.
Pixels Checkerboard(int side, std::uint32_t a, std::uint32_t b) {
    Pixels picture{.Width = side, .Height = side, .Argb = {}};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            picture.Argb.push_back((x + y) % 2 == 0 ? a : b);
        }
    }
    picture.Argb[0] = 0xFF123456U;
    return picture;
}

std::set<std::uint32_t> ColoursOf(const Pixels &picture) {
    return {picture.Argb.begin(), picture.Argb.end()};
}

struct PlanRow {
    const char *name;
    std::vector<int> sides;
    int size;
    IconPlan plan;
};

const PlanRow kPlans[] = {
    {"16 from the 16-pixel drawing", {16, 32}, 16, {0, 1, 1}},
    {"22: the 16-pixel drawing with a clear border", {16, 32}, 22, {0, 1, 1}},
    {"24: the 16-pixel drawing with a clear border", {16, 32}, 24, {0, 1, 1}},
    {"32: the larger drawing wins the tie", {16, 32}, 32, {1, 1, 1}},
    {"44: the 32-pixel drawing wins the tie with the 16 twice", {16, 32}, 44, {1, 1, 1}},
    {"48: the 16-pixel drawing three times", {16, 32}, 48, {0, 3, 1}},
    {"64: the 32-pixel drawing twice", {16, 32}, 64, {1, 2, 1}},
    {"128: the 32-pixel drawing four times", {16, 32}, 128, {1, 4, 1}},
    {"64 from a lone 16-pixel drawing", {16}, 64, {0, 4, 1}},
    {"16 from a lone 32-pixel drawing: halved", {32}, 16, {0, 1, 2}},
    {"12 from a lone 32-pixel drawing: a third", {32}, 12, {0, 1, 3}},
    {"no drawing", {}, 16, {-1, 1, 1}},
};

TEST(PixelArt, APlanForEverySize) {
    for (const PlanRow &row : kPlans) {
        SCOPED_TRACE(row.name);
        const IconPlan plan = PlanIcon(row.sides, row.size);
        EXPECT_EQ(plan.Drawing, row.plan.Drawing);
        EXPECT_EQ(plan.Factor, row.plan.Factor);
        EXPECT_EQ(plan.Divisor, row.plan.Divisor);
    }
}

TEST(PixelArt, AnIconIsItsDrawingCentredOnAClearSquare) {
    const Pixels small = Checkerboard(16, 0xFFFF0000U, 0xFF0000FFU);
    const Pixels large = Checkerboard(32, 0xFFFFFF00U, 0xFF008000U);
    const std::vector<Pixels> drawings{small, large};
    const Pixels icon = IconAtSize(drawings, 22);
    ASSERT_EQ(icon.Width, 22);
    ASSERT_EQ(icon.Height, 22);
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 22; ++x) {
            const bool inside = x >= 3 && x < 19 && y >= 3 && y < 19;
            EXPECT_EQ(icon.At(x, y), inside ? small.At(x - 3, y - 3) : 0U) << x << "," << y;
        }
    }
    const Pixels tripled = IconAtSize(drawings, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            EXPECT_EQ(tripled.At(x, y), small.At(x / 3, y / 3));
        }
    }
}

TEST(PixelArt, HostSizesAndTheirMultiplesAtTheScreensRatios) {
    EXPECT_EQ(IconSizesFor({}), (std::vector<int>{16, 22, 24, 32, 48}));
    const double hiDpi[] = {1.0, 2.0};
    EXPECT_EQ(IconSizesFor(hiDpi), (std::vector<int>{16, 22, 24, 32, 44, 48, 64, 96}));
    const double fractional[] = {1.25};
    EXPECT_EQ(IconSizesFor(fractional), (std::vector<int>{16, 20, 22, 24, 28, 30, 32, 40, 48, 60}));
}

// At every factor a screen uses, whole or not, each drawn pixel repeats one
// pixel of the picture: the colours stay the picture's own, every row and
// column of the picture is drawn, and the order of the pixels is kept.
TEST(PixelArt, RepeatingPixelsKeepsThePictureAtEveryFactor) {
    const Pixels picture = Checkerboard(32, 0xFF808000U, 0xFF000080U);
    for (const double factor : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 0.5, 0.75}) {
        SCOPED_TRACE(factor);
        const int side = static_cast<int>(32 * factor);
        const Pixels drawn = Repeated(picture, side, side);
        for (const std::uint32_t colour : ColoursOf(drawn)) {
            EXPECT_TRUE(ColoursOf(picture).contains(colour));
        }
        int previous = -1;
        std::set<int> columns;
        for (int x = 0; x < side; ++x) {
            const int from = SourceOf(x, 32, side);
            EXPECT_GE(from, previous);
            previous = from;
            columns.insert(from);
        }
        if (factor >= 1) {
            EXPECT_EQ(columns.size(), 32U) << "a column of the picture is missing";
            EXPECT_EQ(ColoursOf(drawn), ColoursOf(picture));
            EXPECT_EQ(drawn.At(0, 0), 0xFF123456U);
        }
    }
}

TEST(PixelArt, AWholeFactorRepeatsEachPixelEvenly) {
    const Pixels picture = Checkerboard(16, 0xFFFFFFFFU, 0xFF000000U);
    const Pixels drawn = Repeated(picture, 48, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            ASSERT_EQ(drawn.At(x, y), picture.At(x / 3, y / 3));
        }
    }
}

} // namespace
