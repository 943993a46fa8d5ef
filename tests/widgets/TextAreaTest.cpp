// The text area's text model, editing keys, colour tags, layout in rows,
// scrolling and mouse, driven through its handlers and the shell's mouse
// passes on the headless core (1600 x 1000, no renderer: at font size 20 a
// byte is 10 pixels wide and a row 25 pixels high). The clipboard tests run
// SDL's dummy video driver, which keeps a clipboard of its own.
#include "framework/Utf8Text.h"
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TestClock.h"
#include "tests/widgets/Utf8Samples.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLScrollBarV.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/ColorTags.h"
#include "widgets/GLTextArea.h"
#include "widgets/TextRowTable.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
using Starts = std::vector<int32_t>;

// A window over the whole screen without frame or title, so that a child's
// fractions are its pixels over the screen's size; the area in it is 800 x
// 200 pixels (80 columns, 8 rows), focused, without padding.
class TextAreaTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        window = AddWindow(1, -1.0, 1.0, 1.0, -1.0);
        window->titleBar = false;
        window->framed = false;
        area = window->CreateChild<GLTextArea>(0, 19u);
        area->fontSize = 20;
        area->textPadding = 0.0;
        area->TakeFocus(false);
        Place(area, 400, 300, 1200, 500);
        area->onChanged.push_back([this](const std::string& t) { log.push_back("changed:" + t); });
        area->onSubmitted.push_back(
            [this](const std::string& t) { log.push_back("submitted:" + t); });
        area->onClipboard.push_back(
            [this](const std::string& t) { log.push_back("clipboard:" + t); });
    }
    void TearDown() override { SDL_SetModState(KMOD_NONE); }

    // The widget at the pixels (from the top left), laid out and drawn there.
    static void Place(GLChildWindow* widget, double left, double top, double right, double bottom) {
        widget->sx1 = left / kWidth;
        widget->sy1 = top / kHeight;
        widget->sx2 = right / kWidth;
        widget->sy2 = bottom / kHeight;
        widget->Draw(X(left), Y(top), X(right), Y(bottom), 0.0, 0.0);
    }
    // One frame's drawing of the area where it is.
    void Frame() { area->Draw(area->x1, area->y1, area->x2, area->y2, 0.0, 0.0); }
    // The area `columns` bytes wide.
    void Columns(int columns) { Place(area, 400, 300, 400 + 10.0 * columns, 500); }
    bool Key(int key, bool shift = false, bool ctrl = false) {
        return area->EventKeyDown(key, shift, ctrl, false);
    }
    void Type(const std::string& bytes) {
        for (const char c : bytes) {
            area->EventChar(static_cast<unsigned char>(c));
        }
    }
    void Start(const std::string& text, int cursor) {
        area->SetText(text, false);
        area->MoveCaret(cursor, false);
    }
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }
    int S() const { return area->EffectiveFontSize(); }
    // The point of the caret position at the column of the visible row.
    double ColumnX(double column) const { return area->x1 + 2.0 * 10.0 * column / kWidth; }
    double RowY(int visibleRow) const {
        return area->y1 - 2.0 * (25.0 * visibleRow + 12.0) / kHeight;
    }
    std::string Lines(int count) const {
        std::string out;
        for (int i = 0; i < count; ++i) {
            out += "line " + std::to_string(i) + "\n";
        }
        return out;
    }

    GLWindow* window = nullptr;
    GLTextArea* area = nullptr;
    Log log;
};

} // namespace

