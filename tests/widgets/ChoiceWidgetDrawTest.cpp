// The spin box, the open drop-down list and the date picker's calendar,
// read back from the framebuffer: the box with its zones, and the window's
// overlay pass putting the list and the calendar over later siblings and
// past the window's and a panel's clip, while the clipped pass still clips
// every sibling.
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/ScreenDrawFixture.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLSpinBox.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A spin box from pixel 40 to 216 across and 100 to 140 down: zones of 31.7
// pixels at both ends.
class SpinBoxDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        AddShell(); // the keyboard focus is the shell's
        ASSERT_TRUE(spin.Init());
    }
    void TearDown() override {
        spin.Destroy();
        RenderFixture::TearDown();
    }
    std::vector<uint8_t> DrawBox() {
        Clear();
        spin.Draw(X(40), Y(100), X(216), Y(140), 0.0, 0.0);
        return Read();
    }
    GLSpinBox spin{8};
};

TEST_F(SpinBoxDrawTest, BoxZonesSignsBorderAndValue) {
    auto px = DrawBox();
    EXPECT_TRUE(IsRgb(At(px, 128, 104), 31, 36, 46));   // box (0.12, 0.14, 0.18)
    EXPECT_TRUE(IsRgb(At(px, 50, 106), 51, 71, 115));   // minus zone (0.2, 0.28, 0.45)
    EXPECT_TRUE(IsRgb(At(px, 206, 106), 51, 71, 115));  // plus zone
    EXPECT_TRUE(IsRgb(At(px, 41, 120), 199, 209, 235)); // border (0.78, 0.82, 0.92)
    EXPECT_TRUE(IsRgb(At(px, 200, 113), 255, 242, 77)); // the plus sign's upright
    EXPECT_TRUE(IsRgb(At(px, 56, 113), 51, 71, 115));   // the minus sign has none
    EXPECT_TRUE(IsRgb(At(px, 56, 120), 255, 242, 77));  // its bar
    // "0.00" centred between the zones.
    const auto light = [](const RGBA& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    int left = 256, right = -1;
    for (int x = 72; x < 184; ++x) {
        for (int y = 104; y < 136; ++y) {
            if (light(At(px, x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_LT(left, right);
    EXPECT_NEAR((left + right) / 2.0, 128.0, 3.0);

    spin.hoverZone = 2;
    spin.TakeFocus(false);
    px = DrawBox();
    EXPECT_TRUE(IsRgb(At(px, 206, 106), 71, 102, 158)); // hovered (0.28, 0.4, 0.62)
    EXPECT_TRUE(IsRgb(At(px, 50, 106), 51, 71, 115));
    EXPECT_TRUE(IsRgb(At(px, 41, 120), 255, 255, 0)); // the focus colour

    // Without buttons the box is one face, the value in its middle.
    spin.showButtons = false;
    spin.drawBorder = false;
    px = DrawBox();
    EXPECT_TRUE(IsRgb(At(px, 50, 106), 31, 36, 46));
    EXPECT_TRUE(IsRgb(At(px, 41, 120), 31, 36, 46));
}

// A plain window from pixel 40 to 216 on both axes, holding a drop-down box
// from 60 to 196 across and 60 to 84 down (rows of 24 pixels: the six rows
// of its list reach pixel 228, past the window's bottom edge) and the wide
// magenta sibling, from pixel 145 to 180 down, reaching past the window's
// right edge.
class DropdownDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        window = AddPlainWindow(AddShell(), 1, X(40), Y(40), X(216), Y(216));
        dd = window->CreateChild<GLDropdown>(0, 31u);
        PlaceInClientRect(*window, dd, X(60), Y(60), X(196), Y(84));
        dd->SetItems({"a", "b", "c", "d", "e", "f", "g", "h"});
        dd->drawBorder = false;
        *dd->listColor = kBlue;
        *dd->selectedItemColor = kGreen;
        sibling = AddWideSibling(window, 1, 32u);
    }
    std::vector<uint8_t> DrawWindow() {
        Clear();
        window->Draw(0.0, 0.0);
        return Read();
    }

    GLWindow* window = nullptr;
    GLDropdown* dd = nullptr;
    GLChildWindow* sibling = nullptr;
};

TEST_F(DropdownDrawTest, TheOpenListLiesOverTheLaterSiblingAndPastTheWindowsClip) {
    auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 150, 72), 51, 71, 140));  // the closed box (0.2, 0.28, 0.55)
    EXPECT_TRUE(IsRgb(At(px, 150, 160), 255, 0, 255)); // the sibling, no list over it
    EXPECT_TRUE(IsRgb(At(px, 150, 222), 0, 0, 0));

    dd->SetOpen(true, false);
    px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 150, 72), 71, 97, 184));  // the open box (0.28, 0.38, 0.72)
    EXPECT_TRUE(IsRgb(At(px, 150, 96), 0, 255, 0));    // row 0, the selected item
    EXPECT_TRUE(IsRgb(At(px, 150, 160), 0, 0, 255));   // the list over the sibling
    EXPECT_TRUE(IsRgb(At(px, 205, 160), 255, 0, 255)); // the sibling beside the list
    EXPECT_TRUE(IsRgb(At(px, 150, 222), 0, 0, 255));   // past the window's bottom edge
    EXPECT_TRUE(IsRgb(At(px, 150, 232), 0, 0, 0));     // below the sixth row
    // The items' text is drawn in the rows, inside the list.
    const auto light = [](const RGBA& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    EXPECT_GT(Count(px, 60, 110, 100, 130, light), 5);

    // The hovered row, and the selection as the list scrolls.
    dd->hoveredIndex = 3;
    dd->scrollIndex = 1;
    px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 150, 96), 0, 0, 255));    // item 1 at the top
    EXPECT_TRUE(IsRgb(At(px, 150, 140), 46, 61, 115)); // item 3 hovered (0.18, 0.24, 0.45)
}

