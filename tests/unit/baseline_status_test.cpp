/*
 * Checks the figures derived from a memory snapshot: first those fixed by the total alone, then
 * the status built from them and the free bytes. ComputeBaseline() gives the megabytes, quarter
 * and tenth that ComputeStatus() works with to choose level, percentage and text. Many rows sit on
 * a border, where a changed rounding or comparison shows.
 */
#include "monitor/Baseline.h"
#include "monitor/Status.h"

#include <gtest/gtest.h>

#include <string>

namespace {

MEMORYSTATUS SnapshotWithTotal(std::uint32_t total) {
    MEMORYSTATUS snapshot;
    snapshot.dwTotalPhys = total;
    return snapshot;
}

// The expected figures are total / 1048576 + 1, total / 4, total / 10 and megabytes / 10 + 1, each
// division rounded down. For 1000000000 that gives 954, 250000000, 100000000 and 96.
struct BaselineCase {
    std::uint32_t total;
    std::int32_t totalPhysMB;
    std::uint32_t quarter;
    std::uint32_t tenth;
    std::int32_t tickSpacing;
};

class BaselineFromTotal : public testing::TestWithParam<BaselineCase> {};

TEST_P(BaselineFromTotal, MatchesTheStartUpFigures) {
    const BaselineCase &c = GetParam();
    const Baseline baseline = ComputeBaseline(SnapshotWithTotal(c.total));
    EXPECT_EQ(baseline.TotalPhysBytes, c.total);
    EXPECT_EQ(baseline.TotalPhysBytesText, std::to_string(c.total));
    EXPECT_EQ(baseline.TotalPhysMB, c.totalPhysMB);
    EXPECT_EQ(baseline.TotalPhysMBText, std::to_string(c.totalPhysMB));
    EXPECT_EQ(baseline.QuarterOfTotal, c.quarter);
    EXPECT_EQ(baseline.TenthOfTotal, c.tenth);
    EXPECT_EQ(TickSpacingFor(baseline.TotalPhysMB), c.tickSpacing);
}

// The added megabyte does not depend on a remainder: 255.4 MB gives 256, but exactly 256 MB gives
// 257. 2147483648 would turn negative in a signed 32-bit type, and 4294967295 is the largest
// 32-bit total.
INSTANTIATE_TEST_SUITE_P(Totals, BaselineFromTotal,
                         testing::Values(BaselineCase{536870912U, 513, 134217728U, 53687091U, 52},
                                         BaselineCase{268435456U, 257, 67108864U, 26843545U, 26},
                                         BaselineCase{267812864U, 256, 66953216U, 26781286U, 26},
                                         BaselineCase{4294967295U, 4096, 1073741823U, 429496729U, 410},
                                         BaselineCase{2147483648U, 2049, 536870912U, 214748364U, 205},
                                         BaselineCase{1000000000U, 954, 250000000U, 100000000U, 96},
                                         BaselineCase{0U, 1, 0U, 0U, 1}));

// For 9 the division gives 0, and the added one keeps the spacing from being zero.
TEST(TickSpacing, OnePerTenthOfTheRange) {
    for (const auto &[max, spacing] :
         {std::pair{128, 13}, {256, 26}, {512, 52}, {1024, 103}, {10, 2}, {9, 1}}) {
        EXPECT_EQ(TickSpacingFor(max), spacing) << max;
    }
}

// The 512 MB machine of the examples.
const Baseline &HalfGigabyte() {
    static const Baseline baseline = ComputeBaseline(SnapshotWithTotal(536870912U));
    return baseline;
}

struct StatusCase {
    std::uint32_t available;
    const char *freeMB;
    std::int32_t percent;
    MemoryLevel level;
};

class StatusOnHalfGigabyte : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusOnHalfGigabyte, TextPercentLevelColourAndHint) {
    const StatusCase &c = GetParam();
    // The last argument says whether the tray icon is shown; without it there is no hint.
    const StatusView hidden = ComputeStatus(c.available, HalfGigabyte(), false);
    EXPECT_EQ(hidden.StatusText, std::to_string(c.available) + " bytes (" + c.freeMB +
                                     " MB) free / 536870912 bytes (513 MB) installed");
    EXPECT_EQ(hidden.FreePercent, c.percent);
    EXPECT_EQ(hidden.Level, c.level);
    EXPECT_EQ(hidden.GaugeColor, GaugeColorOf(c.level));
    EXPECT_FALSE(hidden.TrayHint);

    const StatusView shown = ComputeStatus(c.available, HalfGigabyte(), true);
    EXPECT_EQ(shown.TrayHint, std::string("Brevora Lite: ") + c.freeMB + " MB free / 513 MB total");
    EXPECT_EQ(shown.StatusText, hidden.StatusText);
}

// Each border belongs to the lower level, and one byte more moves up. The percentage is rounded
// down, so 53687091 gives 9 and 53687092 gives 10, and it is not capped at 100.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, StatusOnHalfGigabyte,
    testing::Values(StatusCase{201326592U, "192", 37, MemoryLevel::Plenty},
                    StatusCase{100000000U, "95", 18, MemoryLevel::Low},
                    StatusCase{50000000U, "47", 9, MemoryLevel::Critical},
                    StatusCase{134217728U, "128", 25, MemoryLevel::Low}, // exactly the quarter
                    StatusCase{134217729U, "128", 25, MemoryLevel::Plenty},
                    StatusCase{53687091U, "51", 9, MemoryLevel::Critical}, // exactly the tenth
                    StatusCase{53687092U, "51", 10, MemoryLevel::Low},
                    StatusCase{0U, "0", 0, MemoryLevel::Critical},
                    StatusCase{1048575U, "0", 0, MemoryLevel::Critical},
                    StatusCase{536870912U, "512", 100, MemoryLevel::Plenty}, // all free
                    StatusCase{268435456U, "256", 50, MemoryLevel::Plenty},
                    StatusCase{1073741824U, "1024", 200, MemoryLevel::Plenty})); // above the total

// Swapping the red and blue bytes would exchange the colours of Plenty and Critical.
TEST(GaugeColors, ThreeLevelColoursAsRgb) {
    EXPECT_EQ(GaugeColorOf(MemoryLevel::Plenty), TColor{0x0000FF});
    EXPECT_EQ(GaugeColorOf(MemoryLevel::Low), TColor{0xFFFF00});
    EXPECT_EQ(GaugeColorOf(MemoryLevel::Critical), TColor{0xFF0000});
}

// No total gives 0 percent instead of a division by zero. Both borders are 0 too, so 12345 free
// bytes lie above them.
TEST(ComputeStatus, ZeroTotalGivesZeroPercent) {
    const Baseline empty = ComputeBaseline(SnapshotWithTotal(0));
    const StatusView view = ComputeStatus(12345, empty, false);
    EXPECT_EQ(view.FreePercent, 0);
    EXPECT_EQ(view.Level, MemoryLevel::Plenty);
}

} // namespace
