// A window's drawing and the toasts, read back from the framebuffer: a
// 256 x 256 render fixture with the shell and the test font.
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/ScreenDrawFixture.h"
#include "tests/support/TestClock.h"
#include "tests/support/WindowOrder.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <SDL_opengl.h>

#include <functional>

namespace {

const GLColor kMagenta(1.0f, 0.0f, 1.0f, 1.0f);

// Draws through a hook: its own clip inside its rectangle, or an overlay.
class HookWidget : public GLChildWindow {
public:
    using Hook = std::function<void(double, double, double, double)>;
    void Draw(double l, double t, double r, double b, double, double) override {
        if (draw) {
            draw(l, t, r, b);
        }
    }
    void DrawOverlay(double l, double t, double r, double b, double, double) override {
        if (overlay) {
            overlay(l, t, r, b);
        }
    }
    Hook draw;
    Hook overlay;
};

class WindowDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        shell = &AddShell();
        // Pixels 40..216 on both axes; a 4 px frame (2 px inset) and a 32 px
        // title bar, so that the parts are large enough to sample.
        window = shell->CreateWindow<GLWindow>(1, 1u);
        window->x1 = X(40);
        window->y1 = Y(40);
        window->x2 = X(216);
        window->y2 = Y(216);
        window->frameWidthPx = 4.0;
        window->titleButtonSizeFactor = 0.25;
        window->title.clear();
        PutWindowInOrder(*shell, 1);
    }
    std::vector<uint8_t> DrawWindow() {
        Clear();
        window->Draw(0.0, 0.0);
        return Read();
    }
    Vextra* shell = nullptr;
    GLWindow* window = nullptr;
};

} // namespace

TEST_F(WindowDrawTest, BackgroundTitleBandAndFrame) {
    const auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 128, 150), 0, 191, 0));    // background (0, 0.75, 0)
    EXPECT_TRUE(IsRgb(At(px, 60, 58), 191, 191, 0));    // title band (0.75, 0.75, 0)
    EXPECT_TRUE(IsRgb(At(px, 40, 128), 128, 128, 128)); // frame, not focused
    EXPECT_TRUE(IsRgb(At(px, 20, 128), 0, 0, 0));
    shell->MoveFocus(window, nullptr, false);
    EXPECT_TRUE(IsRgb(At(DrawWindow(), 40, 128), 255, 255, 0)); // the accent colour
    // The global pan moves everything.
    shell->globalPanX = X(20) - X(0);
    const auto panned = DrawWindow();
    EXPECT_TRUE(IsRgb(At(panned, 60, 128), 255, 255, 0));
    EXPECT_TRUE(IsRgb(At(panned, 40, 128), 0, 0, 0));
}

// The frame and the status bar's border show that the window has the
// focus also while a widget of it holds the focus.
TEST_F(WindowDrawTest, TheFrameAndStatusBorderShowTheFocusOfAWidgetInTheWindow) {
    window->statusBarOn = true;
    window->statusHeightPx = 24.0;
    auto* field = window->CreateChild<GLChildWindow>(0);
    field->sy2 = 0.3;
    // The status bar from 2 px above the window's bottom, 24 px high: its
    // top border runs along pixel row 190.
    auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 40, 128), 128, 128, 128));
    EXPECT_FALSE(IsRgb(At(px, 128, 190), 255, 255, 0));
    field->TakeFocus(false);
    px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 40, 128), 255, 255, 0));
    EXPECT_TRUE(IsRgb(At(px, 128, 190), 255, 255, 0));
}

TEST_F(WindowDrawTest, TheHoveredTitleButtonGlyphTakesTheAccentColour) {
    double l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(window->GetTitleButtonRect(0, l, t, r, b));
    // The crossing of the close glyph's diagonals.
    const int cx = static_cast<int>((l + r) / 2.0 * 128.0 + 128.0);
    const int cy = static_cast<int>(128.0 - (t + b) / 2.0 * 128.0);
    EXPECT_TRUE(IsRgb(At(DrawWindow(), cx, cy), 128, 128, 128));
    shell->overClose = true;
    shell->hoveredWindowId = 2; // another window is hovered
    EXPECT_TRUE(IsRgb(At(DrawWindow(), cx, cy), 128, 128, 128));
    shell->hoveredWindowId = 1;
    const auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, cx, cy), 255, 255, 0));
    // The glyph's inset corner stays the band colour beside the line.
    EXPECT_TRUE(IsRgb(At(px, cx, static_cast<int>(128.0 - t * 128.0) + 1), 191, 191, 0));
}

