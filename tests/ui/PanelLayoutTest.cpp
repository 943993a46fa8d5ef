// A panel's placement of its children: the content rectangle, the automatic
// row and column layout, margins and the anchor grid, on the headless core's
// 1600 x 1000 screen.
#include "ui/PanelLayout.h"
#include "tests/support/HeadlessCore.h"
#include "ui/GLPanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A panel without a content margin whose content rectangle starts at the
// screen's left and top edges and is lengthPx long on the laid-out axis.
class PanelLayoutTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        // The panel is a fixture member, so each test gets a fresh one, initialised here and
        // destroyed in TearDown. The y axis points up: y1 = 1 is the top edge and y2 = -1 the
        // bottom.
        ASSERT_TRUE(panel.Init());
        panel.contentMarginPx = 0.0;
        panel.x1 = -1.0;
        panel.y1 = 1.0;
        panel.x2 = 1.0;
        panel.y2 = -1.0;
    }
    void TearDown() override { panel.Destroy(); }
    // Moves just the right edge, so the content is lengthPx long only while the left edge is at -1
    // and the margin is 0. The children get their places later, when the test calls AutoLayout.
    void Row(double lengthPx) {
        panel.layoutMode = 1;
        panel.x2 = -1.0 + lengthPx * kPxX;
    }
    void Column(double lengthPx) {
        panel.layoutMode = 2;
        // Subtracts because y falls towards the bottom of the screen.
        panel.y2 = 1.0 - lengthPx * kPxY;
    }
    // The panel owns the child; the returned pointer is for inspection and must not be used after
    // the child is removed.
    GLChildWindow* Add(int key) {
        panel.AddChild(key, std::make_unique<GLChildWindow>(), true);
        return panel.GetChild(key);
    }
    // Left edge and length of a child in pixels along the row.
    static std::pair<double, double> RowPx(const GLChildWindow* c, double lengthPx) {
        return {c->sx1 * lengthPx, (c->sx2 - c->sx1) * lengthPx};
    }
    GLPanel panel{12};
};

} // namespace

