#include "MemFree.h"

#include <cstring>
#include <utility>

void WriteElements(std::byte *block, std::int64_t first, std::int64_t end) noexcept {
    std::byte *element = block + first * kElementSize;
    for (std::int64_t i = first; i < end; ++i, element += kElementSize) {
        std::memcpy(element, kElementOne.data(), kElementOne.size());
    }
}

MemFree::MemFree(bool CreateSuspended, const PassSettings &settings,
                 std::shared_ptr<PassSink> sink, ElementHeap &heap)
    : TThread(CreateSuspended), settings_(settings), sink_(std::move(sink)), heap_(heap) {}

void MemFree::WriteStep(std::byte *block, std::int64_t first, std::int64_t end) noexcept {
    WriteElements(block, first, end);
}

void MemFree::Execute() {
    heap_.BeginPass();

    std::int64_t elementCount = ElementCountFor(AmountOf(settings_));
    while ((MemBlock = heap_.Allocate(elementCount)) == nullptr) {
        elementCount = ShrunkElementCount(elementCount);
    }

    const std::int64_t stepSize = elementCount / kFillSteps;
    std::int64_t next = 0;
    for (int step = 1;; ++step) {
        if (step > kFillSteps || Terminated()) {
            break;
        }
        const std::int64_t stepEnd = step * stepSize;
        WriteStep(MemBlock, next, stepEnd);
        next = stepEnd;
        sink_->Tick();
    }

    heap_.Release(MemBlock, elementCount);
    sink_->End();
}