TEST_F(DropdownDrawTest, TheNextSiblingIsStillClippedByTheWindow) {
    dd->SetOpen(true, false);
    const auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 205, 160), 255, 0, 255)); // inside the window
    EXPECT_TRUE(IsRgb(At(px, 230, 160), 0, 0, 0));     // the sibling's part outside it
    EXPECT_TRUE(IsRgb(At(px, 250, 170), 0, 0, 0));
    EXPECT_EQ(R().ClipDepth(), 0u);
    GLboolean stencil = GL_TRUE;
    glGetBooleanv(GL_STENCIL_TEST, &stencil);
    EXPECT_EQ(stencil, GL_FALSE); // the overlay pass leaves no clip behind
}

TEST_F(DropdownDrawTest, AnEmptyOpenListDrawsNothingBelowTheBox) {
    dd->SetItems({});
    dd->SetOpen(true, false);
    const auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 150, 160), 255, 0, 255));
    EXPECT_TRUE(IsRgb(At(px, 150, 222), 0, 0, 0));
    // The box says so.
    const auto light = [](const RGBA& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    EXPECT_GT(Count(px, 60, 60, 196, 84, light), 20);
}

// The box moved to 200..224 down, near the frame's bottom edge: its six
// rows (144 pixels) do not fit below, so the list lies above it, from pixel
// 56 to 200, its first row at the top, over the sibling.
TEST_F(DropdownDrawTest, AListWithoutRoomBelowLiesAboveTheBox) {
    PlaceInClientRect(*window, dd, X(60), Y(200), X(196), Y(224));
    dd->SetOpen(true, false);
    const auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 150, 212), 71, 97, 184)); // the open box
    EXPECT_TRUE(IsRgb(At(px, 150, 68), 0, 255, 0));    // row 0, the selected item
    EXPECT_TRUE(IsRgb(At(px, 150, 160), 0, 0, 255));   // over the sibling
    EXPECT_TRUE(IsRgb(At(px, 150, 196), 0, 0, 255));   // the last row, on the box
    EXPECT_TRUE(IsRgb(At(px, 150, 50), 0, 0, 0));      // above the list
    EXPECT_TRUE(IsRgb(At(px, 150, 240), 0, 0, 0));     // nothing below the box
    const auto light = [](const RGBA& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    EXPECT_GT(Count(px, 60, 82, 100, 102, light), 5); // item b's text in row 1
    EXPECT_EQ(R().ClipDepth(), 0u);
}

