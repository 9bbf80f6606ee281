/*
 * Each call reads the meminfo file afresh and replaces the whole record.
 */
#include "MemInfo.h"
#include "MemoryStatus.h"

void GlobalMemoryStatus(MEMORYSTATUS &status) {
    status = MemoryStatusFromMemInfo(ReadSmallFile(kMemInfoPath));
}
