// The text field's editing, selection, UTF-8 stepping, caret placement,
// blink, saved state and clipboard, driven through its handlers on the
// headless core (1600 x 1000, no renderer: a byte advances half the font
// size). The clipboard tests run SDL's dummy video driver, which keeps a
// clipboard of its own.
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TestClock.h"
#include "tests/widgets/Utf8Samples.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLTextInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class TextInputTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        window = AddWindow(1, -1.0, 1.0, 1.0, -1.0);
        input = window->CreateChild<GLTextInput>(0, 9u);
        input->TakeFocus(false);
        // 800 x 30 pixels: font size 18, a byte 9 pixels wide.
        input->Draw(X(400), Y(485), X(1200), Y(515), 0.0, 0.0);
        input->onChanged.push_back([this](const std::string& t) { log.push_back("changed:" + t); });
        input->onSubmitted.push_back(
            [this](const std::string& t) { log.push_back("submitted:" + t); });
        input->onClipboard.push_back(
            [this](const std::string& t) { log.push_back("clipboard:" + t); });
    }
    void TearDown() override { SDL_SetModState(KMOD_NONE); }

    bool Key(int key, bool shift = false, bool ctrl = false) {
        return input->EventKeyDown(key, shift, ctrl, false);
    }
    void Type(const std::string& bytes) {
        for (const char c : bytes) {
            input->EventChar(static_cast<unsigned char>(c));
        }
    }
    void Start(const std::string& text) {
        input->SetText(text, false);
        input->MoveCursorToEnd();
    }
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }
    // The x of a point `cells` advances right of the text's start.
    double AtCell(double cells) const { return input->x1 + 6.0 / kWidth + cells * 18.0 / kWidth; }

    GLWindow* window = nullptr;
    GLTextInput* input = nullptr;
    Log log;
};

TEST_F(TextInputTest, SelectTypeOverAndDeleteAll) {
    Start("abc");
    EXPECT_TRUE(Key(kKeyLeft, true));
    EXPECT_TRUE(Key(kKeyLeft, true));
    EXPECT_EQ(input->selectionAnchor, 3);
    EXPECT_EQ(input->cursor, 1);
    Type("x");
    EXPECT_EQ(input->text, "ax");
    EXPECT_EQ(input->cursor, 2);
    EXPECT_FALSE(input->HasSelection());
    EXPECT_EQ(Take(), (Log{"changed:ax"}));
    EXPECT_TRUE(Key('a', false, true));
    EXPECT_TRUE(Key(kKeyDelete));
    EXPECT_EQ(input->text, "");
    EXPECT_EQ(Take(), (Log{"changed:"}));
}

TEST_F(TextInputTest, MovesCollapseOrExtendTheSelection) {
    Start("hello");
    Key(kKeyHome, true);
    EXPECT_TRUE(input->HasSelection());
    int lo = 0, hi = 0;
    input->GetSelectionRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 5);
    Key(kKeyRight);
    EXPECT_FALSE(input->HasSelection());
    EXPECT_EQ(input->cursor, 1);
    Key(kKeyEnd, true);
    input->GetSelectionRange(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 5);
    Key(kKeyLeft, false, true); // Ctrl changes nothing for moves
    EXPECT_EQ(input->cursor, 4);
    EXPECT_FALSE(input->HasSelection());
    Key(kKeyHome);
    Key(kKeyLeft);
    EXPECT_EQ(input->cursor, 0);
    Key(kKeyEnd);
    Key(kKeyRight);
    EXPECT_EQ(input->cursor, 5);
    // Backspace takes the selection, or the character before the caret.
    Key(kKeyLeft, true);
    Key(kKeyLeft, true);
    Key(kKeyBackspace);
    EXPECT_EQ(input->text, "hel");
    Key(kKeyBackspace);
    EXPECT_EQ(input->text, "he");
    Key(kKeyHome);
    Key(kKeyBackspace); // at the start: nothing
    Key(kKeyEnd);
    Key(kKeyDelete); // at the end: nothing
    EXPECT_EQ(Take(), (Log{"changed:hel", "changed:he"}));
}

