#pragma once

#include "platform/core/MemoryStatus.h"

#include <cstdint>
#include <string>

inline constexpr unsigned kMegabyteShift = 20; // 1 MB = 1,048,576 bytes

// The start-up figures against which every refresh measures free memory.
struct Baseline {
    std::uint32_t TotalPhysBytes = 0;
    std::int32_t TotalPhysMB = 0; // whole megabytes plus one: 1 to 4096
    std::uint32_t QuarterOfTotal = 0;
    std::uint32_t TenthOfTotal = 0;
    std::string TotalPhysBytesText;
    std::string TotalPhysMBText;
};

[[nodiscard]] Baseline ComputeBaseline(const MEMORYSTATUS &snapshot);

// Slider tick spacing for a given maximum: one mark per tenth of the range.
[[nodiscard]] constexpr std::int32_t TickSpacingFor(std::int32_t totalPhysMB) noexcept {
    return totalPhysMB / 10 + 1;
}