// The same box and sibling in a panel from pixel 50 to 206 across and 50 to
// 150 down, without background, border or margin, inside the window; the
// sibling reaches far out of the panel at the left.
class PanelDropdownDrawTest : public DropdownDrawTest {
protected:
    void SetUp() override {
        DropdownDrawTest::SetUp();
        dd->visible = false;
        sibling->visible = false;
        panel = window->CreateChild<GLPanel>(2, 35u);
        PlaceInClientRect(*window, panel, X(50), Y(50), X(206), Y(150));
        panel->drawBackground = false;
        panel->drawBorder = false;
        panel->contentMarginPx = 0.0;
        auto box = std::make_unique<GLDropdown>(33u);
        inner = box.get();
        InPanel(inner, 60, 60, 196, 84);
        panel->AddChild(0, std::move(box), true);
        inner->SetItems({"a", "b", "c", "d", "e", "f", "g", "h"});
        inner->drawBorder = false;
        *inner->listColor = kBlue;
        *inner->selectedItemColor = kGreen;
        auto later = std::make_unique<GLChildWindow>();
        GLChildWindow* laterSibling = later.get();
        InPanel(laterSibling, 50, 90, 206, 140);
        laterSibling->sx1 = -1.0;
        panel->AddChild(1, std::move(later), true);
        laterSibling->SetBackgroundColor(kRed);
    }
    static void InPanel(GLChildWindow* child, double left, double top, double right,
                        double bottom) {
        child->sx1 = (left - 50.0) / 156.0;
        child->sx2 = (right - 50.0) / 156.0;
        child->sy1 = (top - 50.0) / 100.0;
        child->sy2 = (bottom - 50.0) / 100.0;
    }
    GLPanel* panel = nullptr;
    GLDropdown* inner = nullptr;
};

TEST_F(PanelDropdownDrawTest, TheOpenListLiesOverThePanelsLaterSiblingAndPastBothClips) {
    auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 150, 120), 255, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 150, 170), 0, 0, 0));

    inner->SetOpen(true, false);
    px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 150, 90), 0, 255, 0));  // the selected first row
    EXPECT_TRUE(IsRgb(At(px, 150, 120), 0, 0, 255)); // over the later sibling
    EXPECT_TRUE(IsRgb(At(px, 150, 170), 0, 0, 255)); // below the panel
    EXPECT_TRUE(IsRgb(At(px, 150, 222), 0, 0, 255)); // below the window
    EXPECT_EQ(R().ClipDepth(), 0u);
}

TEST_F(PanelDropdownDrawTest, TheNextSiblingInThePanelIsStillClippedByThePanel) {
    // The box draws its text under a clip of its own; the sibling drawn after
    // it must still be cut at the panel's edge, not just the window's.
    inner->SetOpen(true, false);
    const auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 55, 120), 255, 0, 0)); // inside the panel
    EXPECT_TRUE(IsRgb(At(px, 45, 120), 0, 0, 0));   // in the window, outside the panel
    EXPECT_TRUE(IsRgb(At(px, 20, 120), 0, 0, 0));   // outside both
}

// A 640 x 480 frame with one plain window over all of it (the window
// support's); a date field from pixel 40 to 440 across and 420 to 452
// down, so near the bottom that its 448 x 336 pixel calendar opens above it:
// pixels 40 to 488 across and 84 to 420 down, rows of 42 and columns of 64
// pixels.
class CalendarDrawTest : public RenderFixture {
protected:
    static constexpr int kW = 640;
    static constexpr int kH = 480;
    CalendarDrawTest() : RenderFixture(kW, kH) {}
    static double PX(double px) { return -1.0 + 2.0 * px / kW; }
    static double PY(double py) { return 1.0 - 2.0 * py / kH; }

    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        window = AddPlainWindow(AddShell(), 1, -1.0, 1.0, 1.0, -1.0);
        picker = window->CreateChild<GLDatePicker>(0, 41u);
        PlaceInClientRect(*window, picker, PX(40), PY(420), PX(440), PY(452));
        picker->drawBorder = false;
    }
    std::vector<uint8_t> DrawWindow() {
        Clear();
        window->Draw(0.0, 0.0);
        return Read();
    }

    GLWindow* window = nullptr;
    GLDatePicker* picker = nullptr;
};