TEST_F(TextInputTest, KeysTheFieldAnswers) {
    Start("ab");
    EXPECT_TRUE(Key(kKeyReturn));
    EXPECT_TRUE(Key(kKeyKeypadEnter));
    EXPECT_EQ(Take(), (Log{"submitted:ab", "submitted:ab"}));
    EXPECT_TRUE(Key('q'));               // printable: the byte comes as EventChar
    EXPECT_FALSE(Key('q', false, true)); // other Ctrl keys are not the field's
    EXPECT_FALSE(Key(kKeyUp));           // nor keys it has no use for
    EXPECT_FALSE(input->EventKeyDown(kKeyLeft, false, false, true)); // Alt
    EXPECT_TRUE(Key(kKeyEscape));
    EXPECT_FALSE(input->HasFocus());
    EXPECT_FALSE(Key(kKeyLeft));
    EXPECT_FALSE(input->EventChar('z'));
    EXPECT_EQ(input->text, "ab");
    EXPECT_TRUE(Take().empty());
}

TEST_F(TextInputTest, TypedBytes) {
    Type("a\r\t\n");
    Type(kE);
    EXPECT_EQ(input->text, "a" + kE);
    EXPECT_EQ(Take(), (Log{"changed:a", "changed:a" + kE}));
    // A full field takes nothing and calls no listener.
    input->maxLength = 3;
    Type("z");
    EXPECT_EQ(input->text, "a" + kE);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TextInputTest, ChangeNoticesHoldOnlyWholeCharacters) {
    // Typed one byte at a time, as the keyboard hands them over.
    Type("a");
    Type(kE);
    Type(kEuro);
    EXPECT_EQ(Take(), (Log{"changed:a", "changed:a" + kE, "changed:a" + kE + kEuro}));
    // In the middle of the text as at its end.
    input->SetCursor(1, false);
    Type(kSeedling);
    EXPECT_EQ(Take(), (Log{"changed:a" + kSeedling + kE + kEuro}));
    // A lead byte that is never finished gives way to the next character.
    Start("x");
    Type("\xE2\x82");
    Type("y");
    EXPECT_EQ(input->text, "xy");
    EXPECT_EQ(input->cursor, 2);
    EXPECT_EQ(Take(), (Log{"changed:xy"}));
}

// The field itself keeps whether the grower typed into it, until the owner
// is done with it: what the owner writes is not typed, and a key or paste
// that changes nothing leaves the field as it was.
TEST_F(TextInputTest, TheFieldKeepsWhetherTheGrowerTypedIntoItUntilItIsDoneWith) {
    Start("2024-01-01");
    EXPECT_FALSE(input->Typed());
    Key(kKeyLeft);
    Key(kKeyHome);
    EXPECT_FALSE(input->Typed()) << "moves type nothing";
    Key(kKeyEnd);
    Key(kKeyBackspace);
    EXPECT_TRUE(input->Typed());
    EXPECT_TRUE(input->FinishTyping());
    EXPECT_FALSE(input->Typed());
    EXPECT_FALSE(input->FinishTyping()) << "done with once";

    Type("9");
    EXPECT_TRUE(input->Typed());
    // The owner writes the field: nothing typed stands in it any more.
    input->SetText("2024-01-01", false);
    EXPECT_FALSE(input->Typed());
    // A text set with notify is the grower's change (a day picked).
    input->SetText("2024-02-02", true);
    EXPECT_TRUE(input->Typed());
    input->FinishTyping();
    // Neither a full field nor a read-only one is typed into.
    input->maxLength = static_cast<int32_t>(input->text.size());
    Type("x");
    input->readOnly = true;
    input->maxLength = 64;
    Type("x");
    Key(kKeyBackspace);
    EXPECT_FALSE(input->Typed());
}

// Escape lets the focus go, to the field's window; a listener of the loss
// that gives the focus back to the field keeps it there.
TEST_F(TextInputTest, EscapeLetsTheFocusGoUnlessTheOwnerGivesItBack) {
    bool again = true;
    input->onDone.push_back([&](const std::string&) {
        if (std::exchange(again, false)) {
            input->TakeFocus(false);
        }
    });
    EXPECT_TRUE(Key(kKeyEscape));
    EXPECT_TRUE(input->HasFocus());
    EXPECT_EQ(Shell().Focus().Holder(), input);
    EXPECT_TRUE(Key(kKeyEscape));
    EXPECT_FALSE(input->HasFocus());
    EXPECT_TRUE(window->HasFocus());
}

