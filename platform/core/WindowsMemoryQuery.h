#pragma once

#include <cstdint>

// The figures of GlobalMemoryStatusEx, 64 bits wide. This header stays free
// of MemoryStatus.h: <windows.h> declares a MEMORYSTATUS of its own.
struct WindowsMemoryFigures {
    std::uint32_t memoryLoad = 0;
    std::uint64_t totalPhys = 0;
    std::uint64_t availPhys = 0;
    std::uint64_t totalPageFile = 0;
    std::uint64_t availPageFile = 0; // what this process can still commit
    std::uint64_t totalVirtual = 0;
    std::uint64_t availVirtual = 0;
};

#if defined(_WIN32)
// GlobalMemoryStatusEx now; all zero when the call fails.
[[nodiscard]] WindowsMemoryFigures QueryWindowsMemory() noexcept;
#endif