TEST(ColorTags, WhatMakesATag) {
    struct Case {
        std::string text;
        size_t length; // 0: no tag
        bool reset;
    };
    for (const Case& c : std::vector<Case>{{"{red}", 5, false},
                                           {"{Red}x", 5, false},
                                           {"{RED}", 5, false},
                                           {"{#FF0000}", 9, false},
                                           {"{#00ff7f}", 9, false},
                                           {"{-}", 3, true},
                                           {"{grey}{gray}", 6, false},
                                           {"{#ff00zz}", 0, false},
                                           {"{#ff000}", 0, false},
                                           {"{pink}", 0, false},
                                           {"{}", 0, false},
                                           {"{red", 0, false},
                                           {"{re}d}", 0, false},
                                           {"{magenta}", 9, false},
                                           {"{ red}", 0, false}}) {
        SCOPED_TRACE(c.text);
        const auto tag = ColorTagAt(c.text, 0, c.text.size());
        ASSERT_EQ(tag.has_value(), c.length > 0);
        if (tag) {
            EXPECT_EQ(tag->length, c.length);
            EXPECT_EQ(tag->reset, c.reset);
        }
    }
    const auto hex = ColorTagAt("{#FF8000}", 0, 9);
    ASSERT_TRUE(hex);
    EXPECT_FLOAT_EQ(hex->color.r, 1.0f);
    EXPECT_FLOAT_EQ(hex->color.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(hex->color.b, 0.0f);
    const auto orange = ColorTagAt("{Orange}", 0, 8);
    ASSERT_TRUE(orange);
    EXPECT_FLOAT_EQ(orange->color.g, 0.62f);
    // Only when its '}' lies inside the scanned range.
    EXPECT_FALSE(ColorTagAt("{red}", 0, 4));
}

TEST(ColorTags, VisibleBytesAndColouredRuns) {
    std::vector<int32_t> offsets;
    EXPECT_EQ(VisibleBytes("{red}ab{pink}", 0, 13, &offsets), "ab{pink}");
    EXPECT_EQ(offsets, (std::vector<int32_t>{5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(VisibleByteCount("x{red}y{-}z", 0, 11), 3u);
    // A range that cuts a tag leaves its bytes visible.
    EXPECT_EQ(VisibleBytes("ab{red}", 0, 6), "ab{red");

    const std::vector<ColorSegment> runs = ColorSegments("a{red}bc{blue}{-}d{#000000}");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].bytes, "a");
    EXPECT_FALSE(runs[0].color);
    EXPECT_EQ(runs[1].bytes, "bc");
    ASSERT_TRUE(runs[1].color);
    EXPECT_FLOAT_EQ(runs[1].color->g, 0.24f);
    EXPECT_EQ(runs[2].bytes, "d");
    EXPECT_FALSE(runs[2].color); // {blue} gave way to {-} before any byte
    EXPECT_TRUE(ColorSegments("{red}{-}").empty());
}

TEST(TextRowTable, WrapsLinesIntoFullRowsAndCutsThemUnwrapped) {
    TextRowTable wrapped;
    wrapped.Build({25, 0, 10}, 10, true);
    EXPECT_EQ(wrapped.RowCount(), 5);
    EXPECT_EQ(wrapped.Row(0), (TextRow{0, 0, 10}));
    EXPECT_EQ(wrapped.Row(2), (TextRow{0, 20, 5}));
    EXPECT_EQ(wrapped.Row(3), (TextRow{1, 0, 0}));
    EXPECT_EQ(wrapped.Row(4), (TextRow{2, 0, 10}));
    EXPECT_EQ(wrapped.Row(99), (TextRow{2, 0, 10}));
    EXPECT_EQ(wrapped.Row(-3), (TextRow{0, 0, 10}));
    // After the 10th byte at the end of the full row, after the 11th at the
    // start of the next.
    EXPECT_EQ(wrapped.RowColumnOf(0, 10), (RowColumn{0, 10}));
    EXPECT_EQ(wrapped.RowColumnOf(0, 11), (RowColumn{1, 1}));
    EXPECT_EQ(wrapped.RowColumnOf(0, 25), (RowColumn{2, 5}));
    EXPECT_EQ(wrapped.RowColumnOf(2, 10), (RowColumn{4, 10}));
    EXPECT_EQ(wrapped.FirstRowOf(2), 4);

    TextRowTable cut;
    cut.Build({25, 0, 10}, 10, false);
    EXPECT_EQ(cut.RowCount(), 3);
    EXPECT_EQ(cut.Row(0), (TextRow{0, 0, 10}));
    EXPECT_EQ(cut.RowColumnOf(0, 25), (RowColumn{0, 25})); // past the cut

    TextRowTable none;
    none.Build({}, 0, true);
    EXPECT_EQ(none.RowCount(), 1);
    EXPECT_EQ(none.Row(0), (TextRow{0, 0, 0}));
}

// Wrapped rows break between words, each space kept at the end of its row
// so that every column belongs to a row; a word longer than a row is cut
// after the row's columns.
TEST(TextRowTable, WrapsAtTheLastSpaceWithinReach) {
    const std::string line = "Indica dominant; sticky.";
    const auto isSpace = [&](int32_t, int32_t column) {
        return line[static_cast<size_t>(column)] == ' ';
    };
    TextRowTable words;
    words.Build({static_cast<int32_t>(line.size())}, 13, true, isSpace);
    EXPECT_EQ(words.RowCount(), 3);
    EXPECT_EQ(words.Row(0), (TextRow{0, 0, 7}));  // "Indica "
    EXPECT_EQ(words.Row(1), (TextRow{0, 7, 10})); // "dominant; "
    EXPECT_EQ(words.Row(2), (TextRow{0, 17, 7})); // "sticky."
    // A caret after a space starts the next row; the line's end ends the
    // last.
    EXPECT_EQ(words.RowColumnOf(0, 6), (RowColumn{0, 6}));
    EXPECT_EQ(words.RowColumnOf(0, 7), (RowColumn{1, 0}));
    EXPECT_EQ(words.RowColumnOf(0, 17), (RowColumn{2, 0}));
    EXPECT_EQ(words.RowColumnOf(0, 24), (RowColumn{2, 7}));
    // A space right at the edge hangs past it.
    const std::string edge = "abcd efgh";
    TextRowTable hanging;
    hanging.Build({9}, 4, true,
                  [&](int32_t, int32_t c) { return edge[static_cast<size_t>(c)] == ' '; });
    EXPECT_EQ(hanging.Row(0), (TextRow{0, 0, 5}));
    EXPECT_EQ(hanging.Row(1), (TextRow{0, 5, 4}));
    // Without spaces: rows of the full columns, the caret at a cut staying
    // at the end of its row.
    TextRowTable word;
    word.Build({15}, 10, true, [](int32_t, int32_t) { return false; });
    EXPECT_EQ(word.Row(1), (TextRow{0, 10, 5}));
    EXPECT_EQ(word.RowColumnOf(0, 10), (RowColumn{0, 10}));
}

TEST(TextAreaPaste, NormalisesLineBreaksAndDropsControlBytes) {
    EXPECT_EQ(NormalizePaste(std::string("a\r\nb\rc\0\t", 8)), "a\nb\nc\t");
    EXPECT_EQ(NormalizePaste("\r\r\n\n\x01\x1f x\x7f" + kEuro), "\n\n\n x\x7f" + kEuro);
    // Bytes that are no part of a well-formed character go too.
    EXPECT_EQ(NormalizePaste("a\xFF\xFE"
                             "b\n\xC3"),
              "ab\n");
    EXPECT_EQ(NormalizePaste("\xE2\x82" + kE + "\xF4\x90\x80\x80"), kE);
}

TEST_F(TextAreaTest, LineIndexAfterEveryEdit) {
    area->SetText("a\nb\n", false);
    EXPECT_EQ(area->lineStarts, (Starts{0, 2, 4}));
    EXPECT_EQ(area->LineCount(), 3);
    EXPECT_EQ(area->LineEnd(0), 1);
    EXPECT_EQ(area->LineEnd(2), 4);
    EXPECT_EQ(area->LineText(1), "b");
    EXPECT_EQ(area->LineText(2), "");

    struct Case {
        std::string name;
        int cursor;
        int key; // 0: type "\n"
        std::string text;
        Starts starts;
    };
    for (const Case& c :
         std::vector<Case>{{"break at the start", 0, 0, "\nab\ncd", {0, 1, 4}},
                           {"break in the middle", 1, 0, "a\nb\ncd", {0, 2, 4}},
                           {"break at the end", 5, 0, "ab\ncd\n", {0, 3, 6}},
                           {"join at the break", 3, kKeyBackspace, "abcd", {0}},
                           {"join before the break", 2, kKeyDelete, "abcd", {0}},
                           {"erase the first byte", 0, kKeyDelete, "b\ncd", {0, 2}},
                           {"erase the last byte", 5, kKeyBackspace, "ab\nc", {0, 3}},
                           {"erase in the middle", 1, kKeyDelete, "a\ncd", {0, 2}}}) {
        SCOPED_TRACE(c.name);
        Start("ab\ncd", c.cursor);
        if (c.key == 0) {
            EXPECT_TRUE(Key(kKeyReturn));
        } else {
            EXPECT_TRUE(Key(c.key));
        }
        EXPECT_EQ(area->text, c.text);
        EXPECT_EQ(area->lineStarts, c.starts);
        EXPECT_EQ(Take(), (Log{"changed:" + c.text}));
    }
    // Plain mode: Enter after a of ab puts the caret at the start of line 1;
    // Backspace there removes the break again.
    Start("ab", 1);
    Key(kKeyReturn);
    EXPECT_EQ(area->cursor, 2);
    EXPECT_EQ(area->LineColumnOf(area->cursor), (GLTextArea::LineColumn{1, 0}));
    Key(kKeyBackspace);
    EXPECT_EQ(area->text, "ab");
    EXPECT_EQ(area->cursor, 1);
}

TEST_F(TextAreaTest, TheOwnerShorteningTheTextNeverMakesTheIndexReadPastIt) {
    Start("one\ntwo\nthree", 13);
    area->text = "on"; // behind the area's back
    for (int line = -1; line <= 3; ++line) {
        SCOPED_TRACE(line);
        EXPECT_LE(area->LineStart(line), 2);
        EXPECT_LE(area->LineEnd(line), 2);
        EXPECT_LE(area->LineStart(line), area->LineEnd(line));
        EXPECT_LE(area->LineText(line).size(), 2u);
        EXPECT_GE(area->LineLength(line), 0);
    }
    EXPECT_LE(area->PositionOfLineColumn(2, 5), 2);
    EXPECT_LE(area->PositionOfRowColumn(2, 5, S()), 2);
    // The next key finds the new text: index, caret and rows follow it.
    EXPECT_TRUE(Key(kKeyEnd));
    EXPECT_EQ(area->lineStarts, (Starts{0}));
    EXPECT_EQ(area->cursor, 2);
    EXPECT_EQ(area->TotalRows(S()), 1);
    // A text of the same length with its breaks elsewhere, then a draw.
    area->text = "o\n";
    Place(area, 400, 300, 1200, 500);
    EXPECT_EQ(area->lineStarts, (Starts{0, 2}));
    EXPECT_EQ(area->TotalRows(S()), 2);
    // A shorter text under a click and under typing.
    area->SetText("abc\ndef", false);
    area->text = "";
    MoveTo(ColumnX(2), RowY(1));
    Press();
    Release();
    EXPECT_EQ(area->cursor, 0);
    area->SetText("abc\ndef", false);
    area->MoveCaret(7, false);
    area->text = "xy";
    Type("z");
    EXPECT_EQ(area->text, "xyz");
    EXPECT_EQ(area->lineStarts, (Starts{0}));
}

TEST_F(TextAreaTest, TypingAndTheKeysThatInsert) {
    Type("ab\tc");
    Type("\n\r\x01");
    EXPECT_EQ(area->text, "ab\tc");
    EXPECT_EQ(area->cursor, 4);
    EXPECT_EQ(Take(), (Log{"changed:a", "changed:ab", "changed:ab\t", "changed:ab\tc"}));
    EXPECT_TRUE(Key(kKeyTab));
    EXPECT_TRUE(Key(kKeyKeypadEnter));
    EXPECT_EQ(area->text, "ab\tc\t\n");
    Take();
    EXPECT_TRUE(Key(kKeyReturn, false, true));
    EXPECT_EQ(Take(), (Log{"submitted:ab\tc\t\n"}));
    // Printable keys are taken and left to the typed bytes; others are not.
    EXPECT_TRUE(Key('q'));
    EXPECT_TRUE(Key('a'));         // without Ctrl
    EXPECT_FALSE(Key(0x4000003A)); // F1
    EXPECT_FALSE(Key('q', false, true));
    EXPECT_FALSE(area->EventKeyDown(kKeyLeft, false, false, true)); // Alt
    EXPECT_EQ(area->text, "ab\tc\t\n");
    // Unfocused, nothing is taken.
    area->ReleaseFocus();
    EXPECT_FALSE(Key(kKeyLeft));
    EXPECT_FALSE(area->EventChar('x'));
    area->TakeFocus(false);
    EXPECT_TRUE(Key(kKeyEscape));
    EXPECT_FALSE(area->HasFocus());
}

TEST_F(TextAreaTest, ChangeNoticesHoldOnlyWholeCharacters) {
    Type("a");
    Type(kE);
    Type("\xE2\x82\xAC");
    EXPECT_EQ(Take(), (Log{"changed:a", "changed:a" + kE, "changed:a" + kE + "\xE2\x82\xAC"}));
    // An unfinished character gives way to the next one typed.
    Start("x", 1);
    Take();
    Type("\xE2\x82z");
    EXPECT_EQ(area->text, "xz");
    EXPECT_EQ(Take(), (Log{"changed:xz"}));
}

TEST_F(TextAreaTest, TypingOverASelectionReplacesItAsTheAreaDeletes) {
    // Across a line break: the owner hears once, when the character that
    // took the selection's place is whole, and the index has one line.
    Start("ab\ncd", 1);
    area->MoveCaret(4, true);
    Type(kE);
    EXPECT_EQ(area->text, "a" + kE + "d");
    EXPECT_EQ(area->cursor, 3);
    EXPECT_FALSE(area->HasSelection());
    EXPECT_EQ(area->lineStarts, (Starts{0}));
    EXPECT_EQ(Take(), (Log{"changed:a" + kE + "d"}));
    // A selection replaced by a character with no room left is a change.
    area->maxLength = 5;
    Start("abcde", 5);
    Key(kKeyLeft, true);
    Take();
    Type(kEuro);
    EXPECT_EQ(area->text, "abcd");
    EXPECT_EQ(Take(), (Log{"changed:abcd"}));
    // In colour-tag mode the typed byte takes the selected text, not the
    // tags in it.
    area->maxLength = 100;
    area->colorTags = 1;
    Start("{red}ab{-}cd", 0);
    Key('a', false, true);
    Take();
    Type("x");
    EXPECT_EQ(area->text, "{red}x{-}");
    EXPECT_EQ(area->cursor, 6);
    EXPECT_EQ(Take(), (Log{"changed:{red}x{-}"}));
}

TEST_F(TextAreaTest, ReadOnlyMovesAndSubmitsButChangesNothing) {
    Start("ab\ncd", 0);
    area->readOnly = true;
    Type("x");
    for (const int key : {kKeyReturn, kKeyTab, kKeyDelete, kKeyBackspace}) {
        EXPECT_TRUE(Key(key));
    }
    EXPECT_TRUE(Key(kKeyDown));
    EXPECT_EQ(area->cursor, 3);
    EXPECT_TRUE(Key(kKeyReturn, false, true));
    EXPECT_EQ(area->text, "ab\ncd");
    EXPECT_EQ(Take(), (Log{"submitted:ab\ncd"}));
    area->InsertText("zz", true);
    EXPECT_EQ(area->text, "ab\ncd");
}

TEST_F(TextAreaTest, InsertedTextIsCutToTheRoomLeft) {
    area->maxLength = 10;
    Start("12345678", 8);
    area->InsertText("abcde", true);
    EXPECT_EQ(area->text, "12345678ab");
    EXPECT_EQ(area->cursor, 10);
    // Full: nothing goes in, no change reported.
    Take();
    Type("z");
    area->InsertText("z", true);
    EXPECT_EQ(area->text, "12345678ab");
    EXPECT_TRUE(Take().empty());
    // A replaced selection is reported even when nothing fits after it...
    area->MoveCaret(8, false);
    area->MoveCaret(9, true);
    area->InsertText(kEuro, true);
    EXPECT_EQ(area->text, "12345678b");
    EXPECT_EQ(Take(), (Log{"changed:12345678b"}));
    // ...and a character that no longer fits whole stays out: one byte of
    // room takes no three-byte character, typed or inserted.
    Type(kEuro);
    area->InsertText(kEuro + "x", true);
    EXPECT_EQ(area->text, "12345678b");
    Type("y");
    EXPECT_EQ(area->text, "12345678yb");
    // Below 1 counts as 1; a longer text is cut by the next draw.
    area->maxLength = 0;
    Place(area, 400, 300, 1200, 500);
    EXPECT_EQ(area->maxLength, 1);
    EXPECT_EQ(area->text, "1");
}

TEST_F(TextAreaTest, EditingStepsOverWholeUtf8Characters) {
    const std::string text = "a" + kEuro + "b"; // offsets: a 0, euro 1..3, b 4
    Start(text, 5);
    Key(kKeyLeft);
    EXPECT_EQ(area->cursor, 4);
    Key(kKeyLeft);
    EXPECT_EQ(area->cursor, 1);
    Key(kKeyRight);
    EXPECT_EQ(area->cursor, 4);
    Key(kKeyBackspace);
    EXPECT_EQ(area->text, "ab");
    EXPECT_EQ(area->cursor, 1);
    Start(text, 1);
    Key(kKeyDelete);
    EXPECT_EQ(area->text, "ab");
    EXPECT_EQ(area->cursor, 1);
    // A caret written inside a sequence acts from its start.
    Start(text, 0);
    area->cursor = 3;
    Key(kKeyRight);
    EXPECT_EQ(area->cursor, 4);
    area->MoveCaret(2, false);
    EXPECT_EQ(area->cursor, 1);
    // A selection end inside a sequence selects from the character's start.
    Start(text, 0);
    area->selectionAnchor = 2;
    area->selectionEnd = 5;
    int lo = 0, hi = 0;
    area->GetSelectionRange(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 5);
    Key(kKeyDelete);
    EXPECT_EQ(area->text, "a");
    // Shift+Right selects the whole character; a vertical move goes by the
    // columns on screen, where the euro takes one.
    Start(kEuro + "\nabc", 0);
    Key(kKeyRight, true);
    area->GetSelectionRange(lo, hi);
    EXPECT_EQ(hi, 3);
    area->MoveCaret(5, false); // column 1 of the second line
    Key(kKeyUp);
    EXPECT_EQ(area->cursor, 3);
    // In colour-tag mode too.
    area->colorTags = 1;
    Start("{red}" + kE, 7);
    Key(kKeyLeft);
    EXPECT_EQ(area->cursor, 5);
    Key(kKeyRight);
    EXPECT_EQ(area->cursor, 7);
    Key(kKeyBackspace);
    EXPECT_EQ(area->text, "{red}");
}

TEST_F(TextAreaTest, ColourTagsAreHiddenFromColumnsAndEdits) {
    area->colorTags = 1;
    Start("{red}ab", 5);
    EXPECT_EQ(area->VisibleLineLength(0), 2);
    EXPECT_EQ(area->LineText(0), "ab");
    EXPECT_EQ(area->PositionOfLineColumn(0, 0), 5);
    EXPECT_EQ(area->ColumnOf(0, 3), 0); // inside the tag
    EXPECT_EQ(area->ColumnOf(0, 6), 1);
    Key(kKeyBackspace);
    EXPECT_EQ(area->text, "{red}ab");
    EXPECT_TRUE(Take().empty());
    Key(kKeyLeft);
    EXPECT_EQ(area->cursor, 5);
    Key(kKeyDelete);
    EXPECT_EQ(area->text, "{red}b");
    // Text that only looks like tags stays visible.
    Start("{pink}{}{#ff00zz}", 0);
    EXPECT_EQ(area->VisibleLineLength(0), 17);
    // Deleting keeps every tag, wherever it lies.
    Start("a{red}bc{-}d", 0);
    area->DeleteRangeKeepTags(0, static_cast<int>(area->text.size()), true);
    EXPECT_EQ(area->text, "{red}{-}");
    EXPECT_EQ(area->cursor, 0);
    Start("a{red}bc{-}d", 0);
    area->DeleteRangeKeepTags(3, 10, false);
    EXPECT_EQ(area->text, "a{red}{-}d");
}

TEST_F(TextAreaTest, CaretMovesStepOverWholeTags) {
    area->colorTags = 1;
    const std::string text = "x{red}y{blue}z\n{-}w";
    Start(text, 0);
    const auto insideTag = [&](int p) {
        const size_t open = text.rfind('{', static_cast<size_t>(std::max(p - 1, 0)));
        return open != std::string::npos && static_cast<int>(open) < p &&
               text.find('}', open) >= static_cast<size_t>(p);
    };
    std::vector<int> right;
    for (int i = 0; i < 6; ++i) {
        Key(kKeyRight);
        right.push_back(area->cursor);
        EXPECT_FALSE(insideTag(area->cursor)) << area->cursor;
    }
    // After x, y and z, then the line break, then w; the end stays.
    EXPECT_EQ(right, (std::vector<int>{1, 7, 14, 15, 19, 19}));
    std::vector<int> left;
    for (int i = 0; i < 6; ++i) {
        Key(kKeyLeft);
        left.push_back(area->cursor);
        EXPECT_FALSE(insideTag(area->cursor)) << area->cursor;
    }
    // Before w (after the hidden reset tag), the break, before z, y, x.
    EXPECT_EQ(left, (std::vector<int>{18, 14, 13, 6, 0, 0}));
    // Home and End of the line, Ctrl+Home past the leading tags.
    Start("{red}ab\ncd", 9);
    Key(kKeyHome);
    EXPECT_EQ(area->cursor, 8);
    Key(kKeyHome, false, true);
    EXPECT_EQ(area->cursor, 5);
    Key(kKeyEnd);
    EXPECT_EQ(area->cursor, 7);
    Key(kKeyEnd, false, true);
    EXPECT_EQ(area->cursor, 10);
}

TEST_F(TextAreaTest, ATagNeverSpansLines) {
    area->colorTags = 1;
    Start("a{re\nd}b\n{red}c{\n-}", 0);
    EXPECT_EQ(area->LineText(0), "a{re");
    EXPECT_EQ(area->LineText(1), "d}b");
    EXPECT_EQ(area->LineText(2), "c{");
    EXPECT_EQ(area->LineText(3), "-}");
    // Copying a selection that cuts a tag shows the cut part.
    Start("ab{red}cd", 0);
    EXPECT_EQ(area->VisibleText(0, 5), "ab{re");
    EXPECT_EQ(area->VisibleText(0, 9), "abcd");
}

TEST_F(TextAreaTest, LayoutFollowsTheAreaAndTheFont) {
    // Automatic size: 10 % of the height in pixels within 9..42.
    area->fontSize = 0;
    Place(area, 400, 300, 1200, 505); // 205 pixels
    EXPECT_EQ(area->EffectiveFontSize(), 20);
    Place(area, 400, 300, 1200, 350);
    EXPECT_EQ(area->EffectiveFontSize(), 9);
    Place(area, 400, 0, 1200, 1000);
    EXPECT_EQ(area->EffectiveFontSize(), 42);
    area->fontSize = 20;
    Place(area, 400, 300, 1200, 500);
    EXPECT_EQ(area->ColumnsPerRow(20), 80);
    EXPECT_EQ(area->VisibleRows(20), 8);
    // Padding insets both ways; an empty rectangle has one of each.
    area->textPadding = 16.0; // 8 pixels across, 8 up and down
    EXPECT_EQ(area->ColumnsPerRow(20), 78);
    EXPECT_EQ(area->VisibleRows(20), 7);
    area->x2 = area->x1;
    EXPECT_EQ(area->ColumnsPerRow(20), 1);
    EXPECT_EQ(area->VisibleRows(20), 1);
    // Line spacing is kept within 1..2.
    area->lineSpacing = 7.0;
    area->textPadding = 0.0;
    Place(area, 400, 300, 1200, 500);
    EXPECT_DOUBLE_EQ(area->lineSpacing, 2.0);
    EXPECT_EQ(area->VisibleRows(20), 5); // 40-pixel rows
}

TEST_F(TextAreaTest, WrappedAndCutRows) {
    Columns(10);
    area->SetText(std::string(25, 'x') + "\n\nabc", false);
    EXPECT_EQ(area->TotalRows(S()), 5);
    EXPECT_EQ(area->RowInfo(2, S()), (TextRow{0, 20, 5}));
    EXPECT_EQ(area->RowInfo(3, S()), (TextRow{1, 0, 0}));
    EXPECT_EQ(area->VisualRowColumnOf(10, S()), (RowColumn{0, 10}));
    EXPECT_EQ(area->VisualRowColumnOf(11, S()), (RowColumn{1, 1}));
    EXPECT_EQ(area->VisualRowColumnOf(29, S()), (RowColumn{4, 2}));
    EXPECT_EQ(area->PositionOfRowColumn(1, 3, S()), 13);
    EXPECT_EQ(area->PositionOfRowColumn(2, 9, S()), 25); // clamped to the row
    area->wordWrap = false;
    EXPECT_EQ(area->TotalRows(S()), 3);
    EXPECT_EQ(area->RowInfo(0, S()), (TextRow{0, 0, 10}));
    // The caret may stand past the cut.
    EXPECT_EQ(area->VisualRowColumnOf(25, S()), (RowColumn{0, 25}));
    EXPECT_EQ(area->PositionOfRowColumn(0, 20, S()), 10);
}

TEST_F(TextAreaTest, PositionsAndVisualRowsRoundTrip) {
    const std::vector<std::string> pieces = {"a", "b", " ",   "\n", "{red}", "{-}",
                                             "{", "}", kEuro, kE,   "{pink}"};
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        std::string text;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            text += pieces[random() % pieces.size()];
        }
        const int columns = 1 + static_cast<int>(random() % 12);
        area->wordWrap = random() % 2 == 0;
        area->colorTags = random() % 3 == 0 ? 1 : 0;
        Columns(columns);
        area->SetText(text, false);
        SCOPED_TRACE(::testing::Message()
                     << "seed " << seed << ", columns " << columns << ", wrap " << area->wordWrap
                     << ", tags " << area->colorTags << ", text \"" << text << "\"");
        const int s = S();
        ASSERT_EQ(area->ColumnsPerRow(s), columns);
        const int rows = area->TotalRows(s);
        // The rows cover each line's columns one after the other, each row
        // within its columns (wrapped, a space may hang past them).
        int lineRows = 0;
        for (int row = 0; row < rows; ++row) {
            const TextRow info = area->RowInfo(row, s);
            const int length = area->VisibleLineLength(info.line);
            const TextRow next = area->RowInfo(row + 1, s);
            const bool lastOfLine = row + 1 == rows || next.line != info.line;
            if (row == 0 || area->RowInfo(row - 1, s).line != info.line) {
                ASSERT_EQ(info.start, 0) << row;
                ++lineRows;
            }
            ASSERT_LE(info.length, area->wordWrap ? columns + 1 : columns) << row;
            if (area->wordWrap && !lastOfLine) {
                ASSERT_EQ(next.start, info.start + info.length) << row;
            }
            if (lastOfLine) {
                ASSERT_EQ(info.start + info.length,
                          area->wordWrap ? length : std::min(length, columns))
                    << row;
            }
        }
        ASSERT_EQ(lineRows, area->LineCount());
        for (int p = 0; p <= static_cast<int>(text.size()); ++p) {
            const RowColumn at = area->VisualRowColumnOf(p, s);
            ASSERT_GE(at.row, 0) << p;
            ASSERT_LT(at.row, rows) << p;
            ASSERT_GE(at.column, 0) << p;
            const int back = area->PositionOfRowColumn(at.row, at.column, s);
            // Unwrapped, a column past the cut comes back at the cut.
            if (!area->wordWrap && at.column > columns) {
                ASSERT_EQ(area->VisualRowColumnOf(back, s), (RowColumn{at.row, columns})) << p;
                continue;
            }
            // Every position lies where it says; in colour-tag mode the one
            // found back may stand on the other side of hidden tags.
            ASSERT_EQ(area->VisualRowColumnOf(back, s), at) << p;
            // A position inside a character stands at its start.
            if (area->colorTags == 0) {
                ASSERT_EQ(back, static_cast<int>(Utf8FloorBoundary(text, static_cast<size_t>(p))))
                    << at.row << ":" << at.column;
            }
        }
    }
}

