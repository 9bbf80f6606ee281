#include "vcl/Services.h"

#include "platform/core/Heap.h"
#include "platform/core/MemoryStatus.h"

MemorySource &TServices::Memory() {
    return SystemMemory();
}

ByteHeap &TServices::Heap() {
    return SystemHeap();
}
