/*
 * Checks the DebugDraw queue without a GL window: what each Add call stores, how lifetimes and
 * filters remove or reject items, and how labels are projected. Queue, settings, categories and
 * layers are shared by the whole process, so the fixture resets them before and after a test.
 * Tests submit shapes and then read Lines(), Labels() or GetStats(). The label projection tests at
 * the end pass their matrices and viewport directly and need no fixture.
 */
#include "render/DebugDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const GLColor kRed{1, 0, 0, 1};
constexpr uint32_t kAll = 0xFFFFFFFFu;

// The facility is process-wide; every test starts from its initial settings.
class DebugDrawTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // Layer visibility is set by name, so a test that hides another layer must add its name to
    // this list, or the layer stays hidden for the tests that follow.
    static void Reset() {
        DebugDraw::SetEnabled(true);
        DebugDraw::Clear();
        DebugDraw::SetCategoryEnabled(kAll, true);
        DebugDraw::SetLineWidth(1.8f);
        DebugDraw::SetCircleSegments(32);
        for (const char* layer : {"default", "hidden", "debugdraw.demo"}) {
            DebugDraw::SetLayerVisible(layer, true);
        }
    }
};

double Distance(const Point3d& a, const Point3d& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// Compares each axis on its own, so a failure tells which coordinate is off. The 1e-9 leaves room
// for rounding in sines and square roots.
void ExpectNear(const Point3d& p, double x, double y, double z) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

TEST_F(DebugDrawTest, SettingsAreKeptInRange) {
    // Widths are held to 1 to 12. NaN needs its own row because comparisons with it are false, so
    // a plain range check could let it through.
    struct WidthCase {
        float in, stored;
    } widths[] = {{0.5f, 1}, {20, 12}, {2.5f, 2.5f}, {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const auto& c : widths) {
        DebugDraw::SetLineWidth(c.in);
        EXPECT_EQ(DebugDraw::GetLineWidth(), c.stored) << c.in;
    }
    // Segment counts are held to 8 to 256, and both limits themselves are accepted.
    struct SegmentCase {
        int in, stored;
    } segments[] = {{3, 8}, {-5, 8}, {1000, 256}, {100, 100}, {8, 8}, {256, 256}};
    for (const auto& c : segments) {
        DebugDraw::SetCircleSegments(c.in);
        EXPECT_EQ(DebugDraw::GetCircleSegments(), c.stored) << c.in;
    }
    // Widths given with a line are limited the same way.
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 40.0f, 0.0f, true);
    // The first 0.0f is the width, raised to 1; the second is the lifetime.
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 0.0f, 0.0f, true);
    ASSERT_EQ(DebugDraw::Lines().size(), 2u);
    EXPECT_EQ(DebugDraw::Lines()[0].width, 12.0f);
    EXPECT_EQ(DebugDraw::Lines()[1].width, 1.0f);
}

