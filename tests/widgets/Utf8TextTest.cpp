// Character boundaries in byte strings: whole UTF-8 sequences step and cut
// together, every malformed byte stands alone.
#include "framework/Utf8Text.h"
#include "tests/widgets/Utf8Samples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every boundary of the text walked forward and back.
std::vector<size_t> Forward(const std::string& text) {
    std::vector<size_t> stops{0};
    // The walk ends only because each step returns a position beyond p; a boundary function that
    // returned p itself inside the text would hang the test here.
    for (size_t p = 0; p < text.size();) {
        p = Utf8NextBoundary(text, p);
        stops.push_back(p);
    }
    return stops;
}

// Collects the stops from the end but keeps them in ascending order, so one expected list serves
// both directions. An empty text gives {0}, as it does in Forward.
std::vector<size_t> Backward(const std::string& text) {
    std::vector<size_t> stops{text.size()};
    for (size_t p = text.size(); p > 0;) {
        p = Utf8PrevBoundary(text, p);
        stops.insert(stops.begin(), p);
    }
    return stops;
}

TEST(Utf8TextTest, StepsOverWholeSequencesOfTwoThreeAndFourBytes) {
    const std::string text = "a" + kE + kEuro + kSeedling + "z";
    // "a" fills byte 0, é bytes 1 to 2, € 3 to 5, the seedling 6 to 9 and "z" byte 10; the last
    // stop, 11, is the text's size.
    const std::vector<size_t> expected{0, 1, 3, 6, 10, 11};
    EXPECT_EQ(Forward(text), expected);
    EXPECT_EQ(Backward(text), expected);
    EXPECT_EQ(Utf8CharLength(text, 1), 2u);
    EXPECT_EQ(Utf8CharLength(text, 3), 3u);
    EXPECT_EQ(Utf8CharLength(text, 6), 4u);
    EXPECT_EQ(Utf8CharLength(text, 11), 0u);
    // Ends of the text and positions past it.
    EXPECT_EQ(Utf8PrevBoundary(text, 0), 0u);
    EXPECT_EQ(Utf8NextBoundary(text, 11), 11u);
    EXPECT_EQ(Utf8NextBoundary(text, 99), 11u);
    // A position past the end counts as the end, 11, so the step back lands on the start of "z".
    EXPECT_EQ(Utf8PrevBoundary(text, 99), 10u);
}

TEST(Utf8TextTest, MalformedBytesStandAlone) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<size_t> stops;
    };
    // Literals are split where a letter such as "b" follows a hex escape, because the compiler
    // would otherwise read it as another hex digit.
    const Case cases[] = {
        {"stray continuation",
         "a\x80"
         "b",
         {0, 1, 2, 3}},
        {"continuation after a whole sequence", kE + "\x80", {0, 2, 3}},
        {"truncated three-byte sequence",
         "\xE2\x82"
         "a",
         {0, 1, 2, 3}},
        {"truncated at the end", "a\xF0\x9F\x8C", {0, 1, 2, 3, 4}},
        {"overlong form", "\xC0\xAF", {0, 1, 2}},
        {"overlong three-byte form", "\xE0\x80\xAF", {0, 1, 2, 3}},
        {"surrogate", "\xED\xA0\x80", {0, 1, 2, 3}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0, 1, 2, 3, 4}},
        {"no lead byte", "\xF5\x80", {0, 1, 2}},
        {"five continuations", "\x80\x80\x80\x80\x80", {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Forward(c.text), c.stops) << c.what;
        // Walking back meets continuation bytes before their lead, so it must check the whole
        // sequence to find the same stops as the forward walk.
        EXPECT_EQ(Backward(c.text), c.stops) << c.what;
    }
}

TEST(Utf8TextTest, FloorBoundaryAndCutLength) {
    const std::string text = "a" + kEuro + "b"; // boundaries 0, 1, 4, 5
    // Indexed by position: 2 and 3 lie inside € and fall back to its start, 1, while 6 is past the
    // end and gives the size, 5.
    const size_t floors[] = {0, 1, 1, 1, 4, 5, 5};
    for (size_t p = 0; p < std::size(floors); ++p) {
        EXPECT_EQ(Utf8FloorBoundary(text, p), floors[p]) << p;
    }
    EXPECT_EQ(Utf8CutLength(text, 0), 0u);
    EXPECT_EQ(Utf8CutLength(text, 3), 1u);
    EXPECT_EQ(Utf8CutLength(text, 4), 4u);
    EXPECT_EQ(Utf8CutLength(text, 100), 5u);
    // Seven bytes would split the second seedling, which fills bytes 4 to 7, so only the first is
    // kept.
    EXPECT_EQ(Utf8CutLength(kSeedling + kSeedling, 7), 4u);
}

