#pragma once

// Status.h names its gauge colours clBlue, clYellow and clRed, as the class
// library names its TColor constants; a window sees monitor's under names of
// their own so that both can be used in one file.
#define clBlue kGaugeBlue
#define clYellow kGaugeYellow
#define clRed kGaugeRed
#include "Status.h"
#undef clBlue
#undef clYellow
#undef clRed