TEST_F(DebugDrawTest, LifetimesAgeAndOneFrameItemsDrop) {
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 0.0f, true);
    // A negative lifetime is stored as 0, which makes this a one-frame line. Together with the
    // line above that gives the two one-frame lines counted below.
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, -3.0f, true);
    DebugDraw::AddLine({}, {0, 1, 0}, kRed, 2.0f, true);
    DebugDraw::AddText({}, "one frame", kRed, 0.0f, true);
    DebugDraw::AddText({}, "two seconds", kRed, 2.0f, true);
    DebugDrawStats stats = DebugDraw::GetStats();
    EXPECT_EQ(stats.lines, 3u);
    EXPECT_EQ(stats.oneFrameLines, 2u);
    EXPECT_EQ(stats.timedLines, 1u);
    EXPECT_EQ(stats.oneFrameLabels, 1u);
    EXPECT_EQ(stats.timedLabels, 1u);
    EXPECT_EQ(DebugDraw::Lines()[1].lifetime, 0.0f);

    // Ageing leaves one-frame items alone; a negative step counts as 0.
    DebugDraw::Age(0.5f);
    DebugDraw::Age(-10.0f);
    DebugDraw::Age(1.0f);
    stats = DebugDraw::GetStats();
    EXPECT_EQ(stats.lines, 3u);
    EXPECT_EQ(stats.labels, 2u);
    // 2.0 less 0.5, 0 and 1.0 leaves 0.5.
    EXPECT_FLOAT_EQ(DebugDraw::Lines()[2].lifetime, 0.5f);

    // One-frame items leave here and not through Age, so a caller has to make this call once a
    // frame or they stay queued.
    DebugDraw::DropOneFrame();
    stats = DebugDraw::GetStats();
    EXPECT_EQ(stats.lines, 1u);
    EXPECT_EQ(stats.labels, 1u);
    EXPECT_EQ(DebugDraw::Labels()[0].text, "two seconds");

    // The step that reaches the lifetime removes it.
    DebugDraw::Age(0.5f);
    // The remaining 0.5 is used up exactly. Reaching 0 must remove the item at once, because a
    // stored lifetime of 0 means one frame.
    stats = DebugDraw::GetStats();
    EXPECT_EQ(stats.lines, 0u);
    EXPECT_EQ(stats.labels, 0u);
}

TEST_F(DebugDrawTest, AgeingKeepsTheOrderOfTheSurvivors) {
    for (int i = 0; i < 6; ++i) {
        // Even lines live for 1 and odd ones for 5, so the step below removes 0, 2 and 4. The
        // start x records the index and shows which lines are left. The cast is needed because
        // braces do not allow an int variable to narrow to double.
        DebugDraw::AddLine({static_cast<double>(i), 0, 0}, {}, kRed, i % 2 == 0 ? 1.0f : 5.0f,
                           true);
    }
    DebugDraw::Age(1.0f);
    ASSERT_EQ(DebugDraw::Lines().size(), 3u);
    EXPECT_EQ(DebugDraw::Lines()[0].from.x, 1);
    EXPECT_EQ(DebugDraw::Lines()[1].from.x, 3);
    EXPECT_EQ(DebugDraw::Lines()[2].from.x, 5);
}

TEST_F(DebugDrawTest, DisablingClearsAndIgnoresSubmissions) {
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 5.0f, true);
    DebugDraw::AddText({}, "label", kRed, 5.0f, true);
    // Long-lived items go too: disabling empties the queue instead of just hiding it.
    DebugDraw::SetEnabled(false);
    EXPECT_FALSE(DebugDraw::IsEnabled());
    EXPECT_EQ(DebugDraw::GetStats().lines, 0u);
    EXPECT_EQ(DebugDraw::GetStats().labels, 0u);
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 5.0f, true);
    DebugDraw::AddBox({}, {1, 1, 1}, kRed, 5.0f, true);
    DebugDraw::AddText({}, "label", kRed, 5.0f, true);
    DebugDraw::Age(1.0f);
    DebugDraw::DropOneFrame();
    EXPECT_EQ(DebugDraw::GetStats().lines, 0u);
    EXPECT_EQ(DebugDraw::GetStats().labels, 0u);
    DebugDraw::SetEnabled(true);
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 5.0f, true);
    // One line, not two: enabling again brings back nothing queued or submitted earlier.
    EXPECT_EQ(DebugDraw::GetStats().lines, 1u);
}

