/*
 * Turns the meminfo figures into the fixed record, calculating in 64 bits and saturating only as
 * each field is stored, with a missing figure counted as zero.
 */
#include "platform/core/MemInfo.h"
#include "platform/core/MemoryStatus.h"
#include "platform/core/Numbers.h"

namespace {

constexpr std::uint64_t kPercent = 100;

} // namespace

MEMORYSTATUS MemoryStatusFromMemInfo(std::string_view memInfoText) {
    const MemInfoFigures figures = ParseMemInfo(memInfoText);
    const std::uint64_t total = figures.memTotal.value_or(0);
    const std::uint64_t available = AvailablePhysical(figures).value_or(0);

    MEMORYSTATUS status;
    status.dwLength = kMemoryStatusLength;
    status.dwTotalPhys = SaturateToUint32(total);
    status.dwAvailPhys = SaturateToUint32(available);
    // Avoids a division by zero and a wrapped subtraction; otherwise the load stays 0. With 2000
    // of 8000 available it is 100 - 25 = 75.
    if (total > 0 && available <= total) {
        status.dwMemoryLoad = static_cast<std::uint32_t>(kPercent - available * kPercent / total);
    }
    // Page file: physical memory plus swap, as on the system this record comes from.
    status.dwTotalPageFile = SaturateToUint32(SaturatingAdd(total, figures.swapTotal.value_or(0)));
    status.dwAvailPageFile = SaturateToUint32(SaturatingAdd(available, figures.swapFree.value_or(0)));
    status.dwTotalVirtual = SaturateToUint32(figures.vmallocTotal.value_or(0));
    status.dwAvailVirtual = status.dwTotalVirtual;
    return status;
}
