#include "platform/core/MemoryStatusWin32.h"

// <windows.h> declares its own MEMORYSTATUS and GlobalMemoryStatus, so it
// stays in the query's unit.
void GlobalMemoryStatus(MEMORYSTATUS &status) {
    status = MemoryStatusFromWindowsFigures(QueryWindowsMemory());
}
