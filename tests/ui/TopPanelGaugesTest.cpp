/*
 * Checks the pure functions behind the top panel's gauges with fixed inputs and hand-worked
 * results: clock and date texts, seven-segment digits, processor bars, the memory disc, circle
 * shapes and the frame rate. Clock text is formatted, split into digits and suffix, then laid out
 * as segment rectangles, and the tests follow those stages in that order. Coordinates have y
 * growing upwards, so y2 is a rectangle's top edge. The last test goes through the shell instead
 * and depends on the order in which the clock is advanced and the frame timer replaced.
 */
#include "ui/TopPanelGauges.h"
#include "ui/ClockText.h"
#include "ui/SevenSegment.h"

#include "framework/Timer.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TestClock.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Takes calendar values as people write them and stores them in tm's own ranges: years since 1900
// and months from 0, so 2024 and 3 become 124 and 2. The weekday and day of the year stay 0, since
// nothing normalises the struct.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Compares red, green and blue but not alpha. The tolerance absorbs rounding between float and
// double arithmetic.
void ExpectColourNear(const GLColor& c, float r, float g, float b) {
    EXPECT_NEAR(c.r, r, 1e-6);
    EXPECT_NEAR(c.g, g, 1e-6);
    EXPECT_NEAR(c.b, b, 1e-6);
}

} // namespace

TEST(ClockTextRules, TimeAndDateAtFixedTimes) {
    struct Case {
        std::tm time;
        const char* clock;
        const char* date;
    };
    // The cases cover both ends of the 12-hour clock: hour 0 reads as 12 AM and hour 12 as 12 PM.
    // The hour has no leading zero while minutes and seconds do, and the date puts the day before
    // the month.
    const std::vector<Case> cases = {
        {At(2024, 3, 5, 21, 5, 7), "9:05:07 PM", "05/03/2024"},
        {At(2024, 12, 31, 9, 5, 7), "9:05:07 AM", "31/12/2024"},
        {At(2000, 1, 1, 0, 30, 0), "12:30:00 AM", "01/01/2000"},
        {At(1999, 7, 14, 12, 0, 0), "12:00:00 PM", "14/07/1999"},
        {At(2031, 10, 9, 10, 59, 59), "10:59:59 AM", "09/10/2031"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatClockText(c.time), c.clock);
        EXPECT_EQ(FormatDateText(c.time), c.date);
    }
    // The local forms give texts of the same shape.
    const std::string now = FormatClockText();
    // The current time cannot be compared with a fixed text, so the checks are limited to the
    // suffix and to the ten characters of dd/mm/yyyy.
    EXPECT_TRUE(now.ends_with(" AM") || now.ends_with(" PM")) << now;
    EXPECT_EQ(FormatDateText().size(), 10u);
}

TEST(ClockTextRules, SplittingDigitsFromTheSuffix) {
    struct Case {
        const char* text;
        const char* digits;
        const char* suffix;
    };
    // Digits and colons go to the first output and other characters to the second, wherever they
    // stand; spaces are dropped. So " 1 2:3x y" gives "12:3" and "xy".
    for (const Case& c : std::vector<Case>{{"9:05:07 PM", "9:05:07", "PM"},
                                           {"12:00:00", "12:00:00", ""},
                                           {" 1 2:3x y", "12:3", "xy"},
                                           {"PM", "", "PM"},
                                           {"", "", ""}}) {
        // Starting from non-empty strings shows that the outputs are replaced rather than appended
        // to, even when the text is empty.
        std::string digits = "stale";
        std::string suffix = "stale";
        SplitClockText(c.text, digits, suffix);
        EXPECT_EQ(digits, c.digits) << c.text;
        EXPECT_EQ(suffix, c.suffix) << c.text;
    }
}

