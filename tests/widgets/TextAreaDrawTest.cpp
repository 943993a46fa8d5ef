// The text area's drawing, read back from the framebuffer: a 256 x 256
// render fixture with the test font. A padding of 6 is 3 pixels here.
#include "render/Rend.h"
#include "render/TTF.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/TestClock.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLLabel.h"
#include "widgets/GLTextArea.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

class TextAreaDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        AddShell(); // the keyboard focus is the shell's
        ASSERT_TRUE(area.Init());
        area.fontSize = 20;
        area.drawBorder = false;
        cell = R().font->GetCellWidth(20);
        row = R().font->GetCellHeight(20) * 1.25;
    }
    void TearDown() override {
        area.Destroy();
        RenderFixture::TearDown();
    }
    std::vector<uint8_t> DrawArea(double left = 40, double top = 40, double right = 216,
                                  double bottom = 216) {
        Clear();
        area.Draw(X(left), Y(top), X(right), Y(bottom), 0.0, 0.0);
        return Read();
    }
    static bool IsCaret(const RGBA& p) { return p.r > 240 && p.g > 230 && p.b > 60 && p.b < 120; }
    static bool IsSelection(const RGBA& p) { return p.b > 140 && p.r < 80; }
    static bool IsLight(const RGBA& p) { return p.r > 120 && p.g > 120 && p.b > 120; }
    // The pixel row in the middle of text row k of an area whose top is at
    // pixel 40.
    int Middle(int k) const { return static_cast<int>(40 + 3 + row * (k + 0.5)); }

    TestClock clock; // the caret stays shown
    GLTextArea area{7};
    int cell = 1;
    double row = 1.0;
};

} // namespace

TEST_F(TextAreaDrawTest, CaretAndSelectionStandAtTheirRowsAndColumns) {
    // Spaces only: nothing but the caret and the selection shows.
    area.SetText("      \n      \n", false);
    area.selectionAnchor = 1;
    area.selectionEnd = 3;
    area.cursor = 9;                                            // line 1, column 2
    EXPECT_EQ(Count(DrawArea(), 40, 40, 216, 216, IsCaret), 0); // not focused
    area.TakeFocus(false);
    area.RestartBlink();
    const auto px = DrawArea();
    // The selection: columns 1 to 3 of the first row only.
    const int y0 = Middle(0);
    EXPECT_FALSE(IsSelection(At(px, 43 + cell / 2, y0)));
    EXPECT_TRUE(IsSelection(At(px, 43 + cell + 1, y0)));
    EXPECT_TRUE(IsSelection(At(px, 43 + 3 * cell - 2, y0)));
    EXPECT_FALSE(IsSelection(At(px, 43 + 3 * cell + 2, y0)));
    EXPECT_EQ(Count(px, 40, static_cast<int>(43 + row + 1), 216, 216, IsSelection), 0);
    // Blended over the box: (0.25, 0.45, 0.9) at 0.6 over (0.09, 0.11, 0.16).
    EXPECT_TRUE(IsRgb(At(px, 43 + 2 * cell, y0), 47, 80, 154));
    EXPECT_TRUE(IsRgb(At(px, 200, y0), 23, 28, 41));
    // The caret: two pixels wide at column 2 of the second row, its height.
    const int x = 43 + 2 * cell;
    const int y1 = Middle(1);
    EXPECT_GT(Count(px, x - 2, y1, x + 2, y1 + 1, IsCaret), 0);
    EXPECT_EQ(Count(px, 40, 40, 216, static_cast<int>(43 + row - 1), IsCaret), 0);
    EXPECT_EQ(Count(px, 40, static_cast<int>(43 + 2 * row + 1), 216, 216, IsCaret), 0);
    EXPECT_EQ(Count(px, 40, y1, x - 3, y1 + 1, IsCaret), 0);
    // Blinked off, it is gone.
    clock.AdvanceMs(600);
    EXPECT_EQ(Count(DrawArea(), 40, 40, 216, 216, IsCaret), 0);
}

