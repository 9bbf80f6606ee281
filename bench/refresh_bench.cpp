// Cost of one status refresh (Timer1Timer) of the real main window, offscreen,
// with the real memory source; and of ComputeStatus alone.
#include "monitor/Baseline.h"
#include "monitor/Status.h"
#include "ui/DesignedLooks.h"
#include "ui/Unit1.h"
#include "vcl/Components.h"
#include "vcl/Forms.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Odd, so the median is itself a measured round: index 7 / 2 = 3, the fourth of seven sorted
// values.
constexpr int kRounds = 7;
constexpr int kRefreshesPerRound = 2000;
constexpr int kComputesPerRound = 200000;

template <class Work> double MedianMicroseconds(int perRound, Work work) {
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < perRound; ++i) {
            work(i);
        }
        // The clock is read only around the whole inner loop, so its own cost is spread over
        // thousands of calls; the division gives the mean time per call.
        rounds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / perRound);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto app = CreateApplication(argc, argv);
    AskDesignedLook(*app); // as the program does
    TForm1 window;
    window.Timer1->SetEnabled(false);
    window.Show();
    QApplication::processEvents();

    const double refresh = MedianMicroseconds(kRefreshesPerRound, [&window](int) {
        window.Timer1Timer(window.Timer1);
        QApplication::processEvents(); // includes the repaint it caused, if any
    });

    MEMORYSTATUS snapshot;
    GlobalMemoryStatus(snapshot);
    const Baseline baseline = ComputeBaseline(snapshot);
    volatile std::int32_t sink = 0;
    const double compute = MedianMicroseconds(kComputesPerRound, [&](int i) {
        sink =
            ComputeStatus(snapshot.dwAvailPhys - static_cast<std::uint32_t>(i), baseline, true).FreePercent;
    });
    const double read =
        MedianMicroseconds(kRefreshesPerRound, [&snapshot](int) { GlobalMemoryStatus(snapshot); });

    std::printf("refresh (Timer1Timer, offscreen) %.1f us  of which GlobalMemoryStatus %.1f us  "
                "ComputeStatus %.2f us\n",
                refresh, read, compute);
    return 0;
}
