#include "monitor/Status.h"

#include <bit>
#include <limits>

namespace {

constexpr unsigned kSignificandBits = 64;
constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kPercentFactor = 100;

// A positive binary floating-point value: significand * 2^exponent, with the
// significand's top bit set.
struct Extended {
    std::uint64_t significand = 0;
    int exponent = 0;
};

// Rounds significand+guard+sticky to nearest, ties to even.
void RoundToNearestEven(Extended &value, bool guard, bool sticky) noexcept {
    // The guard is the first dropped bit, sticky tells whether a later one was set. Guard without
    // sticky is an exact tie, which rounds up only from an odd significand.
    if (guard && (sticky || (value.significand & 1U) != 0)) {
        ++value.significand;
        if (value.significand == 0) { // carried out of the top bit
            value.significand = kTopBit;
            ++value.exponent;
        }
    }
}

// numerator / denominator rounded to 64 significant bits; both non-zero.
Extended Divide(std::uint32_t numerator, std::uint32_t denominator) noexcept {
    // Long division: the whole part first, then one bit at a time. For 1 / 4 the bits 0 and 1 come
    // first, then 63 zeros, giving 2^63 * 2^-65.
    Extended quotient{numerator / denominator, 0};
    std::uint64_t remainder = numerator % denominator;
    const auto nextBit = [&]() noexcept {
        remainder <<= 1U;
        const bool bit = remainder >= denominator;
        if (bit) {
            remainder -= denominator;
        }
        return bit;
    };
    // Leading zero bits do not widen the significand, so the loop ends only because a non-zero
    // numerator yields a 1 sooner or later.
    while (std::bit_width(quotient.significand) < kSignificandBits) {
        quotient.significand = (quotient.significand << 1U) | static_cast<std::uint64_t>(nextBit());
        --quotient.exponent;
    }
    // Taken in a statement of its own because nextBit changes the remainder, which must then tell
    // whether anything is left beyond the guard bit.
    const bool guard = nextBit();
    RoundToNearestEven(quotient, guard, remainder != 0);
    return quotient;
}

// value * factor rounded to 64 significant bits; factor in [2, 2^32).
Extended Multiply(const Extended &value, std::uint64_t factor) noexcept {
    constexpr unsigned kHalf = 32;
    constexpr std::uint64_t kLowMask = 0xFFFFFFFFU;
    // The product can need 96 bits, so it is built from two 32-bit halves; a sum smaller than low
    // reveals the carry into productHigh.
    const std::uint64_t low = (value.significand & kLowMask) * factor;
    const std::uint64_t high = (value.significand >> kHalf) * factor;
    const std::uint64_t productLow = low + (high << kHalf);
    const std::uint64_t productHigh = (high >> kHalf) + (productLow < low ? 1U : 0U);

    // productHigh is non-zero here: the significand is at least 2^63.
    const auto shift = static_cast<unsigned>(std::bit_width(productHigh));
    // The factor's range keeps shift between 1 and 32, so none of the shifts below reaches 64 or
    // goes negative.
    const std::uint64_t droppedMask = (std::uint64_t{1} << shift) - 1;
    const std::uint64_t dropped = productLow & droppedMask;
    const std::uint64_t halfway = std::uint64_t{1} << (shift - 1);
    Extended result{(productHigh << (kSignificandBits - shift)) | (productLow >> shift),
                    value.exponent + static_cast<int>(shift)};
    RoundToNearestEven(result, (dropped & halfway) != 0, (dropped & (halfway - 1)) != 0);
    return result;
}

std::int32_t TruncateToInt32(const Extended &value) noexcept {
    if (value.exponent >= 0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    // Here the value is below 1, and the shift below would be 64 or more, which is undefined.
    if (value.exponent <= -static_cast<int>(kSignificandBits)) {
        return 0;
    }
    const std::uint64_t whole = value.significand >> static_cast<unsigned>(-value.exponent);
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(whole > kMax ? kMax : whole);
}

} // namespace

std::int32_t FreePercentOf(std::uint32_t available, std::uint32_t total) noexcept {
    // Divide needs both figures non-zero: a zero total would divide by zero, a zero numerator
    // would never fill the significand.
    if (available == 0 || total == 0) {
        return 0;
    }
    return TruncateToInt32(Multiply(Divide(available, total), kPercentFactor));
}

MemoryLevel LevelOf(std::uint32_t availPhys, const Baseline &baseline) noexcept {
    // Both comparisons are strict: with a total of 1000, 251 is Plenty, 250 is Low and 100 is
    // Critical.
    if (availPhys > baseline.QuarterOfTotal) {
        return MemoryLevel::Plenty;
    }
    if (availPhys > baseline.TenthOfTotal) {
        return MemoryLevel::Low;
    }
    return MemoryLevel::Critical;
}

TColor GaugeColorOf(MemoryLevel level) noexcept {
    switch (level) {
    case MemoryLevel::Plenty:
        return clBlue;
    case MemoryLevel::Low:
        return clYellow;
    case MemoryLevel::Critical:
        break;
    }
    return clRed;
}

StatusView ComputeStatus(std::uint32_t availPhys, const Baseline &baseline, bool trayIconVisible) {
    const std::string freeMBText = std::to_string(availPhys >> kMegabyteShift);

    StatusView view;
    view.StatusText = std::to_string(availPhys) + " bytes (" + freeMBText + " MB) free / " +
                      baseline.TotalPhysBytesText + " bytes (" + baseline.TotalPhysMBText + " MB) installed";
    view.FreePercent = FreePercentOf(availPhys, baseline.TotalPhysBytes);
    view.Level = LevelOf(availPhys, baseline);
    view.GaugeColor = GaugeColorOf(view.Level);
    if (trayIconVisible) {
        view.TrayHint =
            "Brevora Lite: " + freeMBText + " MB free / " + baseline.TotalPhysMBText + " MB total";
    }
    return view;
}
