#include "Heap.h"

#include <new>

namespace {

alignas(16) std::byte emptyBlock[1];

// Windows commits memory on allocation, so a failed request is reported by
// the allocator itself.
class WindowsHeap final : public ElementHeap {
public:
    std::byte *Allocate(std::int64_t elementCount) noexcept override {
        if (elementCount < 0 || elementCount > INT64_MAX / kElementSize ||
            static_cast<std::uint64_t>(elementCount * kElementSize) > SIZE_MAX) {
            return nullptr;
        }
        if (elementCount == 0) {
            return emptyBlock;
        }
        return new (std::nothrow) std::byte[static_cast<std::size_t>(elementCount * kElementSize)];
    }

    void Release(std::byte *block, std::int64_t /*elementCount*/) noexcept override {
        if (block != emptyBlock) {
            delete[] block;
        }
    }
};

} // namespace

ElementHeap &SystemHeap() {
    static auto *heap = new WindowsHeap; // never destroyed, see Heap.h
    return *heap;
}