TEST_F(TextAreaTest, VerticalMovesKeepThePreferredColumn) {
    Start("a long first line\nab\n\nanother long line", 10);
    Key(kKeyDown);
    EXPECT_EQ(area->cursor, 20); // the end of ab
    Key(kKeyDown);
    EXPECT_EQ(area->cursor, 21); // the empty line
    Key(kKeyDown);
    EXPECT_EQ(area->cursor, 32); // column 10 again
    Key(kKeyDown);               // the last row: the column clamped to it
    EXPECT_EQ(area->cursor, 32);
    Key(kKeyUp, true);
    Key(kKeyUp, true);
    Key(kKeyUp, true);
    EXPECT_EQ(area->cursor, 10);
    EXPECT_EQ(area->selectionAnchor, 32);
    Key(kKeyUp); // the first row
    EXPECT_EQ(area->cursor, 10);
    // Left starts a new column.
    Key(kKeyLeft);
    Key(kKeyDown);
    EXPECT_EQ(area->cursor, 20);
    Key(kKeyDown);
    Key(kKeyDown);
    EXPECT_EQ(area->cursor, 31);
    // Wrapped rows of one line, and a page of 8 rows.
    Columns(10);
    Start(std::string(95, 'x'), 4);
    Key(kKeyRight);
    Key(kKeyDown);
    EXPECT_EQ(area->cursor, 15);
    Key(kKeyPageDown);
    EXPECT_EQ(area->cursor, 95); // row 9, column 5 clamped to its 5 bytes
    Key(kKeyPageUp);
    EXPECT_EQ(area->cursor, 15);
}