TEST(SevenSegmentRules, CodesOfEveryDigit) {
    // Bit 0 stands for segment a and bit 6 for g. The code of 2 is 91 = 64 + 16 + 8 + 2 + 1, which
    // lights g, e, d, b and a.
    const uint8_t codes[10] = {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};
    // Segments a..g as letters, per digit.
    const char* segments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    for (int d = 0; d < 10; ++d) {
        const char digit = static_cast<char>('0' + d);
        EXPECT_EQ(SegmentCode(digit), codes[d]) << digit;
        std::string lit;
        // Rebuilds the letters from the bits in rising order, which is why the expected strings
        // must be alphabetical.
        for (int bit = 0; bit < 7; ++bit) {
            if (SegmentCode(digit) & (1 << bit)) {
                lit += static_cast<char>('a' + bit);
            }
        }
        EXPECT_EQ(lit, segments[d]) << digit;
    }
    // '/' and ':' are the characters just before '0' and just after '9', so they catch a digit
    // range that is one too wide at either end.
    for (const char other : {':', ' ', 'A', '/', '\0'}) {
        EXPECT_EQ(SegmentCode(other), 0) << static_cast<int>(other);
    }
}

TEST(SevenSegmentRules, SegmentRectanglesOfACell) {
    // w 20, h 40, stroke 4 (under 0.24 x 20): o = 1.68, r = 2, v = 20.
    const std::array<PanelRect, 7> s = SegmentRects({0, 0, 20, 40}, 4.0);
    // The offset o is 0.42 x 4, r is half the stroke and v is half the height. Segment a therefore
    // runs from x = 1.68 + 2 = 3.68 to 20 - 3.68 = 16.32. The rectangles come in the order a to g,
    // the same order as the code bits.
    const double o = 1.68;
    const std::vector<PanelRect> expected = {
        {o + 2, 36, 20 - o - 2, 40}, {16, 22, 20, 40 - o - 2}, {16, o + 2, 20, 18},
        {o + 2, 0, 20 - o - 2, 4},   {0, o + 2, 4, 18},        {0, 22, 4, 40 - o - 2},
        {o + 2, 18, 20 - o - 2, 22},
    };
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(s[i].x1, expected[i].x1, 1e-9);
        EXPECT_NEAR(s[i].y1, expected[i].y1, 1e-9);
        EXPECT_NEAR(s[i].x2, expected[i].x2, 1e-9);
        EXPECT_NEAR(s[i].y2, expected[i].y2, 1e-9);
    }
    // A stroke is capped at 0.24 of the cell's smaller side, and is at least 1.
    EXPECT_NEAR(SegmentRects({0, 0, 20, 40}, 50.0)[0].y1, 40 - 4.8, 1e-9);
    // The lower edge of segment a is the cell's height less the stroke, so it reveals the stroke
    // in use: 0.5 is raised to 1 and gives 39.
    EXPECT_NEAR(SegmentRects({0, 0, 20, 40}, 0.5)[0].y1, 39.0, 1e-9);
    // "1" lights b and c only; "8" all seven.
    const std::vector<PanelRect> one = DigitRects('1', {0, 0, 20, 40}, 4.0);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0], s[1]);
    EXPECT_EQ(one[1], s[2]);
    EXPECT_EQ(DigitRects('8', {0, 0, 20, 40}, 4.0).size(), 7u);
    EXPECT_TRUE(DigitRects('x', {0, 0, 20, 40}, 4.0).empty());
}

