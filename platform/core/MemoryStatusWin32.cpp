#include "MemoryStatus.h"
#include "Numbers.h"
#include "WindowsMemoryQuery.h"

// <windows.h> declares its own MEMORYSTATUS, so it stays in the query's unit.
void GlobalMemoryStatus(MEMORYSTATUS &status) {
    const WindowsMemoryFigures figures = QueryWindowsMemory();
    status = MEMORYSTATUS{};
    status.dwLength = kMemoryStatusLength;
    status.dwMemoryLoad = figures.memoryLoad;
    status.dwTotalPhys = SaturateToUint32(figures.totalPhys);
    status.dwAvailPhys = SaturateToUint32(figures.availPhys);
    status.dwTotalPageFile = SaturateToUint32(figures.totalPageFile);
    status.dwAvailPageFile = SaturateToUint32(figures.availPageFile);
    status.dwTotalVirtual = SaturateToUint32(figures.totalVirtual);
    status.dwAvailVirtual = SaturateToUint32(figures.availVirtual);
}
