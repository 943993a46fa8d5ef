// The table's pure rules without a window: the shared model, the clipboard
// text of cells, the fraction rule and the geometry of rows and columns.
#include "widgets/GLTableModel.h"
#include "widgets/TableLayout.h"
#include "widgets/TableText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::vector<std::string>>;

} // namespace

TEST(TableModel, SetCellGrowsRowsAndCellsAsNeeded) {
    GLTableModel model;
    model.SetCell(5, 2, "x");
    ASSERT_EQ(model.RowCount(), 6);
    for (int r = 0; r < 5; ++r) {
        EXPECT_TRUE(model.rows[static_cast<size_t>(r)].empty()) << r;
    }
    EXPECT_EQ(model.rows[5], (GLTableModel::Row{"", "", "x"}));
    // A shorter row grows only to the column written; a longer one keeps its
    // cells.
    model.rows[1] = {"a", "b", "c", "d"};
    model.SetCell(1, 1, "B");
    EXPECT_EQ(model.rows[1], (GLTableModel::Row{"a", "B", "c", "d"}));
}

TEST(TableModel, NegativeIndicesChangeNothingAndReadAsMissing) {
    GLTableModel model;
    model.rows = {{"a"}};
    model.SetCell(-1, 0, "x");
    model.SetCell(0, -1, "x");
    EXPECT_EQ(model.rows, (std::vector<GLTableModel::Row>{{"a"}}));
    EXPECT_EQ(model.Cell(-1, 0), nullptr);
    EXPECT_EQ(model.Cell(0, -1), nullptr);
    EXPECT_EQ(model.Cell(0, 1), nullptr); // a cell the row does not hold
    EXPECT_EQ(model.Cell(1, 0), nullptr); // a missing row
    EXPECT_EQ(model.CellText(7, 7), "");
    ASSERT_NE(model.Cell(0, 0), nullptr);
    EXPECT_EQ(*model.Cell(0, 0), "a");
}

TEST(TableModel, SetRowCountAddsEmptyRowsAndDropsSurplusOnes) {
    GLTableModel model;
    model.rows = {{"a"}, {"b"}, {"c"}};
    model.SetRowCount(5);
    EXPECT_EQ(model.rows, (std::vector<GLTableModel::Row>{{"a"}, {"b"}, {"c"}, {}, {}}));
    model.SetRowCount(1);
    EXPECT_EQ(model.rows, (std::vector<GLTableModel::Row>{{"a"}}));
    model.SetRowCount(-4);
    EXPECT_EQ(model.RowCount(), 0);
}

TEST(TableText, CopiedCellsAreTabAndLineSeparatedWithoutAFinalLineEnd) {
    GLTableModel model;
    model.rows = {{"a", "b", "c"}, {"d"}, {"g", "h", "i"}};
    EXPECT_EQ(CellBlockText(model, 0, 0, 1, 1), "a\tb\nd\t"); // (1, 1) is missing: empty
    EXPECT_EQ(CellBlockText(model, 2, 2, 2, 2), "i");
    EXPECT_EQ(CellBlockText(model, 0, 1, 2, 2), "b\tc\n\t\nh\ti");
}