TEST(SevenSegmentRules, ATimeLaidOutInAnArea) {
    const PanelRect area{100, 0, 350, 80};
    const SevenSegmentTime time = LayoutSevenSegmentTime(area, "9:05:07 PM");
    // 9, 0, 5, 0, 7 light 6 + 6 + 5 + 6 + 3 segments; two colons 4 dots.
    EXPECT_EQ(time.rects.size(), 30u);
    EXPECT_EQ(time.suffix, "PM");
    // The suffix takes a strip at the right, 5 px in from the area's right, top and bottom edges.
    EXPECT_EQ(time.suffixArea, (PanelRect{350 - 58, 5, 345, 75}));
    // Colon dots are in the same list as the segments, so these bounds hold for both. The
    // horizontal ones allow for rounding.
    for (const PanelRect& r : time.rects) {
        EXPECT_TRUE(r.Present());
        EXPECT_GE(r.x1, area.x1 + 10 - 1e-9);
        EXPECT_LE(r.x2, time.suffixArea.x1 + 1e-9);
        EXPECT_GE(r.y1, area.y1 + 5);
        EXPECT_LE(r.y2, area.y2 - 5);
    }
    // The digits fill the 182 px left of the suffix: digit width
    // 170 / 5.52, the first digit's top segment starts right of x = 110.
    const double digit = 170.0 / 5.52;
    const double stroke = 0.15 * digit;
    // The digit is about 30.8 px wide and its stroke about 4.62, so the segment starts near 110 +
    // 1.94 + 2.31 = 114.25.
    EXPECT_NEAR(time.rects[0].x1, 110.0 + std::max(1.0, 0.42 * stroke) + stroke / 2, 1e-6);

    // No suffix: no suffix area, the digits take the width.
    const SevenSegmentTime plain = LayoutSevenSegmentTime(area, "12:00");
    EXPECT_TRUE(plain.suffix.empty());
    EXPECT_FALSE(plain.suffixArea.Present());
    // The digits 1, 2, 0 and 0 light 2, 5, 6 and 6 segments and the one colon adds two dots, 21 in
    // all.
    EXPECT_EQ(plain.rects.size(), 2u + 5u + 6u + 6u + 2u);
    EXPECT_TRUE(LayoutSevenSegmentTime(area, "PM").rects.empty());
}

TEST(GaugeRules, BarHuesRunFromRedToRed) {
    // The weaker channels equal value x (1 - saturation), here 0.96 x 0.2 = 0.192.
    ExpectColourNear(HsvToRgb(0.0, 0.8, 0.96), 0.96f, 0.192f, 0.192f);
    ExpectColourNear(HsvToRgb(1.0 / 3.0, 0.8, 0.96), 0.192f, 0.96f, 0.192f);
    ExpectColourNear(HsvToRgb(0.5, 0.8, 0.96), 0.192f, 0.96f, 0.96f);
    ExpectColourNear(HsvToRgb(2.0 / 3.0, 0.8, 0.96), 0.192f, 0.192f, 0.96f);
    ExpectColourNear(CpuBarColour(0, 1), 0.96f, 0.192f, 0.192f);
    ExpectColourNear(CpuBarColour(0, 4), 0.96f, 0.192f, 0.192f);
    ExpectColourNear(CpuBarColour(3, 4), 0.96f, 0.192f, 0.192f); // last bar red too
    // The hue is the index divided by count - 1, so bar 1 of 4 lies at 1/3, which is green, and
    // bar 3 at 1, which is red again. A single bar would divide by zero and is red as well.
    ExpectColourNear(CpuBarColour(1, 4), 0.192f, 0.96f, 0.192f);
}

