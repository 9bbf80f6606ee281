#include "platform/core/SystemHeapWin32.h"
#include "platform/core/Heap.h"
#include "platform/core/WindowsMemoryQuery.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <limits>
#include <utility>

namespace {

// A zero-byte request still needs a unique, non-null address.
alignas(16) std::byte emptyBlock[1];

// Windows does not overcommit: memory committed by VirtualAlloc is backed by
// RAM or the paging file, so the commit itself is the honest answer, and a
// refusal is a null, never a crash later.
class WindowsHeap final : public ByteHeap {
public:
    explicit WindowsHeap(std::function<std::uint64_t()> committableBytes)
        : committableBytes_(std::move(committableBytes)) {}

    std::byte *Allocate(std::uint64_t byteCount) noexcept override {
        if (byteCount == 0) {
            return emptyBlock;
        }
        // The same test for 32- and 64-bit programs: SIZE_T may be narrower
        // than the request.
        if (byteCount > std::numeric_limits<SIZE_T>::max() || byteCount > CommittableBytes()) {
            return nullptr;
        }
        return static_cast<std::byte *>(::VirtualAlloc(nullptr, static_cast<SIZE_T>(byteCount),
                                                       MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    }

    void Release(std::byte *block, std::uint64_t /*byteCount*/) noexcept override {
        if (block != nullptr && block != emptyBlock) {
            ::VirtualFree(block, 0, MEM_RELEASE);
        }
    }

private:
    std::function<std::uint64_t()> committableBytes_;

    // A limit that cannot be read leaves the decision to VirtualAlloc.
    std::uint64_t CommittableBytes() noexcept {
        try {
            return committableBytes_ ? committableBytes_() : std::numeric_limits<std::uint64_t>::max();
        } catch (...) {
            return std::numeric_limits<std::uint64_t>::max();
        }
    }
};

// What this process may still commit. VirtualAlloc alone would refuse more on
// Windows, but under wine the commit is Linux's, which overcommits.
std::uint64_t ProcessCommittableBytes() noexcept {
    const WindowsMemoryFigures figures = QueryWindowsMemory();
    return figures.totalPhys == 0 ? std::numeric_limits<std::uint64_t>::max() : figures.availPageFile;
}

} // namespace

ByteHeap &SystemHeap() {
    static auto *heap = new WindowsHeap(ProcessCommittableBytes); // never destroyed, see Heap.h
    return *heap;
}

std::unique_ptr<ByteHeap> MakeWindowsHeap(std::function<std::uint64_t()> committableBytes) {
    return std::make_unique<WindowsHeap>(std::move(committableBytes));
}