TEST_F(DebugDrawTest, CategoriesAndLayersFilterSubmissions) {
    // Category 0 matches no mask.
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true, 0u);
    EXPECT_EQ(DebugDraw::GetStats().lines, 0u);

    // Categories are bits, and an item passes when at least one of its bits is enabled. With 4 and
    // 8 off, 4 | 1 still passes through bit 1, while 12 = 4 | 8 has no enabled bit left.
    DebugDraw::SetCategoryEnabled(4u | 8u, false);
    EXPECT_FALSE(DebugDraw::IsCategoryEnabled(4u));
    EXPECT_TRUE(DebugDraw::IsCategoryEnabled(4u | 1u));
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true, 4u);
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true, 12u);
    DebugDraw::AddText({}, "masked", kRed, 1.0f, true, 8u);
    EXPECT_EQ(DebugDraw::GetStats().lines, 0u);
    EXPECT_EQ(DebugDraw::GetStats().labels, 0u);
    // 5 = 4 | 1 gets through on bit 1.
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true, 5u);
    EXPECT_EQ(DebugDraw::GetStats().lines, 1u);
    DebugDraw::SetCategoryEnabled(4u, true);
    EXPECT_TRUE(DebugDraw::IsCategoryEnabled(4u));

    // A scoped category is the default of the forms that take none.
    {
        // Category 8 is still off, so the line without a category is rejected. The one that names
        // 4 ignores the scope and is queued.
        DebugDraw::ScopedCategory scoped(8u);
        DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true);
        DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true, 4u);
    }
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true);
    // The three lines are the one with category 5, the one with 4 from inside the scope, and the
    // last one, which shows the default going back to 1 when the scope ends.
    ASSERT_EQ(DebugDraw::Lines().size(), 3u);
    EXPECT_EQ(DebugDraw::Lines()[1].category, 4u);
    EXPECT_EQ(DebugDraw::Lines()[2].category, 1u);
    // Empties the queue so the layer counts below start from 0. Category 8 stays masked, but these
    // submissions use the default 1.
    DebugDraw::Clear();

    DebugDraw::SetLayerVisible("hidden", false);
    EXPECT_FALSE(DebugDraw::IsLayerVisible("hidden"));
    EXPECT_TRUE(DebugDraw::IsLayerVisible(""));
    {
        DebugDraw::ScopedLayer scoped("hidden");
        DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true);
        DebugDraw::AddText({}, "hidden", kRed, 1.0f, true);
        {
            // Scopes nest: the inner one selects the default layer for one line, and its end
            // brings back the hidden layer, so the next line is rejected.
            DebugDraw::ScopedLayer inner("");
            DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true);
        }
        DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true);
    }
    // Of the three lines submitted in the scopes just the inner one remains, stored under the full
    // name although the scope was given an empty one.
    ASSERT_EQ(DebugDraw::Lines().size(), 1u);
    EXPECT_EQ(DebugDraw::Lines()[0].layer, "default");
    EXPECT_EQ(DebugDraw::GetStats().labels, 0u);

    // An empty name is the default layer.
    DebugDraw::SetLayerVisible("", false);
    EXPECT_FALSE(DebugDraw::IsLayerVisible("default"));
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true);
    // Still 1, since the line above was submitted while its layer was hidden. Showing the layer
    // later does not bring it back.
    EXPECT_EQ(DebugDraw::Lines().size(), 1u);
    DebugDraw::SetLayerVisible("default", true);
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true);
    EXPECT_EQ(DebugDraw::Lines().size(), 2u);

    // Empty texts are never queued.
    DebugDraw::AddText({}, "", kRed, 1.0f, true);
    EXPECT_EQ(DebugDraw::GetStats().labels, 0u);
}