TEST_F(TextAreaTest, TheViewFollowsTheCaret) {
    area->SetText(Lines(40), false);
    area->MoveCaret(0, false);
    Key(kKeyEnd, false, true);
    EXPECT_EQ(area->scrollRow, 33); // the empty last line at the bottom
    EXPECT_EQ(area->MaxScroll(S()), 33);
    Key(kKeyHome, false, true);
    EXPECT_EQ(area->scrollRow, 0);
    // A caret set by the owner is followed by the next draw...
    area->cursor = area->LineStart(20);
    Place(area, 400, 300, 1200, 500);
    EXPECT_EQ(area->scrollRow, 13);
    // ...unless the area is read-only and not focused.
    area->readOnly = true;
    area->ReleaseFocus();
    area->cursor = 0;
    Place(area, 400, 300, 1200, 500);
    EXPECT_EQ(area->scrollRow, 13);
}

// A left area shows its text from the first row, with no selection left
// over, and stays there while it has no focus; Up and Down walk the rows of
// words.
TEST_F(TextAreaTest, ALeftAreaShowsItsTextFromTheFirstRow) {
    area->SetText(Lines(40), false);
    Key(kKeyEnd, false, true);
    Key(kKeyUp, true);
    ASSERT_EQ(area->scrollRow, 33);
    ASSERT_TRUE(area->HasSelection());
    area->ReleaseFocus();
    EXPECT_EQ(area->scrollRow, 0);
    EXPECT_FALSE(area->HasSelection());
    // The owner's caret is not followed either until the area has focus.
    area->cursor = area->LineStart(30);
    Place(area, 400, 300, 1200, 500);
    EXPECT_EQ(area->scrollRow, 0);
    area->TakeFocus(false);
    Place(area, 400, 300, 1200, 500);
    EXPECT_EQ(area->scrollRow, 23);
    // Rows of words: Down keeps the column on the next row.
    Columns(13);
    Start("Indica dominant; sticky.", 2);
    area->preferredColumn = -1; // a new column, as a caret placed by hand starts
    Key(kKeyDown);
    EXPECT_EQ(area->cursor, 9);
    Key(kKeyDown);
    EXPECT_EQ(area->cursor, 19);
    Key(kKeyUp);
    Key(kKeyUp);
    EXPECT_EQ(area->cursor, 2);
}

