// Times a full freeing pass against plain memset of the same size.
//
// A virtual machine's first touch of memory can be slow and uneven, so each
// size is warmed up once, and then the measurements of all sizes and kinds
// are interleaved round by round: a slow spell of the host then spreads over
// every column instead of spoiling one. The spread is printed next to the
// median so that a ratio can be judged against it.
#include "freeing/MemFree.h"
#include "platform/core/Heap.h"
#include "tests/support/JoinedThread.h"
#include "tests/support/WaitingPassSink.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 7;
constexpr std::array<std::int32_t, 3> kSizes{64, 256, 1024};
constexpr unsigned char kFillByte = 0x5A;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double TimePass(std::int32_t megabytes) {
    auto sink = std::make_shared<WaitingPassSink>();
    Joined<MemFree> worker(PassSettings{true, megabytes, 1}, sink, SystemHeap());
    const auto start = Clock::now();
    worker.Resume();
    sink->WaitForEnd();
    const auto end = Clock::now();
    worker.WaitFor();
    return Milliseconds(end - start);
}

// Allocation, writing and release of a fresh block, as naive code would.
double TimeFreshMemset(std::size_t bytes) {
    const auto start = Clock::now();
    auto *block = static_cast<unsigned char *>(std::malloc(bytes));
    if (block == nullptr) {
        return 0;
    }
    std::memset(block, kFillByte, bytes);
    // Keep the writes from being optimised away.
    asm volatile("" : : "r"(block) : "memory");
    std::free(block);
    return Milliseconds(Clock::now() - start);
}

// Writing only: the block's pages are already there.
double TimeTouchedMemset(unsigned char *block, std::size_t bytes) {
    const auto start = Clock::now();
    std::memset(block, kFillByte, bytes);
    asm volatile("" : : "r"(block) : "memory");
    return Milliseconds(Clock::now() - start);
}

// Median, smallest and largest of a column.
struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

struct SizeRuns {
    std::int32_t megabytes = 0;
    std::size_t bytes = 0;
    std::vector<unsigned char> touchedBlock;
    std::vector<double> pass;
    std::vector<double> fresh;
    std::vector<double> touched;

    void MeasureOnce() {
        pass.push_back(TimePass(megabytes));
        fresh.push_back(TimeFreshMemset(bytes));
        touched.push_back(TimeTouchedMemset(touchedBlock.data(), bytes));
    }
};

void PrintColumn(const char *name, const Spread &spread) {
    std::printf("  %s %.0f ms [%.0f-%.0f]", name, spread.median, spread.min, spread.max);
}

} // namespace

int main() {
    std::printf("freeing pass vs memset: median [min-max] of %d interleaved rounds after one warm-up\n",
                kRounds);
    std::vector<SizeRuns> sizes;
    for (const std::int32_t megabytes : kSizes) {
        SizeRuns runs;
        runs.megabytes = megabytes;
        runs.bytes = static_cast<std::size_t>(BytesOf(ElementCountFor(megabytes)));
        runs.touchedBlock.assign(runs.bytes, 1);
        runs.MeasureOnce(); // warm-up, not counted
        runs.pass.clear();
        runs.fresh.clear();
        runs.touched.clear();
        sizes.push_back(std::move(runs));
    }
    for (int round = 0; round < kRounds; ++round) {
        for (SizeRuns &runs : sizes) {
            runs.MeasureOnce();
        }
    }
    for (const SizeRuns &runs : sizes) {
        const Spread pass = SpreadOf(runs.pass);
        const Spread fresh = SpreadOf(runs.fresh);
        const Spread touched = SpreadOf(runs.touched);
        std::printf("%d MB", runs.megabytes);
        PrintColumn("pass", pass);
        PrintColumn("fresh-memset", fresh);
        PrintColumn("touched-memset", touched);
        std::printf("  pass/fresh %.2f  pass/touched %.2f\n", pass.median / fresh.median,
                    pass.median / touched.median);
    }
    std::fflush(stdout);
    return 0;
}