TEST_F(TextInputTest, ReadOnlyChangesNothingButStillSubmits) {
    Start("keep");
    input->readOnly = true;
    Key(kKeyBackspace);
    Key(kKeyHome);
    Key(kKeyDelete);
    Type("x");
    Key('x', false, true);
    EXPECT_EQ(input->text, "keep");
    Key(kKeyReturn);
    EXPECT_EQ(Take(), (Log{"clipboard:keep", "submitted:keep"}));
}

TEST_F(TextInputTest, LimitsAreKeptByClampState) {
    input->maxLength = 0;
    input->Draw(input->x1, input->y1, input->x2, input->y2, 0.0, 0.0);
    EXPECT_EQ(input->maxLength, 1);
    input->maxLength = 256;
    input->ApplyExtraState({{"text", std::string(300, 'q')}, {"cursor_pos", 400}});
    EXPECT_EQ(input->text.size(), 256u);
    EXPECT_EQ(input->cursor, 256);
    EXPECT_TRUE(Take().empty());
    input->blinkPeriodMs = 5;
    input->ClampState();
    EXPECT_EQ(input->blinkPeriodMs, 120);
    input->blinkPeriodMs = 5000;
    input->ClampState();
    EXPECT_EQ(input->blinkPeriodMs, 2000);
}

// Backspace, Delete, Left and Right act on whole characters, so that an
// edit never leaves a broken byte behind.
TEST_F(TextInputTest, EditingStepsOverWholeUtf8Sequences) {
    Start("a" + kE + kEuro + kSeedling); // bytes: 1 + 2 + 3 + 4
    EXPECT_EQ(input->cursor, 10);
    Key(kKeyLeft);
    EXPECT_EQ(input->cursor, 6);
    Key(kKeyLeft);
    EXPECT_EQ(input->cursor, 3);
    Key(kKeyLeft);
    EXPECT_EQ(input->cursor, 1);
    Key(kKeyRight, true);
    Key(kKeyRight, true);
    int lo = 0, hi = 0;
    input->GetSelectionRange(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 6);
    Key(kKeyEnd);
    Key(kKeyBackspace);
    EXPECT_EQ(input->text, "a" + kE + kEuro);
    Key(kKeyBackspace);
    EXPECT_EQ(input->text, "a" + kE);
    Key(kKeyHome);
    Key(kKeyRight);
    Key(kKeyDelete);
    EXPECT_EQ(input->text, "a");
    EXPECT_EQ(input->cursor, 1);
    EXPECT_EQ(Take(), (Log{"changed:a" + kE + kEuro, "changed:a" + kE, "changed:a"}));
    // A cursor written inside a character edits from the character's start.
    Start("a" + kE);
    input->cursor = 2;
    Key(kKeyBackspace);
    EXPECT_EQ(input->text, kE);
    Take();
    // A broken byte already in the text goes on its own.
    Start("x\x80" + kE);
    Key(kKeyHome);
    Key(kKeyRight);
    Key(kKeyDelete);
    EXPECT_EQ(input->text, "x" + kE);
}

TEST_F(TextInputTest, ATypedCharacterGoesInWholeOrNotAtAll) {
    input->maxLength = 4;
    Start("abc");
    Take();
    Type(kEuro); // three bytes, one free: none of them
    EXPECT_EQ(input->text, "abc");
    EXPECT_TRUE(Take().empty());
    Type("d");
    EXPECT_EQ(input->text, "abcd");
    // Over a selection there is room again.
    Key(kKeyLeft, true);
    Key(kKeyLeft, true);
    Take();
    Type(kE);
    EXPECT_EQ(input->text, "ab" + kE);
    EXPECT_EQ(input->cursor, 4);
    // A character that no longer fits after replacing a selection: the
    // selection still goes, and the owner hears of it.
    input->maxLength = 4;
    Start("abcd");
    Key(kKeyLeft, true);
    Take();
    Type(kEuro);
    EXPECT_EQ(input->text, "abc");
    EXPECT_EQ(Take(), (Log{"changed:abc"}));
    Start("ab" + kE);
    // A cut to the length never ends in half a character.
    input->maxLength = 3;
    input->ClampState();
    EXPECT_EQ(input->text, "ab");
    input->maxLength = 256;
    input->SetText(std::string(255, 'q') + kE, false);
    EXPECT_EQ(input->text, std::string(255, 'q'));
}

