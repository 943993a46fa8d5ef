/*
 * Checks the small maths helpers of the renderer: vector operations on 2D and 3D points, a grid
 * that converts between pixel size and cell counts, and a cubic curve turned into points. The
 * vector functions write into their first argument; the grid and the curve have their fields set
 * first and are then asked to calculate. The expected numbers can be worked out by hand, and
 * invalid sizes or counts are tried beside the ordinary ones.
 */
#include "render/BezierCurve.h"
#include "render/Grid2I.h"
#include "render/VectorOps.h"

#include "framework/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The default tolerance only forgives rounding in doubles; callers pass 0 for an exact match. A
// NaN coordinate fails too, since its difference is not within any tolerance.
void ExpectPoint(const Point3d& p, double x, double y, double z, double tolerance = 1e-12) {
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

TEST(VectorOps, UnitVectors) {
    Point2d a{3.0, 4.0};
    Normalize2(a);
    EXPECT_DOUBLE_EQ(a.x, 0.6);
    EXPECT_DOUBLE_EQ(a.y, 0.8);

    Point3d b{0.0, -2.0, 0.0};
    Normalize3(b);
    ExpectPoint(b, 0.0, -1.0, 0.0);
    Point3d c{1.0, 2.0, 2.0};
    Normalize3(c);
    ExpectPoint(c, 1.0 / 3, 2.0 / 3, 2.0 / 3);
}

// Dividing by a length of zero would give 0/0, a NaN that spreads through all later sums. The test
// relies on a new point starting at zero.
TEST(VectorOps, ZeroVectorsStayZeroInsteadOfNaN) {
    Point2d a;
    Normalize2(a);
    EXPECT_EQ(a.x, 0.0);
    EXPECT_EQ(a.y, 0.0);
    Point3d b;
    Normalize3(b);
    ExpectPoint(b, 0.0, 0.0, 0.0, 0.0);
}

TEST(VectorOps, SumsDifferencesAndProducts) {
    Point2d out2;
    // Comparing addresses shows that the function returns its output argument itself, not a copy,
    // so calls can be nested.
    EXPECT_EQ(&Add2(out2, {1, 2}, {10, 20}), &out2);
    EXPECT_EQ(out2.x, 11);
    EXPECT_EQ(out2.y, 22);
    Sub2(out2, {1, 2}, {10, 20});
    EXPECT_EQ(out2.x, -9);
    EXPECT_EQ(out2.y, -18);

    Point3d out;
    EXPECT_EQ(&Add3(out, {1, 2, 3}, {10, 20, 30}), &out);
    ExpectPoint(out, 11, 22, 33);
    EXPECT_EQ(&Sub3(out, {1, 2, 3}, {10, 20, 30}), &out);
    ExpectPoint(out, -9, -18, -27);
    EXPECT_EQ(Dot3({1, 2, 3}, {4, -5, 6}), 12.0);

    EXPECT_EQ(&Cross3(out, {1, 0, 0}, {0, 1, 0}), &out);
    ExpectPoint(out, 0, 0, 1);
    Cross3(out, {0, 1, 0}, {1, 0, 0});
    ExpectPoint(out, 0, 0, -1);
    Cross3(out, {2, 3, 4}, {5, 6, 7});
    ExpectPoint(out, -3, 6, -3);
    // The output may be one of the inputs.
    Point3d a{2, 3, 4};
    // Writing a.x before the other components are worked out would spoil them: y would become 4 *
    // 5 - (-3) * 7 = 41 instead of 4 * 5 - 2 * 7 = 6.
    Cross3(a, a, {5, 6, 7});
    ExpectPoint(a, -3, 6, -3);
}

TEST(Grid2I, CellsAndPixelSizes) {
    struct Case {
        int width, height, cellWidth, cellHeight, columns, rows;
    } cases[] = {
        {512, 256, 16, 32, 32, 8},
        {100, 31, 16, 32, 6, 0},
        {15, 64, 16, 32, 0, 2},
        {-100, 64, 16, 32, -6, 2},
    };
    // Only whole cells count, and the division cuts towards zero: 100 / 16 gives 6, 31 / 32 gives
    // 0 and -100 / 16 gives -6.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Grid2I grid;
        grid.width = c.width;
        grid.height = c.height;
        grid.cellWidth = c.cellWidth;
        grid.cellHeight = c.cellHeight;
        grid.CalcGrid();
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
    }

    Grid2I grid;
    grid.columns = 32;
    grid.rows = 8;
    grid.cellWidth = 16;
    grid.cellHeight = 32;
    grid.CalcSize();
    EXPECT_EQ(grid.width, 512);
    EXPECT_EQ(grid.height, 256);
}