TEST_F(TextAreaTest, TheWheelScrollsTheAreaUnderThePointer) {
    area->SetText(Lines(40), false);
    area->MoveCaret(0, false);
    Frame();
    const auto wheel = [this](int button) {
        Press(button);
        Release(button);
    };
    MoveTo(ColumnX(5), RowY(2));
    wheel(MouseButtonWheelDown);
    EXPECT_EQ(area->scrollRow, 3);
    // The next frame keeps it there, though the caret is out of view.
    Frame();
    EXPECT_EQ(area->scrollRow, 3);
    wheel(MouseButtonWheelUp);
    EXPECT_EQ(area->scrollRow, 0);
    wheel(MouseButtonWheelUp);
    EXPECT_EQ(area->scrollRow, 0);
    for (int i = 0; i < 20; ++i) {
        wheel(MouseButtonWheelDown);
    }
    EXPECT_EQ(area->scrollRow, area->MaxScroll(S()));
    area->wheelStep = 0; // counts as 1
    wheel(MouseButtonWheelUp);
    EXPECT_EQ(area->scrollRow, area->MaxScroll(S()) - 1);
    // A text shorter than the rows does not scroll.
    area->SetText("short\ntext", false);
    wheel(MouseButtonWheelDown);
    EXPECT_EQ(area->scrollRow, 0);
}

