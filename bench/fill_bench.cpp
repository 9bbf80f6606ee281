// Times a full freeing pass against plain memset of the same size.
#include "Heap.h"
#include "MemFree.h"
#include "WaitingPassSink.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 5;
constexpr std::int32_t kSizes[] = {64, 256, 1024};
constexpr unsigned char kFillByte = 0x5A;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double TimePass(std::int32_t megabytes) {
    auto sink = std::make_shared<WaitingPassSink>();
    MemFree worker(true, PassSettings{true, megabytes, 1}, sink, SystemHeap());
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

} // namespace

int main() {
    std::printf("freeing pass vs memset, median of %d runs each\n", kRepeats);
    for (const std::int32_t megabytes : kSizes) {
        const std::size_t bytes = static_cast<std::size_t>(ElementCountFor(megabytes) * kElementSize);
        std::vector<double> pass;
        std::vector<double> fresh;
        std::vector<double> touched;
        std::vector<unsigned char> touchedBlock(bytes, 1);
        for (int run = 0; run < kRepeats; ++run) {
            pass.push_back(TimePass(megabytes));
            fresh.push_back(TimeFreshMemset(bytes));
            touched.push_back(TimeTouchedMemset(touchedBlock.data(), bytes));
        }
        const double passMs = Median(pass);
        const double freshMs = Median(fresh);
        const double touchedMs = Median(touched);
        std::printf("%d MB  pass %.0f ms  fresh-memset %.0f ms  touched-memset %.0f ms  "
                    "pass/fresh %.2f  pass/touched %.2f\n",
                    megabytes, passMs, freshMs, touchedMs, passMs / freshMs, passMs / touchedMs);
        std::fflush(stdout);
    }
    return 0;
}
