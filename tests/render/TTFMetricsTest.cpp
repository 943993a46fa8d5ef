/*
 * Checks the arithmetic of font sizes, cell sizes, texture coordinates and width estimates with
 * plain numbers, without a window or a font file.
 */
#include "render/TTF.h"

#include <gtest/gtest.h>

namespace {

TEST(TTFMetricsTest, SizesNormaliseToEvenSizesFrom8To256) {
    // Sizes are held between 8 and 256 and odd ones go up, so 9 becomes 10 and 255 becomes 256.
    // INT32_MAX guards the order of the steps: rounding up before limiting would overflow.
    const std::pair<int, int> cases[] = {
        {0, 8},     {7, 8},     {-3, 8},    {8, 8},      {9, 10},        {15, 16},        {16, 16},
        {255, 256}, {256, 256}, {300, 256}, {1000, 256}, {INT32_MIN, 8}, {INT32_MAX, 256}};
    for (const auto& [size, normal] : cases) {
        EXPECT_EQ(TTF::NormalizeSize(size), normal) << size;
    }
}

TEST(TTFMetricsTest, CellsFitTheLargestGlyphAndHalfTheHeight) {
    // Smooth adds a one-pixel margin on each side.
    TTF::CellMetrics m = TTF::ComputeCells(10, 12, 30, 28, 33, 24, true, 16, 32, 16, 8);
    // The largest of the heights 30, 28 and 33, plus the margin of 2.
    EXPECT_EQ(m.cellHeight, 35);
    EXPECT_EQ(m.cellWidth, 18); // lround(35 x 0.5) beats 2 + 12
    EXPECT_EQ(m.columns, 16);
    EXPECT_EQ(m.rows, 8);
    m = TTF::ComputeCells(40, 30, 10, 10, 0, 8, false, 16, 32, 16, 8);
    // Unsmoothed cells get no margin. The width of 40 stands, since half the height is only 5.
    EXPECT_EQ(m.cellHeight, 10);
    EXPECT_EQ(m.cellWidth, 40);
    // A grid too small for 128 codes gets more rows; 0 means the default.
    m = TTF::ComputeCells(1, 1, 1, 1, 1, 8, false, 16, 32, 4, 8);
    EXPECT_EQ(m.columns, 4);
    // Four columns need 128 / 4 = 32 rows, so the 8 asked for are raised.
    EXPECT_EQ(m.rows, 32);
    m = TTF::ComputeCells(1, 1, 1, 1, 1, 8, false, 16, 0, 0, 0);
    EXPECT_EQ(m.columns, 16);
    EXPECT_EQ(m.rows, 8);
}

TEST(TTFMetricsTest, CellRectanglesInsetByHalfATexelWhenSmooth) {
    TTF::CellMetrics m;
    // Columns and rows keep their defaults of 16 and 8, so the texture measures 16 x 10 = 160 by 8
    // x 20 = 160. The inset of half a texel keeps linear filtering from picking up the
    // neighbouring cell.
    m.cellWidth = 10;
    m.cellHeight = 20;
    float u1, v1, u2, v2;
    TTF::CellUV(0, m, true, u1, v1, u2, v2);
    EXPECT_FLOAT_EQ(u1, 0.5f / 160.0f);
    EXPECT_FLOAT_EQ(v1, 0.5f / 160.0f);
    TTF::CellUV(0, m, false, u1, v1, u2, v2);
    EXPECT_EQ(u1, 0.0f);
    EXPECT_EQ(v1, 0.0f);
    TTF::CellUV(17, m, false, u1, v1, u2, v2); // row 1, column 1
    EXPECT_FLOAT_EQ(u1, 10.0f / 160.0f);
    EXPECT_FLOAT_EQ(u2, 20.0f / 160.0f);
    EXPECT_FLOAT_EQ(v1, 20.0f / 160.0f);
    EXPECT_FLOAT_EQ(v2, 40.0f / 160.0f);
}

TEST(TTFMetricsTest, CellWidthEstimateWithoutAFont) {
    // The size is scaled by reference width over base size: 20 x 16 / 32 = 10. The result is at
    // least 1, even for size 0.
    EXPECT_EQ(TTF::EstimateCellWidth(20, 16, 32), 10);
    EXPECT_EQ(TTF::EstimateCellWidth(0, 16, 32), 1);
    EXPECT_EQ(TTF::EstimateCellWidth(20, 1, 32), 4);   // ratio at least 0.2
    EXPECT_EQ(TTF::EstimateCellWidth(20, 64, 32), 30); // at most 1.5
    EXPECT_EQ(TTF::EstimateCellWidth(20, 16, 0), 10);  // no base size: 0.5
}

} // namespace
