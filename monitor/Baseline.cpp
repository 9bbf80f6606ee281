#include "monitor/Baseline.h"

Baseline ComputeBaseline(const MEMORYSTATUS &snapshot) {
    Baseline baseline;
    const std::uint32_t total = snapshot.dwTotalPhys;
    baseline.TotalPhysBytes = total;
    baseline.TotalPhysBytesText = std::to_string(total);
    baseline.TotalPhysMB = static_cast<std::int32_t>(total >> kMegabyteShift) + 1;
    baseline.TotalPhysMBText = std::to_string(baseline.TotalPhysMB);
    // total * 0.25 and total * 0.1 in extended precision equal these exact
    // quotients for every 32-bit total.
    baseline.QuarterOfTotal = total / 4;
    baseline.TenthOfTotal = total / 10;
    return baseline;
}
