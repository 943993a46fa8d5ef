// The property grid's rows: placement in one and two column pairs in both
// orders, child keys and widget ids across Clear, the editors each row kind
// makes, the Tab order and the editor looks, on the headless core.
#include "framework/input/KeyCodes.h"
#include "render/TextFit.h"
#include "tests/support/HeadlessCore.h"
#include "widgets/GLButton.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLSpinBox.h"
#include "widgets/GLTextArea.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLToggleButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

void ExpectPlacement(const PropertyGridPlacement& p, double lx1, double lx2, double ex1, double ex2,
                     double y1, double y2) {
    EXPECT_NEAR(p.labelX1, lx1, 1e-12);
    EXPECT_NEAR(p.labelX2, lx2, 1e-12);
    EXPECT_NEAR(p.editorX1, ex1, 1e-12);
    EXPECT_NEAR(p.editorX2, ex2, 1e-12);
    EXPECT_NEAR(p.y1, y1, 1e-12);
    EXPECT_NEAR(p.y2, y2, 1e-12);
}

TEST(PropertyRowPlacement, OnePairStacksRowsInProportionToTheirHeights) {
    // 30, 24 (raised from 10) and 36 pixels with gaps of 8: 106 in all.
    const auto p = PlacePropertyRows({30, 10, 36}, 1, false, 0.34, 8);
    ASSERT_EQ(p.size(), 3u);
    ExpectPlacement(p[0], 0.01, 0.335, 0.35, 0.99, 0.0, 30.0 / 106);
    ExpectPlacement(p[1], 0.01, 0.335, 0.35, 0.99, 38.0 / 106, 62.0 / 106);
    ExpectPlacement(p[2], 0.01, 0.335, 0.35, 0.99, 70.0 / 106, 1.0);
    // One row fills the whole height; a negative gap counts as none.
    ExpectPlacement(PlacePropertyRows({32}, 1, true, 0.34, -5)[0], 0.01, 0.335, 0.35, 0.99, 0.0,
                    1.0);
    EXPECT_NEAR(PlacePropertyRows({30, 30}, 1, false, 0.34, -5)[1].y1, 0.5, 1e-12);
    EXPECT_TRUE(PlacePropertyRows({}, 2, false, 0.34, 8).empty());
}

TEST(PropertyRowPlacement, TwoPairsFillLineByLineOrColumnByColumn) {
    // Line by line: rows 0 and 1 share a line as tall as the taller (40),
    // row 2 is alone on the second line, in the left pair.
    auto p = PlacePropertyRows({30, 40, 24}, 2, false, 0.34, 8);
    ASSERT_EQ(p.size(), 3u);
    ExpectPlacement(p[0], 0.01, 0.165, 0.18, 0.49, 0.0, 40.0 / 72);
    ExpectPlacement(p[1], 0.51, 0.665, 0.68, 0.99, 0.0, 40.0 / 72);
    ExpectPlacement(p[2], 0.01, 0.165, 0.18, 0.49, 48.0 / 72, 1.0);
    // Column by column: rows 0 and 2 stack on the left (62 in all), row 1
    // alone fills the right column.
    p = PlacePropertyRows({30, 40, 24}, 2, true, 0.34, 8);
    ExpectPlacement(p[0], 0.01, 0.165, 0.18, 0.49, 0.0, 30.0 / 62);
    ExpectPlacement(p[1], 0.51, 0.665, 0.68, 0.99, 0.0, 1.0);
    ExpectPlacement(p[2], 0.01, 0.165, 0.18, 0.49, 38.0 / 62, 1.0);
    EXPECT_EQ((std::vector<int>{p[0].column, p[1].column, p[2].column}),
              (std::vector<int>{0, 1, 0}));
    // Three or more pairs count as two; column-major needs two.
    EXPECT_NEAR(PlacePropertyRows({30, 40}, 5, false, 0.34, 8)[1].labelX1, 0.51, 1e-12);
    EXPECT_NEAR(PlacePropertyRows({30, 40}, 1, true, 0.34, 8)[1].y1, 38.0 / 78, 1e-12);
}