TEST_F(WindowDrawTest, StatusBarSegmentsLeftAndRight) {
    window->statusBarOn = true;
    window->statusHeightPx = 24.0; // pixels 190..214
    window->SetStatusText("Saved | 3 plants");
    const auto px = DrawWindow();
    // 0.95 of (0.1, 0.1, 0.14) over the window's green.
    EXPECT_TRUE(IsRgb(At(px, 60, 196), 24, 34, 34));
    EXPECT_TRUE(IsRgb(At(px, 128, 191), 140, 140, 158)); // the bar's border
    const auto text = [](const RGBA& p) { return p.r > 150 && p.b > 150; };
    // "Saved" from the left margin and "3 plants" up to the right one, at
    // the bar's 14 px, two cells or more of empty bar between them.
    const int cell = R().font->GetCellWidth(14);
    const Ink line = InkOf(px, 40, 193, 216, 212, text);
    EXPECT_LE(line.left, 48);
    EXPECT_GE(line.right, 216 - 8 - cell);
    int gap = 0;
    int widestGap = 0;
    for (int x = line.left; x <= line.right; ++x) {
        gap = Count(px, x, 193, x + 1, 212, text) == 0 ? gap + 1 : 0;
        widestGap = std::max(widestGap, gap);
    }
    EXPECT_GE(widestGap, 2 * cell - 2);
    EXPECT_EQ(Count(px, 42, 100, 214, 180, text), 0); // nothing above the bar
}

// Where the right column's long text needs a smaller size, the left
// column's text is drawn at that size too: the line reads as one ("Plants 0
// Veg 0" was drawn larger than the path beside it).
TEST_F(WindowDrawTest, TheStatusColumnsShareTheSizeTheTightestNeeds) {
    window->statusBarOn = true;
    window->statusHeightPx = 24.0; // pixels 190..214, text from 46
    const auto text = [](const RGBA& p) { return p.r > 150 && p.b > 150; };
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    ASSERT_TRUE(window->GetStatusBarRect(l, t, r, b));
    std::vector<uint8_t> px;
    Ink line;
    // The size each end's text is drawn whole at (0 for none), centred up
    // to 6 px either way of the bar's middle, by half pixels.
    const auto sizeOf = [&](const std::string& shown, bool fromRight) {
        const int edge = fromRight ? line.right : line.left;
        for (int size = 14; size >= 8; --size) {
            for (int k = -12; k <= 12; ++k) {
                const double y = (t + b) / 2.0 + k * 1.0 / kHeight;
                if (ShowsText(MatchText(px, shown, size, edge, fromRight, y, text))) {
                    return size;
                }
            }
        }
        return 0;
    };
    // The right column one digit longer at a time, until the bar's 14 px
    // no longer hold it whole and a smaller size does.
    std::string right = "Harvested 0";
    int rightSize = 14;
    for (; right.size() < 20 && rightSize == 14; right += "0") {
        window->SetStatusText("P0 | " + right);
        px = DrawWindow();
        line = InkOf(px, 40, 191, 216, 214, text);
        ASSERT_TRUE(line.Any());
        rightSize = sizeOf(right, true);
        ASSERT_GT(rightSize, 0) << right << " is not drawn whole";
    }
    ASSERT_LT(rightSize, 14) << "no right column made smaller: this shows nothing";
    EXPECT_EQ(sizeOf("P0", false), rightSize);
}

