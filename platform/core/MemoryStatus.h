#pragma once

#include <cstdint>
#include <string_view>

// The operating system's memory status record: eight 32-bit unsigned fields.
// Figures that do not fit in 32 bits are saturated at 4294967295.
struct MEMORYSTATUS {
    std::uint32_t dwLength = 0;
    std::uint32_t dwMemoryLoad = 0;
    std::uint32_t dwTotalPhys = 0;
    std::uint32_t dwAvailPhys = 0;
    std::uint32_t dwTotalPageFile = 0;
    std::uint32_t dwAvailPageFile = 0;
    std::uint32_t dwTotalVirtual = 0;
    std::uint32_t dwAvailVirtual = 0;
};

inline constexpr std::uint32_t kMemoryStatusLength = sizeof(MEMORYSTATUS);
static_assert(kMemoryStatusLength == 32);

// Fills every field, dwLength included, with the figures at the time of the
// call. Never fails: what cannot be read is reported as zero.
void GlobalMemoryStatus(MEMORYSTATUS &status);

// Where the windows read the record from: the system (SystemMemory) or a
// test's stand-in.
class MemorySource {
public:
    MemorySource() = default;
    MemorySource(const MemorySource &) = delete;
    MemorySource &operator=(const MemorySource &) = delete;
    virtual ~MemorySource() = default;

    virtual void Read(MEMORYSTATUS &status) = 0;
};

// GlobalMemoryStatus as a source; it lives as long as the process.
[[nodiscard]] MemorySource &SystemMemory();

// The Linux source of the record: builds it from the text of /proc/meminfo.
// Any text, however broken, gives a defined record.
[[nodiscard]] MEMORYSTATUS MemoryStatusFromMemInfo(std::string_view memInfoText);