TEST_F(TextAreaDrawTest, OnlyTheScrolledRowsAreDrawn) {
    area.readOnly = true; // keeps the scroll row it is given
    area.wordWrap = false;
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += (i == 10 ? "MMMM" : "") + std::string("\n");
    }
    area.SetText(text, false);
    area.scrollRow = 10;
    const auto px = DrawArea();
    // Line 10 in the first row, nothing below it.
    EXPECT_GT(Count(px, 43, 43, 43 + 4 * cell, static_cast<int>(43 + row), IsLight), 10);
    EXPECT_EQ(Count(px, 40, static_cast<int>(43 + row + 2), 216, 216, IsLight), 0);
    area.scrollRow = 9;
    const auto below = DrawArea();
    EXPECT_EQ(Count(below, 40, 40, 216, static_cast<int>(43 + row - 2), IsLight), 0);
    EXPECT_GT(Count(below, 43, static_cast<int>(43 + row), 43 + 4 * cell,
                    static_cast<int>(43 + 2 * row), IsLight),
              10);
}

TEST_F(TextAreaDrawTest, TextIsClippedAtTheAreasEdge) {
    // The one row and the one column that are always laid out reach past an
    // area lower than a row or narrower than a cell.
    area.fontSize = 48;
    area.textPadding = 0.0;
    area.lineSpacing = 1.0;
    area.SetText("MMMMMMMMMMMM", false);
    // The row's middle on the bottom edge: the glyphs' lower halves outside.
    const int bottom = 100 + R().font->GetCellHeight(48) / 2;
    auto px = DrawArea(60, 100, 200, bottom);
    EXPECT_GT(Count(px, 60, 100, 200, bottom, IsLight), 20);
    EXPECT_EQ(Count(px, 0, bottom, 256, 256, IsLight), 0);
    EXPECT_EQ(Count(px, 0, 0, 256, 100, IsLight), 0);
    // One cell of 48 pixels in an area 6 pixels wide.
    px = DrawArea(60, 60, 66, 200);
    EXPECT_GT(Count(px, 60, 60, 66, 200, IsLight), 5);
    EXPECT_EQ(Count(px, 66, 0, 256, 256, IsLight), 0);
}

TEST_F(TextAreaDrawTest, PlaceholderAndColourTags) {
    area.placeholder = "MMMM";
    const auto placeholder = DrawArea();
    // (0.62, 0.66, 0.75) glyphs in the first row.
    EXPECT_GT(Count(placeholder, 43, 40, 43 + 4 * cell, static_cast<int>(43 + row),
                    [](const RGBA& p) { return p.r > 100 && p.b > 120 && p.b < 230; }),
              10);
    area.colorTags = 1;
    area.SetText("{red}MM{-}MM", false);
    const auto px = DrawArea();
    const auto red = [](const RGBA& p) { return p.r > 150 && p.g < 90 && p.b < 90; };
    const int top = 43;
    const int bottom = static_cast<int>(43 + row);
    EXPECT_GT(Count(px, 43, top, 43 + 2 * cell, bottom, red), 10);
    EXPECT_EQ(Count(px, 43 + 2 * cell, top, 216, bottom, red), 0);
    EXPECT_GT(Count(px, 43 + 2 * cell, top, 43 + 4 * cell, bottom, IsLight), 10);
    // Nothing past the four visible bytes: the tags take no cells.
    EXPECT_EQ(Count(px, 43 + 4 * cell + 1, top, 216, bottom, IsLight), 0);
}