TEST_F(CalendarDrawTest, TheCalendarAboveTheFieldWithTheFieldsDateFilled) {
    picker->SetDateText("2024-03-13", false);
    picker->OpenPopup();
    const auto px = DrawWindow();
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    picker->GetPopupRect(l, t, r, b);
    EXPECT_NEAR(b, PY(420), 1e-9);
    EXPECT_NEAR(t, PY(84), 1e-9);

    EXPECT_TRUE(IsRgb(At(px, 150, 88), 36, 66, 102)); // the header band (0.14, 0.26, 0.4)
    EXPECT_TRUE(IsRgb(At(px, 300, 140), 14, 19, 31)); // the calendar (0.055, 0.075, 0.12)
    // 13 March 2024 is the Wednesday of the third week: row 4, column 2,
    // pixels 168 to 232 across and 252 to 294 down.
    EXPECT_TRUE(IsRgb(At(px, 175, 258), 41, 97, 61)); // (0.16, 0.38, 0.24)
    EXPECT_TRUE(IsRgb(At(px, 111, 258), 14, 19, 31)); // the 12th is not filled
    EXPECT_TRUE(IsRgb(At(px, 300, 70), 0, 0, 0));     // nothing above the calendar
    EXPECT_TRUE(IsRgb(At(px, 520, 200), 0, 0, 0));    // nor beside it
    EXPECT_TRUE(IsRgb(At(px, 300, 470), 0, 0, 0));    // nor below the field
    // The field is drawn below the calendar (0.1, 0.12, 0.18).
    EXPECT_TRUE(IsRgb(At(px, 300, 425), 26, 31, 46));

    // Text in the header, the weekday row and the day cells.
    const auto light = [](const RGBA& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    EXPECT_GT(Count(px, 264, 84, 488, 126, light), 20); // "March 2024"
    EXPECT_GT(Count(px, 200, 252, 232, 294, light), 5); // "13"
    const auto grey = [](const RGBA& p) { return p.b > 120 && p.b < 170 && p.r < 130; };
    EXPECT_GT(Count(px, 40, 126, 488, 168, grey), 10); // "Mo" .. "Su"
    // The arrow of the field points up while the calendar is open.
    const auto yellow = [](const RGBA& p) { return p.r > 200 && p.g > 200 && p.b < 100; };
    EXPECT_GT(Count(px, 380, 420, 440, 452, yellow), 10);
    EXPECT_EQ(R().ClipDepth(), 0u);

    // Another month shows no filled day.
    picker->StepMonth(1);
    const auto april = DrawWindow();
    EXPECT_EQ(Count(april, 40, 168, 488, 420,
                    [](const RGBA& p) { return p.g > 90 && p.g < 105 && p.r < 50; }),
              0);
}

// A field that holds its date only where the arrow is draws it smaller,
// whole and short of the arrow: no digit is drawn under it ("2026-12-17"
// lost its last digit under the arrow, then read "2026-1..." there).
TEST_F(CalendarDrawTest, ANarrowFieldDrawsItsDateSmallerShortOfTheArrow) {
    picker->fontSize = 18;
    picker->SetDateText("2026-12-17", false);
    const int size = picker->HeightFontSize();
    const int cell = R().font->GetCellWidth(size);
    // As wide as the date and its padding, and 4 px more.
    const double widthPx = 10.0 * cell + picker->textPadding + 4.0;
    PlaceInClientRect(*window, picker, PX(40), PY(420), PX(40 + widthPx), PY(452));
    const auto px = DrawWindow();
    ASSERT_EQ(picker->HeightFontSize(), size);
    const int drawn = picker->EffectiveFontSize();
    EXPECT_LT(drawn, size);
    // The arrow from twice its width (7 % of the box, at least 7 px) to
    // once its width left of the box's right edge.
    const double arrowLeft = 40.0 + widthPx - 2.0 * std::max(0.07 * widthPx, 7.0);
    const auto light = [](const RGBA& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    EXPECT_EQ(
        Count(px, static_cast<int>(arrowLeft), 422, static_cast<int>(40 + widthPx), 450, light), 0)
        << "text under the arrow";
    // Ink past half way from the field's fill to its text's colour.
    const GLColor& colour = *picker->textColor;
    const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
    const auto ink = InkOver(MostCommonColour(px, 44, 424, static_cast<int>(arrowLeft), 448),
                             {channel(colour.r), channel(colour.g), channel(colour.b), 255});
    const TextMatch match =
        MatchTextAt(px, picker->text, drawn, picker->x1 + picker->textPadding / kW, PY(436), ink,
                    InkOver({0, 0, 0, 255}, {255, 255, 255, 255}));
    EXPECT_TRUE(ShowsText(match)) << "the date is not whole at " << drawn << " px";
    EXPECT_LE(match.ink.right, arrowLeft);
}

// At a large font the calendar's title, centred between the header's
// arrows, stays clear of them, and every day number stays inside its cell.
TEST_F(CalendarDrawTest, LargeTextsShrinkToStayClearOfTheArrowsAndInsideTheirCells) {
    picker->fontSize = 30;
    // September 2026: the longest title; its Sundays 13, 20 and 27 in the
    // last column (pixels 424 to 488 across), rows 3 to 5 (210 to 336 down).
    picker->SetDateText("2026-09-01", false);
    picker->OpenPopup();
    const auto px = DrawWindow();
    const auto light = [](const RGBA& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    const int cell = R().font->GetCellWidth(30);
    // The ">" arrow's zone, from half a cell left of its glyph (0.35 of a
    // 64-pixel column in from the right) to the outline, holds the arrow
    // alone: the same ink as under the short title of May.
    const int arrowLeft = 488 - static_cast<int>(0.35 * 64);
    const auto arrowZone = [&](const std::vector<uint8_t>& p) {
        return Count(p, arrowLeft - cell / 2, 86, 485, 124, light);
    };
    EXPECT_GT(Count(px, 140, 86, arrowLeft - cell, 124, light), 40) << "the title";
    for (int row = 3; row <= 5; ++row) {
        const int rowTop = 84 + 42 * row;
        EXPECT_GT(Count(px, 424, rowTop, 488, rowTop + 42, light), 5) << "row " << row;
        // Inside the calendar's 2-pixel outline.
        EXPECT_EQ(Count(px, 482, rowTop + 2, 486, rowTop + 40, light), 0)
            << "a number of row " << row << " reaches the calendar's edge";
    }
    picker->StepMonth(-4);
    const auto may = DrawWindow();
    EXPECT_GT(arrowZone(may), 5) << "the > arrow";
    EXPECT_EQ(arrowZone(px), arrowZone(may)) << "the title runs under the > arrow";
}

} // namespace

namespace {

// A drop-down list of the main window's grid as it lies in a 1600 x 1000
// window: an editor box of 227 x 30 pixels from (815, 160), styled by the
// grid (22 px text, 4 px border), its arrow from 2a to a left of its right
// edge with a = 5 % of its width.
class GridDropdownDrawTest : public ScreenDrawFixture {
protected:
    static constexpr double kLeft = 815.0, kTop = 160.0, kRight = 1042.0, kBottom = 190.0;
    void SetUp() override {
        ScreenDrawFixture::SetUp();
        ASSERT_TRUE(grid.Init());
        ASSERT_TRUE(dd.Init());
        grid.editorTextSize = 22;
        grid.StyleEditor(&dd);
    }
    void TearDown() override {
        dd.Destroy();
        grid.Destroy();
        ScreenDrawFixture::TearDown();
    }
    std::vector<uint8_t> DrawBox(const std::string& item) {
        dd.SetItems({item});
        Clear();
        dd.Draw(Nx(kLeft), Ny(kTop), Nx(kRight), Ny(kBottom), 0.0, 0.0);
        return Read();
    }
    GLPropertyGrid grid{44018};
    GLDropdown dd{44042};
};

bool WhiteText(const RGBA& p) {
    return p.r > 160 && p.g > 160 && p.b > 160;
}

} // namespace

// Items that share their start and end are cut where they differ; once the
// items change, the box is cut as a list of the new items is, whether they
// came through SetItems or were written through GetItems.
TEST_F(GridDropdownDrawTest, ANewListIsCutByWhatItsOwnItemsShare) {
    const std::string start = "Mother plant of the spring batch ";
    const std::string end = " in the north tent";
    const std::vector<std::string> shared = {start + "A" + end, start + "B" + end};
    const std::vector<std::string> apart = {start + "A" + end, "Tent"};
    GLDropdown fresh{44043};
    ASSERT_TRUE(fresh.Init());
    grid.StyleEditor(&fresh);
    const auto draw = [&](GLDropdown& list) {
        Clear();
        list.Draw(Nx(kLeft), Ny(kTop), Nx(kRight), Ny(kBottom), 0.0, 0.0);
        return Read();
    };
    const auto freshDraw = [&](const std::vector<std::string>& items) {
        fresh.SetItems(items);
        fresh.SetSelectedIndex(0, false);
        return draw(fresh);
    };
    dd.SetItems(shared);
    dd.SetSelectedIndex(0, false);
    const auto sharedPx = draw(dd);
    EXPECT_TRUE(sharedPx == freshDraw(shared));
    dd.SetItems(apart);
    const auto apartPx = draw(dd);
    EXPECT_TRUE(apartPx == freshDraw(apart));
    EXPECT_FALSE(apartPx == sharedPx) << "the cut does not follow the items";
    dd.GetItems()[1] = shared[1];
    dd.ClampIndices();
    EXPECT_TRUE(draw(dd) == sharedPx);
    fresh.Destroy();
}

// A mother plant's name with its strain, too long for the box even at two
// thirds of its size, keeps its start and end around "..." and stops short
// of the arrow, as does a strain's name; a short one stays as it is.
TEST_F(GridDropdownDrawTest, TheValueStopsShortOfItsArrowAndEndsInItsOwnEnd) {
    TTF& font = *R().font;
    const double a = 0.05 * (kRight - kLeft);
    // The text's room: from 3 px in to 3 px short of the arrow.
    const double roomPx = kRight - 2.0 * a - kLeft - dd.textPadding;
    for (const std::string item : {"Plant 1 - Northern Lights", "Northern Lights", "None"}) {
        const auto drawn = DrawBox(item);
        const Ink ink = InkOf(drawn, static_cast<int>(kLeft), static_cast<int>(kTop),
                              static_cast<int>(kRight), static_cast<int>(kBottom), WhiteText);
        const int inkEnd = ink.right;
        ASSERT_GT(inkEnd, kLeft) << item;
        EXPECT_LT(inkEnd, kRight - 2.0 * a) << item << " runs under the arrow";
        // What it shows: itself where a readable size fits the room's width,
        // no larger than the box's height holds within its outline, else
        // its start and end in the cells that fit at the 10 px floor.
        const int size = std::min(ReadableFontSize(font, 22, item.size(), roomPx, 1e9),
                                  BoxTextSize(font, 22, kBottom - kTop - dd.borderWidth));
        EXPECT_GE(size, ShrinkFloorSize(22)) << item;
        const std::string shown =
            ElideMiddle(item, static_cast<size_t>(roomPx / font.GetCellWidth(size)));
        EXPECT_TRUE(drawn == DrawBox(shown)) << item << " is not shown as " << shown;
        // As wide as the font alone draws what it must show at that size:
        // a text that fits is neither shortened nor drawn smaller.
        EXPECT_NEAR(ink.Width(), TextInk(shown, size, WhiteText).Width(), 1)
            << item << " is not " << shown << " at " << size << " px";
    }
}