TEST(GaugeRules, ProcessorBarsShareTheWidthWithSmallGaps) {
    // Bar 1 is half loaded, bar 2 reports a load far above 1, and the others are idle.
    const auto half = [](uint64_t i) { return i == 1 ? 0.5f : (i == 2 ? 7.0f : 0.0f); };
    const std::vector<CpuBar> bars = LayoutCpuBars({0, 0, 60, 40}, 4, half);
    ASSERT_EQ(bars.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Insets of 6 px leave 48 of the 60 px. Three gaps of 2 px leave 42 for four bars, so a
        // bar is 10.5 wide and the next starts 12.5 further on.
        EXPECT_DOUBLE_EQ(bars[i].slot.x1, 6.0 + 12.5 * i);
        EXPECT_DOUBLE_EQ(bars[i].slot.Width(), 10.5);
        EXPECT_EQ(bars[i].slot.y1, 6.0);
        EXPECT_EQ(bars[i].slot.y2, 34.0);
        EXPECT_EQ(bars[i].cap, (PanelRect{bars[i].slot.x1, 32, bars[i].slot.x2, 34}));
        EXPECT_EQ(bars[i].loadColour.a, 0.98f);
        EXPECT_EQ(bars[i].capColour.a, 0.55f);
    }
    // No load: only the slot and the cap; a load is a share of the height,
    // clamped to it.
    EXPECT_FALSE(bars[0].load.Present());
    // The slot is 28 px high, so a load of 0.5 fills 14 px, from 6 to 20. The load of 7.0 stops at
    // the slot's top, 34.
    EXPECT_EQ(bars[1].load, (PanelRect{bars[1].slot.x1, 6, bars[1].slot.x2, 20}));
    EXPECT_EQ(bars[2].load.y2, 34.0);
    EXPECT_NEAR(bars[0].capColour.r, 1.0, 1e-6); // 0.96 + 0.15, at most 1
    EXPECT_NEAR(bars[0].capColour.g, 0.342, 1e-6);

    // Narrower than the count: touching bars of iw / count.
    const std::vector<CpuBar> thin = LayoutCpuBars({0, 0, 16, 40}, 8, nullptr);
    // The insets leave 4 px for eight bars, hence 0.5 each. A null load function is accepted.
    ASSERT_EQ(thin.size(), 8u);
    EXPECT_DOUBLE_EQ(thin[1].slot.x1, thin[0].slot.x2);
    EXPECT_DOUBLE_EQ(thin[0].slot.Width(), 0.5);
    // One processor: no gap, the whole width.
    EXPECT_DOUBLE_EQ(LayoutCpuBars({0, 0, 60, 40}, 1, nullptr)[0].slot.Width(), 48.0);
    EXPECT_TRUE(LayoutCpuBars({0, 0, 60, 40}, 0, nullptr).empty());
    // A width of 12 is used up by the two insets, so no bars are made.
    EXPECT_TRUE(LayoutCpuBars({0, 0, 12, 40}, 2, nullptr).empty());
}

TEST(GaugeRules, MemoryDiscAndItsTexts) {
    const auto ten = [](int) { return 10; };
    // The insets leave 114 x 84. Text of 40 px and a gap of 8 limit the disc to 66 px across, so
    // its centre is at 6 + 33 = 39 and the text starts at 6 + 66 + 8 = 80. The share 0.337 is
    // rounded to a whole percent.
    const MemoryGauge g = LayoutMemoryGauge({0, 0, 126, 96}, 3, 19, true, 0.337f, ten);
    ASSERT_TRUE(g.drawn);
    EXPECT_DOUBLE_EQ(g.r, 33.0); // min(114, 84, 114 - 40 - 8) / 2
    EXPECT_DOUBLE_EQ(g.cx, 39.0);
    EXPECT_DOUBLE_EQ(g.cy, 48.0);
    EXPECT_EQ(g.valueSize, 23);
    EXPECT_EQ(g.valueText, "34%");
    EXPECT_EQ(g.textArea, (PanelRect{80, 6, 120, 90}));
    EXPECT_FALSE(g.oneLine);
    EXPECT_NEAR(g.lower.y2, 6 + 84 * 0.56, 1e-9);
    EXPECT_EQ(g.upper.y1, g.lower.y2);

    // Without a sample: "--%" and an empty disc; one row or a low box puts
    // the text on one line.
    const MemoryGauge none = LayoutMemoryGauge({0, 0, 126, 96}, 3, 19, false, 0.9f, ten);
    EXPECT_EQ(none.valueText, "--%");
    // The passed share of 0.9 is ignored when there is no sample.
    EXPECT_EQ(none.usage, 0.0);
    EXPECT_TRUE(LayoutMemoryGauge({0, 0, 126, 96}, 1, 19, true, 0.5f, ten).oneLine);
    EXPECT_TRUE(LayoutMemoryGauge({0, 0, 126, 40}, 3, 19, true, 0.5f, ten).oneLine);
    EXPECT_EQ(LayoutMemoryGauge({0, 0, 126, 96}, 3, 19, true, 1.5f, ten).valueText, "100%");
}

