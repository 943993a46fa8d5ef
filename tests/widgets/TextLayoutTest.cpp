// The pure text rules of the label and the buttons: line splitting and
// wrapping, the height-following font size, the label's line placement and
// the fitting of button and toggle captions with made-up font metrics.
#include "widgets/TextLayout.h"
#include "render/TextFit.h"
#include "widgets/GLButton.h"
#include "widgets/GLLabel.h"
#include "widgets/GLToggleButton.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(TextLayoutTest, SplitLinesKeepsEveryPiece) {
    EXPECT_EQ(SplitLines(""), Lines{""});
    EXPECT_EQ(SplitLines("one"), Lines{"one"});
    EXPECT_EQ(SplitLines("a\n\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitLines("end\n"), (Lines{"end", ""}));
    EXPECT_EQ(SplitLines("\n"), (Lines{"", ""}));
}

TEST(TextLayoutTest, WrapLinesTable) {
    struct Case {
        const char* text;
        int max;
        Lines expected;
    };
    const Case cases[] = {
        // Three four-letter words in room for 10: the first two, then the third.
        {"aaaa bbbb cccc", 10, {"aaaa bbbb", "cccc"}},
        // A word longer than the room is cut into pieces of the room.
        {"abcdefghijklmnopqrstuvwxy", 10, {"abcdefghij", "klmnopqrst", "uvwxy"}},
        // Blanks at a piece's start are dropped; a line that fits keeps its own.
        {"   aaaa bbbb cccc", 10, {"aaaa bbbb", "cccc"}},
        {"   short", 10, {"   short"}},
        // Several spaces between words: the piece ends at the last one in reach.
        // Blanks before that space stay with the piece.
        {"aaa    bbbb cc", 10, {"aaa   ", "bbbb cc"}},
        {"aaaa      bbbb", 6, {"aaaa  ", "bbbb"}},
        // A text that ends in a line feed keeps its empty last line.
        {"aaaa bbbb cccc\n", 10, {"aaaa bbbb", "cccc", ""}},
        {"x\n\ny", 10, {"x", "", "y"}},
        // 3 or less never wraps; 4 is the least room that does.
        {"aaaa bbbb", 3, {"aaaa bbbb"}},
        {"aaaa bbbb", 4, {"aaaa", "bbbb"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        // A line of blanks only gives no piece: one empty line in all.
        {"            ", 4, {""}},
        {"", 4, {""}},
        // The room counts characters, each one cell: a piece never ends
        // inside one.
        {"a\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4",
         4,
         {"a\xC3\xA4\xC3\xA4\xC3\xA4", "\xC3\xA4\xC3\xA4"}},
        {"\xC3\xA4\xC3\xA4 \xC3\xA4", 4, {"\xC3\xA4\xC3\xA4 \xC3\xA4"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapLines(c.text, c.max), c.expected) << '"' << c.text << "\" at " << c.max;
    }
}

TEST(TextLayoutTest, TheLongestLineCountsCharacters) {
    EXPECT_EQ(LongestLineLength({"ab", "\xC3\xA4\xC3\xA4\xC3\xA4", ""}), 3u);
    EXPECT_EQ(LongestLineLength({}), 0u);
}

// With made-up cells of 3/5 x 6/5 of the size: at 20 px 12 x 24, lines 27.6
// px apart; the floor is 10 px (6 x 12).
TEST(TextLayoutTest, AWrappedTextIsDrawnSmallerBeforeItsLinesAreCut) {
    const auto cellWidth = [](int s) { return s * 3 / 5; };
    const auto cellHeight = [](int s) { return s + s / 5; };
    struct Case {
        const char* what;
        const char* text;
        double width, height;
        int maxLines;
        int size;
        Lines lines;
    };
    const std::string six = "one two three four five six";
    const Case cases[] = {
        {"fits at its size", "one two three", 200, 40, 0, 20, {"one two three"}},
        {"two lines from 18 px on",
         six.c_str(),
         200,
         50,
         0,
         18,
         {"one two three four", "five six"}},
        {"two lines only at the smallest",
         six.c_str(),
         200,
         40,
         0,
         14,
         {"one two three four five", "six"}},
        {"one line only: smaller still", six.c_str(), 200, 20, 0, 13, {six}},
        {"not even at the floor: cut there", six.c_str(), 100, 20, 0, 10, {"one two three"}},
        {"one line allowed", "one two three four", 200, 200, 1, 19, {"one two three four"}},
        {"a word wider than the box", "abcdefghij", 30, 200, 0, 13, {"abcd", "efgh", "ij"}},
    };
    for (const Case& c : cases) {
        const WrappedText wrapped =
            WrapToFit(c.text, 20, c.width, c.height, c.maxLines, cellWidth, cellHeight);
        EXPECT_EQ(wrapped.size, c.size) << c.what;
        EXPECT_EQ(wrapped.lines, c.lines) << c.what;
    }
}

TEST(TextLayoutTest, HeightScaledFontSizeFollowsTheHeightWithinLimits) {
    // The factor is height / (1.2 x 32), kept within 0.5..4.
    EXPECT_EQ(HeightScaledFontSize(20, 38.4, 32), 20);
    EXPECT_EQ(HeightScaledFontSize(20, 76.8, 32), 40);
    EXPECT_EQ(HeightScaledFontSize(20, 1.0, 32), 10);     // at least half
    EXPECT_EQ(HeightScaledFontSize(20, 10000.0, 32), 80); // at most four times
    EXPECT_EQ(HeightScaledFontSize(15, 38.4 * 1.1, 32), 17);
}

TEST(TextLayoutTest, LabelPlacementForEachAlignment) {
    // A box of 200 x 100 pixels on a 1000 x 1000 screen: (-0.2, 0.1) to
    // (0.2, -0.1); cells 20 pixels high, padding 8.
    const double l = -0.2, t = 0.1, r = 0.2, b = -0.1;
    const double px = 0.002; // one pixel
    const double step = 1.15 * 20 * px;
    struct Case {
        int hAlign, vAlign;
        double x, firstY;
    };
    const Case cases[] = {
        {0, 0, l + 4 * px, (t + b) / 2 + step / 2},      // left, block centred
        {1, 1, 0.0, t - 8 * px - 10 * px},               // centred, top
        {2, 2, r - 4 * px, b + 8 * px + 10 * px + step}, // right, bottom
        {7, 9, l + 4 * px, (t + b) / 2 + step / 2},      // unknown values: left, centred
    };
    for (const Case& c : cases) {
        const LabelTextPlacement p =
            PlaceLabelText(l, t, r, b, 2, c.hAlign, c.vAlign, 8.0, 20, 1000.0, 1000.0);
        EXPECT_NEAR(p.x, c.x, 1e-12) << c.hAlign << "/" << c.vAlign;
        EXPECT_NEAR(p.firstY, c.firstY, 1e-12) << c.hAlign << "/" << c.vAlign;
        EXPECT_NEAR(p.lineStep, step, 1e-12);
    }
    // Three lines (the middle one empty) centre as three.
    const LabelTextPlacement three = PlaceLabelText(l, t, r, b, 3, 0, 0, 8.0, 20, 1000.0, 1000.0);
    EXPECT_NEAR(three.firstY - three.lineStep, (t + b) / 2, 1e-12);
}

// A line's room is the box less what the label draws beside it: half the
// padding where the line starts and the outline's inner half at its other
// end, the padding each side for wrapped lines, as much as centring leaves.
// The whole padding was kept from a line that starts half of it in, and
// cut captions a few pixels short of their box.
TEST(TextLayoutTest, ALineTakesItsBoxButWhereThePaddingAndTheOutlineLie) {
    struct Case {
        bool wordWrap, drawBorder;
        int hAlign;
        double inset;
    };
    const Case cases[] = {
        {false, false, 0, 4.0}, // a caption: half its padding
        {false, false, 2, 4.0}, // right-aligned the same
        {false, true, 0, 8.0},  // a value in its box: clear of its 4 px outline
        {false, false, 1, 8.0}, // centred: half the padding each side
        {true, false, 0, 16.0}, // wrapped: the padding each side
    };
    for (const Case& c : cases) {
        GLLabel label(1);
        label.padding = 8.0;
        label.borderWidth = 4.0;
        label.wordWrap = c.wordWrap;
        label.drawBorder = c.drawBorder;
        label.hAlign = c.hAlign;
        EXPECT_DOUBLE_EQ(label.LineInsetPx(), c.inset)
            << c.wordWrap << " " << c.drawBorder << " " << c.hAlign;
    }
}

// Cells half as wide as the size and as high as the size.
int HalfWidth(int size) {
    return size / 2;
}
int FullHeight(int size) {
    return size;
}

CaptionFit Fit(GLButton& button, double w, double h) {
    return FitButtonCaption(button, w, h, 32, HalfWidth, FullHeight);
}

TEST(TextLayoutTest, ButtonCaptionSizeFromTheHeightThenShrunkToFit) {
    GLButton button(1);
    // 10 bytes take 0.56 of the height, 11 bytes 0.48 (room to spare).
    button.caption = "0123456789";
    EXPECT_EQ(Fit(button, 2000, 50).size, 28);
    button.caption = "0123456789A";
    EXPECT_EQ(Fit(button, 2000, 50).size, 24);
    // Word wrap: 0.38.
    button.wordWrap = true;
    EXPECT_EQ(Fit(button, 2000, 50).size, 19);
    button.wordWrap = false;
    // Too narrow: the size goes down until 0.92 x (200 - 8) >= 11 x size / 2.
    EXPECT_EQ(Fit(button, 200, 50).size, 24);
    EXPECT_EQ(Fit(button, 100, 50).size, 15);
    // Not below 10 px: there the caption loses its middle to "..." in the
    // cells that fit 0.92 x (60 - 8).
    EXPECT_EQ(Fit(button, 60, 50).size, 10);
    EXPECT_EQ(Fit(button, 60, 50).lines, (Lines{"012...89A"}));
    // Room for no mark: its first cells.
    EXPECT_EQ(Fit(button, 20, 50).size, 10);
    EXPECT_EQ(Fit(button, 20, 50).lines, (Lines{"01"}));
    // A size below 10 px is not made smaller.
    button.fontSize = 9;
    button.scaleFontWithHeight = false;
    EXPECT_EQ(Fit(button, 20, 50).size, 9);
    button.fontSize = 0;
    button.scaleFontWithHeight = true;
    // A fixed size follows the height; without that it stays (before the fit).
    button.caption = "OK";
    button.fontSize = 20;
    EXPECT_EQ(Fit(button, 2000, 76.8).size, 40);
    button.scaleFontWithHeight = false;
    EXPECT_EQ(Fit(button, 2000, 76.8).size, 20);
    // The lines must fit 0.9 of the height, 1.15 cells each.
    button.caption = "a\nb\nc";
    button.fontSize = 30;
    button.maxLines = 3;
    EXPECT_EQ(Fit(button, 2000, 100).size, 26);
}

TEST(TextLayoutTest, ButtonCaptionLinesLimitAndAlignment) {
    GLButton button(1);
    button.caption = "one\ntwo\nthree";
    button.maxLines = 2;
    CaptionFit fit = Fit(button, 400, 200);
    EXPECT_EQ(fit.lines, (Lines{"one", "two"}));
    EXPECT_FALSE(fit.leftAligned);
    // Without a limit: as many as 1.15 cells of the first size fit the
    // height (cells 40 high: 4 lines of 46 pixels fit 200, 1 fits 60).
    button.maxLines = 0;
    button.fontSize = 40;
    button.scaleFontWithHeight = false;
    EXPECT_EQ(Fit(button, 400, 200).lines.size(), 3u);
    EXPECT_EQ(Fit(button, 400, 60).lines.size(), 1u);
    // A caption ending in a line feed keeps its empty last line.
    button.caption = "end\n";
    EXPECT_EQ(Fit(button, 400, 200).lines, (Lines{"end", ""}));
    // 17 bytes or more, or textAlign 1: left-aligned.
    button.caption = "0123456789abcdefg";
    EXPECT_TRUE(Fit(button, 4000, 50).leftAligned);
    button.caption = "0123456789abcdef";
    EXPECT_FALSE(Fit(button, 4000, 50).leftAligned);
    button.textAlign = 1;
    EXPECT_TRUE(Fit(button, 4000, 50).leftAligned);
    // Wrapping uses the cell width of the first size: 0.38 x 50 = 19, cells
    // 9 wide, room (200 - 8) / 9 = 21 characters.
    button.textAlign = 0;
    button.fontSize = 0;
    button.wordWrap = true;
    button.caption = "alpha beta gamma delta epsilon";
    EXPECT_EQ(Fit(button, 200, 50).lines, (Lines{"alpha beta gamma", "delta epsilon"}));
}

// The room a caption needs at a size is where the fit keeps that size: a
// pixel narrower or lower and it shrinks.
TEST(TextLayoutTest, ButtonCaptionRoomIsWhereTheCaptionKeepsItsSize) {
    GLButton button(1);
    button.fontSize = 22;
    button.scaleFontWithHeight = false;
    button.textPadding = 6.0;
    struct Case {
        const char* caption;
        int size;
    };
    for (const Case c : {Case{"Add Photo", 15}, Case{"Remove Photo", 15}, Case{"Fullscreen", 11},
                         Case{"Add Photo", 22}}) {
        button.caption = c.caption;
        const CaptionRoom room = ButtonCaptionRoom(button, c.size, HalfWidth, FullHeight);
        const double w = std::ceil(room.widthPx);
        const double h = std::ceil(room.heightPx);
        // The caption whole at size or larger; a pixel less and it is drawn
        // smaller, or at 11 px cut (a lower face keeps 11 px).
        const auto smallerOrCut = [&](const CaptionFit& fit) {
            return fit.size < c.size || fit.lines != Lines{c.caption};
        };
        EXPECT_GE(Fit(button, w, h).size, c.size) << c.caption << " at " << c.size;
        EXPECT_EQ(Fit(button, w, h).lines, Lines{c.caption}) << c.caption << " at " << c.size;
        EXPECT_TRUE(smallerOrCut(Fit(button, w - 1.0, h))) << c.caption << " at " << c.size;
        EXPECT_TRUE(smallerOrCut(Fit(button, w, h - 1.0)) || c.size <= kReadableFloorPx)
            << c.caption << " at " << c.size;
    }
}

TEST(TextLayoutTest, ToggleCaptionSize) {
    // 0.54 of the height, lowered until the caption fits the width and a cell
    // 0.82 of the height.
    EXPECT_EQ(FitToggleCaptionSize(3, 1000, 50, HalfWidth, FullHeight), 27);
    EXPECT_EQ(FitToggleCaptionSize(3, 60, 50, HalfWidth, FullHeight), 27);
    EXPECT_EQ(FitToggleCaptionSize(10, 60, 50, HalfWidth, FullHeight), 13);
    EXPECT_EQ(FitToggleCaptionSize(40, 60, 50, HalfWidth, FullHeight), 8);
    EXPECT_EQ(FitToggleCaptionSize(3, 1000, 1000, HalfWidth, FullHeight), 160);
}

} // namespace

// A piece ends at the last space within reach (not in it), after maxChars
// characters where a word is longer, at the line's end where the rest fits.
TEST(TextLayoutTest, WrapBreakEndsAPieceAtTheLastSpaceWithinReach) {
    const std::string line = "Indica dominant; sticky.";
    const auto isSpace = [&](size_t c) { return c < line.size() && line[c] == ' '; };
    EXPECT_EQ(WrapBreak(0, line.size(), 13, isSpace), 6u);
    EXPECT_EQ(WrapBreak(7, line.size(), 13, isSpace), 16u);
    EXPECT_EQ(WrapBreak(17, line.size(), 13, isSpace), line.size());
    EXPECT_EQ(WrapBreak(0, line.size(), 6, isSpace), 6u);  // a space right at the reach
    EXPECT_EQ(WrapBreak(7, line.size(), 5, isSpace), 12u); // a word longer than the reach
    EXPECT_EQ(WrapBreak(0, 3, 0, isSpace), 1u);            // at least one character
}
