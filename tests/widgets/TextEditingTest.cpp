// The rules the editable text widgets share, without a window: how far a
// one-line field's line scrolls to keep its caret in view, and the steps of
// typing, inserting, erasing and copying that the text input and the text
// area both take.
#include "widgets/TextEditing.h"
#include "tests/widgets/Utf8Samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(TextEditingTest, ALineScrollsOnlyAsFarAsItsCaretNeeds) {
    struct Case {
        const char* what;
        int scroll;
        int caret;
        int line;
        double view;
        int expected;
    };
    // A box of 13.6 cells keeps 3 cells beside the caret.
    const Case cases[] = {
        {"a line that fits is drawn from its start", 0, 5, 10, 13.6, 0},
        {"also when it was scrolled before", 7, 5, 10, 13.6, 0},
        {"13 cells fit 13.6, the caret at the end too", 0, 13, 13, 13.6, 0},
        {"the caret at the end of a longer line reaches the edge", 0, 20, 20, 13.6, 7},
        {"the caret moving left within the view keeps the scroll", 7, 15, 20, 13.6, 7},
        {"near the left edge the line follows", 7, 9, 20, 13.6, 6},
        {"Home shows the start", 7, 0, 20, 13.6, 0},
        {"typing at the right edge keeps 3 cells beyond the caret", 0, 11, 30, 13.6, 1},
        {"a line cut shorter never scrolls past its end", 20, 15, 18, 13.6, 5},
        {"a box under 4 cells keeps none beside the caret", 0, 10, 20, 2.5, 8},
        {"no room at all", 3, 10, 20, 0.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineScrollCells(c.scroll, c.caret, c.line, c.view), c.expected) << c.what;
    }
}

TEST(TextEditingTest, TheCaretIsAlwaysInViewWhereverItGoes) {
    // Walked across a 40-cell line in a 10.5-cell box, one cell at a time
    // both ways and in jumps: the caret never leaves the box.
    int scroll = 0;
    const double view = 10.5;
    const int steps[] = {1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,   1,  1,   1,  1, 25, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -20, 30, -40, 17, 3, -2};
    int caret = 0;
    for (const int step : steps) {
        caret = std::max(0, std::min(40, caret + step));
        scroll = LineScrollCells(scroll, caret, 40, view);
        EXPECT_GE(caret - scroll, 0) << caret;
        EXPECT_LE(caret - scroll, view) << caret;
        EXPECT_LE(scroll, 40 - 10) << caret;
    }
}

TEST(TextEditingTest, ATypedByteGoesInWholeOrGivesWay) {
    struct Case {
        const char* what;
        std::string text;
        size_t at;
        size_t maxLength;
        unsigned char c;
        std::string expected;
        size_t expectedAt;
        bool changed;
    };
    const Case cases[] = {
        {"a byte in the middle", "ab", 1, 10, 'x', "axb", 2, true},
        {"a line break like any byte", "ab", 1, 10, '\n', "a\nb", 2, true},
        {"no room", "ab", 2, 2, 'x', "ab", 2, false},
        {"a lead byte with room for its whole character", "a", 1, 4, 0xE2, "a\xE2", 2, true},
        {"a lead byte without it", "a", 1, 3, 0xE2, "a", 1, false},
        {"a continuation after its lead", "a\xE2", 2, 4, 0x82, "a\xE2\x82", 3, true},
        {"the last byte completes the character", "a\xE2\x82", 3, 4, 0xAC, "a" + kEuro, 4, true},
        {"a stray continuation stays out", "ab", 1, 10, 0x82, "ab", 1, false},
        {"nor after a whole character", kE, 2, 10, 0xA9, kE, 2, false},
        {"an unfinished character gives way", "x\xE2\x82y", 3, 10, 'z', "xzy", 2, true},
        {"also when the next does not fit after it", "x\xE2\x82", 3, 4, 0xF0, "x", 1, true},
        {"a character before the caret stays", kE, 2, 10, 'a', kE + "a", 3, true},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        size_t at = c.at;
        EXPECT_EQ(TypeByteAt(text, at, c.maxLength, c.c), c.changed) << c.what;
        EXPECT_EQ(text, c.expected) << c.what;
        EXPECT_EQ(at, c.expectedAt) << c.what;
    }
}