TEST_F(TextInputTest, CaretIndexAtX) {
    Start("abcdef");
    EXPECT_EQ(input->EffectiveFontSize(), 18);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(2.4)), 2);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(2.5)), 3);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(-3)), 0);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(40)), 6);
    // The prefix counts in front of the text.
    input->prefix = "$ ";
    EXPECT_EQ(input->CaretIndexAtX(AtCell(4.4)), 2);
    input->prefix.clear();
    // One cell per character on screen: the caret goes between characters,
    // at their byte positions.
    Start("a" + kEuro + "b");
    EXPECT_EQ(input->CaretIndexAtX(AtCell(1)), 1);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(1.6)), 4);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(2)), 4);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(3)), 5);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(4)), 5);
    input->prefix = kE + " ";
    EXPECT_EQ(input->CaretIndexAtX(AtCell(4)), 4);
    input->prefix.clear();
    // A fixed font size sets the advance; an empty rectangle answers 0.
    input->fontSize = 36;
    EXPECT_EQ(input->CaretIndexAtX(input->x1 + 6.0 / kWidth + 18.0 * 2 / kWidth), 1);
    input->x2 = input->x1;
    EXPECT_EQ(input->CaretIndexAtX(AtCell(2)), 0);
}

TEST_F(TextInputTest, ClickPlacesTheCaretAndShiftClickExtends) {
    Start("abcdef");
    input->EventMouseClick(0, AtCell(2), 0.0);
    EXPECT_EQ(input->cursor, 2);
    EXPECT_FALSE(input->HasSelection());
    EXPECT_TRUE(input->dragging);
    SDL_SetModState(KMOD_LSHIFT);
    input->EventMouseClick(0, AtCell(5), 0.0);
    int lo = 0, hi = 0;
    input->GetSelectionRange(lo, hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 5);
    SDL_SetModState(KMOD_NONE);
    // Other buttons do nothing.
    input->EventMouseClick(2, AtCell(0), 0.0);
    EXPECT_EQ(input->cursor, 5);
}

// A line longer than the box scrolls so that the caret stays in view, and
// clicks, Shift+clicks and drags land on the characters where they are
// seen; a line that fits is not scrolled.
TEST_F(TextInputTest, ALongLineScrollsWithItsCaretAndClicksFollowIt) {
    // Room for 10.5 cells between the paddings: three beside the caret
    // would not fit, two do.
    const auto draw = [this] { input->Draw(X(400), Y(485), X(400 + 6 + 94.5), Y(515), 0.0, 0.0); };
    Start("abcdefghijklmnopqrst");
    draw();
    // The caret at the end (cell 20) at the right edge: cells 10 to 20 shown.
    EXPECT_EQ(input->scrollCells, 10);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(2)), 12);
    input->EventMouseClick(0, AtCell(2), 0.0);
    EXPECT_EQ(input->cursor, 12);
    draw();
    EXPECT_EQ(input->scrollCells, 10) << "a caret within the view keeps it";
    SDL_SetModState(KMOD_LSHIFT);
    input->EventMouseClick(0, AtCell(8), 0.0);
    SDL_SetModState(KMOD_NONE);
    int lo = 0, hi = 0;
    input->GetSelectionRange(lo, hi);
    EXPECT_EQ(lo, 12);
    EXPECT_EQ(hi, 18);
    // Left to the view's edge: the line follows two cells ahead of it.
    Key(kKeyHome);
    Key(kKeyEnd);
    for (int i = 0; i < 9; ++i) {
        Key(kKeyLeft);
        draw();
    }
    EXPECT_EQ(input->cursor, 11);
    EXPECT_EQ(input->scrollCells, 9);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(0)), 9);
    Key(kKeyHome);
    draw();
    EXPECT_EQ(input->scrollCells, 0);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(2)), 2);
    // Cells count characters, not bytes.
    Start(kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + kEuro + "xyz");
    draw();
    EXPECT_EQ(input->scrollCells, 3);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(1)), 4 * 3);
    // A line that fits is drawn from its start, wherever the caret is.
    Start("abcdefghij");
    draw();
    EXPECT_EQ(input->scrollCells, 0);
    EXPECT_EQ(input->CaretIndexAtX(AtCell(2)), 2);
}

