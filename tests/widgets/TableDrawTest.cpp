// The table's drawing, read back from the framebuffer: a 256 x 256 render
// fixture with the test font. The table lies at pixels 16..240 on both axes,
// two columns split at x 128, a 24-pixel header (16..40) and 24-pixel rows
// (row k from 40 + 24 k down).
#include "framework/input/KeyCodes.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/ScreenDrawFixture.h"
#include "tests/support/TestClock.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLTable.h"

#include <cmath>
#include <memory>
#include <string>
#include <tuple>

namespace {

class TableDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        AddShell(); // the keyboard focus is the shell's
        ASSERT_TRUE(table.Init());
        table.headerHeightPx = 24.0;
        table.rowHeightPx = 24.0;
        table.drawBorder = false;
        model = std::make_shared<GLTableModel>();
        model->headers = {"A", "B"};
        model->rows = {{"", ""}, {"", ""}, {"", ""}, {"", ""}};
        table.SetModel(model);
    }
    void TearDown() override {
        table.Destroy();
        RenderFixture::TearDown();
    }
    std::vector<uint8_t> DrawTable() {
        Clear();
        table.Draw(X(16), Y(16), X(240), Y(240), 0.0, 0.0);
        return Read();
    }
    // The pixels of the region are the same in both frames.
    bool SameRegion(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int left, int top,
                    int right, int bottom) const {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (!(At(a, x, y) == At(b, x, y))) {
                    return false;
                }
            }
        }
        return true;
    }

    TestClock clock; // 10 s: the caret's blink is on
    GLTable table{44025u};
    std::shared_ptr<GLTableModel> model;
};

} // namespace

TEST_F(TableDrawTest, ALongTextInColumnZeroLeavesColumnOneUntouched) {
    const auto empty = DrawTable();
    model->rows[0][0] = std::string(40, 'W');
    const auto full = DrawTable();
    // Row 0, column 0 holds text; column 1 is exactly as it was.
    EXPECT_FALSE(SameRegion(empty, full, 17, 41, 127, 63));
    EXPECT_TRUE(SameRegion(empty, full, 129, 41, 240, 63));
    EXPECT_TRUE(IsColor(At(full, 200, 52), *table.backgroundColor));
}

// A cell text one character too long for its column at the table's size is
// drawn whole, smaller; a text that fits keeps the table's size.
TEST_F(TableDrawTest, ACellTextTooLongForItsColumnIsDrawnWholeSmaller) {
    TTF& font = *R().font;
    table.fontSize = 18;
    table.scaleFontWithHeight = false;
    table.rowHeightPx = 32.0; // row 0: pixels 40..72, room for the cells' height
    const int size = table.GetFontSize();
    ASSERT_EQ(size, 18);
    // Column 0: pixels 16..128, the text half the inset in from both edges.
    const double room = 112.0 - table.cellInsetPx;
    size_t n = 1;
    while (static_cast<double>(n + 1) * font.GetCellWidth(size) <= room) {
        ++n;
    }
    const int fitted = ReadableFontSize(font, size, n + 1, room, 32.0);
    ASSERT_LT(fitted, size);
    ASSERT_LE(static_cast<double>(n + 1) * font.GetCellWidth(fitted), room);
    const auto light = [](const RGBA& p) { return p.r > 180 && p.g > 180; };
    const auto inkEnd = [&](const std::string& text) {
        model->rows[0][0] = text;
        return InkOf(DrawTable(), 16, 41, 128, 71, light).right;
    };
    const int start = 16 + static_cast<int>(table.cellInsetPx / 2.0);
    const int whole = start + static_cast<int>(n + 1) * font.GetCellWidth(fitted);
    const int end = inkEnd(std::string(n + 1, 'H'));
    EXPECT_LE(end, whole + 1);
    EXPECT_GT(end, whole - font.GetCellWidth(fitted));
    // n characters fit: drawn at the table's size, to their last cell.
    const int fits = inkEnd(std::string(n, 'H'));
    EXPECT_GT(fits, start + static_cast<int>(n - 1) * font.GetCellWidth(size));
    EXPECT_LE(fits, start + static_cast<int>(n) * font.GetCellWidth(size));
}

