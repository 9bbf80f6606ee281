/*
 * Checks FreePercentOf, which gives available memory as a whole percentage of a total, against
 * fixed figures and against the same sum done in long double. The fixed cases run on every
 * platform; the random comparison skips itself where long double is not the x87 format.
 */
#include "monitor/Status.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace {

TEST(FreePercent, ExactWholePercentagesOfAHundredBytes) {
    for (std::uint32_t percent = 0; percent <= 100; ++percent) {
        // The quotient is rounded before it is multiplied, so 53 / 100 * 100 lands just under 53
        // and is cut to 52; 59 becomes 58 the same way.
        const std::int32_t expected = percent == 53 ? 52 : percent == 59 ? 58 : percent;
        EXPECT_EQ(FreePercentOf(percent, 100), expected) << percent;
    }
}

TEST(FreePercent, RatiosBetweenWholePercentsRoundDown) {
    EXPECT_EQ(FreePercentOf(1, 3), 33);
    EXPECT_EQ(FreePercentOf(2, 3), 66);
    EXPECT_EQ(FreePercentOf(4294967294U, 4294967295U), 99);
    EXPECT_EQ(FreePercentOf(1, 4294967295U), 0);
    EXPECT_EQ(FreePercentOf(4294967295U, 1), 2147483647); // held at the largest 32-bit figure
    // A total of zero is answered with 0 instead of being divided by.
    EXPECT_EQ(FreePercentOf(7, 0), 0);
}

#if defined(__x86_64__) || defined(__i386__)
// The mantissa is tested as well as the processor, since some x86 compilers make long double the
// same as double.
constexpr bool kLongDoubleIsX87 = LDBL_MANT_DIG == 64;
#else
constexpr bool kLongDoubleIsX87 = false;
#endif

// The definition itself, where the compiler offers it.
std::int32_t WithLongDouble(std::uint32_t available, std::uint32_t total) {
    const long double percent =
        static_cast<long double>(available) / static_cast<long double>(total) * 100.0L;
    // The limit comes before the cast because converting a value too large for the integer type is
    // undefined.
    return percent >= 2147483647.0L ? 2147483647 : static_cast<std::int32_t>(percent);
}

TEST(FreePercent, AgreesWithExtendedPrecisionOnAMillionPairs) {
    if (!kLongDoubleIsX87) {
        GTEST_SKIP() << "long double is not the 80-bit format here";
    }
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<std::uint32_t> any32;
    std::uniform_int_distribution<std::uint32_t> small(1, 1000);
    constexpr int kPairs = 1'000'000;
    int mismatches = 0;
    // Ten mismatches end the loop, so a broken calculation does not print a million failures.
    for (int n = 0; n < kPairs && mismatches < 10; ++n) {
        std::uint32_t total = 0;
        std::uint32_t available = 0;
        switch (n % 4) {
        case 0: // anything
            // Setting the lowest bit keeps the total from being zero, as the reference divides by
            // it.
            total = any32(random) | 1U;
            available = any32(random);
            break;
        case 1: // free memory within the total
            total = any32(random) | 1U;
            // The sum is done in 64 bits: with a total of 4294967295, adding 1 in 32 bits would
            // wrap to 0 and the remainder would be undefined.
            available = static_cast<std::uint32_t>(random() % (std::uint64_t{total} + 1));
            break;
        case 2: { // exact whole percentages, where the double rounding shows
            // The unit is at least 1 and at most 42524429, so a hundred units reach at most
            // 4252442900 and still fit in 32 bits.
            const std::uint32_t unit = any32(random) / 101 + 1;
            total = unit * 100;
            available = unit * static_cast<std::uint32_t>(random() % 101);
            break;
        }
        default: // small figures
            total = small(random);
            available = small(random);
            break;
        }
        const std::int32_t exact = FreePercentOf(available, total);
        const std::int32_t reference = WithLongDouble(available, total);
        if (exact != reference) {
            ++mismatches;
            ADD_FAILURE() << available << " / " << total << ": " << exact << " vs " << reference;
        }
    }
}

} // namespace