TEST(Grid2I, ZeroCellSizeChangesNothingAndLogsAnError) {
    // Each pass makes one of the two cell sizes zero, so a check of only the width or only the
    // height would fail here.
    for (int cw : {0, 16}) {
        // Cleared in each pass, so that the count of one below belongs to this call alone.
        Log::ClearHistory();
        Grid2I grid;
        grid.width = 512;
        grid.height = 256;
        grid.columns = 3;
        grid.rows = 4;
        grid.cellWidth = cw;
        grid.cellHeight = cw == 0 ? 32 : 0;
        grid.CalcGrid();
        EXPECT_EQ(grid.columns, 3);
        EXPECT_EQ(grid.rows, 4);
        const auto history = Log::GetHistory();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].level, Level::Error);
        EXPECT_NE(history[0].message.find("<Error> Grid2I::CalcGrid() - Invalid Cell Size"),
                  std::string::npos);
    }
}

TEST(BezierCurve, EvaluatesTheCubicBetweenItsEndPoints) {
    BezierCurve curve;
    ExpectPoint(curve.p0, -2, 0, 0);
    ExpectPoint(curve.p1, -1, 1, 0);
    ExpectPoint(curve.p2, 1, -1, 0);
    ExpectPoint(curve.p3, 2, 0, 0);
    EXPECT_EQ(curve.segments, 100);
    EXPECT_FALSE(curve.showHandles);

    ExpectPoint(curve.Evaluate(0.0f), -2, 0, 0);
    ExpectPoint(curve.Evaluate(1.0f), 2, 0, 0);
    // s^3 P0 + 3 s^2 t P1 + 3 s t^2 P2 + t^3 P3 at t = 0.25 (exact in binary).
    ExpectPoint(curve.Evaluate(0.25f), -1.09375, 0.28125, 0);
    ExpectPoint(curve.Evaluate(0.5f), 0, 0, 0);

    // The default curve lies flat at z = 0, so z gets values of its own: (1 + 3 * 2 + 3 * 3 + 4) /
    // 8 = 2.5.
    curve.p0 = {0, 0, 1};
    curve.p1 = {0, 0, 2};
    curve.p2 = {0, 0, 3};
    curve.p3 = {0, 0, 4};
    ExpectPoint(curve.Evaluate(0.5f), 0, 0, 2.5);
}

TEST(BezierCurve, SamplesStepInSinglePrecisionAndLeaveOutTheEnd) {
    BezierCurve curve;
    curve.segments = 3;
    const auto points = curve.Sample();
    ASSERT_EQ(points.size(), 3u);
    const float step = 1.0f / 3.0f;
    float t = 0.0f;
    for (const auto& p : points) {
        // The expected t grows by the same float additions as in the code under test. Computing i
        // * step instead could differ in the last bit and break the exact comparison.
        const Point3d expected = curve.Evaluate(t);
        EXPECT_EQ(p.x, expected.x);
        EXPECT_EQ(p.y, expected.y);
        t += step;
    }
    // The last sample is near (n - 1)/n, not the end point.
    EXPECT_LT(points.back().x, 1.9);

    curve.segments = 100;
    EXPECT_EQ(curve.Sample().size(), 100u);
    for (int n : {0, -4}) {
        curve.segments = n;
        EXPECT_TRUE(curve.Sample().empty());
    }
}

TEST(BezierCurve, PolylineRunsFromStartToAboutTheEnd) {
    BezierCurve curve;
    curve.segments = 4;
    // Four segments need five points. The step of 0.25 is exact in binary, so points[2] is at t =
    // 0.5, the centre of the symmetric default curve.
    const auto points = curve.PolylinePoints();
    ASSERT_EQ(points.size(), 5u);
    ExpectPoint(points.front(), -2, 0, 0);
    ExpectPoint(points.back(), 2, 0, 0, 1e-6);
    ExpectPoint(points[2], 0, 0, 0, 1e-12);

    // Without segments the start point remains, where Sample() gives nothing.
    curve.segments = 0;
    ASSERT_EQ(curve.PolylinePoints().size(), 1u);
    ExpectPoint(curve.PolylinePoints()[0], -2, 0, 0);
}

} // namespace
