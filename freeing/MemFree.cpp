#include "freeing/MemFree.h"

#include <cstring>
#include <exception>
#include <string>
#include <utility>

namespace {

// Eight elements make 80 bytes, a whole number of 16-byte words, so a run of
// them can be stored with full-width writes; the bytes are the same as eight
// single-element writes in ascending order.
constexpr std::int64_t kElementsPerRun = 8;
constexpr auto kRun = [] {
    std::array<std::byte, kElementsPerRun * kElementSize> run{};
    for (std::size_t at = 0; at < run.size(); ++at) {
        run[at] = kElementOne[at % kElementOne.size()];
    }
    return run;
}();

// The heap's pass hooks, held for the length of a pass.
class HeapPass {
public:
    explicit HeapPass(ByteHeap &heap) noexcept : heap_(heap) { heap_.BeginPass(); }
    ~HeapPass() { heap_.EndPass(); }
    HeapPass(const HeapPass &) = delete;
    HeapPass &operator=(const HeapPass &) = delete;

private:
    ByteHeap &heap_;
};

// The block a pass holds, given back however the fill ends.
class HeldBlock {
public:
    HeldBlock(ByteHeap &heap, std::byte *block, std::uint64_t bytes) noexcept
        : heap_(heap), block_(block), bytes_(bytes) {}
    ~HeldBlock() { heap_.Release(block_, bytes_); }
    HeldBlock(const HeldBlock &) = delete;
    HeldBlock &operator=(const HeldBlock &) = delete;

private:
    ByteHeap &heap_;
    std::byte *block_;
    std::uint64_t bytes_;
};

} // namespace

void WriteElements(std::byte *block, std::int64_t first, std::int64_t end) noexcept {
    std::byte *element = block + first * kElementSize;
    std::int64_t i = first;
    for (; i < end && i % kElementsPerRun != 0; ++i, element += kElementSize) {
        std::memcpy(element, kElementOne.data(), kElementOne.size());
    }
    for (; end - i >= kElementsPerRun; i += kElementsPerRun, element += kRun.size()) {
        std::memcpy(element, kRun.data(), kRun.size());
    }
    for (; i < end; ++i, element += kElementSize) {
        std::memcpy(element, kElementOne.data(), kElementOne.size());
    }
}

std::string DescribeAllocation(const AllocationOutcome &outcome) {
    std::string line = "pass: asked for " + std::to_string(outcome.AskedBytes) + " bytes, ";
    if (outcome.Refusals == 0) {
        return line + "held them at the first request";
    }
    return line + "held " + std::to_string(outcome.HeldBytes) + " after " + std::to_string(outcome.Refusals) +
           (outcome.Refusals == 1 ? " refused request" : " refused requests");
}

MemFree::MemFree(const PassSettings &settings, std::shared_ptr<PassSink> sink, ByteHeap &heap)
    : settings_(settings), sink_(std::move(sink)), heap_(heap) {}

void MemFree::Execute() {
    std::exception_ptr failure;
    try {
        const HeapPass pass(heap_);
        AllocateAndFill();
    } catch (...) {
        failure = std::current_exception();
    }
    // The window waits for this end to leave "&Stop": it comes in every case.
    sink_->End();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void MemFree::AllocateAndFill() {
    std::int64_t elementCount = ElementCountFor(AmountOf(settings_));
    AllocationOutcome outcome{.AskedBytes = BytesOf(elementCount)};
    while ((MemBlock = heap_.Allocate(BytesOf(elementCount))) == nullptr) {
        elementCount = ShrunkElementCount(elementCount);
        ++outcome.Refusals;
    }
    const HeldBlock held(heap_, MemBlock, BytesOf(elementCount));
    outcome.HeldBytes = BytesOf(elementCount);
    sink_->Allocated(outcome);

    const std::int64_t stepSize = StepSizeFor(elementCount);
    std::int64_t next = 0;
    for (int step = 1;; ++step) {
        if (step > kFillSteps || Terminated()) {
            break;
        }
        const std::int64_t stepEnd = step * stepSize;
        WriteElements(MemBlock, next, stepEnd);
        next = stepEnd;
        sink_->Tick();
    }
}