// A cell text or header too long for its cell even at the smallest size
// shows its start and end around "...", within the cell, where it was cut at
// the cell's edge; in a button column it stops short of the arrow.
TEST_F(TableDrawTest, ATextTooLongForItsCellEvenSmallerKeepsItsEnd) {
    TTF& font = *R().font;
    table.fontSize = 18;
    table.scaleFontWithHeight = false;
    table.headerHeightPx = 32.0; // the header: pixels 16..48
    table.rowHeightPx = 32.0;    // row 0: pixels 48..80
    const double room = 112.0 - table.cellInsetPx;
    const std::string text = std::string(40, 'H') + "X";
    const int fitted = ReadableFontSize(font, table.GetFontSize(), text.size(), room, 32.0);
    ASSERT_EQ(fitted, ShrinkFloorSize(18));
    const auto light = [](const RGBA& p) { return p.r > 180 && p.g > 180 && p.b > 180; };
    const auto inkEnd = [&](const std::vector<uint8_t>& px, int top, int bottom) {
        return InkOf(px, 16, top, 130, bottom, light).right;
    };
    const int start = 16 + static_cast<int>(table.cellInsetPx / 2.0);
    const int cell = font.GetCellWidth(fitted);
    const int whole = start + static_cast<int>(room / cell) * cell;
    model->headers[0] = text;
    model->rows[0][0] = text;
    auto px = DrawTable();
    for (const auto& [what, top, bottom] :
         {std::tuple{"header", 17, 47}, std::tuple{"cell", 49, 79}}) {
        const int end = inkEnd(px, top, bottom);
        EXPECT_LE(end, whole + 1) << what;
        EXPECT_GT(end, whole - cell) << what << ": the \"X\" is there";
    }
    // With the date button in its column, the text ends as far left of the
    // arrow (from 1.05 x 14 px left of the edge) as it starts right of the
    // cell's left edge.
    table.buttonColumnA = 0;
    px = DrawTable();
    const double arrowLeft = 128.0 - 1.05 * 14.0;
    const int shortWhole =
        start + static_cast<int>((arrowLeft - 16.0 - table.cellInsetPx) / cell) * cell;
    const int end = inkEnd(px, 49, 79);
    EXPECT_LE(end, shortWhole + 1);
    EXPECT_GT(end, shortWhole - cell) << "the \"X\" is there";
}

TEST_F(TableDrawTest, BandsOfTheHeaderOddRowsAndTheHoveredRow) {
    table.gridColor->a = 0.0f;
    auto px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 60, 20), *table.headerColor));
    EXPECT_TRUE(IsColor(At(px, 60, 52), *table.backgroundColor));     // row 0
    EXPECT_TRUE(IsColor(At(px, 60, 76), *table.alternateRowColor));   // row 1
    EXPECT_TRUE(IsColor(At(px, 200, 100), *table.backgroundColor));   // row 2
    EXPECT_TRUE(IsColor(At(px, 200, 124), *table.alternateRowColor)); // row 3
    EXPECT_TRUE(IsColor(At(px, 60, 200), *table.backgroundColor));    // below the rows
    EXPECT_TRUE(IsRgb(At(px, 8, 100), 0, 0, 0));                      // outside the table

    table.hoveredRow = 1;
    px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 200, 76), *table.hoverRowColor));

    // Scrolled by one row, row 1 is drawn first, still as an odd row.
    table.hoveredRow = -1;
    table.rowHeightPx = 100.0; // two rows in view
    table.scrollIndex = 1;
    px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 60, 80), *table.alternateRowColor));
    EXPECT_TRUE(IsColor(At(px, 60, 180), *table.backgroundColor));
}

// A table that takes keys (the timeline, the file browser's list) shows
// that it has them: its outline in the focus colour.
TEST_F(TableDrawTest, TheOutlineShowsTheKeyboardFocus) {
    table.drawBorder = true;
    auto px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 17, 150), *table.borderColor));
    table.TakeFocus(false);
    px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 17, 150), ThemeFocusColor()));
}

