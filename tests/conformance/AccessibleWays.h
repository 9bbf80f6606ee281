#pragma once

// A way of the platform's accessibility layer: a failure where the platform
// offers every way, skipped where it lacks that one.

#include "tests/conformance/UserInput.h"

#include <gtest/gtest.h>

#define ASSERT_ACCESSIBLY(call)                                                                              \
    if (!(call)) {                                                                                           \
        if (EveryAccessibleWayOffered()) {                                                                   \
            FAIL() << #call << " found no accessible way";                                                   \
        }                                                                                                    \
        GTEST_SKIP() << #call << ": the platform's accessibility layer offers no such way";                  \
    }