TEST_F(TextAreaTest, AFocusedAreaLeavesTheWheelToWhatThePointerIsOver) {
    // Another scrolled list (here a second area) below the focused one.
    auto* other = window->CreateChild<GLTextArea>(1, 20u);
    other->fontSize = 20;
    other->textPadding = 0.0;
    Place(other, 400, 600, 1200, 800);
    other->SetText(Lines(40), false);
    area->SetText(Lines(40), false);
    area->MoveCaret(0, false);
    MoveTo(ColumnX(3), Y(700));
    Press(MouseButtonWheelDown);
    Release(MouseButtonWheelDown);
    EXPECT_EQ(other->scrollRow, 3);
    EXPECT_EQ(area->scrollRow, 0);
    EXPECT_TRUE(area->HasFocus());
    // Nor with the pointer over no widget at all.
    MoveTo(0.9, -0.9);
    Press(MouseButtonWheelDown);
    Release(MouseButtonWheelDown);
    EXPECT_EQ(area->scrollRow, 0);
}

TEST_F(TextAreaTest, TheAreaFollowsItsScrollBarAndItsLinkedArea) {
    auto* bar = window->CreateChild<GLScrollBarV>(1, 21u);
    Place(bar, 1200, 300, 1230, 500);
    auto* linked = window->CreateChild<GLTextArea>(2, 22u);
    linked->fontSize = 20;
    linked->textPadding = 0.0;
    linked->readOnly = true;
    Place(linked, 100, 300, 380, 500);
    linked->SetText(Lines(30), false);
    area->linkedArea = linked;
    area->SetText(Lines(40), false);
    area->MoveCaret(0, false);
    area->SetScrollBar(bar);
    Frame();
    EXPECT_TRUE(bar->visible);
    EXPECT_NEAR(bar->thumbFraction, 8.0 / 41.0, 1e-9);
    EXPECT_DOUBLE_EQ(bar->position, 1.0);

    // Drag the thumb from the top to the bottom of the bar.
    MoveTo(X(1215), Y(310));
    Press();
    EXPECT_TRUE(bar->dragging);
    // The pass that leaves the bar is its mouse-out, the drag follows in
    // the next, and the area (drawn before the bar) reads it in the one after.
    MoveTo(X(1215), Y(560));
    for (int pass = 0; pass < 3; ++pass) {
        Shell().MouseProcessing();
    }
    EXPECT_DOUBLE_EQ(bar->position, 0.0);
    EXPECT_EQ(area->scrollRow, area->MaxScroll(S()));
    EXPECT_EQ(linked->scrollRow, linked->MaxScroll(S())); // its own, smaller range
    Release();
    Shell().MouseProcessing();
    // Released, the view stays where the bar left it.
    Frame();
    EXPECT_EQ(area->scrollRow, 33);
    EXPECT_DOUBLE_EQ(bar->position, 0.0);
    // Wrapped lines count by their rows: a long line alone shows the bar.
    Columns(10);
    area->SetText(std::string(200, 'x'), false);
    area->SyncScrollBar(S());
    EXPECT_EQ(area->TotalRows(S()), 20);
    EXPECT_TRUE(bar->visible);
    area->SetText("x", false);
    area->SyncScrollBar(S());
    EXPECT_FALSE(bar->visible);
    area->alwaysShowScrollBar = true;
    area->SyncScrollBar(S());
    EXPECT_TRUE(bar->visible);
}