TEST_F(TableDrawTest, TheCellBeingEditedAndTheSelectedCells) {
    table.gridColor->a = 0.0f;
    table.SelectRange(2, 0, 3, 1);
    auto px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 60, 100), *table.selectionColor));
    EXPECT_TRUE(IsColor(At(px, 200, 124), *table.selectionColor));
    EXPECT_TRUE(IsColor(At(px, 60, 76), *table.alternateRowColor)); // not selected

    table.BeginEdit(1, 1);
    px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 200, 76), *table.editCellColor));
    EXPECT_TRUE(IsColor(At(px, 60, 76), *table.alternateRowColor));
    EXPECT_TRUE(IsColor(At(px, 60, 100), *table.backgroundColor)); // the selection moved
    // Only the holder of the focus draws a caret.
    EXPECT_TRUE(IsColor(At(px, 132, 76), *table.editCellColor));
    table.TakeFocus(false);
    px = DrawTable();
    // The caret: 2 pixels wide at the cell's left edge plus half the inset.
    EXPECT_TRUE(IsRgb(At(px, 132, 76), 255, 250, 89));
    clock.AdvanceMs(500); // blinks off
    px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 132, 76), *table.editCellColor));
}

// The edit's selection is drawn over its cell; an edited text longer than
// its cell shows its end while the caret is there, the caret in the cell.
TEST_F(TableDrawTest, TheEditsSelectionAndALongEditAtItsCaret) {
    table.gridColor->a = 0.0f;
    table.TakeFocus(false);
    const int cell = R().font->GetCellWidth(table.GetFontSize());
    model->rows[1][1] = std::string(6, ' ');
    table.BeginEdit(1, 1);
    ASSERT_TRUE(table.EventKeyDown(kKeyHome, true, false, false));
    auto px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 132 + 3 * cell, 76), *table.selectionColor));
    EXPECT_TRUE(IsColor(At(px, 132 + 6 * cell + 3, 76), *table.editCellColor));
    EXPECT_TRUE(IsColor(At(px, 130, 76), *table.editCellColor));

    model->rows[2][1] = std::string(40, ' ') + "MM";
    table.BeginEdit(2, 1);
    px = DrawTable();
    const auto ink = [](const RGBA& p) { return p.r > 180 && p.g > 180 && p.b > 180; };
    const auto caret = [](const RGBA& p) { return p.r > 240 && p.g > 230 && p.b < 120; };
    EXPECT_GT(Count(px, 240 - 4 * cell, 88, 240, 112, ink), 10);
    EXPECT_EQ(Count(px, 129, 88, 240 - 4 * cell, 112, ink), 0);
    EXPECT_GT(Count(px, 240 - 2 * cell, 88, 239, 112, caret), 10);
    EXPECT_EQ(Count(px, 17, 88, 128, 112, caret), 0);
}

// The highlight is drawn on the current row alone: an owner that makes
// another row current moves it there, one that leaves no row current
// clears it.
TEST_F(TableDrawTest, TheHighlightIsDrawnOnTheCurrentRow) {
    table.gridColor->a = 0.0f;
    table.SelectCell(1, 0);
    auto px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 60, 76), *table.selectionColor)); // row 1
    table.selectedRow = 3;
    table.activeRow = 3;
    px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 60, 124), *table.selectionColor));   // row 3
    EXPECT_TRUE(IsColor(At(px, 60, 76), *table.alternateRowColor)); // row 1
    table.selectedRow = -1;
    table.activeRow = -1;
    px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 60, 124), *table.alternateRowColor));
    EXPECT_TRUE(IsColor(At(px, 60, 76), *table.alternateRowColor));
}

TEST_F(TableDrawTest, CellButtonArrowsPointDownOrUpWhenOpen) {
    table.buttonColumnA = 1;
    table.openButtonRow = [](int column) { return column == 1 ? 2 : -1; };
    const auto px = DrawTable();
    // Near the right edge of column 1: the arrow colour around the row's
    // middle; the down arrow's wide base lies above the middle, the up
    // arrow's below it.
    const auto yellow = [](const RGBA& p) { return p.r > 240 && p.g > 230 && p.b < 90; };
    EXPECT_GT(Count(px, 220, 40, 240, 64, yellow), 10);
    EXPECT_GT(Count(px, 226, 49, 232, 52, yellow), Count(px, 226, 52, 232, 55, yellow));
    EXPECT_GT(Count(px, 226, 100, 232, 103, yellow), Count(px, 226, 97, 232, 100, yellow));
    EXPECT_EQ(Count(px, 17, 40, 127, 240, yellow), 0); // nothing in column 0
}

TEST_F(TableDrawTest, HeaderTitlesAndTheBorder) {
    table.drawBorder = true;
    model->headers.clear(); // one column titled "Col 1"
    auto px = DrawTable();
    const auto light = [](const RGBA& p) { return p.r > 180 && p.g > 180; };
    EXPECT_GT(Count(px, 17, 17, 100, 39, light), 10);
    EXPECT_TRUE(IsColor(At(px, 17, 128), *table.borderColor));
    EXPECT_TRUE(IsColor(At(px, 238, 128), *table.borderColor));
}