TEST_F(TextInputTest, DragThroughTheShellSelectsPastTheEdge) {
    input->sx1 = 0.25;
    input->sx2 = 0.75;
    input->sy1 = 0.5;
    input->sy2 = 0.53;
    window->titleBar = false;
    window->framed = false;
    Start("abcdef");
    input->ReleaseFocus();
    MoveTo(0.0, 0.0);
    Shell().MouseProcessing(); // lays the field out
    const double y = (input->y1 + input->y2) / 2.0;
    MoveTo(AtCell(1), y);
    Press();
    EXPECT_TRUE(input->HasFocus());
    EXPECT_EQ(input->cursor, 1);
    EXPECT_TRUE(input->dragging);
    // Out of the field to the right: the pass that leaves it is the mouse-out,
    // the drag follows in the next.
    MoveTo(0.95, y);
    Shell().MouseProcessing();
    EXPECT_FALSE(input->hovered);
    Shell().MouseProcessing();
    int lo = 0, hi = 0;
    input->GetSelectionRange(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 6);
    Release();
    EXPECT_FALSE(input->dragging);
    EXPECT_EQ(input->cursor, 6);
}

// A press held still just inside either edge of a field whose line is
// longer than its box puts the caret on the character seen there and
// moves neither the text nor the selection, however many frames pass; the
// next key types there. Only a drag that holds the pointer outside the box
// scrolls the line, one cell per step of the clock whatever the frames.
TEST_F(TextInputTest, AStillPointerMovesNeitherTheTextNorTheSelection) {
    TestClock clock;
    window->titleBar = false;
    window->framed = false;
    // 100.5 pixels wide: 10.5 cells between the paddings.
    input->sx1 = 0.25;
    input->sx2 = 0.25 + 100.5 / kWidth;
    input->sy1 = 0.5;
    input->sy2 = 0.53;
    MoveTo(0.0, 0.0);
    Shell().MouseProcessing(); // lays the field out
    const auto frame = [this, &clock](int ms) {
        clock.AdvanceMs(ms);
        Pass();
        input->Draw(input->x1, input->y1, input->x2, input->y2, 0.0, 0.0);
    };
    const std::string name = "Northern Lights Auto number seven";
    const double y = (input->y1 + input->y2) / 2.0;
    const struct {
        const char* edge;
        double x;
        int caret;
    } edges[] = {{"left", input->x1 + kPxX, 23}, {"right", input->x2 - kPxX, 33}};
    for (const auto& e : edges) {
        SCOPED_TRACE(e.edge);
        Start(name);
        frame(0);
        ASSERT_EQ(input->scrollCells, 23); // the end in view
        MoveTo(e.x, y);
        Press();
        for (int i = 0; i < 15; ++i) {
            frame(20);
        }
        Release();
        frame(20);
        EXPECT_EQ(input->scrollCells, 23);
        EXPECT_EQ(input->cursor, e.caret);
        EXPECT_FALSE(input->HasSelection());
        Take();
        Type("Q");
        EXPECT_EQ(input->text, name.substr(0, e.caret) + "Q" + name.substr(e.caret));
    }

    // Held left of the box: a cell per step, whether one frame or many
    // saw the time pass; the selection runs from the press to the first
    // cell shown.
    Start(name);
    frame(0);
    MoveTo(AtCell(5), y);
    Press();
    frame(0);
    ASSERT_EQ(input->cursor, 28);
    MoveTo(input->x1 - 50 * kPxX, y);
    frame(0);
    frame(0);
    EXPECT_EQ(input->scrollCells, 23) << "no step yet";
    frame(static_cast<int>(5 * kLineDragScrollMs));
    EXPECT_EQ(input->scrollCells, 18);
    for (int i = 0; i < static_cast<int>(kLineDragScrollMs / 2); ++i) {
        frame(10);
    }
    EXPECT_EQ(input->scrollCells, 13);
    int lo = 0, hi = 0;
    input->GetSelectionRange(lo, hi);
    EXPECT_EQ(lo, 13);
    EXPECT_EQ(hi, 28);
    // Back inside and still: the line stops.
    MoveTo(AtCell(2), y);
    frame(0);
    frame(500);
    EXPECT_EQ(input->scrollCells, 13);
    EXPECT_EQ(input->cursor, 15);
    Release();
}

