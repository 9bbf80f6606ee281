/*
 * Asks Windows for its current memory figures and copies them into a structure that needs no
 * Windows header.
 */
#include "platform/core/WindowsMemoryQuery.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

WindowsMemoryFigures QueryWindowsMemory() noexcept {
    MEMORYSTATUSEX ex{};
    // The call checks this size and fails unless it is set beforehand.
    ex.dwLength = sizeof(ex);
    WindowsMemoryFigures figures;
    if (::GlobalMemoryStatusEx(&ex) != FALSE) {
        figures.memoryLoad = ex.dwMemoryLoad;
        figures.totalPhys = ex.ullTotalPhys;
        figures.availPhys = ex.ullAvailPhys;
        figures.totalPageFile = ex.ullTotalPageFile;
        figures.availPageFile = ex.ullAvailPageFile;
        figures.totalVirtual = ex.ullTotalVirtual;
        figures.availVirtual = ex.ullAvailVirtual;
    }
    return figures;
}