// Wide rows go below the others across both pairs; the two parts share the
// height in proportion, each column of the upper part scaled on its own.
TEST(PropertyRowPlacement, WideRowsSpanBothPairsBelowTheOthers) {
    // Rows 0 and 2 left (30 + 8 + 24), row 1 right (40): the upper part is
    // 62 tall; the wide row (24) follows 8 below: 94 in all.
    const auto p = PlacePropertyRows(
        {{30, 0, 0, false}, {40, 0, 0, false}, {24, 0, 0, true}, {24, 0, 0, false}}, 2, true, 0.34,
        8, 0.0);
    ASSERT_EQ(p.size(), 4u);
    ExpectPlacement(p[0], 0.01, 0.165, 0.18, 0.49, 0.0, 30.0 / 94);
    ExpectPlacement(p[1], 0.51, 0.665, 0.68, 0.99, 0.0, 62.0 / 94);
    ExpectPlacement(p[2], 0.01, 0.165, 0.18, 0.99, 70.0 / 94, 1.0);
    ExpectPlacement(p[3], 0.01, 0.165, 0.18, 0.49, 38.0 / 94, 62.0 / 94);
    EXPECT_EQ(p[2].column, 0) << "a wide row starts in the left pair";
    // One pair has nothing to span: a wide row stays in its place.
    const auto one =
        PlacePropertyRows({{30, 0, 0, true}, {30, 0, 0, false}}, 1, false, 0.34, 0, 0.0);
    ExpectPlacement(one[0], 0.01, 0.335, 0.35, 0.99, 0.0, 0.5);
}

// In a grid of known height a row keeps the pixels its text needs: the
// others share the rest in proportion; where the minimums do not all fit,
// the floors hold, and where not even those do, the floors share it.
TEST(PropertyRowPlacement, RowsKeepWhatTheirTextsNeed) {
    struct Case {
        double heightPx;
        std::vector<double> expected; // each row's pixels, top to bottom
    };
    // Rows of 36, 30 and 96 nominal pixels, needing 30, 28 and 40 at their
    // smallest readable size and 24, 20 and 30 at the floor, 4 px apart.
    const std::vector<PropertyRowSize> rows = {
        {36, 30, 24, false}, {30, 28, 20, false}, {96, 40, 30, false}};
    const std::vector<Case> cases = {
        // Room for all: in proportion (162 + 8 of gaps in 170).
        {170, {36, 30, 96}},
        // 110 px: in proportion the first two would be squeezed below their
        // minimums; they keep them and the notes take the rest.
        {110, {30, 28, 44}},
        // 90 px: the minimums (98 with gaps) do not fit, the floors do.
        {90, {24, 20 + 0.0, 38}},
        // 60 px: not even the floors (82) fit: they share it.
        {60, {60.0 * 24 / 82, 60.0 * 20 / 82, 60.0 * 30 / 82}},
    };
    for (const Case& c : cases) {
        const auto p = PlacePropertyRows(rows, 1, false, 0.34, 4, c.heightPx);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR((p[i].y2 - p[i].y1) * c.heightPx, c.expected[i], 1e-9)
                << c.heightPx << " px, row " << i;
        }
    }
}

