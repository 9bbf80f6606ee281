#include "platform/core/MemoryStatus.h"

namespace {

class SystemMemorySource final : public MemorySource {
public:
    void Read(MEMORYSTATUS &status) override { GlobalMemoryStatus(status); }
};

} // namespace

MemorySource &SystemMemory() {
    static auto *source = new SystemMemorySource; // never destroyed, as the system heap (Heap.h)
    return *source;
}
