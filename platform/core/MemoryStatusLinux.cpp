/*
 * Reads the meminfo text afresh on each call; nothing is cached.
 */
#include "platform/core/MemInfo.h"
#include "platform/core/MemoryStatus.h"

void GlobalMemoryStatus(MEMORYSTATUS &status) {
    status = MemoryStatusFromMemInfo(ReadSmallFile(kMemInfoPath));
}