TEST(PropertyCaptionShare, ACaptionTooLongForItsShareWidensItUpToHalfThePair) {
    // Two pairs in 1000 px: a share f gives the caption (f x 0.5 - 0.015) x
    // 1000 px, of which the text has all but the 8 px padding.
    struct Case {
        size_t cells;
        double cellPx;
        double expected;
    };
    const Case cases[] = {
        {5, 12.0, 0.35},                          // 68 px fit in 160: as given
        {15, 12.0, (188.0 / 1000 + 0.015) / 0.5}, // 180 + 8 px
        {18, 12.0, (224.0 / 1000 + 0.015) / 0.5}, // 216 + 8 px: just below half
        {18, 16.0, kMaxCaptionFraction},          // 296 px would leave the editor too little
        {0, 12.0, 0.35},                          // no caption
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CaptionFraction(0.35, 2, c.cells, c.cellPx, 8.0, 1000.0), c.expected, 1e-12)
            << c.cells << " cells of " << c.cellPx;
    }
    // One pair spans the whole width; a share given wider stays.
    EXPECT_NEAR(CaptionFraction(0.2, 1, 15, 12.0, 8.0, 1000.0), 0.203, 1e-12);
    EXPECT_NEAR(CaptionFraction(0.55, 2, 18, 16.0, 8.0, 1000.0), 0.55, 1e-12);
    // Before the grid has a width nothing is known.
    EXPECT_NEAR(CaptionFraction(0.35, 2, 18, 16.0, 8.0, 0.0), 0.35, 1e-12);
    // A row's own caption may ask for more than half.
    EXPECT_NEAR(CaptionFraction(0.0, 2, 18, 16.0, 8.0, 1000.0, 1.0), (296.0 / 1000 + 0.015) / 0.5,
                1e-12);
}

// A row keeps the grid's common caption share, so that a pair's editors
// start at one edge, whatever its value: only its own long caption widens
// its share (never past its editor's least) and only a date narrows it.
// Where a date and its caption cannot both be whole, the date is drawn
// smaller only where that keeps its caption whole (it stood at 8 px with
// its caption cut anyway); else it keeps the floor.
TEST(PropertyCaptionShare, ARowsCaptionAndValueShareItsPair) {
    // A value that leaves the caption 0.8 of the pair less 0.04 a pixel of
    // its size: 0.32 at 12 px, 0.36 at 11, 0.4 at 10, 0.44 at 9, 0.48 at 8.
    const auto valueShare = [](int px) { return 0.8 - 0.04 * px; };
    // What may shrink to keep its caption whole: a field not at all, a
    // read-only value or a choice to the floor, a date below it.
    enum Kind { kField, kValue, kDate };
    struct Case {
        const char* what;
        int editorPx;
        double common, caption, captionLeast, valueLeast;
        Kind kind;
        double share;
        int valuePx;
    };
    const Case cases[] = {
        {"both fit the common share", 10, 0.4, 0.3, 0.1, 0.7, kValue, 0.4, 10},
        // A long choice, a long name or a long read-only value moved its
        // editor left of the others.
        {"a value needing more keeps the common share", 10, 0.5, 0.3, 0.1, 0.7, kValue, 0.5, 10},
        {"...and so does a field's", 12, 0.5, 0.3, 0.1, 0.7, kField, 0.5, 12},
        {"a long caption widens its own share", 10, 0.3, 0.35, 0.1, 0.7, kField, 0.35, 10},
        {"a value beside a long caption shrinks by itself", 12, 0.3, 0.38, 0.1, 0.7, kValue, 0.38,
         12},
        {"a field is cut for its caption", 12, 0.3, 0.38, 0.1, 0.7, kField, 0.38, 12},
        {"...down to its least", 12, 0.3, 0.38, 0.1, 0.34, kField, 0.34, 12},
        {"a choice cut below the floor", 10, 0.3, 0.45, 0.1, 0.7, kValue, 0.45, 10},
        {"a date that fits beside its caption", 10, 0.5, 0.3, 0.1, 0.7, kDate, 0.4, 10},
        {"a date smaller to keep its caption whole", 10, 0.5, 0.45, 0.1, 0.7, kDate, 0.48, 8},
        {"...never above the common share", 10, 0.46, 0.45, 0.1, 0.7, kDate, 0.46, 8},
        {"a caption cut at any size: the date at the floor", 10, 0.5, 0.6, 0.1, 0.7, kDate, 0.4,
         10},
        {"...smaller only where the caption keeps its least", 10, 0.5, 0.6, 0.45, 0.7, kDate, 0.48,
         8},
    };
    for (const Case& c : cases) {
        const int smallest = c.kind == kDate    ? kSmallestDatePx
                             : c.kind == kValue ? kReadableFloorPx
                                                : c.editorPx;
        const RowShare row = FitRowShare(
            c.common, c.editorPx,
            {c.caption, c.captionLeast, valueShare, smallest, c.valueLeast, c.kind == kDate});
        EXPECT_NEAR(row.share, c.share, 1e-12) << c.what;
        EXPECT_EQ(row.valuePx, c.valuePx) << c.what;
    }
    // A pair too narrow even for the date at its smallest: the caption gets
    // nothing.
    const RowShare narrow =
        FitRowShare(0.5, 10, {0.3, 0.1, [](int) { return -0.1; }, kSmallestDatePx, 0.0, true});
    EXPECT_EQ(narrow.share, 0.0);
    EXPECT_EQ(narrow.valuePx, kSmallestDatePx);
}