// A window drawing the table and then a sibling that reaches far out of the
// window on both sides: the table's clip and cell scissors leave the
// window's clip as they found it.
class TableInWindowTest : public TableDrawTest {};

TEST_F(TableInWindowTest, ALaterSiblingIsStillClippedByTheWindow) {
    GLWindow* window = AddPlainWindow(AddShell(), 1, X(40), Y(40), X(216), Y(216));
    auto* inner = window->CreateChild<GLTable>(0, 44026u);
    inner->headerHeightPx = 24.0;
    inner->rowHeightPx = 24.0;
    inner->sy2 = 0.55;
    auto rows = std::make_shared<GLTableModel>();
    rows->headers = {"Date", "Details"};
    rows->rows = {{"2024-05-01", std::string(60, 'x')}, {"2024-05-02", "fed"}};
    inner->SetModel(rows);
    AddWideSibling(window, 1, 11u);
    Clear();
    window->Draw(0.0, 0.0);
    const auto px = Read();
    // The sibling covers rows 0.6..0.8 of the window from a fifth of its
    // width on: inside the window it is whole (no cell scissor left over),
    // beyond the window's right edge it is clipped.
    const int y = 40 + static_cast<int>(0.7 * 176);
    EXPECT_TRUE(IsRgb(At(px, 80, y), 255, 0, 255));
    EXPECT_TRUE(IsRgb(At(px, 210, y), 255, 0, 255));
    EXPECT_TRUE(IsRgb(At(px, 230, y), 0, 0, 0));
    EXPECT_EQ(R().ClipDepth(), 0u);
}

namespace {

// The main window's timeline table as it lies in a 1600 x 1000 window:
// pixels 566..1537 across and 591..924 down, 22 px text, the date and type
// buttons in columns 0 and 1, the details in column 2.
class TimelineTableDrawTest : public ScreenDrawFixture {
protected:
    void SetUp() override {
        ScreenDrawFixture::SetUp();
        ASSERT_TRUE(table.Init());
        table.headerFraction = 0.17;
        table.visibleRows = 30;
        table.fontSize = 22;
        table.scaleFontWithHeight = false;
        table.buttonColumnA = 0;
        table.buttonColumnB = 1;
        table.clickEditColumn = 2;
        model = std::make_shared<GLTableModel>();
        model->headers = {"Date", "Type", "Details"};
        table.SetModel(model);
        table.SetColumnFractions({0.19, 0.2, 0.61});
    }
    void TearDown() override {
        table.Destroy();
        ScreenDrawFixture::TearDown();
    }
    std::vector<uint8_t> DrawTable() {
        Clear();
        table.Draw(Nx(566), Ny(591), Nx(1537), Ny(924), 0.0, 0.0);
        return Read();
    }
    GLTable table{44025u};
    std::shared_ptr<GLTableModel> model;
};

} // namespace

