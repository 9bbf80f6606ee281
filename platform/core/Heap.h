#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// One element of a freeing pass's block: an 80-bit extended-precision number
// stored with a stride of exactly ten bytes.
inline constexpr std::int64_t kElementSize = 10;

// The heap a freeing pass takes its block from.
class ElementHeap {
public:
    ElementHeap() = default;
    ElementHeap(const ElementHeap &) = delete;
    ElementHeap &operator=(const ElementHeap &) = delete;
    virtual ~ElementHeap() = default;

    // Called once before a pass's first request.
    virtual void BeginPass() noexcept {}

    // An uninitialised block of elementCount elements, or null when the
    // memory cannot really be had. A count of 0 gives a valid empty block.
    [[nodiscard]] virtual std::byte *Allocate(std::int64_t elementCount) noexcept = 0;

    // Gives back a block that Allocate returned for the same count.
    virtual void Release(std::byte *block, std::int64_t elementCount) noexcept = 0;
};

// The process's heap. It lives until the process ends (never destroyed), so a
// pass still running at exit can always release into it.
[[nodiscard]] ElementHeap &SystemHeap();

#if !defined(_WIN32)
// The system heap, judging each request against usableMemory() (bytes)
// instead of the live figures: for tests of low-memory machines.
[[nodiscard]] std::unique_ptr<ElementHeap> MakeSystemHeap(std::function<std::uint64_t()> usableMemory);
#endif