TEST_F(TextAreaDrawTest, ALaterSiblingIsStillClippedByTheWindow) {
    GLWindow* window = AddPlainWindow(AddShell(), 1, X(40), Y(40), X(216), Y(216));

    auto* notes = window->CreateChild<GLTextArea>(0, 10u);
    notes->fontSize = 20;
    notes->drawBorder = false;
    notes->SetText(std::string(60, 'M') + "\nMM", false);
    notes->sx2 = 0.5;
    notes->sy2 = 0.4;
    auto* wide = AddWideSibling(window, 1, 11u);

    Clear();
    window->Draw(0.0, 0.0);
    const auto px = Read();
    const int left = static_cast<int>(std::floor((notes->x1 + 1.0) / 2.0 * kWidth));
    const int right = static_cast<int>(std::floor((notes->x2 + 1.0) / 2.0 * kWidth));
    const int top = static_cast<int>(std::floor((1.0 - notes->y1) / 2.0 * kHeight));
    const int bottom = static_cast<int>(std::floor((1.0 - notes->y2) / 2.0 * kHeight));
    // The area's box and text inside it, nothing of the text beyond it up to
    // the window's frame (4 pixels).
    EXPECT_TRUE(IsRgb(At(px, right - 8, bottom - 4), 23, 28, 41));
    EXPECT_GT(Count(px, left, top, right, bottom, IsLight), 50);
    EXPECT_EQ(Count(px, right + 1, 44, 212, bottom, IsLight), 0);
    // The sibling's box inside the window, and nothing of it beyond.
    const int y = static_cast<int>(std::floor((1.0 - (wide->y1 + wide->y2) / 2.0) / 2.0 * kHeight));
    EXPECT_TRUE(IsRgb(At(px, 200, y), 255, 0, 255));
    EXPECT_EQ(Count(px, 217, 0, 256, 256,
                    [](const RGBA& p) { return p.r > 200 && p.b > 200 && p.g < 60; }),
              0);
}

// A placeholder longer than the area's row shows that it is cut: its start
// and "..." as the font draws them, not a glyph cut at the area's edge.
TEST_F(TextAreaDrawTest, APlaceholderTooLongForTheRowEndsInTheCutMark) {
    area.placeholder = "Harvest notes of the whole season";
    const auto px = DrawArea();
    // The cells between the 3 px paddings of the 176 px area.
    const auto cells = static_cast<size_t>((176.0 - 6.0) / cell);
    ASSERT_LT(cells, area.placeholder.size());
    const std::string shown = area.placeholder.substr(0, cells - 3) + "...";
    const auto ink = InkOver(MostCommonColour(px, 41, 41, 215, 215), {158, 168, 191, 255});
    EXPECT_TRUE(ShowsText(MatchTextAt(px, shown, 20, X(43), Y(43 + row / 2.0), ink,
                                      InkOver({0, 0, 0, 255}, {255, 255, 255, 255}))));
}

// A box a little short of one row more at the rows' spacing shows that row
// when its rows close up: where narrowing the inset to the outline is
// room enough, the rows keep their spacing (such a box showed one row cut
// with "..." under an empty one); where it is not, they close up; a box
// too short for the rows' ink shows no row more.
TEST_F(TextAreaDrawTest, ABoxALittleShortOfARowMoreShowsIt) {
    area.textPadding = 10.0;
    area.borderWidth = 2.0;
    area.closeUpRows = false;
    // The least height that shows two rows at their spacing and inset.
    double twoSpaced = 1.0;
    while (area.RowsInHeight(20, twoSpaced) < 2) {
        twoSpaced += 0.5;
    }
    const double insetsApart = 2.0 * (area.textPadding - area.borderWidth) / 2.0;
    struct Case {
        const char* box;
        double heightPx;
        int rows;
    };
    const Case cases[] = {
        {"short by less than the insets", twoSpaced - insetsApart / 2.0, 2},
        {"short by more than the insets, above the ink", twoSpaced - insetsApart - 2.0, 2},
        {"one row and a little", twoSpaced - row + 1.0, 1},
    };
    for (const Case& c : cases) {
        area.closeUpRows = false;
        ASSERT_EQ(area.RowsInHeight(20, c.heightPx), 1) << c.box << ": this shows nothing";
        area.closeUpRows = true;
        EXPECT_EQ(area.RowsInHeight(20, c.heightPx), c.rows) << c.box;
    }
}