// A frame drawn over the bar's ends and bottom (20 px wide: 10 px of it
// inside the window, 5 px over the bar) hides none of its texts: their first
// and last letters and their descenders are drawn whole (at 22 px in the 30
// px bar, shrunk to the part the frame leaves where they must).
TEST_F(WindowDrawTest, TheFrameCoversNoneOfTheStatusTexts) {
    window->x1 = X(4);
    window->x2 = X(252);
    window->frameWidthPx = 20.0;
    window->statusBarOn = true;
    window->statusHeightPx = 30.0;
    window->statusFontPx = 22;
    window->SetStatusText("Saved | a.jpg");
    const auto px = DrawWindow();
    const auto text = [](const RGBA& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    ASSERT_TRUE(window->GetStatusBarRect(l, t, r, b));
    const int top = static_cast<int>((1.0 - t) / 2.0 * kHeight);
    const Ink line = InkOf(px, 4, top, 252, 216, text);
    ASSERT_TRUE(line.Any());
    // Each text as the font draws it, from its visible ink's end: a letter
    // cut by the frame would leave the ink short of the font's.
    bool left = false;
    bool right = false;
    // Centred up to 6 px either way of the bar's middle, by half pixels.
    for (int size = 22; size >= 11 && !(left && right); --size) {
        for (int k = -12; k <= 12 && !(left && right); ++k) {
            const double y = (t + b) / 2.0 + k * 1.0 / kHeight;
            left = left || ShowsText(MatchText(px, "Saved", size, line.left, false, y, text));
            right = right || ShowsText(MatchText(px, "a.jpg", size, line.right, true, y, text));
        }
    }
    EXPECT_TRUE(left) << "Saved is not drawn whole";
    EXPECT_TRUE(right) << "a.jpg is not drawn whole";
}

TEST_F(WindowDrawTest, AStatusTextWithoutSegmentsUsesTheWholeBar) {
    window->statusBarOn = true;
    window->statusHeightPx = 24.0; // pixels 190..214, text from 46
    window->statusFontPx = 12;
    const std::string error = "Plant not saved";
    window->SetStatusText(error);
    const auto px = DrawWindow();
    const auto text = [](const RGBA& p) { return p.r > 150 && p.b > 150; };
    // The text runs well past the left 38 % (to pixel 113) of the bar...
    const int cell = R().font->GetCellWidth(12);
    const int end = 46 + static_cast<int>(error.size()) * cell;
    ASSERT_LT(end, 210);
    EXPECT_GT(Count(px, 120, 193, end, 212, text), 10);
    // ...whole: the last letter's ink reaches up from the baseline, where a
    // cut's "..." has none.
    EXPECT_GT(Count(px, end - cell, 193, end, 204, text), 0);
    EXPECT_EQ(Count(px, end + 2, 193, 214, 212, text), 0);
}

// A status text too long for the bar at its size is drawn whole, smaller;
// one that fits keeps its size.
TEST_F(WindowDrawTest, AStatusTextTooLongForTheBarIsDrawnWholeSmaller) {
    window->statusBarOn = true;
    window->statusHeightPx = 32.0; // pixels 182..214, text from 46, 168 px of room
    window->statusFontPx = 18;
    const auto text = [](const RGBA& p) { return p.r > 150 && p.b > 150; };
    const auto inkEnd = [&](const std::string& status) {
        window->SetStatusText(status);
        return InkOf(DrawWindow(), 40, 183, 216, 213, text).right;
    };
    TTF& font = *R().font;
    const std::string error = "Plant not saved";
    const int fitted = ReadableFontSize(font, 18, error.size(), 168.0, 32.0);
    ASSERT_LT(fitted, 18);
    const int whole = 46 + static_cast<int>(error.size()) * font.GetCellWidth(fitted);
    const int end = inkEnd(error);
    EXPECT_LE(end, whole + 1);
    EXPECT_GT(end, whole - font.GetCellWidth(fitted));
    const int saved = inkEnd("Saved");
    EXPECT_GT(saved, 46 + 4 * font.GetCellWidth(18));
    EXPECT_LE(saved, 46 + 5 * font.GetCellWidth(18));
}

TEST_F(WindowDrawTest, AStatusTextOfTwoLinesTooLongForTheBarIsDrawnWholeSmaller) {
    window->statusBarOn = true;
    window->statusHeightPx = 64.0; // pixels 150..214, text from 46, 168 px of room
    window->statusFontPx = 18;
    window->SetStatusText("Not saved yet\nName");
    const auto px = DrawWindow();
    const auto text = [](const RGBA& p) { return p.r > 150 && p.b > 150; };
    const int end = InkOf(px, 40, 151, 216, 213, text).right;
    TTF& font = *R().font;
    const int fitted = ReadableFontSize(font, 18, 13, 168.0, 64.0 / 2.15);
    ASSERT_LT(fitted, 18);
    const int whole = 46 + 13 * font.GetCellWidth(fitted);
    EXPECT_LE(end, whole + 1);
    EXPECT_GT(end, whole - font.GetCellWidth(fitted));
}

TEST_F(WindowDrawTest, RecBlinksEvery24Frames) {
    window->statusBarOn = true;
    window->statusHeightPx = 24.0;
    window->statusText = "REC"; // no segments: the text itself
    const auto red = [](const RGBA& p) { return p.r > 150 && p.g < 90 && p.b < 90; };
    const auto dark = [](const RGBA& p) { return p.r < 12 && p.g < 12 && p.b < 12; };
    R().frameCounter = 0;
    auto px = DrawWindow();
    EXPECT_GT(Count(px, 42, 193, 100, 212, red), 10);
    EXPECT_EQ(Count(px, 42, 193, 100, 212, dark), 0);
    R().frameCounter = 24;
    px = DrawWindow();
    EXPECT_EQ(Count(px, 42, 193, 100, 212, red), 0);
    EXPECT_GT(Count(px, 42, 193, 100, 212, dark), 10);
}

TEST_F(WindowDrawTest, AChildsOwnClipDoesNotFreeItsLaterSibling) {
    auto* clipping = window->CreateChild<HookWidget>(0);
    clipping->sy2 = 0.4;
    clipping->draw = [this](double l, double t, double r, double b) {
        R().SetStencilTest(true);
        R().BeginClip(static_cast<float>(l), static_cast<float>(t),
                      static_cast<float>((l + r) / 2.0), static_cast<float>(b));
        R().FillRect(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
                     static_cast<float>(b), kBlue);
        R().EndClip();
    };
    auto* wide = window->CreateChild<HookWidget>(1);
    wide->sx1 = -1.0; // reaches far out of the window on both sides
    wide->sx2 = 2.0;
    wide->sy1 = 0.6;
    wide->draw = [this](double l, double t, double r, double b) {
        R().FillRect(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
                     static_cast<float>(b), kRed);
    };
    const auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 60, 90), 0, 0, 255));   // the left half of the clipping child
    EXPECT_TRUE(IsRgb(At(px, 190, 90), 0, 191, 0));  // its right half stays background
    EXPECT_TRUE(IsRgb(At(px, 128, 190), 255, 0, 0)); // the wide sibling inside the window
    EXPECT_TRUE(IsRgb(At(px, 20, 190), 0, 0, 0));    // and clipped outside it
    EXPECT_TRUE(IsRgb(At(px, 236, 190), 0, 0, 0));
}