TEST(GaugeRules, ShapesAndTheQuarterSector) {
    const std::vector<Point2f> disc = DiscTriangles(0, 0, 10);
    // The points form separate triangles, three per slice, so sizes are multiples of 3. Small
    // radii still get 24 slices.
    EXPECT_EQ(disc.size(), 24u * 3);
    EXPECT_EQ(DiscTriangles(0, 0, 100).size(), 85u * 3);
    EXPECT_TRUE(DiscTriangles(0, 0, 0).empty());
    EXPECT_EQ(CirclePoints(0, 0, 10).size(), 28u);
    EXPECT_EQ(CirclePoints(0, 0, 40.5).size(), 41u);
    EXPECT_TRUE(CirclePoints(0, 0, -1).empty());

    // A quarter from straight below the centre lies in the lower right.
    const std::vector<Point2f> quarter =
        SectorTriangles(50, 50, 20, -std::numbers::pi / 2, std::numbers::pi / 2);
    EXPECT_EQ(quarter.size(), 12u * 3); // max(12, ceil(32 / 4))
    for (const Point2f& p : quarter) {
        // Lower means a smaller y here. The tolerance covers float rounding at the two straight
        // edges.
        EXPECT_GE(p.x, 50.0f - 1e-4f);
        EXPECT_LE(p.y, 50.0f + 1e-4f);
    }
    // A sweep of 7.0 exceeds a full turn of about 6.283 and is cut to it, so the slices do not
    // overlap.
    EXPECT_EQ(SectorTriangles(0, 0, 20, 0, 7.0).size(), 32u * 3); // full
    EXPECT_TRUE(SectorTriangles(0, 0, 20, 0, 0).empty());
}

TEST(GaugeRules, FrameRateRefreshAndText) {
    EXPECT_TRUE(FrameRateNeedsRefresh(false, 0, 0));
    // A reading lasts 200 ms: at 1199 it is 199 ms old and kept, at 1200 it is renewed. A clock
    // that has gone backwards also renews it.
    EXPECT_FALSE(FrameRateNeedsRefresh(true, 1000, 1199));
    EXPECT_TRUE(FrameRateNeedsRefresh(true, 1000, 1200));
    EXPECT_TRUE(FrameRateNeedsRefresh(true, 1000, 999));
    EXPECT_DOUBLE_EQ(FrameRateFromSeconds(1.0 / 75.0), 75.0);
    EXPECT_EQ(FrameRateFromSeconds(0.0), 0.0);
    // A duration this close to zero counts as no measurement, instead of giving a rate of ten
    // billion.
    EXPECT_EQ(FrameRateFromSeconds(1e-10), 0.0);
    EXPECT_EQ(FrameRateText(75.0), "75.0");
    EXPECT_EQ(FrameRateText(0.0), "0.0");
    EXPECT_EQ(FrameRateText(-1.0), "--.-");
    EXPECT_EQ(FrameRateText(std::numeric_limits<double>::infinity()), "--.-");
    EXPECT_EQ(FrameRateText(std::nan("")), "--.-");
}

TEST_F(HeadlessCoreTest, FrameRateReadsTheWholeFrameTimerAtMostEvery200Ms) {
    TestClock clock;
    Vextra& shell = Shell();
    EXPECT_EQ(shell.RefreshFrameRate(), 0.0); // no frame measured
    // The rate read before this was 0.0 and stays current for 200 ms, so the clock must move
    // before the new timer is seen.
    core->frameTimer = std::make_unique<Timer>(1.0 / 75.0);
    clock.AdvanceMs(200);
    EXPECT_DOUBLE_EQ(shell.RefreshFrameRate(), 75.0);
    core->frameTimer = std::make_unique<Timer>(1.0 / 50.0);
    clock.AdvanceMs(199);
    // The timer already holds 1/50 s, but the kept 75.0 is returned. This call must not restart
    // the interval, or the single millisecond that follows would not be enough.
    EXPECT_DOUBLE_EQ(shell.RefreshFrameRate(), 75.0);
    clock.AdvanceMs(1);
    EXPECT_DOUBLE_EQ(shell.RefreshFrameRate(), 50.0);
}