TEST_F(TextAreaTest, ColumnsAreTheCharactersOnScreen) {
    // "Blüte" over two lines: the ü is two bytes and one cell.
    const std::string text = "Bl" + kE + "te\n" + kE + "x";
    for (const int tags : {0, 1}) {
        SCOPED_TRACE(tags);
        area->colorTags = tags;
        area->SetText(tags != 0 ? "{red}" + text : text, false);
        const int shift = tags != 0 ? 5 : 0;
        EXPECT_EQ(area->VisibleLineLength(0), 5);
        EXPECT_EQ(area->ColumnOf(0, shift + 4), 3);
        EXPECT_EQ(area->PositionOfColumn(0, 3), shift + 4);
        EXPECT_EQ(area->PositionOfColumn(0, 5), shift + 6);
        // A click on the fourth cell puts the caret after the ü.
        MoveTo(ColumnX(3.2), RowY(0));
        Press();
        Release();
        EXPECT_EQ(area->cursor, shift + 4);
        // A vertical move keeps the column on screen.
        Key(kKeyDown);
        EXPECT_EQ(area->cursor, shift + 10); // behind "éx", the line's end
        Key(kKeyLeft);
        Key(kKeyUp);
        EXPECT_EQ(area->cursor, shift + 1); // column 1, as the x had
    }
}

TEST_F(TextAreaTest, ClicksPlaceTheCaretAndDragsSelect) {
    area->SetText("first line\nsecond\nthird", false);
    area->ReleaseFocus();
    MoveTo(ColumnX(3.3), RowY(1));
    Press();
    EXPECT_TRUE(area->HasFocus());
    EXPECT_EQ(area->cursor, 14); // line 1, column 3
    EXPECT_TRUE(area->dragging);
    // Dragging below the last row selects to the last row.
    MoveTo(ColumnX(20), RowY(6));
    Shell().MouseProcessing();
    int lo = 0, hi = 0;
    area->GetSelectionRange(lo, hi);
    EXPECT_EQ(lo, 14);
    EXPECT_EQ(hi, 23);
    Release();
    EXPECT_FALSE(area->dragging);
    // A click below the text lands on its last row at the clicked column.
    MoveTo(ColumnX(2), RowY(7));
    Press();
    Release();
    EXPECT_EQ(area->cursor, 20);
    EXPECT_FALSE(area->HasSelection());
    // Shift extends from the caret.
    SDL_SetModState(KMOD_LSHIFT);
    MoveTo(ColumnX(1), RowY(0));
    Press();
    Release();
    area->GetSelectionRange(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 20);
    // Above the area: the first visible row.
    SDL_SetModState(KMOD_NONE);
    area->scrollRow = 1;
    EXPECT_EQ(area->CaretPositionAt(ColumnX(2), Y(100), S()), 13);
    EXPECT_EQ(area->CaretPositionAt(X(0), RowY(0), S()), 11);
}