TEST_F(WindowDrawTest, AnOverlayLiesOverLaterSiblingsAndOutsideTheWindow) {
    auto* drop = window->CreateChild<HookWidget>(0);
    drop->sy2 = 0.3;
    drop->overlay = [this](double l, double, double, double b) {
        // An open list below the widget, wider than the window.
        R().FillRect(static_cast<float>(l + 0.2), static_cast<float>(b), 1.0f,
                     static_cast<float>(b - 0.8), kMagenta);
    };
    auto* below = window->CreateChild<HookWidget>(1);
    below->sy1 = 0.3;
    below->draw = [this](double l, double t, double r, double b) {
        R().FillRect(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
                     static_cast<float>(b), kRed);
    };
    const auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 60, 170), 255, 0, 0));    // the sibling where no list lies
    EXPECT_TRUE(IsRgb(At(px, 128, 150), 255, 0, 255)); // the list over the sibling
    EXPECT_TRUE(IsRgb(At(px, 240, 150), 255, 0, 255)); // and beyond the window's edge
}

TEST_F(WindowDrawTest, AnIconifiedWindowDrawsOnlyItsTitleStrip) {
    window->statusBarOn = true;
    window->SetStatusText("hidden");
    auto* child = window->CreateChild<HookWidget>(0);
    child->draw = [this](double l, double t, double r, double b) {
        R().FillRect(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
                     static_cast<float>(b), kRed);
    };
    window->iconified = true;
    const auto px = DrawWindow();
    EXPECT_TRUE(IsRgb(At(px, 60, 58), 191, 191, 0));    // the band
    EXPECT_TRUE(IsRgb(At(px, 128, 74), 128, 128, 128)); // the frame closes below the strip
    EXPECT_TRUE(IsRgb(At(px, 128, 150), 0, 0, 0));      // no background, child or status bar
    EXPECT_TRUE(IsRgb(At(px, 128, 205), 0, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 40, 150), 0, 0, 0)); // no frame down the old sides
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(LitBox(px, l, t, r, b));
    EXPECT_LE(b, 77);
}

