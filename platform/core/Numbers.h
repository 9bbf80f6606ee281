#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Figures from /proc and /sys can be larger than any real machine: they
// saturate instead of wrapping, so a broken file never reads as a small one.

[[nodiscard]] constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) noexcept {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

[[nodiscard]] constexpr std::uint64_t SaturatingMultiply(std::uint64_t value, std::uint64_t factor) noexcept {
    return factor != 0 && value > UINT64_MAX / factor ? UINT64_MAX : value * factor;
}

[[nodiscard]] constexpr std::uint32_t SaturateToUint32(std::uint64_t value) noexcept {
    return value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

// The decimal digits at the start of text, which are taken off it; none when
// text does not start with a digit (a sign is not a digit).
[[nodiscard]] constexpr std::optional<std::uint64_t> TakeDecimal(std::string_view &text) noexcept {
    constexpr std::uint64_t kBase = 10;
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        value =
            SaturatingAdd(SaturatingMultiply(value, kBase), static_cast<std::uint64_t>(text.front() - '0'));
        text.remove_prefix(1);
    }
    return value;
}

// A text that is nothing but decimal digits.
[[nodiscard]] constexpr std::optional<std::uint64_t> ParseDecimal(std::string_view text) noexcept {
    const auto value = TakeDecimal(text);
    return value && text.empty() ? value : std::nullopt;
}