TEST(TableText, PastedTextIntoRowsOfCells) {
    struct Case {
        const char* text;
        Cells cells;
    };
    const Case cases[] = {
        {"", {}},
        {"x", {{"x"}}},
        {"x\ty", {{"x", "y"}}},
        // One line end at the end closes the row and adds no empty one.
        {"x\ty\n", {{"x", "y"}}},
        {"x\ty\r\n", {{"x", "y"}}},
        {"a\n\n", {{"a"}, {""}}},
        {"\n", {{""}}},
        {"a\r\nb\rc\n", {{"a"}, {"b"}, {"c"}}},
        {"\t\n\t", {{"", ""}, {"", ""}}},
        {"a\tb\nc", {{"a", "b"}, {"c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitPastedCells(c.text), c.cells);
    }
}

TEST(TableText, CopyThenPasteGivesTheSameCells) {
    GLTableModel model;
    model.rows = {{"plant", "2024-05-01", "fed 2 ml"}, {"", "x\xC3\xA9", ""}};
    const std::string text = CellBlockText(model, 0, 0, 1, 2);
    EXPECT_EQ(SplitPastedCells(text),
              (Cells{{"plant", "2024-05-01", "fed 2 ml"}, {"", "x\xC3\xA9", ""}}));
}

TEST(TableLayout, FractionsNormaliseFromOddInputs) {
    const double third = 1.0 / 3.0;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> in, out;
    };
    const Case cases[] = {
        {{0.19, 0.2, 0.61}, {0.19, 0.2, 0.61}},
        {{-1.0, 0.0, 0.0}, {third, third, third}},
        {{0.0, 0.0, 0.0}, {third, third, third}},
        {{-0.5, 0.5, 2.0}, {0.0, 0.5, 2.0}}, // not scaled to a sum of 1
        {{nan, inf, 1.0}, {0.0, 0.0, 1.0}},
        {{1e-12, 1e-12}, {0.5, 0.5}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> v = c.in;
        NormalizeFractionList(v);
        ASSERT_EQ(v.size(), c.out.size());
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_DOUBLE_EQ(v[i], c.out[i]) << i;
        }
    }
}

TEST(TableLayout, FontSizeFromTheHeight) {
    EXPECT_EQ(TableFontSize(0.0, 0, true, 32), 14); // no size or no window
    EXPECT_EQ(TableFontSize(0.0, 300, true, 32), 220);
    EXPECT_EQ(TableFontSize(0.0, 3, true, 32), 8);
    EXPECT_EQ(TableFontSize(400.0, 0, true, 32), 22);  // floor(0.055 x 400)
    EXPECT_EQ(TableFontSize(100.0, 0, true, 32), 8);   // at least 8
    EXPECT_EQ(TableFontSize(140.8, 20, true, 32), 40); // 20 x 140.8 / 70.4
    EXPECT_EQ(TableFontSize(10.0, 20, true, 32), 10);  // the factor at least 0.5
    EXPECT_EQ(TableFontSize(1e6, 20, true, 32), 80);   // at most 4
    EXPECT_EQ(TableFontSize(140.8, 20, false, 32), 20);
}

TEST(TableLayout, HeaderAndRowsDivideTheHeight) {
    // 400 pixels high on a 1000-pixel screen (0.8 units), font 16.
    const double px = 2.0 / 1000.0;
    TableRowMetrics m = TableRows(0.8, 1000.0, 16, 0.0, 0.18, 0.0, 14);
    EXPECT_NEAR(m.header, 0.144, 1e-12);
    EXPECT_NEAR(m.rowHeight, (0.8 - 0.144) / 14.0, 1e-12);
    EXPECT_EQ(m.fullRows, 14); // the rows divide the body exactly
    EXPECT_EQ(m.drawnRows, 14);

    // Fixed pixel sizes: a 36-pixel header and 38-pixel rows; the last row
    // that fits only partly is drawn but not counted as full.
    m = TableRows(0.8, 1000.0, 20, 36.0, 0.18, 38.0, 14);
    EXPECT_NEAR(m.header, 36.0 * px, 1e-12);
    EXPECT_NEAR(m.rowHeight, 38.0 * px, 1e-12);
    EXPECT_EQ(m.fullRows, 9); // 364 / 38 = 9.58
    EXPECT_EQ(m.drawnRows, 10);

    // The header is never below f + 6 pixels nor above half the table; rows
    // never below f + 4 pixels.
    m = TableRows(0.8, 1000.0, 20, 2.0, 0.18, 2.0, 14);
    EXPECT_NEAR(m.header, 26.0 * px, 1e-12);
    EXPECT_NEAR(m.rowHeight, 24.0 * px, 1e-12);
    m = TableRows(0.8, 1000.0, 20, 900.0, 0.18, 0.0, 14);
    EXPECT_NEAR(m.header, 0.4, 1e-12);

    m = TableRows(0.0, 1000.0, 20, 0.0, 0.18, 0.0, 14);
    EXPECT_EQ(m.header, 0.0);
    EXPECT_EQ(m.fullRows, 1);
    EXPECT_EQ(m.drawnRows, 1);
}

TEST(TableLayout, ColumnEdgesFollowFractionsMinimumAndScroll) {
    // A table 1 unit wide (500 pixels on a 1000-pixel screen), min 56 px.
    std::vector<double> edges;
    double content = 0.0;
    TableColumnEdges(-0.5, 1.0, 1000.0, {0.5, 0.05, 0.45}, 3, 56.0, 0.0, edges, content);
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_DOUBLE_EQ(edges[0], -0.5);
    EXPECT_DOUBLE_EQ(edges[1], 0.0);
    EXPECT_NEAR(edges[2], 0.112, 1e-12); // 56 pixels, not 25
    EXPECT_NEAR(edges[3], 0.562, 1e-12);
    EXPECT_NEAR(content, 1.062, 1e-12);

    // Scrolled 20 pixels (0.04), at most by the overflow of 0.062.
    TableColumnEdges(-0.5, 1.0, 1000.0, {0.5, 0.05, 0.45}, 3, 56.0, 20.0, edges, content);
    EXPECT_NEAR(edges[0], -0.54, 1e-12);
    TableColumnEdges(-0.5, 1.0, 1000.0, {0.5, 0.05, 0.45}, 3, 56.0, 1e6, edges, content);
    EXPECT_NEAR(edges[0], -0.562, 1e-12);
    EXPECT_NEAR(edges[3], 0.5, 1e-12);

    // Missing fractions count as 1 / n.
    TableColumnEdges(0.0, 1.0, 1000.0, {}, 2, 56.0, 0.0, edges, content);
    EXPECT_DOUBLE_EQ(edges[1], 0.5);
    EXPECT_DOUBLE_EQ(edges[2], 1.0);
}

// A table that cannot scroll across keeps its columns inside it: a column
// dragged wider takes the room left free at the right, then from its
// neighbours on the right, nearest first, down to their minimum.
TEST(TableLayout, ADraggedColumnTakesItsRoomFromTheColumnsRightOfIt) {
    struct Case {
        const char* what;
        std::vector<double> widths;
        size_t column;
        double wanted;
        std::vector<double> expected;
    };
    // A table 1.0 wide, columns at least 0.1.
    const Case cases[] = {
        {"the next column gives way", {0.3, 0.3, 0.4}, 0, 0.5, {0.5, 0.1, 0.4}},
        {"then the one after it", {0.3, 0.3, 0.4}, 0, 0.7, {0.7, 0.1, 0.2}},
        {"no further than the minimums allow", {0.3, 0.3, 0.4}, 0, 2.0, {0.8, 0.1, 0.1}},
        {"room left free at the right first", {0.3, 0.3, 0.2}, 1, 0.5, {0.3, 0.5, 0.2}},
        {"then from the next column", {0.3, 0.3, 0.2}, 1, 0.6, {0.3, 0.6, 0.1}},
        {"narrower leaves the others", {0.3, 0.3, 0.4}, 1, 0.15, {0.3, 0.15, 0.4}},
        {"not below the minimum", {0.3, 0.3, 0.4}, 1, 0.0, {0.3, 0.1, 0.4}},
        {"the last column cannot grow", {0.3, 0.3, 0.4}, 2, 0.6, {0.3, 0.3, 0.4}},
        {"no such column", {0.3, 0.3, 0.4}, 3, 0.6, {0.3, 0.3, 0.4}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = DragWidthsWithin(c.widths, c.column, c.wanted, 1.0, 0.1);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.expected[i], 1e-12) << c.what << ", column " << i;
        }
    }
}

// Columns as wide as given or as their texts need; the flexible one the
// rest, the others giving back what they have above their need where it
// would have less than its own.
TEST(TableLayout, ColumnsFitTheirTextsAndTheFlexibleOneTakesTheRest) {
    const std::vector<double> given = {0.2, 0.2, 0.6};
    const auto expect = [](const std::vector<double>& got, const std::vector<double>& px,
                           const char* what) {
        ASSERT_EQ(got.size(), px.size()) << what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i] * 1000.0, px[i], 1e-9) << what << ", column " << i;
        }
    };
    expect(FitColumnFractions(1000, given, {150, 150, 100}, 2), {200, 200, 600}, "room enough");
    expect(FitColumnFractions(1000, given, {300, 150, 100}, 2), {300, 200, 500}, "a wider date");
    // The flexible column needs 700: the others give back their surplus
    // above their need, in proportion (150 and 50 of it here).
    expect(FitColumnFractions(1000, {0.3, 0.2, 0.5}, {150, 150, 700}, 2), {150, 150, 700},
           "given back");
    expect(FitColumnFractions(1000, given, {400, 400, 300}, 2), {400, 400, 200}, "no surplus");
    EXPECT_EQ(FitColumnFractions(0, given, {1, 1, 1}, 2), given);
    EXPECT_EQ(FitColumnFractions(1000, given, {1, 1}, 2), given);
}

TEST(TableLayout, ColumnUnderAPoint) {
    const std::vector<double> edges{0.0, 0.2, 0.5, 1.0};
    EXPECT_EQ(TableColumnAtX(edges, -3.0, 1.0), 0);
    EXPECT_EQ(TableColumnAtX(edges, 0.1, 1.0), 0);
    EXPECT_EQ(TableColumnAtX(edges, 0.3, 1.0), 1);
    EXPECT_EQ(TableColumnAtX(edges, 0.99, 1.0), 2);
    EXPECT_EQ(TableColumnAtX(edges, 5.0, 1.0), 2);
    EXPECT_EQ(TableColumnAtX(edges, 0.3, 0.0), -1);
    EXPECT_EQ(TableColumnAtX({}, 0.3, 1.0), -1);
}
