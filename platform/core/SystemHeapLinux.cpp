#include "Heap.h"
#include "MemoryLimits.h"

#include <sys/mman.h>

#include <cstdio>
#include <utility>

namespace {

constexpr std::size_t kHugePageSize = std::size_t{2} << 20;
constexpr const char *kOomScoreAdjPath = "/proc/self/oom_score_adj";
constexpr const char *kMostLikelyToBeKilled = "1000";

// A zero-element request still needs a unique, non-null address.
alignas(16) std::byte emptyBlock[1];

std::size_t RoundUpToHugePage(std::size_t bytes) noexcept {
    return (bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
}

class LinuxHeap final : public ElementHeap {
public:
    explicit LinuxHeap(std::function<std::uint64_t()> usableMemory)
        : usableMemory_(std::move(usableMemory)) {}

    // If the kernel must kill something while a pass holds its block, it
    // should be this utility rather than the user's other programs.
    void BeginPass() noexcept override {
        if (std::FILE *file = std::fopen(kOomScoreAdjPath, "w")) {
            std::fputs(kMostLikelyToBeKilled, file);
            std::fclose(file);
        }
    }

    std::byte *Allocate(std::int64_t elementCount) noexcept override {
        if (elementCount < 0 || elementCount > INT64_MAX / kElementSize) {
            return nullptr;
        }
        const auto bytes = static_cast<std::uint64_t>(elementCount * kElementSize);
        if (bytes == 0) {
            return emptyBlock;
        }
        // Linux overcommits: refuse here what could only be had by swapping
        // the desktop out or by waking the out-of-memory killer later.
        if (bytes > usableMemory_() || bytes > SIZE_MAX - 2 * kHugePageSize) {
            return nullptr;
        }
        return MapAligned(static_cast<std::size_t>(bytes));
    }

    void Release(std::byte *block, std::int64_t elementCount) noexcept override {
        if (block == nullptr || block == emptyBlock || elementCount <= 0) {
            return;
        }
        ::munmap(block, RoundUpToHugePage(static_cast<std::size_t>(elementCount * kElementSize)));
    }

private:
    std::function<std::uint64_t()> usableMemory_;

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

ElementHeap &SystemHeap() {
    static auto *heap = new LinuxHeap(ReadUsableMemory); // never destroyed, see Heap.h
    return *heap;
}

std::unique_ptr<ElementHeap> MakeSystemHeap(std::function<std::uint64_t()> usableMemory) {
    return std::make_unique<LinuxHeap>(std::move(usableMemory));
}