TEST_F(TextInputTest, CaretBlinksOnTheClock) {
    TestClock clock;
    input->RestartBlink();
    EXPECT_TRUE(input->UpdateCaretBlink());
    clock.AdvanceMs(529);
    EXPECT_TRUE(input->UpdateCaretBlink());
    clock.AdvanceMs(1);
    EXPECT_FALSE(input->UpdateCaretBlink());
    clock.AdvanceMs(529);
    EXPECT_FALSE(input->UpdateCaretBlink());
    clock.AdvanceMs(1);
    EXPECT_TRUE(input->UpdateCaretBlink());
    clock.AdvanceMs(600);
    EXPECT_FALSE(input->UpdateCaretBlink());
    // Typing shows the caret again and starts the count anew.
    Type("a");
    EXPECT_TRUE(input->caretVisible);
    clock.AdvanceMs(529);
    EXPECT_TRUE(input->UpdateCaretBlink());
    // Without blinking the caret always shows.
    input->SetCaretBlink(false);
    clock.AdvanceMs(5000);
    EXPECT_TRUE(input->UpdateCaretBlink());
}

TEST_F(TextInputTest, SavedStateVersionTwoAndTheMigrationFromOne) {
    Start("hello");
    Key(kKeyLeft);
    nlohmann::json saved;
    input->SaveState(saved, nullptr);
    EXPECT_EQ(saved, (nlohmann::json{{"id", 9},
                                     {"type", "widget"},
                                     {"state_version", 2},
                                     {"text", "hello"},
                                     {"cursor_pos", 4}}));
    input->password = true;
    input->SaveState(saved, nullptr);
    EXPECT_EQ(saved["text"], "");
    EXPECT_EQ(saved["cursor_pos"], 0);
    input->password = false;

    struct Case {
        nlohmann::json state;
        std::string text;
        int cursor;
    };
    const Case cases[] = {
        {{{"state_version", 1}, {"text", "plant"}}, "plant", 5},
        {{{"state_version", 1}, {"text", "plant"}, {"cursor_pos", 2}}, "plant", 2},
        {{{"state_version", 1}, {"text", "plant"}, {"cursor_pos", 2.0}}, "plant", 5},
        {{{"text", "nover"}}, "nover", 5}, // no version counts as 1
        {{{"state_version", 2}, {"text", "tent"}, {"cursor_pos", 1}}, "tent", 1},
        {{{"state_version", 2}, {"text", "tent"}, {"cursor_pos", "1"}}, "tent", 0},
        // A cursor inside a character goes before it.
        {{{"state_version", 2}, {"text", "a" + kE}, {"cursor_pos", 2}}, "a" + kE, 1},
    };
    for (const Case& c : cases) {
        input->SetText("", false);
        input->cursor = 0;
        input->ApplyState(c.state, nullptr);
        EXPECT_EQ(input->text, c.text) << c.state.dump();
        EXPECT_EQ(input->cursor, c.cursor) << c.state.dump();
        EXPECT_FALSE(input->HasSelection());
    }
    EXPECT_FALSE(LogMessagesContaining("(II) GLChildWindow::ApplyState() migrated widget state "
                                       "type='widget' id=9 from v1 to v2")
                     .empty());
    // A later version is skipped with a warning and changes nothing.
    input->SetText("mine", false);
    input->ApplyState({{"state_version", 3}, {"text", "theirs"}}, nullptr);
    EXPECT_EQ(input->text, "mine");
    EXPECT_EQ(LogMessagesContaining("(WW) GLChildWindow::ApplyState() skipped incompatible widget "
                                    "state type='widget' id=9 saved_v=3 current_v=2")
                  .size(),
              1u);
    EXPECT_TRUE(Take().empty()); // applying state calls no listener
    // A migration of something that is no object fails.
    nlohmann::json notObject = 5;
    EXPECT_FALSE(input->MigrateState(notObject, 1));
}

