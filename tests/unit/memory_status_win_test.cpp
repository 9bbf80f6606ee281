#include "platform/core/MemoryStatusWin32.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>

namespace {

// The shift has to be done in 64 bits; a 32-bit 1 cannot be shifted by 32.
constexpr std::uint64_t kFourGigabytes = std::uint64_t{1} << 32;

struct SaturationCase {
    std::uint64_t figure;
    std::uint32_t field;
    // GoogleTest finds this by argument-dependent lookup and names a failing row as "4294967296 ->
    // 4294967295" instead of dumping its bytes.
    friend void PrintTo(const SaturationCase &row, std::ostream *out) {
        *out << row.figure << " -> " << row.field;
    }
};

// Machines with more than 4 GB: the legacy call wraps (4 GB + 1 MB would read
// as 1 MB) or reports -1; the record must read "at least 4294967295" instead.
class FigureIntoRecord : public testing::TestWithParam<SaturationCase> {};

using Figure = std::uint64_t WindowsMemoryFigures::*;
using Field = std::uint32_t MEMORYSTATUS::*;
struct FieldPair {
    Figure figure;
    Field field;
};
// The array size has to match the rows: a missing row would leave null member pointers for the
// loops below to follow.
constexpr std::array<FieldPair, 6> kFields{{
    {&WindowsMemoryFigures::totalPhys, &MEMORYSTATUS::dwTotalPhys},
    {&WindowsMemoryFigures::availPhys, &MEMORYSTATUS::dwAvailPhys},
    {&WindowsMemoryFigures::totalPageFile, &MEMORYSTATUS::dwTotalPageFile},
    {&WindowsMemoryFigures::availPageFile, &MEMORYSTATUS::dwAvailPageFile},
    {&WindowsMemoryFigures::totalVirtual, &MEMORYSTATUS::dwTotalVirtual},
    {&WindowsMemoryFigures::availVirtual, &MEMORYSTATUS::dwAvailVirtual},
}};

// Each figure lands in its own field only, so a mix-up shows as well as a wrap.
TEST_P(FigureIntoRecord, SaturatesInItsOwnFieldOnly) {
    for (std::size_t index = 0; index < kFields.size(); ++index) {
        // A new object for each round, so the figure set in the round before does not linger and
        // upset the zeros expected in the other fields.
        WindowsMemoryFigures figures;
        figures.*kFields[index].figure = GetParam().figure;
        const MEMORYSTATUS status = MemoryStatusFromWindowsFigures(figures);
        for (std::size_t other = 0; other < kFields.size(); ++other) {
            // With 4 GiB in totalPhys, dwTotalPhys must read 4294967295 and the other five fields
            // 0.
            EXPECT_EQ(status.*kFields[other].field, other == index ? GetParam().field : 0U)
                << "figure " << index << ", field " << other;
        }
        EXPECT_EQ(status.dwLength, kMemoryStatusLength);
    }
}

// 2^32 - 1 still fits and 2^32 is the first figure that doesn't. 16 GiB and 128 TiB are multiples
// of 2^32, so plain truncation would turn them into 0. UINT64_MAX would truncate to the expected
// value by chance, so that row alone proves little.
INSTANTIATE_TEST_SUITE_P(Figures, FigureIntoRecord,
                         testing::Values(SaturationCase{0, 0}, SaturationCase{536'870'912, 536'870'912},
                                         SaturationCase{kFourGigabytes - 1, 4'294'967'295U},
                                         SaturationCase{kFourGigabytes, 4'294'967'295U},
                                         SaturationCase{kFourGigabytes + (1 << 20), 4'294'967'295U},
                                         SaturationCase{std::uint64_t{16} << 30, 4'294'967'295U},
                                         SaturationCase{std::uint64_t{128} << 40, 4'294'967'295U},
                                         SaturationCase{UINT64_MAX, 4'294'967'295U}));

TEST(MemoryStatusFromWindowsFigures, KeepsTheLoadAndTheLength) {
    WindowsMemoryFigures figures;
    // The other figures are left at their defaults, so 87 can only come from copying the load, not
    // from working it out.
    figures.memoryLoad = 87;
    const MEMORYSTATUS status = MemoryStatusFromWindowsFigures(figures);
    EXPECT_EQ(status.dwLength, 32U);
    EXPECT_EQ(status.dwMemoryLoad, 87U);
}

#if defined(_WIN32)
// The installed total does not change while the test runs; the free figures do.
TEST(GlobalMemoryStatus, ReadsThisMachineThroughTheExtendedCall) {
    const WindowsMemoryFigures figures = QueryWindowsMemory();
    ASSERT_GT(figures.totalPhys, 0U);
    MEMORYSTATUS status;
    GlobalMemoryStatus(status);
    EXPECT_EQ(status.dwLength, kMemoryStatusLength);
    EXPECT_EQ(status.dwTotalPhys, SaturateToUint32(figures.totalPhys));
    EXPECT_GT(status.dwAvailPhys, 0U);
    // Equality is allowed because both fields saturate: with more than 4 GiB available, both read
    // 4294967295.
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100U);
    EXPECT_GT(status.dwTotalVirtual, 0U);
}
#endif

} // namespace