TEST(TextEditingTest, InsertedTextKeepsToTheRoomAndToWholeCharacters) {
    struct Case {
        const char* what;
        std::string text;
        size_t at;
        size_t maxLength;
        std::string s;
        std::string expected;
        size_t inserted;
    };
    const Case cases[] = {
        {"all of it fits", "ad", 1, 10, "bc", "abcd", 2},
        {"line breaks and tabs are bytes like others", "ab", 2, 10, "\n\tc", "ab\n\tc", 3},
        {"cut to the room left", "12", 2, 5, "abcde", "12abc", 3},
        {"a character that does not fit whole stays out", "ab", 0, 5, "x" + kEuro, "xab", 1},
        {"one that fits exactly goes in", "ab", 1, 6, "x" + kEuro, "ax" + kEuro + "b", 4},
        {"no room", "abc", 1, 3, "x", "abc", 0},
        {"a text already longer than the limit", "abcd", 1, 3, "x", "abcd", 0},
        {"nothing to insert", "ab", 1, 10, "", "ab", 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(InsertFitting(text, c.at, c.maxLength, c.s), c.inserted) << c.what;
        EXPECT_EQ(text, c.expected) << c.what;
    }
}

TEST(TextEditingTest, CopyingTakesTheSelectionOrTheWholeText) {
    struct Case {
        const char* what;
        int32_t anchor;
        int32_t end;
        int lo;
        int hi;
    };
    const Case cases[] = {
        {"a selection made rightwards", 2, 5, 2, 5},
        {"and leftwards", 5, 2, 2, 5},
        {"ends past the text stop at its end", 3, 40, 3, 8},
        {"no selection: the whole text", 4, 4, 0, 8},
        {"an unset end: the whole text", -1, 6, 0, 8},
    };
    for (const Case& c : cases) {
        int lo = -1;
        int hi = -1;
        ClipboardRange(c.anchor, c.end, 8, lo, hi);
        EXPECT_EQ(lo, c.lo) << c.what;
        EXPECT_EQ(hi, c.hi) << c.what;
    }
    int lo = -1;
    int hi = -1;
    ClipboardRange(-1, -1, 0, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
}

TEST(TextEditingTest, TypingReplacesTheSelectionAndErasingCollapsesIt) {
    std::string text = "ab\ncd";
    int32_t cursor = 4;
    int32_t anchor = 1;
    int32_t end = 4;
    const EditedLine line{text, cursor, anchor, end};
    // The first byte of a character takes the selection; the owner hears
    // of it once the character is whole.
    EXPECT_FALSE(TypeIntoLine(line, {}, 0xC3));
    EXPECT_EQ(text, "a\xC3"
                    "d");
    EXPECT_TRUE(TypeIntoLine(line, {}, 0xA9));
    EXPECT_EQ(text, "a" + kE + "d");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(anchor, 3);
    EXPECT_EQ(end, 3);
    // A selection replaced by a character that does not fit is a change.
    anchor = 0;
    end = 1;
    EXPECT_TRUE(TypeIntoLine(line, {3, false, false}, 0xE2));
    EXPECT_EQ(text, kE + "d");
    EXPECT_EQ(cursor, 0);
    // Erasing a range puts the caret and both ends at its start, wherever
    // they were.
    text = "0123456";
    cursor = 6;
    anchor = 1;
    end = 6;
    EraseLineRange(line, 2, 5);
    EXPECT_EQ(text, "0156");
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(anchor, 2);
    EXPECT_EQ(end, 2);
}

} // namespace
