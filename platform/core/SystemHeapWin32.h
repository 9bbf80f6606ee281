#pragma once

#include "platform/core/Heap.h"

#include <cstdint>
#include <functional>
#include <memory>

// A new system heap that refuses requests above committableBytes() (bytes)
// before asking the system: for tests of machines short of memory.
[[nodiscard]] std::unique_ptr<ByteHeap> MakeWindowsHeap(std::function<std::uint64_t()> committableBytes);