TEST(Utf8TextTest, TypedBytesContinueOnlyTheirOwnSequence) {
    EXPECT_EQ(Utf8AnnouncedLength('a'), 1u);
    EXPECT_EQ(Utf8AnnouncedLength(0xC3), 2u);
    EXPECT_EQ(Utf8AnnouncedLength(0xE2), 3u);
    EXPECT_EQ(Utf8AnnouncedLength(0xF0), 4u);
    // 0xC0 could only start an overlong form, so it announces just itself, as the bare
    // continuation byte below does.
    EXPECT_EQ(Utf8AnnouncedLength(0xC0), 1u);
    EXPECT_EQ(Utf8AnnouncedLength(0xA9), 1u);

    EXPECT_TRUE(Utf8ContinuesAt("x\xC3", 2, 0xA9));
    EXPECT_TRUE(Utf8ContinuesAt("\xF0\x9F\x8C", 3, 0xB1));
    // Inserted in the middle: what lies after the position does not count.
    EXPECT_TRUE(Utf8ContinuesAt("\xE2"
                                "ab",
                                1, 0x82));
    EXPECT_FALSE(Utf8ContinuesAt(kE, 2, 0xA9));   // the sequence is whole
    EXPECT_FALSE(Utf8ContinuesAt("ab", 2, 0xA9)); // nothing to continue
    EXPECT_FALSE(Utf8ContinuesAt("", 0, 0xA9));
    EXPECT_FALSE(Utf8ContinuesAt("\xE0", 1, 0x80)); // would be overlong
    EXPECT_FALSE(Utf8ContinuesAt("x\xC3", 2, 'a')); // not a continuation byte
    EXPECT_FALSE(Utf8ContinuesAt("\xC3\xA9\x80", 3, 0x80));
}

} // namespace

TEST(Utf8TextTest, DecodingCountsAndCellsOfCharacters) {
    const std::string text = "a" + kE + kEuro + "\xFF" + kSeedling + "\xC3";
    const std::vector<uint32_t> expected = {
        'a', 0xE9, 0x20AC, kUtf8Replacement, 0x1F331, kUtf8Replacement};
    std::vector<uint32_t> decoded;
    // Utf8DecodeAt reports the bytes it used through n, which carries the loop on; a malformed
    // byte yields the replacement character and uses one byte.
    for (size_t pos = 0, n = 0; pos < text.size(); pos += n) {
        decoded.push_back(Utf8DecodeAt(text, pos, n));
    }
    EXPECT_EQ(decoded, expected);
    // Starts at a value other than 0 so that the check below proves the call wrote n.
    size_t n = 7;
    EXPECT_EQ(Utf8DecodeAt(text, text.size(), n), 0u);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(Utf8CharCount(text), 6u);
    // The six starts are followed by the text's size, 12, so index 6 tests the end position as
    // well.
    EXPECT_EQ(Utf8CharCount(""), 0u);
    // Byte positions and character cells map both ways.
    const std::vector<size_t> starts = {0, 1, 3, 6, 7, 11, 12};
    for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(Utf8CharsBefore(text, starts[i]), i) << i;
        EXPECT_EQ(Utf8PositionOfChar(text, i), starts[i]) << i;
    }
    EXPECT_EQ(Utf8PositionOfChar(text, 99), text.size());
    EXPECT_EQ(Utf8CharStarts(text), starts);
    EXPECT_EQ(Utf8CharStarts(""), std::vector<size_t>{0});
    EXPECT_EQ(Utf8CharsBefore(text, 2), 2u); // inside é: behind its start
}

TEST(Utf8TextTest, PendingSequencesAndMalformedBytes) {
    struct Case {
        std::string text;
        size_t pos;
        size_t start;
    };
    // A result equal to pos means nothing is pending. In "a\xE2\x82" at 3, the lead at 1 announces
    // three bytes and only two are there, so the pending start is 1.
    const std::vector<Case> cases = {
        {"ab", 2, 2},        {"a\xC3", 2, 1},         {"a\xE2\x82", 3, 1}, {"a\xF0\x9F\x8C", 4, 1},
        {"a" + kEuro, 4, 4}, {"a\xE2\x82\xAC", 3, 3}, // continued at pos
        {"a\xE2\x28", 3, 3},                          // not a well-formed start
        {"a\xC0", 2, 2},                              // no lead byte at all
        {"\xC3", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8PendingStart(c.text, c.pos), c.start) << c.text << " " << c.pos;
    }
    EXPECT_EQ(Utf8DropMalformed("a\xFF\xFE"
                                "b"),
              "ab");
    EXPECT_EQ(Utf8DropMalformed("z\xC3"), "z");
    // The truncated €, the surrogate and the overlong pair are dropped byte by byte, while 0x7F
    // stays because it is a valid one-byte character.
    EXPECT_EQ(Utf8DropMalformed(kE + "\xE2\x82" + kSeedling + "\xED\xA0\x80\xC0\xAF\x7F"),
              kE + kSeedling + "\x7F");
}