TEST_F(WindowDrawTest, DebugOverlayOutlinesTheWindowAndNamesIt) {
    const auto white = [](const RGBA& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_EQ(Count(DrawWindow(), 50, 46, 130, 70, white), 0);
    window->debug_overlay = true;
    const auto px = DrawWindow();
    // The outline (1, 0.1, 1), 5 / width in (2.5 px), over the frame's inner half.
    EXPECT_TRUE(IsRgb(At(px, 42, 128), 255, 25, 255));
    EXPECT_GT(Count(px, 50, 46, 130, 70, white), 10); // "DBG W1"
}

TEST_F(WindowDrawTest, ToastColoursByKind) {
    TestClock clock;
    struct Case {
        int kind;
        int r, g, b;
    };
    for (const Case& c : std::vector<Case>{
             {0, 71, 158, 245}, {1, 56, 204, 117}, {2, 242, 179, 46}, {3, 235, 77, 77}}) {
        SCOPED_TRACE(c.kind);
        shell->toasts.clear();
        shell->ShowToast(c.kind, "Saved", "ok", 5000);
        clock.AdvanceMs(1000); // past the fade-in
        Clear();
        shell->DrawToasts();
        const auto px = Read();
        // 256 px wide: the toast is 220 px wide at the top right, 76 px high.
        EXPECT_TRUE(IsRgb(At(px, 21, 56), c.r, c.g, c.b)); // the accent bar
        if (c.kind == 0) {
            EXPECT_TRUE(IsRgb(At(px, 30, 85), 20, 27, 40)); // the body, 0.98 of its colour
            EXPECT_TRUE(IsRgb(At(px, 10, 56), 0, 0, 0));
            EXPECT_TRUE(IsRgb(At(px, 128, 100), 0, 0, 0)); // below it
            const auto text = [](const RGBA& p) { return p.r > 150 && p.b > 150; };
            EXPECT_GT(Count(px, 48, 28, 130, 50, text), 10); // the title
        }
    }
}

TEST_F(WindowDrawTest, ToastsLeaveTheGLStateAsTheyFoundIt) {
    TestClock clock;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ZERO);
    const OverlaySwitches before = ReadOverlaySwitches();
    ASSERT_EQ(before, (OverlaySwitches{false, true, GL_ONE, GL_ZERO, false}));
    const auto expectUntouched = [&before] {
        EXPECT_EQ(ReadOverlaySwitches(), before);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    };
    shell->DrawToasts(); // an empty list
    expectUntouched();
    shell->ShowToast(0, "T", "x", 5000);
    clock.AdvanceMs(500);
    shell->DrawToasts();
    expectUntouched();
    glDisable(GL_DEPTH_TEST);
}

namespace {

// The main window's status bar as the program lays it out on a 1600 x 1000
// screen: the whole screen, no title bar or frame, a 30 px bar along the
// bottom (pixels 970..1000) with its text sized from the bar.
class MainStatusBarDrawTest : public ScreenDrawFixture {
protected:
    void SetUp() override {
        ScreenDrawFixture::SetUp();
        Vextra& shell = AddShell();
        window = shell.CreateWindow<GLWindow>(1, 1u);
        window->x1 = -1.0;
        window->y1 = 1.0;
        window->x2 = 1.0;
        window->y2 = -1.0;
        window->titleBar = false;
        window->framed = false;
        window->autoHideShown = false; // no frame drawn, as the program has it
        window->statusBarOn = true;
        window->statusHeightPx = 30.0;
        window->statusFontPx = 0;
        PutWindowInOrder(shell, 1);
    }
    GLWindow* window = nullptr;
};

} // namespace

// The counts end in the grow log's path: the right column takes the room
// that the bar leaves free, so the counts and the whole path read at the
// bar's 18 px, where a third of the bar held them only smaller and the path
// lost its middle.
TEST_F(MainStatusBarDrawTest, TheCountsAndTheGrowLogsPathReadWhole) {
    const std::string right = "Flower 0 | Harvested 1 | "
                              "/home/grower/.local/share/kelvara/rhizodesk/plants.sqlite";
    window->SetStatusText("Plants 3 | Veg 1 | " + right);
    Clear();
    window->Draw(0.0, 0.0);
    const auto px = Read();
    const auto text = [](const RGBA& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    // The bar's inside, within its 5 px borders.
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    ASSERT_TRUE(window->GetStatusBarRect(l, t, r, b));
    const int inkEnd = InkOf(px, kFrameW / 2, 976, kFrameW - 5, 995, text).right;
    ASSERT_GT(inkEnd, kFrameW - 30) << "the counts are right-aligned";
    EXPECT_TRUE(ShowsText(MatchText(px, right, 18, inkEnd, true, (t + b) / 2.0, text)));
}
