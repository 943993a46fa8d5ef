// The size rule of texts drawn smaller rather than cut, with a made-up font
// whose cells grow with the size.
#include "render/TextFit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

int CellWidth(int size) {
    return size * 3 / 5;
}
int CellHeight(int size) {
    return size + size / 5;
}

struct FitCase {
    const char* what;
    int size;
    size_t cells;
    double widthPx, heightPx;
    int expected;
};

} // namespace

// A layout plans for two thirds of a size; a text shrinks to 10 px.
TEST(TextFitTest, SmallestReadableSizeIsTwoThirdsAndTheFloorTenPixels) {
    const int cases[][3] = {{18, 12, 10}, {22, 15, 10}, {30, 20, 10}, {16, 11, 10},
                            {14, 10, 10}, {10, 10, 10}, {9, 9, 9},    {8, 8, 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(SmallestReadableSize(c[0]), c[1]) << c[0];
        EXPECT_EQ(ShrinkFloorSize(c[0]), c[2]) << c[0];
    }
}

// The rule of every caption, date, button and header: a text keeps its size
// where it fits its box, is drawn smaller where it does not, down to 10 px,
// and is cut with "..." only below that.
TEST(TextFitTest, FitReadableLineShrinksToTheFloorBeforeItCuts) {
    struct Case {
        const char* what;
        double widthPx, heightPx;
        std::string text;
        int size;
        int largest;
        int drawnSize;
        std::string shown;
    };
    const Case cases[] = {
        {"fits: its own size", 300.0, 40.0, "Transplant Date", 22, 0, 22, "Transplant Date"},
        {"a little too wide: a size smaller", 150.0, 40.0, "Transplant Date", 22, 0, 18,
         "Transplant Date"},
        {"far too wide: far smaller, still whole", 90.0, 40.0, "Transplant Date", 22, 0, 11,
         "Transplant Date"},
        {"too wide at 10 px: cut there", 89.0, 40.0, "Transplant Date", 22, 0, 10,
         "Transp... Date"},
        {"a date in a narrow field: smaller, whole", 70.0, 30.0, "2026-05-03", 18, 0, 13,
         "2026-05-03"},
        {"too low: the largest size whose cell fits", 300.0, 20.0, "Seed Date", 22, 0, 17,
         "Seed Date"},
        {"far too low: the floor, never cut for it", 300.0, 5.0, "Seed Date", 22, 0, 10,
         "Seed Date"},
        {"no larger than its box holds", 300.0, 40.0, "Seed Date", 22, 14, 14, "Seed Date"},
        {"a size below the floor stays", 10.0, 40.0, "abc", 9, 0, 9, "ab"},
        {"empty text", 0.0, 0.0, "", 22, 0, 22, ""},
    };
    const FontCells font{CellWidth, CellHeight};
    for (const Case& c : cases) {
        const ReadableLine line =
            FitReadableLine(font, c.size, c.text, c.widthPx, c.heightPx, 0, c.largest);
        EXPECT_EQ(line.size, c.drawnSize) << c.what;
        EXPECT_EQ(line.shortened ? line.text : c.text, c.shown) << c.what;
    }
}

// Texts of one kind side by side take the size of the tightest of them.
TEST(TextFitTest, GroupFontSizeIsTheTightestMembersSize) {
    EXPECT_EQ(GroupFontSize(22, {18, 14, 20}), 14);
    EXPECT_EQ(GroupFontSize(22, {}), 22);
    EXPECT_EQ(GroupFontSize(12, {18}), 12);
}

TEST(TextFitTest, ReadableFontSizeShrinksOnlyWhatDoesNotFit) {
    const FitCase cases[] = {
        {"fits: the size asked for", 18, 10, 200.0, 40.0, 18},
        {"exactly fits", 18, 20, 200.0, 40.0, 18},
        {"too wide: the largest size that fits", 18, 20, 180.0, 40.0, 16},
        {"far too wide: the 10 px floor", 18, 20, 50.0, 40.0, 10},
        {"small size: not below 10", 12, 20, 10.0, 40.0, 10},
        {"below 10: never grown", 9, 20, 10.0, 40.0, 9},
        {"too low: the largest size whose cell fits", 18, 5, 200.0, 18.0, 15},
        {"far too low: the floor", 18, 5, 200.0, 5.0, 10},
        {"empty text", 18, 0, 0.0, 0.0, 18},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(ReadableFontSize(c.size, c.cells, c.widthPx, c.heightPx, CellWidth, CellHeight),
                  c.expected)
            << c.what;
    }
}

// A line's ink reaches half the size up and down (rounded up): the size
// kept is the largest whose ink, twice that, fits the height.
TEST(TextFitTest, FitInkHeightKeepsTheLineInsideTheBox) {
    const auto reach = [](int size) { return (size + 1) / 2; };
    EXPECT_EQ(FitInkHeight(22, 11, 30.0, reach), 22); // 22 px of ink in 30
    EXPECT_EQ(FitInkHeight(22, 11, 22.0, reach), 22); // exactly
    EXPECT_EQ(FitInkHeight(22, 11, 21.0, reach), 20); // 21 would reach 22
    EXPECT_EQ(FitInkHeight(22, 11, 5.0, reach), 11);  // none fits: the smallest
    EXPECT_EQ(FitInkHeight(9, 11, 5.0, reach), 9);    // never above the size
}

TEST(TextFitTest, LargestFittingSizeFindsTheLargestSizeThatFits) {
    struct Case {
        const char* what;
        int size, smallest, fitsUpTo, expected;
    };
    const Case cases[] = {
        {"fits at its size", 22, 15, 40, 22},
        {"fits a few sizes lower", 22, 15, 17, 17},
        {"fits only at the smallest", 22, 15, 15, 15},
        {"fits at none: the smallest", 22, 15, 3, 15},
        {"one size below", 22, 15, 21, 21},
        {"no smaller size allowed", 11, 11, 3, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LargestFittingSize(c.size, c.smallest, [&](int s) { return s <= c.fitsUpTo; }),
                  c.expected)
            << c.what;
    }
}

TEST(TextFitTest, ElideMiddleKeepsTheStartAndTheEnd) {
    struct Case {
        const char* text;
        size_t cells;
        const char* expected;
    };
    const Case cases[] = {
        {"short.jpg", 9, "short.jpg"},
        {"short.jpg", 20, "short.jpg"},
        {"2026-12-16_flowering_week3.jpg", 13, "2026-...3.jpg"},
        {"2026-12-16_flowering_week3.jpg", 12, "2026-....jpg"},
        {"abcdefgh", 5, "a...h"},
        {"abcdefgh", 4, "a..."},
        {"abcdefgh", 3, "abc"},
        {"abcdefgh", 0, ""},
        // Characters, not bytes: "\xc3\xa4" is one.
        {"\xc3\xa4"
         "bcdefg"
         "\xc3\xa4",
         7,
         "\xc3\xa4"
         "b...g"
         "\xc3\xa4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ElideMiddle(c.text, c.cells), c.expected) << c.text << " in " << c.cells;
    }
}

// A plant's name beside its strain gets the room first, and a cut never
// follows the name straight: "Bulk Archived 1..." would read as the start of
// "Bulk Archived 10".
TEST(TextFitTest, ElideHeadFirstGivesTheNameTheRoomFirst) {
    const std::string longName = "Plant 1 Northern Lights Auto Mother from the spring batch tent A";
    const std::string shortName = "Plant 1 Northern Lights B";
    const std::string bulk = "Bulk Archived 1 - Big Batch";
    struct Case {
        std::string text;
        size_t head;
        size_t cells;
        std::string expected;
        SharedEnds shared;
    };
    const Case cases[] = {
        {shortName + " - Strain 100", shortName.size(), 38, shortName + " - Strain 100", {}},
        // The strain gives way, cut at its end.
        {shortName + " - Strain 100", shortName.size(), 34, shortName + " - Str...", {}},
        {shortName + " - Strain 100", shortName.size(), 32, shortName + " - S...", {}},
        // No room for the strain's start: it goes with its " - ", and the
        // name shows whole where it fits, else the cut inside itself.
        {shortName + " - Strain 100", shortName.size(), 30, shortName, {}},
        {shortName + " - Strain 100", shortName.size(), 25, shortName, {}},
        {shortName + " - Strain 100", shortName.size(), 20, "Plant 1 N...Lights B", {}},
        {longName + " - Strain 100", longName.size(), 30, "Plant 1 Northe... batch tent A", {}},
        // The strain's cut keeps no blank before its mark.
        {bulk, 15, 25, "Bulk Archived 1 - Big...", {}},
        {bulk, 15, 23, "Bulk Archived 1 - Bi...", {}},
        {bulk, 15, 22, "Bulk Archived 1 - B...", {}},
        // A name that fits is never cut: it shows whole without its strain;
        // one that does not keeps the end that tells it from "Bulk
        // Archived 10".
        {bulk, 15, 21, "Bulk Archived 1", {15, 1}},
        {bulk, 15, 15, "Bulk Archived 1", {15, 1}},
        {bulk, 15, 14, "Bulk A...ved 1", {15, 1}},
        {bulk, 15, 11, "Bulk...ed 1", {15, 1}},
        // A short name alone, where its strain's start has no room.
        {"Bo - Big Batch", 2, 8, "Bo", {}},
        // Too short a name to carry a mark, with no room for itself either:
        // the whole text's start.
        {"Bobo - Big Batch", 4, 3, "Bob", {}},
        // No head: the middle goes, as ever.
        {shortName + " - Strain 100", 0, 20, "Plant 1 N...rain 100", {}},
        {"None", 4, 3, "Non", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ElideHeadFirst(c.text, c.head, c.cells, c.shared), c.expected)
            << c.text << " in " << c.cells;
    }
}

TEST(TextFitTest, SharedWithNeighboursFindsTheLongestSharedStartAndEnd) {
    const std::vector<std::string_view> files = {"gg1-veg.jpg", "gg1-week1.jpg", "fake.jpg",
                                                 "gg1-veg.jpg"};
    const std::vector<SharedEnds> shared = SharedWithNeighbours(files);
    ASSERT_EQ(shared.size(), files.size());
    // "gg1-" with the other gg1, ".jpg" with every other file; the two
    // equal names are no neighbours of each other.
    EXPECT_EQ(shared[0].head, 4u);
    EXPECT_EQ(shared[0].tail, 4u);
    EXPECT_EQ(shared[1].head, 4u);
    EXPECT_EQ(shared[1].tail, 4u);
    EXPECT_EQ(shared[2].head, 0u);
    EXPECT_EQ(shared[2].tail, 4u);
    EXPECT_EQ(shared[3].head, 4u);
    // A name that starts a longer one shares all of itself.
    const std::vector<SharedEnds> bulk =
        SharedWithNeighbours({"Bulk Archived 1", "Bulk Archived 10", "Bulk Archived 21"});
    EXPECT_EQ(bulk[0].head, 15u);
    EXPECT_EQ(bulk[0].tail, 1u);
    EXPECT_EQ(bulk[1].head, 15u);
    EXPECT_EQ(bulk[1].tail, 0u);
    EXPECT_EQ(bulk[2].head, 14u);
    // Characters, not bytes: "\xc3\xbc" and "\xc3\xa4" share a byte, no
    // character.
    const std::vector<SharedEnds> umlauts = SharedWithNeighbours({"gr\xc3\xbcn", "gr\xc3\xa4n"});
    EXPECT_EQ(umlauts[0].head, 2u);
    EXPECT_EQ(umlauts[0].tail, 1u);
    EXPECT_TRUE(SharedWithNeighbours({}).empty());
    EXPECT_EQ(SharedWithNeighbours({"alone"})[0].head, 0u);
}

// A text, what it shares with its neighbours, the cells it has, and what
// it reads as there.
struct ElideCase {
    const char* text;
    SharedEnds shared;
    size_t cells;
    const char* expected;
};

// Two names that share their start and their end ("gg1-" and ".jpg") keep
// what tells them apart where they are cut; names whose ends already differ
// lose their middle as ever.
TEST(TextFitTest, ElideApartKeepsWhatTellsATextFromItsNeighbours) {
    const ElideCase cases[] = {
        {"gg1-veg.jpg", {4, 4}, 11, "gg1-veg.jpg"},
        {"gg1-veg.jpg", {4, 4}, 9, "gg1-v...g"},
        {"gg1-week1.jpg", {4, 4}, 9, "gg1-w...g"},
        {"gg1-week1.jpg", {4, 4}, 12, "gg1-w....jpg"},
        {"gg1-week1.jpg", {4, 4}, 8, "gg1-w..."},
        // The end that shares less is kept.
        {"IMG_0001_top_garden.jpg", {16, 6}, 12, "IM...den.jpg"},
        {"top-garden-IMG_0001.jpg", {7, 9}, 14, "top-gard...jpg"},
        // No room for a kept end: the differing character between marks.
        {"long-prefix-a-long-suffix", {12, 12}, 14, "...a-long-s..."},
        {"gg1-veg.jpg", {4, 4}, 7, "...v..."},
        // Its start or end already tells it apart: ElideMiddle.
        {"Plant 1 Northern Lights A", {24, 0}, 13, "Plant...hts A"},
        {"Bulk Archived 1", {15, 1}, 10, "Bulk...d 1"},
        {"gg1-veg.jpg", {}, 9, "gg1...jpg"},
        // Too few cells for any of it.
        {"gg1-veg.jpg", {4, 4}, 4, "g..."},
    };
    for (const ElideCase& c : cases) {
        EXPECT_EQ(ElideApart(c.text, c.shared, c.cells), c.expected) << c.text << " in " << c.cells;
    }
}

// A tree's label cut at the floor keeps its first word whole and what tells
// it from its neighbours.
TEST(TextFitTest, ElideKeepingFirstWordKeepsTheWordAndWhatTellsItApart) {
    const ElideCase cases[] = {
        {"Plant Mother Kush A", {5, 0}, 19, "Plant Mother Kush A"},
        // Beside "Plants Seedling Kush B": their first words and last
        // characters differ.
        {"Plant Mother Kush A", {5, 0}, 15, "Plant M...ush A"},
        {"Plants Seedling Kush B", {5, 0}, 15, "Plants...Kush B"},
        {"Plant Mother Kush A", {5, 0}, 9, "Plant...A"},
        {"Northern Lights Keeper Long", {}, 15, "Northern...Long"},
        // Beside "Bulk Archived 10", which it starts: its end tells it.
        {"Bulk Archived 1", {15, 1}, 12, "Bulk A...d 1"},
        // A first word with no room beside the mark, or a single word: as
        // any other cut.
        {"Supercalifragilistic plant", {}, 10, "Supe...ant"},
        {"Unassigned", {}, 8, "Una...ed"},
        // A label that starts with a blank (typed at a name's start) in
        // the least room that keeps a mark: read before its start.
        {" Keeper Plant", {}, 4, "...t"},
    };
    for (const ElideCase& c : cases) {
        EXPECT_EQ(ElideKeepingFirstWord(c.text, c.shared, c.cells), c.expected)
            << c.text << " in " << c.cells;
    }
}

// A field that cannot show its whole line marks each end it cuts.
TEST(TextFitTest, MarkCutLineShowsWhereTheLineIsCut) {
    struct Case {
        const char* line;
        size_t first;
        size_t cells;
        const char* expected;
    };
    const Case cases[] = {
        {"Plant 1 Northern Lights", 0, 30, "Plant 1 Northern Lights"}, // whole
        {"Plant 1 Northern Lights", 0, 12, "Plant 1 N..."},            // cut at its end
        {"Plant 1 Northern Lights", 11, 12, "...rn Lights"},           // scrolled to the end
        {"Plant 1 Northern Lights", 4, 12, "... North..."},            // cut at both
        {"Plant 1 Northern Lights", 4, 6, "t 1 No"},                   // no room for marks
        {"abc", 5, 4, ""},
        // Characters, not bytes.
        {"gr\xc3\xbcn und gr\xc3\xbcn", 0, 7, "gr\xc3\xbcn..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkCutLine(c.line, c.first, c.cells), c.expected)
            << c.line << " from " << c.first << " in " << c.cells;
    }
}

TEST(TextFitTest, ElidePathMiddleKeepsTheFileAndItsFolders) {
    const std::string path = "/home/grower/.local/share/kelvara/rhizodesk/plants.sqlite";
    struct Case {
        std::string path;
        size_t cells;
        std::string expected;
    };
    const Case cases[] = {
        {path, 57, path},
        {path, 100, path},
        // The file with as many of its folders as fit, then the start up to
        // a separator.
        {path, 40, "/.../kelvara/rhizodesk/plants.sqlite"},
        {path, 35, ".../kelvara/rhizodesk/plants.sqlite"},
        {path, 30, "/.../rhizodesk/plants.sqlite"},
        {path, 26, "/home/.../plants.sqlite"},
        {path, 17, ".../plants.sqlite"},
        // Not even the file beside "...": its start and end.
        {path, 16, "/home/g...sqlite"},
        {"plants-of-the-long-summer.sqlite", 20, "plants-of...r.sqlite"},
        {path, 4, "/..."},
        // Characters, not bytes: "\xc3\xa4" is one.
        {"/gr\xc3\xa4n/abcdefgh/x.db", 14, "/gr\xc3\xa4n/.../x.db"},
        // A long folder left out would leave the room empty: the mark goes
        // inside it.
        {"/data/kelvara-ab1/" + std::string(119, 'g') + "/rhizodesk/plants.sqlite", 90,
         "/data/kelvara-ab1/" + std::string(22, 'g') + "..." + std::string(23, 'g') +
             "/rhizodesk/plants.sqlite"},
    };
    for (const Case& c : cases) {
        const std::string got = ElidePathMiddle(c.path, c.cells);
        EXPECT_EQ(got, c.expected) << c.path << " in " << c.cells;
    }
}

TEST(TextFitTest, ElideToWidthShortensOnlyWhatDoesNotFit) {
    std::string out = "untouched";
    EXPECT_FALSE(ElideToWidth("abcdefgh", 80.0, 10, out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(ElideToWidth("abcdefgh", 79.0, 10, out));
    EXPECT_EQ(out, "ab...gh");
    EXPECT_TRUE(ElideToWidth("abcdefgh", -5.0, 10, out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(ElideToWidth("abcdefgh", 1e300, 0, out));
}
