#pragma once

#include "monitor/Baseline.h"
#include "platform/core/Colors.h"

#include <cstdint>
#include <optional>
#include <string>

enum class MemoryLevel : std::uint8_t { Plenty = 0, Low = 1, Critical = 2 };

// Everything one status refresh shows.
struct StatusView {
    std::string StatusText;
    std::int32_t FreePercent = 0;
    MemoryLevel Level = MemoryLevel::Plenty;
    TColor GaugeColor = clBlue;
    std::optional<std::string> TrayHint; // only while the tray icon is shown
};

[[nodiscard]] StatusView ComputeStatus(std::uint32_t availPhys, const Baseline &baseline,
                                       bool trayIconVisible);

// available / total * 100, each step rounded to a 64-bit significand (nearest,
// ties to even) and the result truncated, computed exactly in integers so
// that every compiler gives the same figure. A total of 0 gives 0.
[[nodiscard]] std::int32_t FreePercentOf(std::uint32_t available, std::uint32_t total) noexcept;

[[nodiscard]] MemoryLevel LevelOf(std::uint32_t availPhys, const Baseline &baseline) noexcept;
[[nodiscard]] TColor GaugeColorOf(MemoryLevel level) noexcept;

[[nodiscard]] constexpr int IndexOf(MemoryLevel level) noexcept {
    return static_cast<int>(level);
}