class PropertyGridTest : public HeadlessCoreTest {
protected:
    void SetUp() override { ASSERT_TRUE(grid.Init()); }
    void TearDown() override { grid.Destroy(); }
    GLPropertyGrid grid{44018};
};

TEST_F(PropertyGridTest, InitGivesThePanelItsLook) {
    EXPECT_TRUE(grid.drawBackground);
    EXPECT_TRUE(grid.drawBorder);
    EXPECT_FALSE(grid.clipChildren);
    EXPECT_DOUBLE_EQ(grid.contentMarginPx, 0.0);
    EXPECT_DOUBLE_EQ(grid.layoutSpacingPx, 0.0);
    EXPECT_DOUBLE_EQ(grid.borderWidthPx, 4.0);
    EXPECT_FLOAT_EQ(grid.panelBackground->b, 0.14f);
    EXPECT_FLOAT_EQ(grid.panelBackground->a, 0.97f);
    EXPECT_FLOAT_EQ(grid.borderColor->r, 0.68f);
}

TEST_F(PropertyGridTest, RowsTakeChildKeysInPairsAndIdsFrom33000AcrossClear) {
    GLTextInput* name = grid.AddTextInputRow("Name", "Northern Lights", 36);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->id, 33000u);
    EXPECT_EQ(name->text, "Northern Lights");
    EXPECT_EQ(grid.GetChild(1), name);
    auto* caption = dynamic_cast<GLLabel*>(grid.GetChild(0));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->id, 33001u);
    EXPECT_EQ(caption->text, "Name");
    EXPECT_EQ(name->parent, grid.parent);

    GLLabel* age = grid.AddLabelRow("Current Age", "12 days", 28);
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(age->id, 33002u); // taken before its caption's
    EXPECT_EQ(age->text, "12 days");
    EXPECT_EQ(grid.GetChild(3), age);
    EXPECT_EQ(grid.GetChild(2)->id, 33003u);
    EXPECT_EQ(grid.rows.size(), 2u);
    EXPECT_DOUBLE_EQ(grid.rows[1].height, 28.0);

    // A null editor adds nothing.
    EXPECT_EQ(grid.AddRow("Nothing", nullptr, 30), nullptr);
    EXPECT_EQ(grid.ChildKeys().size(), 4u);

    grid.Clear();
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_TRUE(grid.ChildKeys().empty());
    EXPECT_TRUE(grid.tabOrder.empty());
    // Keys start again, ids go on; an editor keeps its creator's id.
    GLChildWindow* date = grid.AddRow("Seed Date", std::make_unique<GLDatePicker>(45000), 10);
    EXPECT_EQ(grid.ChildKeys(), (std::vector<int>{0, 1}));
    EXPECT_EQ(grid.GetChild(1), date);
    EXPECT_EQ(date->id, 45000u);
    EXPECT_EQ(grid.GetChild(0)->id, 33004u);
    EXPECT_DOUBLE_EQ(grid.rows[0].height, 24.0);
}

