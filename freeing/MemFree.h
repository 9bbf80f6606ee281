#pragma once

#include "platform/core/Heap.h"
#include "platform/core/TThread.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// What a pass works on, read once when it begins.
struct PassSettings {
    bool ManualMode = false;         // ManualFree checked
    std::int32_t SliderPosition = 1; // TrackBar1.Position
    std::int32_t TotalPhysMB = 1;    // from the start-up baseline
};

// What the heap granted a pass: the bytes first asked for, the bytes held,
// and how many requests it refused on the way.
struct AllocationOutcome {
    std::uint64_t AskedBytes = 0;
    std::uint64_t HeldBytes = 0;
    std::int64_t Refusals = 0;
};

// The outcome in one line, for a bug report.
[[nodiscard]] std::string DescribeAllocation(const AllocationOutcome &outcome);

// Where a pass's two outputs go. Both are called on the worker thread; the
// implementation carries them over to the user-interface thread.
class PassSink {
public:
    PassSink() = default;
    PassSink(const PassSink &) = delete;
    PassSink &operator=(const PassSink &) = delete;
    virtual ~PassSink() = default;

    // Once the block is held, before the first tick: for the diagnostic log.
    virtual void Allocated(const AllocationOutcome & /*outcome*/) {}
    virtual void Tick() = 0;
    // Returns once the end of the pass has been carried out, or once it no
    // longer can be (the window is gone).
    virtual void End() = 0;
};

// One element of a pass's block: an 80-bit extended-precision number stored
// with a stride of exactly ten bytes.
inline constexpr std::int64_t kElementSize = 10;
inline constexpr std::int64_t kBytesPerMegabyte = 1'048'576;
inline constexpr std::int64_t kRetryDecrement = 104'858; // one megabyte, rounded up to whole elements
inline constexpr int kFillSteps = 100;

// 1.0 as an 80-bit extended-precision number, little-endian.
inline constexpr std::array<std::byte, kElementSize> kElementOne{
    std::byte{0x00}, std::byte{0x00}, std::byte{0x00}, std::byte{0x00}, std::byte{0x00},
    std::byte{0x00}, std::byte{0x00}, std::byte{0x80}, std::byte{0xFF}, std::byte{0x3F}};

[[nodiscard]] constexpr std::int32_t AmountOf(const PassSettings &settings) noexcept {
    return settings.ManualMode ? settings.SliderPosition : settings.TotalPhysMB;
}

[[nodiscard]] constexpr std::int64_t ElementCountFor(std::int32_t megabytes) noexcept {
    return std::int64_t{megabytes} * kBytesPerMegabyte / kElementSize;
}

// Elements written per step: the last elementCount % 100 are never written.
[[nodiscard]] constexpr std::int64_t StepSizeFor(std::int64_t elementCount) noexcept {
    return elementCount / kFillSteps;
}

// The bytes of a block of elementCount elements; counts are never negative.
[[nodiscard]] constexpr std::uint64_t BytesOf(std::int64_t elementCount) noexcept {
    return static_cast<std::uint64_t>(elementCount) * kElementSize;
}

// The count asked for after a failed request; never below zero, and an empty
// block always succeeds.
[[nodiscard]] constexpr std::int64_t ShrunkElementCount(std::int64_t elementCount) noexcept {
    return elementCount > kRetryDecrement ? elementCount - kRetryDecrement : 0;
}

// Writes 1.0 into elements [first, end) of block, one element at a time.
void WriteElements(std::byte *block, std::int64_t first, std::int64_t end) noexcept;

// The worker of one freeing pass: allocate, write in one hundred steps,
// release, hand over the end. The release and the end come whatever happens
// in between; what went wrong then escapes Execute to the thread's error path.
// Like every thread it is created without running; Resume starts it.
class MemFree : public TThread {
public:
    MemFree(const PassSettings &settings, std::shared_ptr<PassSink> sink, ByteHeap &heap);

protected:
    void Execute() override;

private:
    void AllocateAndFill();

    std::byte *MemBlock = nullptr; // not cleared when the block is released
    PassSettings settings_;
    std::shared_ptr<PassSink> sink_;
    ByteHeap &heap_;
};
