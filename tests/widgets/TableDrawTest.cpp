// The table's drawing, read back from the framebuffer: a 256 x 256 render
// fixture with the test font. The table lies at pixels 16..240 on both axes,
// two columns split at x 128, a 24-pixel header (16..40) and 24-pixel rows
// (row k from 40 + 24 k down).
#include "render/GLColor.h"
#include "render/Rend.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/TestClock.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLTable.h"

#include <functional>
#include <memory>
#include <string>

namespace {

class TableDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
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

// Draws through a hook, as a later sibling of the table in a window.
class HookWidget : public GLChildWindow {
public:
    void Draw(double l, double t, double r, double b, double, double) override {
        if (draw) {
            draw(l, t, r, b);
        }
    }
    std::function<void(double, double, double, double)> draw;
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
    // The caret: 2 pixels wide at the cell's left edge plus half the inset.
    EXPECT_TRUE(IsRgb(At(px, 132, 76), 255, 250, 89));
    clock.AdvanceMs(500); // blinks off
    px = DrawTable();
    EXPECT_TRUE(IsColor(At(px, 132, 76), *table.editCellColor));
}

TEST_F(TableDrawTest, CellButtonArrowsPointDownOrUpWhenOpen) {
    table.buttonColumnA = 1;
    table.buttonColumnAOpenRow = 2;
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
    Vextra& shell = AddShell();
    GLWindow* window = shell.CreateWindow<GLWindow>(1, 1u);
    window->x1 = X(40);
    window->y1 = Y(40);
    window->x2 = X(216);
    window->y2 = Y(216);
    window->frameWidthPx = 4.0;
    window->titleButtonSizeFactor = 0.25;
    window->title.clear();
    shell.windowList.push_back(1);
    auto* inner = window->CreateChild<GLTable>(0, 44026u);
    inner->headerHeightPx = 24.0;
    inner->rowHeightPx = 24.0;
    inner->sy2 = 0.6;
    auto rows = std::make_shared<GLTableModel>();
    rows->headers = {"Date", "Details"};
    rows->rows = {{"2024-05-01", std::string(60, 'x')}, {"2024-05-02", "fed"}};
    inner->SetModel(rows);
    auto* wide = window->CreateChild<HookWidget>(1);
    wide->sx1 = -1.0;
    wide->sx2 = 2.0;
    wide->sy1 = 0.7;
    wide->draw = [this](double l, double t, double r, double b) {
        R().FillRect(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
                     static_cast<float>(b), GLColor(1.0f, 0.0f, 0.0f, 1.0f));
    };
    Clear();
    window->Draw(0.0, 0.0);
    const auto px = Read();
    const int redY = 200;
    EXPECT_TRUE(IsRgb(At(px, 60, redY), 255, 0, 0));  // inside the window, left
    EXPECT_TRUE(IsRgb(At(px, 200, redY), 255, 0, 0)); // and right: no cell scissor left
    EXPECT_TRUE(IsRgb(At(px, 20, redY), 0, 0, 0));    // clipped outside the window
    EXPECT_TRUE(IsRgb(At(px, 236, redY), 0, 0, 0));
    EXPECT_EQ(R().ClipDepth(), 0u);
}
