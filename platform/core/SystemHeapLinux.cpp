#include "platform/core/Heap.h"
#include "platform/core/MemoryLimits.h"
#include "platform/core/OomScoreGuard.h"

#include <sys/mman.h>

#include <mutex>
#include <optional>
#include <utility>

namespace {

constexpr std::size_t kHugePageSize = std::size_t{2} << 20;
// A zero-byte request still needs a unique, non-null address.
alignas(16) std::byte emptyBlock[1];

std::size_t RoundUpToHugePage(std::size_t bytes) noexcept {
    return (bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
}

class LinuxHeap final : public ByteHeap {
public:
    explicit LinuxHeap(std::function<std::uint64_t()> usableMemory)
        : usableMemory_(std::move(usableMemory)) {}

    // If the kernel must kill something while a pass holds its block, it
    // should be this utility rather than the user's other programs; after
    // the pass the process is back to its earlier standing.
    void BeginPass() noexcept override {
        const std::lock_guard lock(passMutex_);
        if (passes_++ == 0) {
            oomScore_.emplace();
        }
    }
    void EndPass() noexcept override {
        const std::lock_guard lock(passMutex_);
        if (passes_ > 0 && --passes_ == 0) {
            oomScore_.reset();
        }
    }

    std::byte *Allocate(std::uint64_t byteCount) noexcept override {
        if (byteCount == 0) {
            return emptyBlock;
        }
        // Linux overcommits: refuse here what could only be had by swapping
        // the desktop out or by waking the out-of-memory killer later.
        if (byteCount > SIZE_MAX - 2 * kHugePageSize || byteCount > UsableMemory()) {
            return nullptr;
        }
        return MapAligned(static_cast<std::size_t>(byteCount));
    }

    void Release(std::byte *block, std::uint64_t byteCount) noexcept override {
        if (block == nullptr || block == emptyBlock || byteCount == 0) {
            return;
        }
        ::munmap(block, RoundUpToHugePage(static_cast<std::size_t>(byteCount)));
    }

private:
    std::function<std::uint64_t()> usableMemory_;
    std::mutex passMutex_;
    int passes_ = 0;
    std::optional<OomScoreGuard> oomScore_;

    // Figures that cannot even be read (no memory for the text) can be had by no request.
    std::uint64_t UsableMemory() noexcept {
        try {
            return usableMemory_();
        } catch (...) {
            return 0;
        }
    }

    // Huge-page aligned anonymous memory, so the kernel can back it with
    // transparent huge pages: far fewer page faults while the pass writes.
    static std::byte *MapAligned(std::size_t bytes) noexcept {
        const std::size_t length = RoundUpToHugePage(bytes);
        const std::size_t mapped = length + kHugePageSize;
        void *raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) {
            return nullptr;
        }
        auto *start = static_cast<std::byte *>(raw);
        const auto address = reinterpret_cast<std::uintptr_t>(start);
        const std::size_t lead = (kHugePageSize - address % kHugePageSize) % kHugePageSize;
        if (lead > 0) {
            ::munmap(start, lead);
        }
        const std::size_t trail = mapped - lead - length;
        if (trail > 0) {
            ::munmap(start + lead + length, trail);
        }
        std::byte *block = start + lead;
#ifdef MADV_HUGEPAGE
        ::madvise(block, length, MADV_HUGEPAGE);
#endif
        return block;
    }
};

} // namespace

ByteHeap &SystemHeap() {
    static auto *heap = new LinuxHeap(ReadUsableMemory); // never destroyed, see Heap.h
    return *heap;
}

std::unique_ptr<ByteHeap> MakeSystemHeap(std::function<std::uint64_t()> usableMemory) {
    return std::make_unique<LinuxHeap>(std::move(usableMemory));
}