// One table, one size: a harvest's details, longer than their column holds
// (the grower's words, a column cut alone), are cut at the size the dates,
// types and headers take, keeping their first word and their end
// ("Quality 10.0/10") around "..."; they shrank alone to the 10 px floor
// beside dates at 22 px. Every other text of the timeline is whole at it.
TEST_F(TimelineTableDrawTest, AHarvestsDetailsKeepTheirEnd) {
    table.cutAloneColumns = {2};
    model->rows = {{"2024-04-15", "Stage", ""},
                   {"2024-06-20", "Harvest",
                    "Wet 0.0 g | Dry 10.0 g | Seeds 3 | Cure jars, three weeks, burped daily | "
                    "Quality 10.0/10"}};
    const auto drawn = DrawTable();
    TTF& font = *R().font;
    // The cells' edges, with the table's rectangle stored by the draw.
    std::vector<double> edges;
    double content = 0.0;
    table.GetColumnEdges(edges, content);
    const double headerPx = table.GetHeaderHeight() * kFrameH / 2.0;
    const double rowPx = table.GetRowHeight() * kFrameH / 2.0;
    const int border = static_cast<int>(std::ceil(table.borderWidth));
    const auto light = [](const RGBA& p) { return p.r > 160 && p.g > 160 && p.b > 160; };
    const auto roomPx = [&](size_t c) {
        const double arrowPx = c < 2 ? 1.05 * 14.0 : 0.0;
        return Px(edges[c + 1]) - Px(edges[c]) - arrowPx - table.cellInsetPx;
    };
    // The one size: the largest at which every header, date and type is
    // whole.
    const auto rows = model->rows;
    int size = 22;
    for (size_t c = 0; c < 3; ++c) {
        size = std::min(size, ReadableFontSize(font, 22, model->headers[c].size(),
                                               roomPx(c) + (c < 2 ? 1.05 * 14.0 : 0.0), headerPx));
        for (size_t r = 0; r < rows.size() && c < 2; ++r) {
            size = std::min(size, ReadableFontSize(font, 22, rows[r][c].size(), roomPx(c), rowPx));
        }
    }
    EXPECT_GE(size, 18) << "the dates and types shrank";
    EXPECT_EQ(table.TextSize(), size);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < 3; ++c) {
            const std::string& text = rows[r][c];
            std::string& shown = model->rows[r][c];
            shown = ElideKeepingFirstWord(text, {},
                                          static_cast<size_t>(roomPx(c) / font.GetCellWidth(size)));
            if (text.empty()) {
                continue;
            }
            // Within the cell's lines (the table's border at its sides) and
            // short of its arrow, the ink is as wide as the font alone draws
            // what it must show at that size.
            const double arrowPx = c < 2 ? 1.05 * 14.0 : 0.0;
            const double top = Py(table.y1) + headerPx + static_cast<double>(r) * rowPx;
            const Ink ink = InkOf(
                drawn, static_cast<int>(std::ceil(Px(edges[c]))) + (c == 0 ? border : 1),
                static_cast<int>(std::ceil(top)) + 1,
                static_cast<int>(std::floor(Px(edges[c + 1]) - arrowPx)) - (c == 2 ? border : 1),
                static_cast<int>(std::floor(top + rowPx)) - 1, light);
            EXPECT_NEAR(ink.Width(), TextInk(shown, size, light).Width(), 1)
                << text << " is not " << shown << " at " << size << " px";
        }
    }
    EXPECT_EQ(model->rows[1][2].substr(0, 4), "Wet ");
    EXPECT_EQ(model->rows[1][2].substr(model->rows[1][2].size() - 15), "Quality 10.0/10");
    EXPECT_NE(model->rows[1][2], rows[1][2]) << "the details are too long for the column";
    EXPECT_TRUE(drawn == DrawTable()) << "the details are not shown as " << model->rows[1][2];
}

// The Type column dragged to its narrowest (the Type|Details border far
// left): it keeps room for a character and "..." at two thirds of its size,
// so at the 10 px floor, which its longest text takes, "Note" reads whole
// and "Defoliated" around "...", never cut mid-word at the column's edge.
TEST_F(TimelineTableDrawTest, TheNarrowestTypeColumnShowsItsTextIsCut) {
    model->rows = {{"2024-04-15", "Note", ""}, {"2024-04-16", "Defoliated", ""}};
    table.SetColumnFractions({0.19, 0.0, 0.81});
    const auto drawn = DrawTable();
    std::vector<double> edges;
    double content = 0.0;
    table.GetColumnEdges(edges, content);
    const double pen = edges[1] + table.cellInsetPx / kFrameW;
    const auto light = [](const RGBA& p) { return p.r > 160 && p.g > 160 && p.b > 160; };
    const auto middle = [&](int row) {
        return table.y1 - table.GetHeaderHeight() - (row + 0.5) * table.GetRowHeight();
    };
    const int smallest = kReadableFloorPx;
    const double roomPx = Px(edges[2]) - Px(edges[1]) - 1.05 * 14.0 - table.cellInsetPx;
    const std::string cut =
        ElideMiddle("Defoliated", static_cast<size_t>(roomPx / R().font->GetCellWidth(smallest)));
    ASSERT_NE(cut.find("..."), std::string::npos);
    EXPECT_TRUE(ShowsText(MatchTextAt(drawn, "Note", smallest, pen, middle(0), light, light)))
        << "Note is not drawn whole";
    EXPECT_TRUE(ShowsText(MatchTextAt(drawn, cut, smallest, pen, middle(1), light, light)))
        << "Defoliated is not drawn as " << cut;
}