TEST_F(DebugDrawTest, ShapesQueueTheirSegments) {
    const Point3d c{1, 2, 3};
    // One row for each shape. The lambdas capture nothing, so they convert to plain function
    // pointers, and each fixes the arguments that do not matter to the count. The counts rest on
    // the 32 circle segments set by Reset: a sphere is 3 rings of 32 = 96, a cylinder 2 rings and
    // 8 side lines = 72, a cone 1 ring and 8 = 40. A new default there changes these numbers.
    struct Case {
        const char* name;
        void (*add)(const Point3d&);
        size_t lines;
    } cases[] = {
        {"line", [](const Point3d& c) { DebugDraw::AddLine(c, {}, kRed, 1.0f, true); }, 1},
        {"arrow", [](const Point3d& c) { DebugDraw::AddArrow(c, {}, kRed, 1.0f, true); }, 5},
        {"cross", [](const Point3d& c) { DebugDraw::AddCross(c, 1.0, kRed, 1.0f, true); }, 3},
        {"box", [](const Point3d& c) { DebugDraw::AddBox(c, {}, kRed, 1.0f, true); }, 12},
        {"oriented box",
         [](const Point3d& c) {
             // The three vectors are the half-axes; the edge count does not depend on them.
             DebugDraw::AddOrientedBox(c, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kRed, 1.0f, true);
         },
         12},
        {"circle", [](const Point3d& c) { DebugDraw::AddCircle(c, 1.0, kRed, 1.0f, true); }, 32},
        {"circle of 3 segments",
         [](const Point3d& c) { DebugDraw::AddCircle(c, 1.0, kRed, 3, 1.0f, true, 1u); }, 8},
        {"sphere", [](const Point3d& c) { DebugDraw::AddSphere(c, 1.0, kRed, 1.0f, true); }, 96},
        {"sphere of 10 segments",
         [](const Point3d& c) { DebugDraw::AddSphere(c, 1.0, kRed, 10, 1.0f, true, 1u); }, 30},
        {"cylinder", [](const Point3d& c) { DebugDraw::AddCylinder(c, {}, 1.0, kRed, 1.0f, true); },
         72},
        {"cone", [](const Point3d& c) { DebugDraw::AddCone(c, {}, 1.0, kRed, 1.0f, true); }, 40},
        {"capsule", [](const Point3d& c) { DebugDraw::AddCapsule(c, {}, 1.0, kRed, 1.0f, true); },
         264},
        {"polyline",
         [](const Point3d& c) {
             // Four points give three segments, as the end is not joined to the start.
             DebugDraw::AddPolyline({c, {}, {1, 1, 1}, {2, 2, 2}}, kRed, 1.0f, true);
         },
         3},
        {"polyline of one point",
         [](const Point3d& c) { DebugDraw::AddPolyline({c}, kRed, 1.0f, true); }, 0},
        {"triangle",
         [](const Point3d& c) {
             // A triangle is closed, so three points give three segments.
             DebugDraw::AddTriangle(c, {}, {1, 0, 0}, kRed, 1.0f, true);
         },
         3},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The queue keeps growing otherwise, and each count would include the shapes before it.
        DebugDraw::Clear();
        tc.add(c);
        EXPECT_EQ(DebugDraw::Lines().size(), tc.lines);
    }
}

TEST_F(DebugDrawTest, CirclesAndSpheresLieOnTheirRadius) {
    const Point3d c{1, -2, 0.5};
    // The segment count comes before the lifetime in this form and replaces the current setting of
    // 32.
    DebugDraw::AddCircle(c, 2.0, kRed, 16, 1.0f, true, 1u);
    ASSERT_EQ(DebugDraw::Lines().size(), 16u);
    // Consecutive segments, in the xz plane, closing the ring.
    ExpectNear(DebugDraw::Lines()[0].from, 3, -2, 0.5);
    // The modulo compares the end of segment 15 with the start of segment 0, which proves the ring
    // is closed.
    for (size_t i = 0; i < 16; ++i) {
        const DebugLine& line = DebugDraw::Lines()[i];
        EXPECT_NEAR(Distance(line.from, c), 2.0, 1e-9);
        EXPECT_NEAR(line.from.y, -2.0, 1e-12);
        ExpectNear(line.to, DebugDraw::Lines()[(i + 1) % 16].from.x,
                   DebugDraw::Lines()[(i + 1) % 16].from.y,
                   DebugDraw::Lines()[(i + 1) % 16].from.z);
    }

    DebugDraw::Clear();
    // A negative radius collapses to the centre.
    DebugDraw::AddSphere(c, -1.0, kRed, 8, 1.0f, true, 1u);
    // A radius of -1 is taken as 0, not as its absolute value, so the distance is exactly 0.
    for (const DebugLine& line : DebugDraw::Lines()) {
        EXPECT_EQ(Distance(line.from, c), 0.0);
    }

    DebugDraw::Clear();
    // A cylinder along x: its rings stand across the axis.
    DebugDraw::AddCylinder({0, 0, 0}, {4, 0, 0}, 0.5, kRed, 1.0f, true);
    ASSERT_EQ(DebugDraw::Lines().size(), 72u);
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_NEAR(DebugDraw::Lines()[i].from.x, 0.0, 1e-12);
        EXPECT_NEAR(Distance(DebugDraw::Lines()[i].from, {0, 0, 0}), 0.5, 1e-9);
        EXPECT_NEAR(DebugDraw::Lines()[32 + i].from.x, 4.0, 1e-12);
    }
    // The side lines run parallel to the axis, so each is as long as the cylinder, 4.
    for (size_t i = 64; i < 72; ++i) {
        EXPECT_NEAR(Distance(DebugDraw::Lines()[i].from, DebugDraw::Lines()[i].to), 4.0, 1e-9);
    }
}

