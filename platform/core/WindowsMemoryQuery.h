#pragma once

#include <cstdint>

struct WindowsMemoryFigures {
    std::uint32_t memoryLoad = 0;
    std::uint64_t totalPhys = 0;
    std::uint64_t availPhys = 0;
    std::uint64_t totalPageFile = 0;
    std::uint64_t availPageFile = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t availVirtual = 0;
};

// GlobalMemoryStatusEx, 64-bit figures; all zero when the call fails.
[[nodiscard]] WindowsMemoryFigures QueryWindowsMemory();
