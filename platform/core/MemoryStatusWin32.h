#pragma once

#include "platform/core/MemoryStatus.h"
#include "platform/core/Numbers.h"
#include "platform/core/WindowsMemoryQuery.h"

// The 32-bit record from the 64-bit figures. Figures over 4 GB saturate at
// 4294967295, where the legacy GlobalMemoryStatus wraps them or reports -1.
[[nodiscard]] constexpr MEMORYSTATUS
MemoryStatusFromWindowsFigures(const WindowsMemoryFigures &figures) noexcept {
    MEMORYSTATUS status;
    status.dwLength = kMemoryStatusLength;
    status.dwMemoryLoad = figures.memoryLoad;
    status.dwTotalPhys = SaturateToUint32(figures.totalPhys);
    status.dwAvailPhys = SaturateToUint32(figures.availPhys);
    status.dwTotalPageFile = SaturateToUint32(figures.totalPageFile);
    status.dwAvailPageFile = SaturateToUint32(figures.availPageFile);
    status.dwTotalVirtual = SaturateToUint32(figures.totalVirtual);
    status.dwAvailVirtual = SaturateToUint32(figures.availVirtual);
    return status;
}