// Rows can come and go between others: the rest keep their editors (and
// the one the user types into its focus), take the freed height at the
// next layout and keep the Tab order in row order, read-only rows left
// out.
TEST_F(PropertyGridTest, RowsAreInsertedAndRemovedBetweenOthers) {
    GLTextInput* first = grid.AddTextInputRow("First", "", 30);
    GLTextInput* last = grid.AddTextInputRow("Last", "", 30);
    last->TakeFocus(false);
    GLLabel* middle = grid.InsertLabelRow(1, "Middle", "7", 30);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->text, "7");
    ASSERT_NE(grid.InsertLabelRow(9, "End", "", 30), nullptr); // past the rows: the last
    const auto captions = [this] {
        std::vector<std::string> texts;
        for (const PropertyGridRow& row : grid.rows) {
            texts.push_back(row.label->text);
        }
        return texts;
    };
    EXPECT_EQ(captions(), (std::vector<std::string>{"First", "Middle", "Last", "End"}));
    grid.Layout();
    EXPECT_EQ(grid.tabOrder, (std::vector<GLChildWindow*>{first, last}));
    EXPECT_NEAR(last->sy1, 2 * (30.0 + 8.0) / (4 * 30.0 + 3 * 8.0), 1e-12);

    grid.RemoveRow(1);
    grid.RemoveRow(7); // none there
    EXPECT_EQ(captions(), (std::vector<std::string>{"First", "Last", "End"}));
    EXPECT_EQ(grid.ChildKeys().size(), 6u);
    for (const int key : grid.ChildKeys()) {
        EXPECT_NE(grid.GetChild(key), middle);
    }
    EXPECT_EQ(grid.tabOrder, (std::vector<GLChildWindow*>{first, last}));
    EXPECT_NEAR(last->sy1, (30.0 + 8.0) / (3 * 30.0 + 2 * 8.0), 1e-12);
    EXPECT_TRUE(last->HasFocus());
    EXPECT_EQ(grid.rows[1].editor, last);
}

// Rows built again after a change in one of them (the grid cleared and
// filled anew) give the keys back to that row: the editor of the same
// caption takes them once; a grid cleared while none of its editors had the
// keys takes none.
TEST_F(PropertyGridTest, ARowBuiltAgainTakesBackTheKeysItsEditorHad) {
    grid.AddTextInputRow("Name", "", 30);
    grid.AddTextInputRow("Stage", "", 30)->TakeFocus(false);
    grid.Clear();
    GLTextInput* name = grid.AddTextInputRow("Name", "", 30);
    GLTextInput* stage = grid.AddTextInputRow("Stage", "", 30);
    EXPECT_FALSE(name->HasFocus());
    EXPECT_TRUE(stage->HasFocus());
    GLTextInput* again = grid.AddTextInputRow("Stage", "", 30);
    EXPECT_FALSE(again->HasFocus()) << "once";

    stage->ReleaseFocus();
    grid.Clear();
    EXPECT_FALSE(grid.AddTextInputRow("Stage", "", 30)->HasFocus());
}

TEST_F(PropertyGridTest, SpinBoxAndToggleRowsCarryTheirSettings) {
    GLSpinBox* spin = grid.AddSpinBoxRow("Height", 12.5, 300, 0, 0.5, 1, 30);
    ASSERT_NE(spin, nullptr);
    EXPECT_DOUBLE_EQ(spin->minValue, 0.0);
    EXPECT_DOUBLE_EQ(spin->maxValue, 300.0);
    EXPECT_DOUBLE_EQ(spin->step, 0.5);
    EXPECT_EQ(spin->decimals, 1);
    EXPECT_DOUBLE_EQ(spin->value, 12.5);
    GLToggleButton* toggle = grid.AddToggleRow("Seed", true, "Yes", "No", 30);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->checked);
    EXPECT_EQ(toggle->caption, "Yes");
    EXPECT_EQ(toggle->id, 33002u);
}

