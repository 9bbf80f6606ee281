#include "Heap.h"

#include <new>

namespace {

alignas(16) std::byte emptyBlock[1];

// Windows commits memory on allocation, so a failed request is reported by
// the allocator itself.
class WindowsHeap final : public ByteHeap {
public:
    std::byte *Allocate(std::uint64_t byteCount) noexcept override {
        if (byteCount > SIZE_MAX) {
            return nullptr;
        }
        if (byteCount == 0) {
            return emptyBlock;
        }
        return new (std::nothrow) std::byte[static_cast<std::size_t>(byteCount)];
    }

    void Release(std::byte *block, std::uint64_t /*byteCount*/) noexcept override {
        if (block != emptyBlock) {
            delete[] block;
        }
    }
};

} // namespace

ByteHeap &SystemHeap() {
    static auto *heap = new WindowsHeap; // never destroyed, see Heap.h
    return *heap;
}