TEST_F(TextInputTest, WithoutAClipboardCutKeepsTheText) {
    // No video subsystem: SDL cannot take the text.
    Start("precious");
    Key('x', false, true);
    EXPECT_EQ(input->text, "precious");
    EXPECT_EQ(Take(), (Log{"clipboard:precious"}));
    EXPECT_EQ(LogMessagesContaining("(WW) GLTextInput::EventKeyDown() - Could not copy to the "
                                    "clipboard")
                  .size(),
              1u);
    // Paste finds nothing to insert.
    Key('v', false, true);
    EXPECT_EQ(input->text, "precious");
    EXPECT_EQ(Take(), (Log{"clipboard:"}));
}

class ClipboardTest : public TextInputTest {
protected:
    void SetUp() override {
        TextInputTest::SetUp();
        ASSERT_TRUE(clipboard_.Ready()) << SDL_GetError();
    }
    static std::string Clipboard() { return DummyClipboard::Text(); }
    DummyClipboard clipboard_;
};

TEST_F(ClipboardTest, CopyAndCut) {
    Start("grow log");
    EXPECT_TRUE(Key('c', false, true)); // nothing selected: all of it
    EXPECT_EQ(Clipboard(), "grow log");
    EXPECT_EQ(Take(), (Log{"clipboard:grow log"}));
    Key(kKeyLeft, true);
    Key(kKeyLeft, true);
    Key(kKeyLeft, true);
    Key('c', false, true);
    EXPECT_EQ(Clipboard(), "log");
    Key('x', false, true);
    EXPECT_EQ(input->text, "grow ");
    EXPECT_EQ(Take(), (Log{"clipboard:log", "clipboard:log", "changed:grow "}));
    Key('x', false, true); // nothing selected: all of it, and the field is empty
    EXPECT_EQ(Clipboard(), "grow ");
    EXPECT_EQ(input->text, "");
    EXPECT_EQ(input->cursor, 0);
    EXPECT_EQ(Take(), (Log{"clipboard:grow ", "changed:"}));
}

TEST_F(ClipboardTest, PasteKeepsPrintableBytesAndTheRoomLeft) {
    // The tab and the line break each join with a space.
    ASSERT_EQ(SDL_SetClipboardText("a\tb\r\nc"), 0);
    EXPECT_TRUE(Key('v', false, true));
    EXPECT_EQ(input->text, "a b c");
    EXPECT_EQ(input->cursor, 5);
    EXPECT_EQ(Take(), (Log{"clipboard:a\tb\r\nc", "changed:a b c"}));
    // Three bytes of room: only a, the space and b.
    input->maxLength = 8;
    Key('v', false, true);
    EXPECT_EQ(input->text, "a b ca b");
    // None left: nothing, no change reported.
    Take();
    Key('v', false, true);
    EXPECT_EQ(Take(), (Log{"clipboard:a\tb\r\nc"}));
    // Over a selection; characters outside ASCII stay whole or stay out.
    input->maxLength = 6;
    Start("ab");
    Key(kKeyLeft, true);
    ASSERT_EQ(SDL_SetClipboardText(("x" + kEuro + kE).c_str()), 0);
    Take();
    Key('v', false, true);
    EXPECT_EQ(input->text, "ax" + kEuro);
    EXPECT_EQ(input->cursor, 5);
    EXPECT_EQ(Take(), (Log{"clipboard:x" + kEuro + kE, "changed:ax" + kEuro}));
}