TEST_F(PropertyGridTest, LayoutPlacesTheChildrenAndClampsTheLabelFraction) {
    grid.AddTextInputRow("A", "", 30);
    grid.AddTextInputRow("B", "", 40);
    grid.AddTextInputRow("C", "", 24);
    grid.columnPairs = 2;
    grid.columnMajor = true;
    grid.labelFraction = 0.9;
    grid.Draw(-0.5, 0.5, 0.5, -0.5, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(grid.labelFraction, 0.55);
    // The rows lie 5 of the grid's 500 pixels inside its top and bottom:
    // within its outline and the editors' own, with a pixel to spare.
    const auto within = [](double y) { return 0.01 + 0.98 * y; };
    const GLChildWindow* labelC = grid.GetChild(4);
    const GLChildWindow* editorB = grid.GetChild(3);
    EXPECT_NEAR(labelC->sx2, 0.55 * 0.5 - 0.005, 1e-12);
    EXPECT_NEAR(labelC->sy1, within(38.0 / 62), 1e-12);
    EXPECT_NEAR(editorB->sx1, 0.55 * 0.5 + 0.5 + 0.01, 1e-12);
    EXPECT_NEAR(editorB->sy2, within(1.0), 1e-12);
    grid.labelFraction = 0.05;
    grid.columnMajor = false;
    grid.Layout();
    EXPECT_DOUBLE_EQ(grid.labelFraction, 0.18);
    EXPECT_NEAR(grid.GetChild(4)->sy1, within(48.0 / 72), 1e-12);
}

// Tab follows the order the grower reads: filled column by column, the
// left column top to bottom, then the right one.
TEST_F(PropertyGridTest, TabWalksTheEditorsInReadingOrderAcrossThePairsAndWraps) {
    grid.columnPairs = 2;
    grid.columnMajor = true;
    std::vector<GLTextInput*> editors;
    for (const char* caption : {"Name", "Strain", "Stage", "Tent"}) {
        editors.push_back(grid.AddTextInputRow(caption, "", 30));
    }
    grid.Layout();
    ASSERT_EQ(grid.tabOrder.size(), 4u);
    const auto focusedIndex = [&] {
        for (size_t i = 0; i < editors.size(); ++i) {
            if (editors[i]->HasFocus()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    editors[0]->TakeFocus(false);
    std::vector<int> visited;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(grid.DispatchKeyDown(kKeyTab, false, false, false));
        visited.push_back(focusedIndex());
    }
    // Rows 0 and 2 stack on the left, 1 and 3 on the right.
    EXPECT_EQ(visited, (std::vector<int>{2, 1, 3, 0}));
    ASSERT_TRUE(grid.DispatchKeyDown(kKeyTab, true, false, false));
    EXPECT_EQ(focusedIndex(), 3);
    // No caption ever takes the focus.
    for (const int key : grid.ChildKeys()) {
        if (key % 2 == 0) {
            EXPECT_FALSE(grid.GetChild(key)->HasFocus());
        }
    }
    // A hidden editor is passed over.
    editors[0]->visible = false;
    ASSERT_TRUE(grid.DispatchKeyDown(kKeyTab, false, false, false));
    EXPECT_EQ(focusedIndex(), 2);
}

// The reading order of placed rows, line by line and column by column, with
// a wide row below both columns, as the rows of the strain and plant grids
// lie.
TEST(PropertyReadingOrder, ColumnsThenTheWideRowsOrLinesLeftToRight) {
    // Rows 0, 2 on the left; 1, 3 on the right; 4 wide below both.
    const std::vector<PropertyGridPlacement> columns = {
        {0.01, 0.1, 0.2, 0.49, 0.0, 0.3},  {0.51, 0.6, 0.7, 0.99, 0.0, 0.5, 1},
        {0.01, 0.1, 0.2, 0.49, 0.35, 0.7}, {0.51, 0.6, 0.7, 0.99, 0.55, 0.7, 1},
        {0.01, 0.1, 0.2, 0.99, 0.75, 1.0},
    };
    std::vector<PropertyRowSize> sizes(5);
    sizes[4].wide = true;
    EXPECT_EQ(PropertyReadingOrder(columns, sizes, true), (std::vector<size_t>{0, 2, 1, 3, 4}));
    // Filled line by line: each line left to right, the wide row last.
    const std::vector<PropertyGridPlacement> lines = {
        {0.01, 0.1, 0.2, 0.49, 0.0, 0.3},  {0.51, 0.6, 0.7, 0.99, 0.0, 0.3, 1},
        {0.01, 0.1, 0.2, 0.49, 0.4, 0.7},  {0.51, 0.6, 0.7, 0.99, 0.4, 0.7, 1},
        {0.01, 0.1, 0.2, 0.99, 0.75, 1.0},
    };
    EXPECT_EQ(PropertyReadingOrder(lines, sizes, false), (std::vector<size_t>{0, 1, 2, 3, 4}));
}

// The colour's red, green and blue are those given and its alpha the one it
// had.
::testing::AssertionResult HasRgb(const std::unique_ptr<GLColor>& color, float r, float g, float b,
                                  float alpha) {
    if (!color) {
        return ::testing::AssertionFailure() << "no colour";
    }
    const auto near = [](float x, float y) { return std::abs(x - y) < 1e-6f; };
    if (near(color->r, r) && near(color->g, g) && near(color->b, b) && near(color->a, alpha)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << color->r << ", " << color->g << ", " << color->b << ", " << color->a << ")";
}

// Every colour of the list gets this alpha before styling.
void SetAlphas(std::initializer_list<GLColor*> colors, float alpha) {
    for (GLColor* color : colors) {
        color->a = alpha;
    }
}

TEST_F(PropertyGridTest, StyleEditorGivesEachEditorClassItsLookAndKeepsAlphas) {
    grid.editorTextSize = 22;
    const float a = 0.4f;

    GLLabel label(1);
    label.Init();
    SetAlphas({label.fillColor.get(), label.borderColor.get(), label.textColor.get()}, a);
    grid.StyleEditor(&label);
    EXPECT_TRUE(label.drawBackground && label.drawBorder);
    EXPECT_EQ(label.fontSize, 22);
    EXPECT_FALSE(label.scaleFontWithHeight);
    EXPECT_DOUBLE_EQ(label.borderWidth, 4.0);
    EXPECT_TRUE(HasRgb(label.fillColor, 0.1f, 0.13f, 0.2f, a));
    EXPECT_TRUE(HasRgb(label.borderColor, 0.6f, 0.7f, 0.9f, a));
    EXPECT_TRUE(HasRgb(label.textColor, 0.97f, 0.98f, 1.0f, a));

    GLSpinBox spin(2);
    spin.Init();
    SetAlphas({spin.boxColor.get(), spin.buttonHoverColor.get(), spin.glyphColor.get()}, a);
    grid.StyleEditor(&spin);
    EXPECT_DOUBLE_EQ(spin.borderWidth, 4.0);
    EXPECT_TRUE(HasRgb(spin.boxColor, 0.1f, 0.13f, 0.2f, a));
    EXPECT_TRUE(HasRgb(spin.buttonColor, 0.24f, 0.34f, 0.54f, 1.0f));
    EXPECT_TRUE(HasRgb(spin.buttonHoverColor, 0.34f, 0.48f, 0.74f, a));
    EXPECT_TRUE(HasRgb(spin.glyphColor, 1.0f, 0.9f, 0.28f, a));

    // A date picker is styled as the text input it is.
    GLDatePicker date(3);
    date.Init();
    SetAlphas({date.backgroundColor.get(), date.placeholderColor.get()}, a);
    grid.StyleEditor(&date);
    EXPECT_EQ(date.fontSize, 22);
    EXPECT_DOUBLE_EQ(date.textPadding, 10.0);
    EXPECT_DOUBLE_EQ(date.borderWidth, 4.0);
    EXPECT_TRUE(HasRgb(date.backgroundColor, 0.1f, 0.13f, 0.2f, a));
    EXPECT_TRUE(HasRgb(date.placeholderColor, 0.68f, 0.74f, 0.84f, a));
    EXPECT_TRUE(HasRgb(date.textColor, 0.97f, 0.98f, 1.0f, 1.0f));

    GLTextArea area(4);
    area.Init();
    SetAlphas({area.borderColor.get()}, a);
    grid.StyleEditor(&area);
    EXPECT_EQ(area.fontSize, 22);
    EXPECT_DOUBLE_EQ(area.textPadding, 10.0);
    EXPECT_TRUE(HasRgb(area.borderColor, 0.6f, 0.7f, 0.9f, a));
    EXPECT_TRUE(HasRgb(area.placeholderColor, 0.68f, 0.74f, 0.84f, area.placeholderColor->a));

    GLDropdown list(5);
    list.Init();
    SetAlphas({list.listColor.get(), list.selectedItemColor.get()}, a);
    grid.StyleEditor(&list);
    EXPECT_EQ(list.fontSize, 22);
    EXPECT_FALSE(list.scaleFontWithHeight);
    EXPECT_TRUE(HasRgb(list.boxActiveColor, 0.18f, 0.28f, 0.34f, list.boxActiveColor->a));
    EXPECT_TRUE(HasRgb(list.listColor, 0.07f, 0.1f, 0.15f, a));
    EXPECT_TRUE(HasRgb(list.hoverItemColor, 0.18f, 0.32f, 0.28f, list.hoverItemColor->a));
    EXPECT_TRUE(HasRgb(list.selectedItemColor, 0.14f, 0.42f, 0.24f, a));

    GLToggleButton toggle(6);
    toggle.Init();
    SetAlphas({toggle.onColor.get(), toggle.offHoverColor.get()}, a);
    grid.StyleEditor(&toggle);
    EXPECT_EQ(toggle.fontSize, 22);
    EXPECT_DOUBLE_EQ(toggle.borderWidth, 4.0);
    EXPECT_TRUE(HasRgb(toggle.onColor, 0.18f, 0.56f, 0.3f, a));
    EXPECT_TRUE(HasRgb(toggle.offColor, 0.22f, 0.26f, 0.36f, toggle.offColor->a));
    EXPECT_TRUE(HasRgb(toggle.offHoverColor, 0.34f, 0.42f, 0.58f, a));
    EXPECT_TRUE(HasRgb(toggle.textColor, 0.97f, 0.98f, 1.0f, toggle.textColor->a));

    // A push button keeps its own look, and null is ignored.
    GLButton button(7);
    button.Init();
    const GLColor face = *button.faceColor;
    const double width = button.borderWidth;
    grid.StyleEditor(&button);
    grid.StyleEditor(nullptr);
    EXPECT_TRUE(HasRgb(button.faceColor, face.r, face.g, face.b, face.a));
    EXPECT_DOUBLE_EQ(button.borderWidth, width);

    for (GLChildWindow* w : std::initializer_list<GLChildWindow*>{&label, &spin, &date, &area,
                                                                  &list, &toggle, &button}) {
        w->Destroy();
    }
}

TEST_F(PropertyGridTest, CaptionsAreStyledAfterTheirInit) {
    grid.labelTextSize = 22;
    grid.AddLabelRow("Breeder", "Sensi", 30);
    auto* caption = dynamic_cast<GLLabel*>(grid.GetChild(0));
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->drawBackground);
    EXPECT_FALSE(caption->drawBorder);
    EXPECT_EQ(caption->hAlign, 0);
    EXPECT_EQ(caption->fontSize, 22);
    EXPECT_FALSE(caption->scaleFontWithHeight);
    EXPECT_TRUE(HasRgb(caption->textColor, 0.95f, 0.97f, 1.0f, 1.0f));
}

} // namespace