// With both ends equal there is no direction to normalise, so the arrow falls back to +z and its
// head gets a fixed length instead of 0.16 * 0.
TEST_F(DebugDrawTest, DegenerateArrowPointsAlongZ) {
    DebugDraw::SetLineWidth(2.0f);
    const Point3d p{1, 1, 1};
    // The 4.0f is the width of the head alone; the shaft keeps the current line width of 2.
    DebugDraw::AddArrow(p, p, kRed, 4.0f, 1.0f, true);
    const auto& lines = DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].width, 2.0f);
    // Head length 0.15 along (0, 0, 1), spread 0.45 of it, sideways then up.
    const double s = 0.45 * 0.15;
    // s is 0.0675, so the first tip is (0.9325, 1, 0.85). The z of 0.85 is the end point less the
    // head length, because the head opens backwards from it.
    const Point3d tips[4] = {
        {1 - s, 1, 0.85}, {1 + s, 1, 0.85}, {1, 1 + s, 0.85}, {1, 1 - s, 0.85}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(lines[1 + i].from, 1, 1, 1);
        ExpectNear(lines[1 + i].to, tips[i].x, tips[i].y, tips[i].z);
        EXPECT_EQ(lines[1 + i].width, 4.0f);
    }

    // A long arrow's head is 0.16 of its length.
    DebugDraw::Clear();
    DebugDraw::AddArrow({0, 0, 0}, {10, 0, 0}, kRed, 1.0f, true);
    // The length of 10 gives a head of 1.6, so its lines end at x = 8.4.
    EXPECT_NEAR(DebugDraw::Lines()[1].to.x, 10 - 1.6, 1e-9);
}

TEST_F(DebugDrawTest, BoxEdgesFollowTheCornerTables) {
    DebugDraw::AddBox({0, 0, 0}, {1, 2, 3}, kRed, 1.0f, true);
    // Refers to the queue itself, not to a copy, so after the Clear below the same name shows the
    // edges of the second box.
    const auto& lines = DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 12u);
    // Edges 0 to 3 go round the face at the lowest z, 4 to 7 round the opposite face, and 8 to 11
    // join the two. The three edges checked are one from each group, with their direction.
    ExpectNear(lines[0].from, 0, 0, 0);
    ExpectNear(lines[0].to, 1, 0, 0);
    ExpectNear(lines[6].from, 1, 2, 3);
    ExpectNear(lines[6].to, 0, 2, 3);
    ExpectNear(lines[11].from, 0, 2, 0);
    ExpectNear(lines[11].to, 0, 2, 3);

    DebugDraw::Clear();
    DebugDraw::AddOrientedBox({10, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}, kRed, 1.0f, true);
    // Every edge runs along one half-axis, twice its length.
    const double expected[12] = {2, 4, 2, 4, 2, 4, 2, 4, 6, 6, 6, 6};
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(Distance(lines[i].from, lines[i].to), expected[i], 1e-12) << i;
    }
    // The first corner is the centre less all three half-axes: 10 - 1, 0 - 2, 0 - 3.
    ExpectNear(lines[0].from, 9, -2, -3);
}

