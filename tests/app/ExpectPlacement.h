#pragma once

#include "app/ChildPlacement.h"

#include <gtest/gtest.h>

// The placement is the expected one, to 1e-12 on each side.
inline void ExpectPlace(const ChildPlacement& got, const ChildPlacement& expected,
                        const char* what) {
    EXPECT_NEAR(got.x1, expected.x1, 1e-12) << what;
    EXPECT_NEAR(got.y1, expected.y1, 1e-12) << what;
    EXPECT_NEAR(got.x2, expected.x2, 1e-12) << what;
    EXPECT_NEAR(got.y2, expected.y2, 1e-12) << what;
}
