#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// The heap a freeing pass takes its block from: plain bytes, with failure
// reported honestly instead of by the out-of-memory killer later.
class ByteHeap {
public:
    ByteHeap() = default;
    ByteHeap(const ByteHeap &) = delete;
    ByteHeap &operator=(const ByteHeap &) = delete;
    virtual ~ByteHeap() = default;

    // A pass holds the heap's attention from its first request to its end;
    // EndPass undoes what BeginPass set up. Calls come in pairs.
    virtual void BeginPass() noexcept {}
    virtual void EndPass() noexcept {}

    // An uninitialised block of byteCount bytes, or null when the memory
    // cannot really be had. A count of 0 gives a valid empty block. Anything
    // thrown is a fault, not a refusal.
    [[nodiscard]] virtual std::byte *Allocate(std::uint64_t byteCount) = 0;

    // Gives back a block that Allocate returned for the same count.
    virtual void Release(std::byte *block, std::uint64_t byteCount) noexcept = 0;
};

// The process's heap. It lives until the process ends (never destroyed), so a
// pass still running at exit can always release into it.
[[nodiscard]] ByteHeap &SystemHeap();

#if !defined(_WIN32)
// A new system heap that judges each request against usableMemory() (bytes)
// instead of the live figures: for tests of low-memory machines.
[[nodiscard]] std::unique_ptr<ByteHeap> MakeSystemHeap(std::function<std::uint64_t()> usableMemory);
#endif