// Lines can share a draw call when their widths differ by very little: 2.0, 2.005 and 1.995 become
// one entry of 2.0. The two depth modes are listed apart, and a line whose category is masked
// after queueing adds no width.
TEST_F(DebugDrawTest, CloseWidthsShareOneDrawCall) {
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 2.0f, 1.0f, true);
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 2.005f, 1.0f, true);
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 3.0f, 1.0f, true);
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.995f, 1.0f, true);
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 5.0f, 1.0f, false);
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 6.0f, 1.0f, true, 2u);
    DebugDraw::SetCategoryEnabled(2u, false);
    EXPECT_EQ(DebugDraw::VisibleLineWidths(true), (std::vector<float>{2.0f, 3.0f}));
    EXPECT_EQ(DebugDraw::VisibleLineWidths(false), (std::vector<float>{5.0f}));
}

TEST_F(DebugDrawTest, DemoQueuesItsScene) {
    // Taken before the demo, since the number of known layers depends on what ran earlier in the
    // process.
    const DebugDrawStats before = DebugDraw::GetStats();
    DebugDraw::Demo({1, 2, 3}, 2.0, 5.0f);
    DebugDrawStats stats = DebugDraw::GetStats();
    EXPECT_EQ(stats.lines, 545u);
    EXPECT_EQ(stats.timedLines, 545u);
    EXPECT_EQ(stats.timedLabels, 1u);
    EXPECT_EQ(stats.oneFrameLines, 0u);
    EXPECT_EQ(stats.oneFrameLabels, 0u);
    EXPECT_EQ(stats.hiddenLayers, 0u);
    // At most one more, because the demo's layer may be known already: Reset names it.
    EXPECT_LE(stats.knownLayers, before.knownLayers + 1);
    EXPECT_TRUE(DebugDraw::IsLayerVisible("debugdraw.demo"));

    const DebugLabel& label = DebugDraw::Labels()[0];
    EXPECT_EQ(label.text, "DebugDraw demo");
    EXPECT_EQ(label.layer, "debugdraw.demo");
    EXPECT_FALSE(label.depthTested);
    EXPECT_EQ(label.options.alignment, 1);
    EXPECT_EQ(label.options.yOffset, 14);
    EXPECT_FLOAT_EQ(label.options.fadeDistance, 200.0f);
    // The label stands 0.9 of the scale above the centre: 2 + 0.9 * 2 = 3.8.
    ExpectNear(label.position, 1, 3.8, 3);
    // The first line runs one scale along x: 1 + 2 = 3.
    ExpectNear(DebugDraw::Lines()[0].to, 3, 2, 3);
    EXPECT_EQ(DebugDraw::Lines()[0].width, 3.0f);

    // Only the polyline has category 16 and only the triangle 8.
    size_t cat16 = 0, cat8 = 0;
    for (const DebugLine& line : DebugDraw::Lines()) {
        cat16 += line.category == 16u;
        cat8 += line.category == 8u;
        EXPECT_EQ(line.layer, "debugdraw.demo");
    }
    EXPECT_EQ(cat16, 3u);
    EXPECT_EQ(cat8, 3u);

    // The current layer and category are given back.
    DebugDraw::AddLine({}, {1, 0, 0}, kRed, 1.0f, true);
    EXPECT_EQ(DebugDraw::Lines().back().layer, "default");
    EXPECT_EQ(DebugDraw::Lines().back().category, 1u);

    // With no lifetime the scene lasts one frame; a tiny scale is raised to 0.1.
    DebugDraw::Clear();
    DebugDraw::Demo({}, 0.0, 0.0f);
    stats = DebugDraw::GetStats();
    EXPECT_EQ(stats.oneFrameLines, 545u);
    EXPECT_EQ(stats.oneFrameLabels, 1u);
    // The scale of 0 was raised, so the first line still has a length of 0.1 instead of collapsing
    // to a point.
    ExpectNear(DebugDraw::Lines()[0].to, 0.1, 0, 0);
    DebugDraw::DropOneFrame();
    EXPECT_EQ(DebugDraw::GetStats().lines, 0u);
}