TEST(PanelLayoutRules, LengthsFromFixedSizesAndWeights) {
    struct Case {
        const char* name;
        std::vector<LayoutEntry> entries;
        double contentPx;
        std::vector<double> lengths;
    };
    // An entry is a fixed size in pixels, then a weight; a fixed size of 0 means flexible. Gaps of
    // 8 px come off first, then fixed sizes, and the weights share the rest. For 516 px and three
    // entries: 516 - 16 - 100 = 400, split 3 to 1 into 300 and 100.
    const std::vector<Case> cases = {
        {"weights 1, 2, 1", {{0, 1}, {0, 2}, {0, 1}}, 416, {100, 200, 100}},
        {"fixed sizes scaled to fit", {{300, 1}, {200, 1}, {0, 1}}, 266, {150, 100, 0}},
        {"fixed and flexible", {{100, 1}, {0, 3}, {0, 1}}, 516, {100, 300, 100}},
        {"all weights 0 share equally", {{0, 0}, {0, 0}}, 208, {100, 100}},
        {"a weight of 0 beside another", {{0, 0}, {0, 2}}, 208, {0, 200}},
        {"negative weights count 0", {{0, -3}, {0, 1}}, 108, {0, 100}},
        {"spacing beyond the length", {{0, 1}, {0, 1}}, 4, {0, 0}},
        {"one entry, no gap", {{0, 1}}, 50, {50}},
        {"nothing", {}, 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> lengths = AutoLayoutLengths(c.entries, c.contentPx, 8.0);
        // Stops the test on a wrong count, since the loop below indexes both vectors.
        ASSERT_EQ(lengths.size(), c.lengths.size());
        for (size_t i = 0; i < lengths.size(); ++i) {
            EXPECT_NEAR(lengths[i], c.lengths[i], 1e-9) << i;
        }
    }
}

TEST(PanelLayoutRules, AnchorGridAndMargins) {
    struct Case {
        int mode;
        double w, h, offX, offY;
        Fractions expected;
    };
    // Modes 1 to 9 run row by row from top left to bottom right, with y fractions growing
    // downwards. Offsets push inwards from the right and bottom edges, and right or down
    // elsewhere. Mode 3: sx2 = 1 - 0.05 = 0.95 and sx1 = 0.95 - 0.25 = 0.7. Mode 2: sx1 = (1 -
    // 0.25) / 2 + 0.05 = 0.425.
    const std::vector<Case> cases = {
        {1, 0.25, 0.1, 0.05, 0.02, {0.05, 0.02, 0.3, 0.12}},
        {2, 0.25, 0.1, 0.05, 0.02, {0.425, 0.02, 0.675, 0.12}},
        {3, 0.25, 0.1, 0.05, 0.02, {0.7, 0.02, 0.95, 0.12}},
        {4, 0.25, 0.1, 0.05, 0.02, {0.05, 0.47, 0.3, 0.57}},
        {5, 0.25, 0.1, 0.0, 0.0, {0.375, 0.45, 0.625, 0.55}},
        {6, 0.25, 0.1, 0.05, 0.02, {0.7, 0.47, 0.95, 0.57}},
        {7, 0.25, 0.1, 0.05, 0.02, {0.05, 0.88, 0.3, 0.98}},
        {8, 0.25, 0.1, 0.05, 0.02, {0.425, 0.88, 0.675, 0.98}},
        {9, 0.25, 0.1, 0.0, 0.0, {0.75, 0.9, 1.0, 1.0}},
        // Kept inside: sizes and offsets clamped, a negative corner is 0.
        {3, 1.5, 0.1, 0.2, 0.0, {0.0, 0.0, 1.0, 0.1}},
        {1, 0.5, 0.5, 0.9, 0.0, {0.5, 0.0, 1.0, 0.5}},
        // Margins; the size is ignored, the offsets stop at 0.49.
        {10, 0.3, 0.3, 0.1, 0.7, {0.1, 0.49, 0.9, 0.51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Fractions f;
        ASSERT_TRUE(AnchorFractions(c.mode, c.w, c.h, c.offX, c.offY, f));
        EXPECT_NEAR(f.sx1, c.expected.sx1, 1e-12);
        EXPECT_NEAR(f.sy1, c.expected.sy1, 1e-12);
        EXPECT_NEAR(f.sx2, c.expected.sx2, 1e-12);
        EXPECT_NEAR(f.sy2, c.expected.sy2, 1e-12);
    }
    // Modes just outside 1 to 10 are refused, and the output keeps what the caller had in it.
    Fractions untouched{0.1, 0.2, 0.3, 0.4};
    EXPECT_FALSE(AnchorFractions(0, 0.5, 0.5, 0, 0, untouched));
    EXPECT_FALSE(AnchorFractions(11, 0.5, 0.5, 0, 0, untouched));
    EXPECT_EQ(untouched.sx1, 0.1);
}

TEST_F(PanelLayoutTest, ContentAndChildRectanglesFollowTheMargin) {
    panel.x1 = -0.5;
    panel.y1 = 0.5;
    panel.x2 = 0.5;
    panel.y2 = -0.5;
    panel.contentMarginPx = 16.0;
    double l = 0, t = 0, r = 0, b = 0;
    panel.GetContentRect(l, t, r, b);
    EXPECT_DOUBLE_EQ(l, -0.49); // 16 / 1600
    EXPECT_DOUBLE_EQ(r, 0.49);
    EXPECT_DOUBLE_EQ(t, 0.484); // 16 / 1000
    EXPECT_DOUBLE_EQ(b, -0.484);
    GLChildWindow* child = Add(0);
    child->sx1 = 0.25;
    child->sy1 = 0.5;
    child->sx2 = 0.75;
    child->sy2 = 1.0;
    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    panel.GetChildRect(child, cx1, cy1, cx2, cy2);
    // The content is 0.98 wide, so the left edge is -0.49 + 0.25 * 0.98 = -0.245. Fractions count
    // from the content's top left corner, not the panel's.
    EXPECT_DOUBLE_EQ(cx1, -0.245);
    EXPECT_DOUBLE_EQ(cx2, 0.245);
    EXPECT_DOUBLE_EQ(cy1, 0.0);
    EXPECT_DOUBLE_EQ(cy2, -0.484);
}

TEST_F(PanelLayoutTest, RowOfWeightedChildrenEndsAtTheRightEdge) {
    Row(416);
    GLChildWindow* a = Add(0);
    GLChildWindow* b = Add(1);
    GLChildWindow* c = Add(2);
    // The other two children have no hint and count as weight 1, so 400 px are split 1 : 2 : 1.
    panel.SetLayoutWeight(1, 2.0);
    panel.AutoLayout();
    const auto pa = RowPx(a, 416);
    const auto pb = RowPx(b, 416);
    const auto pc = RowPx(c, 416);
    EXPECT_NEAR(pa.first, 0.0, 1e-9);
    EXPECT_NEAR(pa.second, 100.0, 1e-9);
    EXPECT_NEAR(pb.first, 108.0, 1e-9); // 8 px apart
    EXPECT_NEAR(pb.second, 200.0, 1e-9);
    EXPECT_NEAR(pc.first, 316.0, 1e-9);
    EXPECT_NEAR(c->sx2, 1.0, 1e-12);
    // Across the row a child takes the full height.
    EXPECT_EQ(a->sy1, 0.0);
    EXPECT_EQ(a->sy2, 1.0);
}

TEST_F(PanelLayoutTest, FixedSizesThatDoNotFitShrinkTogether) {
    Row(266); // 250 px free after two gaps
    GLChildWindow* a = Add(0);
    GLChildWindow* b = Add(1);
    GLChildWindow* c = Add(2);
    panel.SetLayoutFixedPx(0, 300.0);
    panel.SetLayoutFixedPx(1, 200.0);
    // The fixed sizes want 500 px of 250, so both are halved, and the child without a hint is left
    // with nothing.
    panel.AutoLayout();
    EXPECT_NEAR(RowPx(a, 266).second, 150.0, 1e-9);
    EXPECT_NEAR(RowPx(b, 266).second, 100.0, 1e-9);
    EXPECT_NEAR(RowPx(c, 266).second, 0.0, 1e-9);
}

TEST_F(PanelLayoutTest, AColumnFollowsTheZOrderAndSkipsHiddenChildren) {
    // The hidden child takes neither a length nor a gap: (208 - 8) / 2 = 100 px for each visible
    // one.
    Column(208);
    GLChildWindow* a = Add(0);
    GLChildWindow* hidden = Add(1);
    GLChildWindow* b = Add(2);
    hidden->visible = false;
    hidden->sx1 = 0.3;
    panel.BringToFront(0); // z-order 1, 2, 0: b comes first
    panel.AutoLayout();
    EXPECT_NEAR(b->sy1, 0.0, 1e-12);
    EXPECT_NEAR(b->sy2 * 208, 100.0, 1e-9);
    EXPECT_NEAR(a->sy1 * 208, 108.0, 1e-9);
    EXPECT_NEAR(a->sy2, 1.0, 1e-12);
    EXPECT_EQ(a->sx1, 0.0);
    EXPECT_EQ(hidden->sx1, 0.3); // keeps its fractions
    EXPECT_EQ(hidden->sy2, 1.0);
    // Mode 0 lays out nothing.
    panel.layoutMode = 0;
    a->sy1 = 0.7;
    panel.AutoLayout();
    EXPECT_EQ(a->sy1, 0.7);
}

TEST_F(PanelLayoutTest, HintsStoreNoNegativeValuesAndGoWithTheirChild) {
    Add(0);
    panel.SetLayoutWeight(0, -2.0);
    panel.SetLayoutFixedPx(0, -5.0);
    // at() throws on a missing key, so this also shows that a negative value is stored as 0 rather
    // than dropped.
    EXPECT_EQ(panel.layoutWeights.at(0), 0.0);
    EXPECT_EQ(panel.layoutFixedPx.at(0), 0.0);
    panel.ClearLayoutHints(0);
    EXPECT_TRUE(panel.layoutWeights.empty());
    EXPECT_TRUE(panel.layoutFixedPx.empty());
    panel.SetLayoutWeight(0, 3.0);
    // Without this cleanup a later child under key 0 would inherit the weight of 3.
    panel.RemoveChild(0);
    EXPECT_TRUE(panel.layoutWeights.empty());
}

TEST_F(PanelLayoutTest, MarginsAndAnchorsOfAChild) {
    GLChildWindow* child = Add(4);
    panel.SetChildMargins(4, 0.6, 0.1);
    // The margin of 0.6 is cut to 0.49, which keeps the left edge short of the right one at 0.51.
    EXPECT_EQ(child->sx1, 0.49);
    EXPECT_EQ(child->sy1, 0.1);
    EXPECT_EQ(child->sy2, 0.9);
    // Mode 9 is the bottom right corner: 1 - 0.25 = 0.75 and 1 - 0.1 = 0.9. It replaces the
    // fractions the margins had set.
    panel.AnchorChild(4, 9, 0.25, 0.1, 0.0, 0.0);
    EXPECT_EQ(child->sx1, 0.75);
    EXPECT_EQ(child->sy1, 0.9);
    panel.AnchorChild(4, 12, 0.5, 0.5, 0.0, 0.0); // unknown mode: no change
    EXPECT_EQ(child->sx1, 0.75);
    panel.AnchorChild(5, 1, 0.5, 0.5, 0.0, 0.0); // no such child: nothing
}
