// libFuzzer target: the /proc/meminfo parser and the record built from it.
#include "platform/core/MemInfo.h"
#include "platform/core/MemoryStatus.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const MEMORYSTATUS status = MemoryStatusFromMemInfo(text);
    // A load of 100 passes and 101 aborts. Every input must meet both conditions, even empty or
    // malformed text.
    if (status.dwLength != kMemoryStatusLength || status.dwMemoryLoad > 100) {
        std::abort();
    }
    const MemInfoFigures figures = ParseMemInfo(text);
    // A present figure must come back unchanged from AvailablePhysical; without one, its result is
    // not checked here.
    if (figures.memAvailable && AvailablePhysical(figures) != figures.memAvailable) {
        std::abort();
    }
    return 0;
}
