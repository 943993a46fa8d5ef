#include "ui/WindowText.h"

#include "render/TextFit.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

StatusSegment Seg(const std::string& key, const std::string& text, int alignment = 0,
                  int order = 0) {
    return {key, text, alignment, order, !text.empty()};
}

} // namespace

TEST(StatusLines, SplitAtNewlinesKeepsAtMostThree) {
    EXPECT_EQ(SplitStatusLines(""), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitStatusLines("a\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitStatusLines("a\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(SplitStatusLines("1\n2\n3\n4"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(StatusLines, JoinSegmentsCutsEachLineToItsColumn) {
    struct Case {
        double cellWidth;
        std::vector<StatusSegment> segments;
        double width;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {10.0, {}, 100.0, ""},
        {10.0, {Seg("a", "ab"), Seg("b", "cd")}, 100.0, "ab | cd"},
        {10.0, {Seg("a", "0123456789")}, 100.0, "0123456789"}, // exactly 10 fits
        {10.0, {Seg("a", "0123456789X")}, 100.0, "0123456..."},
        // Never fewer than 4 characters: one kept before the dots.
        {10.0, {Seg("a", "abcdef")}, 0.0, "a..."},
        {10.0, {Seg("a", "abcdef")}, -5.0, "a..."},
        {0.0, {Seg("a", "abcdef")}, 1.0, "abcdef"},
        // Each line is cut on its own; the fourth line is dropped.
        {1.0,
         {Seg("a", "short\nmuch too long\nok"), Seg("b", "x\ny")},
         6.0,
         "short\nmuc...\nok | x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinSegments(c.cellWidth, c.segments, c.width), c.expected) << c.expected;
    }
}

// The main window's counts end in the grow log's path: a line too long for
// its column keeps what comes before the path whole and the path's end.
TEST(StatusLines, JoinSegmentsKeepsTheEndOfAPath) {
    const std::string counts = "Flower 0 | Harvested 1 | ";
    const std::string path = "/home/grower/.local/share/kelvara/rhizodesk/plants.sqlite";
    struct Case {
        std::string text;
        double width;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {counts + path, 82.0, counts + path},
        {counts + path, 60.0, counts + ".../kelvara/rhizodesk/plants.sqlite"},
        {counts + path, 48.0, counts + "/home/.../plants.sqlite"},
        // Too little left for the path: the line's start, then "...".
        {counts + path, 28.0, "Flower 0 | Harvested 1 | ..."},
        {"Plant backup exported: /home/grower/backups/rhizodesk.json", 45.0,
         "Plant backup exported: /.../rhizodesk.json"},
        // Each line on its own.
        {"a/b/c/d/e/f\nshort", 9.0, "a/.../e/f\nshort"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinSegments(1.0, {Seg("r", c.text, 2)}, c.width), c.expected) << c.width;
    }
}

// Columns that fit keep their widths: the centre one on the bar's middle
// where that leaves it clear, else midway between the others; columns that
// do not fit leave the widest what the others (each a third at most) leave.
TEST(StatusLines, ColumnsTakeTheRoomTheBarHasFree) {
    struct Case {
        std::array<double, 3> widths;
        double bar;
        std::array<StatusColumnRoom, 3> expected;
    };
    const std::vector<Case> cases = {
        // Room to spare: left, centred, right.
        {{10, 10, 10}, 100, {{{0, 10}, {45, 55}, {90, 100}}}},
        // A wide right column pushes the centre one midway between.
        {{10, 10, 60}, 100, {{{0, 10}, {20, 30}, {40, 100}}}},
        // Exactly as wide as the bar, gaps included.
        {{10, 10, 70}, 100, {{{0, 10}, {15, 25}, {30, 100}}}},
        // Too wide: the right column takes what is left.
        {{10, 10, 200}, 100, {{{0, 10}, {15, 25}, {30, 100}}}},
        // The widest may be the left one; the others keep up to a third.
        {{200, 50, 0}, 90, {{{0, 55}, {60, 90}, {90, 90}}}},
        // No centre text.
        {{10, 0, 60}, 100, {{{0, 10}, {25, 25}, {40, 100}}}},
    };
    for (const Case& c : cases) {
        const auto rooms = PlaceStatusColumns(c.widths, c.bar, 5.0);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(rooms[i].from, c.expected[i].from) << c.widths[2] << " column " << i;
            EXPECT_DOUBLE_EQ(rooms[i].to, c.expected[i].to) << c.widths[2] << " column " << i;
        }
    }
}

// A failure about a file names the file, then its reason: a line too long
// for its column keeps the reason whole and the path loses its middle, or,
// with too little room even for that, the line keeps its start and its end.
TEST(StatusLines, JoinSegmentsKeepsTheReasonAfterAPath) {
    const std::string text =
        "Plant database error: /home/grower/Kelvara-data/rhizodesk/plants.sqlite: Cannot write "
        "in the folder '/home/grower/Kelvara-data/rhizodesk' (Permission denied); the grow log "
        "needs it to save changes.";
    const std::string reason = ": Cannot write in the folder '/home/grower/Kelvara-data/rhizodesk' "
                               "(Permission denied); the grow log needs it to save changes.";
    struct Case {
        double width;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {200.0, text},
        {178.0, "Plant database error: /.../rhizodesk/plants.sqlite" + reason},
        {60.0, "Plant database error: /home/g...og needs it to save changes."},
    };
    for (const Case& c : cases) {
        const std::string shown = JoinSegments(1.0, {Seg("r", text)}, c.width);
        EXPECT_EQ(shown, c.expected) << c.width;
        EXPECT_LE(shown.size(), static_cast<size_t>(c.width));
    }
}

TEST(StatusLines, ColumnsByAlignmentSortedByOrderThenKey) {
    std::map<std::string, StatusSegment> segments;
    for (const StatusSegment& s :
         {Seg("b", "B", 0, 1), Seg("a", "A", 0, 1), Seg("c", "C", 0, 0), Seg("m", "M", 1),
          Seg("r", "R", 2), Seg("odd", "O", 7), Seg("empty", "", 2)}) {
        segments[s.key] = s;
    }
    const auto columns = StatusColumns(segments);
    std::vector<std::string> left;
    for (const StatusSegment& s : columns[0]) {
        left.push_back(s.key);
    }
    EXPECT_EQ(left, (std::vector<std::string>{"c", "odd", "a", "b"}));
    ASSERT_EQ(columns[1].size(), 1u);
    EXPECT_EQ(columns[1][0].key, "m");
    ASSERT_EQ(columns[2].size(), 1u); // the empty segment is left out
    EXPECT_EQ(columns[2][0].key, "r");
}

TEST(StatusLines, RecMarkerAndItsBlink) {
    std::string before = "unchanged";
    EXPECT_TRUE(SplitRecMarker("REC", before));
    EXPECT_EQ(before, "");
    EXPECT_TRUE(SplitRecMarker("Camera 1 REC", before));
    EXPECT_EQ(before, "Camera 1 ");
    EXPECT_FALSE(SplitRecMarker("RE", before));
    EXPECT_FALSE(SplitRecMarker("rec", before));
    EXPECT_FALSE(SplitRecMarker("RECORD", before));
    for (const auto& [frame, dark] : std::vector<std::pair<uint32_t, bool>>{
             {0, false}, {23, false}, {24, true}, {47, true}, {48, false}, {4294967295u, false}}) {
        EXPECT_EQ(RecMarkerDark(frame), dark) << frame;
    }
}

// Cells of a font whose glyphs are half as wide as they are high; the tall
// font's lines are twice their size.
TEST(TitleFit, LargestSizeThatFitsTheBand) {
    const auto half = [](int n) { return n / 2; };
    const auto same = [](int n) { return n; };
    const auto tall = [](int n) { return 2 * n; };
    struct Case {
        size_t length;
        double bandPx;
        double spanPx;
        bool tallFont;
        int expected;
    };
    // A band of 33.75 px (a 1000 px screen at zoom 1): 0.54 x band = 18.
    const std::vector<Case> cases = {
        {10, 33.75, 800.0, false, 18},    {100, 33.75, 800.0, false, 15}, // 18, 17, 16 are too wide
        {200, 33.75, 800.0, false, 8},    // too long even at 9: 8, cut by the clip
        {2, 33.75, 0.0, false, 18},       // the span counts as at least 24 px
        {10, 33.75, 800.0, true, 13},     // line height at most 0.82 x band
        {10, 10.0, 800.0, false, 8},      // 0.54 x band below 8
        {10, 1000.0, 8000.0, false, 256}, // at most 256
        {10, -20.0, 800.0, false, 8},     // no band at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitTitleFontSize(c.length, c.bandPx, c.spanPx, half, c.tallFont ? tall : same),
                  c.expected)
            << c.length << " " << c.bandPx << " " << c.spanPx;
    }
}

// A title that fits its band at a readable size keeps its text; one that
// would fit only smaller than two thirds of its size is drawn at that floor
// and keeps its start and end around "...", ending inside its band.
TEST(TitleFit, ATitleTooLongForItsBandKeepsTheFloorAndEndsInIt) {
    const auto half = [](int n) { return n / 2; };
    const auto same = [](int n) { return n; };
    // A band of 33.75 px: 0.54 x band = 18, its floor 12 (cells of 6 px);
    // the margins of 6.075 px each leave 787.85 of an 800 px span.
    const std::string shortTitle = "Plant Photos - Alpha";
    TitleLine line = FitTitleLine(shortTitle, 33.75, 800.0, half, same);
    EXPECT_EQ(line.size, 18);
    EXPECT_EQ(line.text, shortTitle);
    const std::string longTitle(200, 'x');
    line = FitTitleLine(longTitle, 33.75, 800.0, half, same);
    EXPECT_EQ(line.size, 12);
    EXPECT_EQ(line.text, ElideMiddle(longTitle, 131)); // 787.85 / 6 cells
    EXPECT_LE(line.text.size() * 6.0, 787.85);
}