// A character that finds no room under maxLength, typed or pasted, is
// told to the owner, after the change where the text changed as well; a
// byte that is no part of a character, or a paste that fits, is not.
TEST_F(ClipboardTest, WhatFindsNoRoomIsTold) {
    std::vector<std::string> full;
    input->onFull.push_back([&](const std::string& t) { full.push_back(t); });
    input->maxLength = 4;
    Start("abc");
    Type(kEuro);
    EXPECT_EQ(full, std::vector<std::string>{"abc"});
    Type("d");
    Type("e");
    EXPECT_EQ(full, (std::vector<std::string>{"abc", "abcd"}));
    full.clear();
    Start("ab");
    Take();
    ASSERT_EQ(SDL_SetClipboardText("xyz"), 0);
    Key('v', false, true);
    EXPECT_EQ(input->text, "abxy");
    EXPECT_EQ(Take(), (Log{"clipboard:xyz", "changed:abxy"}));
    EXPECT_EQ(full, std::vector<std::string>{"abxy"});
    full.clear();
    Start("a");
    Type("\x82");
    ASSERT_EQ(SDL_SetClipboardText("xy"), 0);
    Key('v', false, true);
    EXPECT_EQ(input->text, "axy");
    EXPECT_TRUE(full.empty());
}

// Lines pasted into the one-line field are joined with one space each,
// however the lines were broken, as a grower copying two lines expects; a
// tab (copied from a table, say) is a break too, not glue between words.
TEST_F(ClipboardTest, PastedLinesAreJoinedWithOneSpace) {
    const struct {
        const char* clip;
        const char* text;
    } cases[] = {
        {"line one\nline two", "line one line two"},
        {"line one\r\nline two\rx", "line one line two x"},
        {"a\n\n\r\nb", "a b"},                     // blank lines between: still one space
        {"\nstart\n", "start"},                    // none at the start or the end
        {"ends with \nblank", "ends with  blank"}, // the line's own blank stays
        {"line two\tx", "line two x"},
        {"a\t\t\r\n\tb\t", "a b"}, // a run of tabs and breaks: one space
    };
    for (const auto& c : cases) {
        Start("");
        ASSERT_EQ(SDL_SetClipboardText(c.clip), 0);
        Key('v', false, true);
        EXPECT_EQ(input->text, c.text) << c.clip;
    }
}

TEST_F(ClipboardTest, PasteDropsMalformedBytes) {
    const struct {
        std::string clip;
        std::string kept;
    } cases[] = {
        {"a\xFF\xFE"
         "b",
         "ab"},
        {"z\xC3", "z"},
        {"\x80" + kE + "\xC3(" + kEuro + "\xED\xA0\x80", kE + "(" + kEuro},
        {"\xC0\xAF\xF8\x88\x80\x80\x80", ""}, // overlong, five bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        Start("");
        Take();
        ASSERT_EQ(SDL_SetClipboardText(c.clip.c_str()), 0);
        Key('v', false, true);
        EXPECT_EQ(input->text, c.kept);
        EXPECT_EQ(input->cursor, static_cast<int>(c.kept.size()));
        Log expected{"clipboard:" + c.clip};
        if (!c.kept.empty()) {
            expected.push_back("changed:" + c.kept);
        }
        EXPECT_EQ(Take(), expected);
    }
}

TEST_F(ClipboardTest, PasswordFieldsKeepTheirTextOffTheClipboard) {
    ASSERT_EQ(SDL_SetClipboardText("before"), 0);
    Start("secret");
    input->password = true;
    EXPECT_EQ(input->GetDisplayText(), "******");
    EXPECT_TRUE(Key('c', false, true));
    EXPECT_TRUE(Key('x', false, true));
    EXPECT_EQ(Clipboard(), "before");
    EXPECT_EQ(input->text, "secret");
    EXPECT_TRUE(Take().empty());
    // Pasting into one works.
    Key('v', false, true);
    EXPECT_EQ(input->text, "secretbefore");
}

TEST_F(ClipboardTest, ReadOnlyPasteOnlyReports) {
    ASSERT_EQ(SDL_SetClipboardText("new"), 0);
    Start("old");
    input->readOnly = true;
    Key('v', false, true);
    EXPECT_EQ(input->text, "old");
    EXPECT_EQ(Take(), (Log{"clipboard:new"}));
}

} // namespace