TEST_F(TextAreaTest, CaretBlinksOnTheClock) {
    TestClock clock;
    Type("a");
    EXPECT_TRUE(area->UpdateCaretBlink());
    clock.AdvanceMs(529);
    EXPECT_TRUE(area->UpdateCaretBlink());
    clock.AdvanceMs(1);
    EXPECT_FALSE(area->UpdateCaretBlink());
    area->blinkPeriodMs = 5; // clamped by the next draw to 120
    Place(area, 400, 300, 1200, 500);
    EXPECT_EQ(area->blinkPeriodMs, 120);
    clock.AdvanceMs(120);
    EXPECT_TRUE(area->UpdateCaretBlink());
    // A key shows it again at once.
    clock.AdvanceMs(120);
    EXPECT_FALSE(area->UpdateCaretBlink());
    Key(kKeyLeft);
    EXPECT_TRUE(area->caretVisible);
}

TEST_F(TextAreaTest, WithoutAClipboardCutKeepsTheText) {
    Start("precious", 8);
    Key('x', false, true);
    EXPECT_EQ(area->text, "precious");
    EXPECT_EQ(Take(), (Log{"clipboard:precious"}));
    EXPECT_EQ(LogMessagesContaining("Could not copy to the clipboard").size(), 1u);
}

namespace {

class TextAreaClipboardTest : public TextAreaTest {
protected:
    void SetUp() override {
        TextAreaTest::SetUp();
        ASSERT_TRUE(clipboard_.Ready()) << SDL_GetError();
    }
    static std::string Clipboard() { return DummyClipboard::Text(); }
    DummyClipboard clipboard_;
};

} // namespace

TEST_F(TextAreaClipboardTest, PasteNormalisesAndKeepsToTheRoomLeft) {
    ASSERT_EQ(SDL_SetClipboardText("a\r\nb\rc\x01\t"), 0);
    EXPECT_TRUE(Key('v', false, true));
    EXPECT_EQ(area->text, "a\nb\nc\t");
    EXPECT_EQ(area->cursor, 6);
    EXPECT_EQ(area->lineStarts, (Starts{0, 2, 4}));
    EXPECT_EQ(Take(), (Log{"clipboard:a\r\nb\rc\x01\t", "changed:a\nb\nc\t"}));
    area->maxLength = 10;
    Start("12345678", 8);
    ASSERT_EQ(SDL_SetClipboardText("abcde"), 0);
    Key('v', false, true);
    EXPECT_EQ(area->text, "12345678ab");
    // Read-only: only reported.
    area->readOnly = true;
    Take();
    Key('v', false, true);
    EXPECT_EQ(Take(), (Log{"clipboard:abcde"}));
}

TEST_F(TextAreaClipboardTest, CopyAndCutPlainText) {
    Start("grow\nlog", 8);
    Key('c', false, true); // nothing selected: all of it
    EXPECT_EQ(Clipboard(), "grow\nlog");
    Key(kKeyHome, true);
    Key('x', false, true);
    EXPECT_EQ(Clipboard(), "log");
    EXPECT_EQ(area->text, "grow\n");
    EXPECT_EQ(Take(), (Log{"clipboard:grow\nlog", "clipboard:log", "changed:grow\n"}));
    Key('x', false, true);
    EXPECT_EQ(area->text, "");
    EXPECT_EQ(Take(), (Log{"clipboard:grow\n", "changed:"}));
}

TEST_F(TextAreaClipboardTest, ColourTagsStayOnCutAndLeaveCopies) {
    area->colorTags = 1;
    Start("{red}ab", 7);
    Key('a', false, true);
    EXPECT_EQ(area->selectionAnchor, 5);
    EXPECT_EQ(area->selectionEnd, 7);
    Key(kKeyDelete);
    EXPECT_EQ(area->text, "{red}");
    Start("{red}ab", 7);
    Key(kKeyHome, true);
    int lo = 0, hi = 0;
    area->GetSelectionRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 7);
    Key('c', false, true);
    EXPECT_EQ(Clipboard(), "ab");
    Key('x', false, true);
    EXPECT_EQ(Clipboard(), "{red}ab");
    EXPECT_EQ(area->text, "{red}");
}

TEST_F(TextAreaClipboardTest, PasteOverASelectionKeepsItsLinesAndWholeCharacters) {
    // Room for four bytes once "cd" is gone: the euro that would end in
    // the fifth stays out, the line breaks stay.
    area->maxLength = 7;
    Start("ab\ncd", 3);
    area->MoveCaret(5, true);
    ASSERT_EQ(SDL_SetClipboardText(("x\r\n" + kEuro + "y").c_str()), 0);
    Take();
    EXPECT_TRUE(Key('v', false, true));
    EXPECT_EQ(area->text, "ab\nx\n");
    EXPECT_EQ(area->cursor, 5);
    EXPECT_EQ(area->lineStarts, (Starts{0, 3, 5}));
    EXPECT_EQ(Take(), (Log{"clipboard:x\r\n" + kEuro + "y", "changed:ab\nx\n"}));
    // Over a selection in colour-tag mode, the tags stay.
    area->maxLength = 100;
    area->colorTags = 1;
    Start("{red}ab", 7);
    Key('a', false, true);
    ASSERT_EQ(SDL_SetClipboardText("z"), 0);
    Key('v', false, true);
    EXPECT_EQ(area->text, "{red}z");
    EXPECT_EQ(area->cursor, 6);
}

TEST_F(TextAreaClipboardTest, CutWithoutASelectionTakesAllTheTextButNotItsTags) {
    area->colorTags = 1;
    Start("{red}ab\n{-}cd", 3);
    Take();
    Key('c', false, true);
    EXPECT_EQ(Clipboard(), "ab\ncd");
    Key('x', false, true);
    EXPECT_EQ(Clipboard(), "{red}ab\n{-}cd");
    EXPECT_EQ(area->text, "{red}{-}");
    EXPECT_EQ(area->cursor, 0);
    EXPECT_EQ(Take(), (Log{"clipboard:ab\ncd", "clipboard:{red}ab\n{-}cd", "changed:{red}{-}"}));
}