TEST(DebugDrawLabels, ProjectToNormalisedWindowCoordinates) {
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int viewport[4] = {0, 0, 200, 100};
    DebugLabel label;
    label.color = {1, 1, 1, 0.8f};
    label.position = {0.5, -0.5, 0};
    float x = 0, y = 0, alpha = 0;
    // x = 0.5 lies at pixel (0.5 + 1) / 2 * 200 = 150, and 2 * 150 / 200 - 1 is 0.5 again. A
    // viewport that fills the window therefore changes nothing.
    ASSERT_TRUE(
        DebugDraw::ProjectLabel(label, identity, identity, viewport, 200, 100, x, y, alpha));
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, -0.5f);
    EXPECT_FLOAT_EQ(alpha, 0.8f);

    // Pixel offsets, and a viewport that covers the right half of the window.
    label.options.xOffset = 20;
    label.options.yOffset = -10;
    // Now x = 0.5 lies at 100 + 75 = 175 of 200, which is 0.75. The offset of 20 pixels adds 2 *
    // 20 / 200 = 0.2, and the -10 takes 2 * 10 / 100 = 0.2 from y.
    const int half[4] = {100, 0, 100, 100};
    ASSERT_TRUE(DebugDraw::ProjectLabel(label, identity, identity, half, 200, 100, x, y, alpha));
    EXPECT_FLOAT_EQ(x, 2.0f * 175 / 200 - 1 + 0.2f);
    EXPECT_FLOAT_EQ(y, -0.5f - 0.2f);

    // Outside the depth range, or with w = 0.
    label.position = {0, 0, 1.5};
    EXPECT_FALSE(
        DebugDraw::ProjectLabel(label, identity, identity, viewport, 200, 100, x, y, alpha));
    // The last element is 0, so w becomes 0 for any point and there is nothing to divide by. The
    // label must be refused before the division.
    const double flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    label.position = {0, 0, 0};
    EXPECT_FALSE(DebugDraw::ProjectLabel(label, identity, flat, viewport, 200, 100, x, y, alpha));
}

TEST(DebugDrawLabels, FadeWithEyeDistance) {
    // The eye sees the label 10 units down -z; the projection keeps z in range.
    double modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Scales z by 0.01, so even the distance of 4.5 stays at -0.045, well inside the depth range.
    // A refused label is then due to the fade alone.
    const double squash[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 1};
    const int viewport[4] = {0, 0, 100, 100};
    // With a fade distance of 4 the label is opaque up to 3, three quarters of it, and then fades
    // evenly to 0: at 3.5 the factor is (4 - 3.5) / (4 - 3) = 0.5. At exactly 4 it still counts as
    // drawn, with alpha 0.
    struct Case {
        double distance;
        bool drawn;
        float alpha;
    } cases[] = {{2.0, true, 1.0f},
                 {3.0, true, 1.0f},
                 {3.5, true, 0.5f},
                 {4.0, true, 0.0f},
                 {4.5, false, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // Element 14 is the z translation in GL's column order; negative z lies in front of the
        // eye.
        modelview[14] = -c.distance;
        DebugLabel label;
        label.color = {1, 1, 1, 1};
        label.options.fadeDistance = 4.0f;
        float x = 0, y = 0, alpha = 0;
        EXPECT_EQ(
            DebugDraw::ProjectLabel(label, modelview, squash, viewport, 100, 100, x, y, alpha),
            c.drawn);
        if (c.drawn) {
            EXPECT_NEAR(alpha, c.alpha, 1e-6);
        }
    }
}

} // namespace
