// The spin box's keys, typed editing, zones, wheel, repeat and saved state,
// driven through its handlers and the shell's mouse passes on the headless
// core (1600 x 1000, no renderer).
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TestClock.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLWindow.h"
#include "widgets/GLSpinBox.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The %g format drops trailing zeros, so 0.5 logs as "0.5" and 100.0 as "100". It prints negative
// zero as "-0", so an expected "changed:0" also checks that the sign is gone.
std::string Number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// A spin box from pixel 600 to 1000 across and 480 to 520 down (zones of 72
// pixels) in a window that fills the screen.
class SpinBoxTest : public HeadlessCoreTest {
protected:
    // The callbacks are attached last, so nothing done during setup reaches the log and a test
    // starts with it empty. The focus taken here is what lets the key tests work without a click.
    void SetUp() override {
        window = AddWindow(1, -1.0, 1.0, 1.0, -1.0);
        spin = window->CreateChild<GLSpinBox>(0, 7u);
        PlaceInClientRect(*window, spin, X(600), Y(480), X(1000), Y(520));
        Frame();
        spin->TakeFocus(false);
        spin->onValueChanged.push_back([this](double v) { log.push_back("changed:" + Number(v)); });
        spin->onPreview.push_back([this](double v) { log.push_back("preview:" + Number(v)); });
    }
    // One drawn frame: the rectangle from the fractions, the repeat.
    void Frame() {
        // LayoutChild fills the four values, and Draw gets the same rectangle. The repeat runs
        // from this drawing, so a test that moves the clock must also call Frame to see a step.
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        window->LayoutChild(spin, l, t, r, b);
        spin->Draw(l, t, r, b, 0.0, 0.0);
    }
    // Calls the handler directly with Ctrl and Alt up. The result tells whether the key was
    // handled, which is separate from whether it changed anything.
    bool Key(int key, bool shift = false) { return spin->EventKeyDown(key, shift, false, false); }
    // Hands over the log and leaves it empty, so an expectation compares just the calls made since
    // the previous Take.
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }
    // With 72-pixel zones at both ends, minus covers 600 to 672 and plus 928 to 1000. So 630 and
    // 970 fall well inside the zones and 800 between them.
    static double MinusX() { return X(630); }
    static double MiddleX() { return X(800); }
    static double PlusX() { return X(970); }
    static double MiddleY() { return Y(500); }

    GLWindow* window = nullptr;
    GLSpinBox* spin = nullptr;
    Log log;
};

// The default for shift lets a plain key be written as {'5'} in the scripts.
struct KeyStep {
    int key;
    bool shift = false;
};

// One row of the table: the setup, the keys, and what must hold after the last key. While a number
// is still being typed, value stays at start, because previews do not store anything.
struct KeyScript {
    const char* name;
    double minValue;
    double maxValue;
    double start;
    bool integerOnly;
    std::vector<KeyStep> keys;
    double value;         // afterwards
    bool editing;         // afterwards
    std::string editText; // afterwards
    Log log;
};

TEST_F(SpinBoxTest, KeyAndEditScripts) {
    // The key that opens an edit logs no preview; later keys log one when they change the text and
    // it still reads as a number. For '1' '.' '.' '2' the first period previews 1, the second is
    // ignored and '2' previews 1.2. In the emptied text script Return opens "3.00", three
    // Backspaces leave "3.0", "3." and "3", each previewing 3, and the last two preview nothing.
    const std::vector<KeyScript> scripts = {
        {"a period on a fresh edit starts at 0.",
         0,
         100,
         7,
         false,
         {{'.'}, {'5'}, {kKeyReturn}},
         0.5,
         false,
         "",
         {"preview:0.5", "changed:0.5"}},
        {"0 and a period read as 0 while typed",
         0,
         100,
         7,
         false,
         {{'0'}, {'.'}},
         7,
         true,
         "0.",
         {"preview:0"}},
        {"committing 0. stores 0",
         0,
         100,
         7,
         false,
         {{'0'}, {'.'}, {kKeyKeypadEnter}},
         0,
         false,
         "",
         {"preview:0", "changed:0"}},
        {"a second period is ignored but handled",
         0,
         100,
         7,
         false,
         {{'1'}, {'.'}, {'.'}, {'2'}},
         7,
         true,
         "1.2",
         {"preview:1", "preview:1.2"}},
        {"the sign toggles with a negative minimum",
         -10,
         10,
         0,
         false,
         {{'5'}, {'-'}, {'-'}, {kKeyKeypadMinus}},
         0,
         true,
         "-5",
         {"preview:-5", "preview:5", "preview:-5"}},
        {"a period after a lone sign gets its zero",
         -10,
         10,
         0,
         false,
         {{'4'}, {'-'}, {kKeyBackspace}, {kKeyKeypadPeriod}},
         0,
         true,
         "-0.",
         {"preview:-4", "preview:0"}},
        {"no sign without a negative minimum",
         0,
         10,
         0,
         false,
         {{'5'}, {'-'}, {kKeyReturn}},
         5,
         false,
         "",
         {"changed:5"}},
        {"integer only: typed fractions are rounded, a period while typing ignored",
         -10,
         10,
         0,
         true,
         {{'.'}, {'5'}, {kKeyReturn}, {kKeyReturn}, {'.'}},
         1,
         true,
         "1",
         {"preview:1", "changed:1"}},
        {"keypad digits; the typed number is previewed unclamped",
         0,
         100,
         0,
         false,
         {{kKeyKeypad1}, {kKeyKeypad0}, {kKeyKeypad9}, {kKeyReturn}},
         100,
         false,
         "",
         {"preview:10", "preview:109", "changed:100"}},
        {"committing a lone sign keeps the value",
         -10,
         10,
         3,
         false,
         {{'1'}, {'-'}, {kKeyBackspace}, {kKeyReturn}},
         3,
         false,
         "",
         {"preview:-1"}},
        {"committing an emptied text keeps the value",
         -10,
         10,
         3,
         false,
         {{kKeyReturn},
          {kKeyBackspace},
          {kKeyBackspace},
          {kKeyBackspace},
          {kKeyBackspace},
          {kKeyBackspace},
          {kKeyReturn}},
         3,
         false,
         "",
         {"preview:3", "preview:3", "preview:3"}},
        {"Escape cancels the typed number",
         0,
         100,
         7,
         false,
         {{'4'}, {'2'}, {kKeyEscape}},
         7,
         false,
         "",
         {"preview:42"}},
        {"Shift+Page Up adds a hundred steps",
         0,
         1000,
         0,
         false,
         {{kKeyPageUp, true}},
         100,
         false,
         "",
         {"changed:100"}},
        {"Page Up ten, Shift+Up ten, Page Down and Shift+Left back",
         0,
         1000,
         0,
         false,
         {{kKeyPageUp}, {kKeyUp, true}, {kKeyPageDown}, {kKeyLeft, true}, {'='}, {'+'}},
         2,
         false,
         "",
         {"changed:10", "changed:20", "changed:10", "changed:0", "changed:1", "changed:2"}},
        {"Up at the maximum changes nothing; Home and End go to the limits",
         0,
         100,
         100,
         false,
         {{kKeyUp}, {kKeyHome}, {kKeyHome}, {kKeyEnd}},
         100,
         false,
         "",
         {"changed:0", "changed:100"}},
    };
    // The scripts share one spin box, so its state has to be put back before each of them.
    for (const KeyScript& s : scripts) {
        SCOPED_TRACE(s.name);
        // Some scripts end with the edit still open; without this the next script's first key
        // would go into the old text instead of starting a fresh one.
        spin->CancelEdit();
        spin->integerOnly = s.integerOnly;
        // SetRange clamps the value left by the previous script, such as 100 cut to 10 for the
        // range -10 to 10. The start value is therefore set after it.
        spin->SetRange(s.minValue, s.maxValue);
        spin->SetValue(s.start, false);
        // Drops whatever the reset may have reported, so the comparison below sees the keys' calls
        // alone.
        Take();
        for (const KeyStep& step : s.keys) {
            // Keys that change nothing, such as a second period or Up at the maximum, must still
            // report that they were handled.
            EXPECT_TRUE(Key(step.key, step.shift)) << step.key;
        }
        EXPECT_DOUBLE_EQ(spin->value, s.value);
        EXPECT_EQ(spin->editing, s.editing);
        EXPECT_EQ(spin->editText, s.editText);
        EXPECT_EQ(Take(), s.log);
    }
}

// The box has focus from SetUp, so the first refusals come from Ctrl, Alt or the key itself. The
// last one comes from the lost focus, since '5' is otherwise accepted.
TEST_F(SpinBoxTest, KeysNeedFocusAndNoCtrlOrAlt) {
    EXPECT_FALSE(spin->EventKeyDown(kKeyUp, false, true, false));
    EXPECT_FALSE(spin->EventKeyDown(kKeyUp, false, false, true));
    EXPECT_FALSE(Key('a'));
    EXPECT_FALSE(Key(kKeyBackspace)); // only while editing
    spin->BeginEdit();
    EXPECT_FALSE(Key('a'));
    EXPECT_FALSE(Key(kKeyUp)); // no steps while typing
    spin->ReleaseFocus();
    EXPECT_FALSE(Key('5'));
    // BeginEdit wrote the value 0 with two decimals. The refused keys added nothing, and losing
    // the focus left the text in place.
    EXPECT_EQ(spin->editText, "0.00");
    EXPECT_TRUE(Take().empty());
}

TEST_F(SpinBoxTest, RangeValueAndFormat) {
    spin->SetValue(50, false);
    // Limits given the wrong way round are swapped to 0 and 10, and the value 50 is then cut to
    // 10.
    spin->SetRange(10, 0);
    EXPECT_DOUBLE_EQ(spin->minValue, 0);
    EXPECT_DOUBLE_EQ(spin->maxValue, 10);
    EXPECT_DOUBLE_EQ(spin->value, 10);
    EXPECT_TRUE(Take().empty()); // clamped silently

    spin->prefix = "EC ";
    spin->suffix = " mS";
    spin->SetValue(1, false);
    // The prefix and suffix are not part of FormatValue's result; it returns the bare number.
    EXPECT_EQ(spin->FormatValue(spin->value), "1.00");
    // Writing the field directly skips the limit, which takes effect when ClampSettings runs.
    spin->decimals = 12;
    spin->ClampSettings();
    EXPECT_EQ(spin->decimals, 8);

    spin->integerOnly = true;
    spin->SetRange(-10, 10);
    // Halves round away from zero: 2.5 becomes 3, and -2.5 below becomes -3. Rounding to even
    // would give 2 and -2. The second argument true asks for the change callback; false sets the
    // value silently.
    spin->SetValue(2.5, true);
    EXPECT_DOUBLE_EQ(spin->value, 3);
    EXPECT_EQ(spin->FormatValue(spin->value), "3");
    spin->SetValue(-2.5, true);
    EXPECT_DOUBLE_EQ(spin->value, -3);
    EXPECT_EQ(spin->FormatValue(spin->value), "-3");
    // A value rounded to zero from below shows no sign.
    spin->SetValue(-0.4, true);
    EXPECT_EQ(spin->FormatValue(spin->value), "0");
    EXPECT_EQ(Take(), (Log{"changed:3", "changed:-3", "changed:0"}));

    // Settings that break the rules are put right.
    spin->step = 0;
    spin->buttonFraction = 0.9;
    // NaN compares false with both limits, so an ordinary range check could let it through.
    // ClampSettings must replace it, here with the minimum of -10.
    spin->value = std::nan("");
    spin->ClampSettings();
    EXPECT_DOUBLE_EQ(spin->step, 1);
    EXPECT_DOUBLE_EQ(spin->buttonFraction, 0.4);
    EXPECT_DOUBLE_EQ(spin->value, -10);
}

// Checks the parser and the commit together: text that does not read in full as a finite number
// leaves the value alone, but the edit still ends.
TEST_F(SpinBoxTest, TypedTextReadsOnlyAsAWholeNumber) {
    struct Case {
        std::string text;
        bool reads;
        double number;
    };
    // The range holds all the readable numbers in the table, so the commit does not clamp them and
    // the stored value can be compared with the parsed one.
    spin->SetRange(-10, 100);
    // "1-" fails because of what follows the number, and "." and "-." because they have no digit.
    // The 400 nines are far beyond the largest double, about 1.8e308, so they must be refused and
    // not stored as infinity.
    const std::vector<Case> cases = {
        {"", false, 0},         {"-", false, 0},     {".", false, 0},
        {"-.", false, 0},       {"-.5", true, -0.5}, {"0.", true, 0},
        {"12.25", true, 12.25}, {"1-", false, 0},    {std::string(400, '9'), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12));
        spin->SetValue(3, false);
        // The fields are set directly because the keys cannot produce some of these texts: a typed
        // period on a fresh edit gives "0.", and the sign goes to the front.
        spin->editing = true;
        spin->editText = c.text;
        double number = -1;
        EXPECT_EQ(spin->TryParseEditText(number), c.reads);
        if (c.reads) {
            EXPECT_DOUBLE_EQ(number, c.number);
        }
        spin->CommitEdit(true);
        EXPECT_FALSE(spin->editing);
        // The 3 set at the start of the pass must survive a refused text.
        EXPECT_DOUBLE_EQ(spin->value, c.reads ? c.number : 3);
    }
    // The last commit closed the edit, and the parser refuses to read when no edit is open.
    double number = 0;
    EXPECT_FALSE(spin->TryParseEditText(number)); // not editing
}

// The result is the character to type, or 0 for a key that types none. Both plus keys give 0, and
// '+' steps the value instead, as the key scripts show.
TEST_F(SpinBoxTest, KeyToCharMapsBothKeyboards) {
    EXPECT_EQ(GLSpinBox::KeyToChar('7'), '7');
    EXPECT_EQ(GLSpinBox::KeyToChar(kKeyKeypad0), '0');
    EXPECT_EQ(GLSpinBox::KeyToChar(kKeyKeypad1), '1');
    EXPECT_EQ(GLSpinBox::KeyToChar(kKeyKeypad9), '9');
    EXPECT_EQ(GLSpinBox::KeyToChar(kKeyKeypadMinus), '-');
    EXPECT_EQ(GLSpinBox::KeyToChar(kKeyKeypadPeriod), '.');
    EXPECT_EQ(GLSpinBox::KeyToChar('-'), '-');
    EXPECT_EQ(GLSpinBox::KeyToChar('.'), '.');
    EXPECT_EQ(GLSpinBox::KeyToChar('+'), 0);
    EXPECT_EQ(GLSpinBox::KeyToChar(kKeyKeypadPlus), 0);
}

TEST_F(SpinBoxTest, ZonesWheelAndEditingByMouse) {
    spin->SetValue(5, false);
    // From 5, one click on plus gives 6 and two on minus give 5 and 4. The wheel then brings it
    // back to 5.
    Click(PlusX(), MiddleY());
    Click(MinusX(), MiddleY());
    Click(MinusX(), MiddleY());
    EXPECT_DOUBLE_EQ(spin->value, 4);
    MoveTo(MiddleX(), MiddleY());
    // The wheel arrives as a button press and release, and it steps the value even with the
    // pointer between the zones.
    Press(MouseButtonWheelUp);
    Release(MouseButtonWheelUp);
    EXPECT_DOUBLE_EQ(spin->value, 5);
    EXPECT_EQ(Take(), (Log{"changed:6", "changed:5", "changed:4", "changed:5"}));

    // Between the zones a click starts editing from the value; the zones
    // and the wheel still move the value while the text stays.
    Click(MiddleX(), MiddleY());
    EXPECT_TRUE(spin->editing);
    EXPECT_EQ(spin->editText, "5.00");
    // A click in the middle must not start a repeat, or the next frames would step the value
    // during typing.
    EXPECT_EQ(spin->repeatDirection, 0);
    Click(PlusX(), MiddleY());
    EXPECT_DOUBLE_EQ(spin->value, 6);
    EXPECT_EQ(spin->editText, "5.00");

    // Without buttons the whole box is the middle.
    spin->CancelEdit();
    spin->showButtons = false;
    // The same point stepped the value above. With the buttons hidden it opens the edit and leaves
    // 6 unchanged.
    Click(PlusX(), MiddleY());
    EXPECT_TRUE(spin->editing);
    EXPECT_DOUBLE_EQ(spin->value, 6);

    // The hover follows the pointer.
    spin->showButtons = true;
    MoveTo(MinusX(), MiddleY());
    // MoveTo is followed by this call before hoverZone is read. The zones are 1 for minus, 2 for
    // plus, 3 for the middle and 0 when the pointer is off the box.
    spin->MouseProcessing();
    EXPECT_EQ(spin->hoverZone, 1);
    MoveTo(PlusX(), MiddleY());
    spin->MouseProcessing();
    EXPECT_EQ(spin->hoverZone, 2);
    MoveTo(MiddleX(), MiddleY());
    spin->MouseProcessing();
    EXPECT_EQ(spin->hoverZone, 3);
    MoveTo(X(10), Y(10));
    spin->MouseProcessing();
    EXPECT_EQ(spin->hoverZone, 0);
}

TEST_F(SpinBoxTest, HeldZoneRepeatsOnTheClock) {
    // Made before the press, so that the wait for the first repeat is counted in time the test
    // controls.
    TestClock clock;
    spin->SetValue(10, false);
    MoveTo(PlusX(), MiddleY());
    Press();
    EXPECT_DOUBLE_EQ(spin->value, 11); // the press itself
    // The direction uses the same numbers as hoverZone, so 2 is plus.
    EXPECT_EQ(spin->repeatDirection, 2);
    // Moves the clock, draws one frame and returns the value, so an expectation below reads as the
    // value after that many milliseconds.
    const auto frameAfter = [&](int ms) {
        clock.AdvanceMs(ms);
        Frame();
        return spin->value;
    };
    // Counted from the press, the frames fall at 319, 320, 364, 365, 395 and 425 ms. The steps
    // show at 320, at 365 and at 425, the last one having been due at 410.
    EXPECT_DOUBLE_EQ(frameAfter(319), 11);
    EXPECT_DOUBLE_EQ(frameAfter(1), 12); // 320 ms after the press
    EXPECT_DOUBLE_EQ(frameAfter(44), 12);
    EXPECT_DOUBLE_EQ(frameAfter(1), 13); // every further 45 ms
    EXPECT_DOUBLE_EQ(frameAfter(30), 13);
    EXPECT_DOUBLE_EQ(frameAfter(30), 14); // the first frame after them
    // The pointer may leave the held zone while it stays on the box.
    MoveTo(MinusX(), MiddleY());
    // The step still goes up with the pointer over minus, because the direction was fixed by the
    // press.
    EXPECT_DOUBLE_EQ(frameAfter(45), 15);
    // Off the box the repeat ends for good.
    MoveTo(X(100), MiddleY());
    EXPECT_DOUBLE_EQ(frameAfter(45), 15);
    EXPECT_EQ(spin->repeatDirection, 0);
    MoveTo(PlusX(), MiddleY());
    // The button is still down and the pointer is back on plus, yet nothing moves: a repeat that
    // has ended needs a new press.
    EXPECT_DOUBLE_EQ(frameAfter(100), 15);
    Release();

    // Letting go ends it too, in the pass in which the button goes up.
    Press();
    EXPECT_DOUBLE_EQ(spin->value, 16);
    Release();
    EXPECT_EQ(spin->repeatDirection, 0);
    EXPECT_DOUBLE_EQ(frameAfter(1000), 16);

    // The held minus zone steps down.
    MoveTo(MinusX(), MiddleY());
    Press();
    // The value was 16; the press takes it to 15 and the first repeat, 320 ms later, to 14.
    EXPECT_DOUBLE_EQ(frameAfter(320), 14);
    Release();
}

TEST_F(SpinBoxTest, SavedValueIsAppliedClampedAndEndsEditing) {
    spin->SetValue(42.5, false);
    nlohmann::json saved;
    spin->SaveState(saved, {});
    EXPECT_EQ(saved["value"], 42.5);
    EXPECT_TRUE(saved["value"].is_number_float());
    EXPECT_EQ(saved.count("sx1"), 0u);

    struct Case {
        const char* name;
        nlohmann::json value;
        bool integerOnly;
        double expected;
    };
    // 250, 17u and -3.5 are stored by the JSON library as signed, unsigned and floating numbers,
    // and all three kinds must be accepted. The string and the boolean leave 42.5 in place.
    const std::vector<Case> cases = {
        {"above the range", 250, false, 100},         {"below the range", -3.5, false, 0},
        {"unsigned", nlohmann::json(17u), false, 17}, {"rounded when integer only", 2.6, true, 3},
        {"a string is no value", "5", false, 42.5},   {"nor is a boolean", true, false, 42.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spin->integerOnly = c.integerOnly;
        // The value and the passing mouse and repeat fields are set to something other than their
        // rest state, so the checks after ApplyState can tell that it reset them.
        spin->value = 42.5;
        spin->BeginEdit();
        spin->hoverZone = 2;
        spin->repeatDirection = 2;
        spin->nextRepeatMs = 99;
        nlohmann::json state = {{"id", 7}, {"type", "widget"}, {"state_version", 1}};
        state["value"] = c.value;
        spin->ApplyState(state, {});
        EXPECT_DOUBLE_EQ(spin->value, c.expected);
        EXPECT_FALSE(spin->editing);
        EXPECT_TRUE(spin->editText.empty());
        EXPECT_EQ(spin->hoverZone, 0);
        EXPECT_EQ(spin->repeatDirection, 0);
        EXPECT_EQ(spin->nextRepeatMs, 0u);
    }
    // Neither callback ran in any of the passes: applying a saved value is silent even where it
    // changes the value.
    EXPECT_TRUE(Take().empty());
}

} // namespace

// The fixture sits in the unnamed namespace above, which is still visible here because it is the
// same source file.
TEST_F(SpinBoxTest, NegativeZeroNeverShows) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        spin->integerOnly = whole;
        // The minimum has to be negative, or the sign key would be ignored and the test would
        // prove nothing.
        spin->SetRange(-10, 10);
        // Starting from 4 makes the committed 0 a real change, so it shows up in the log.
        spin->SetValue(4, false);
        // 0 typed, then the sign: the value committed is plain zero.
        ASSERT_TRUE(Key('0'));
        ASSERT_TRUE(Key('-'));
        ASSERT_TRUE(Key(kKeyReturn));
        EXPECT_EQ(spin->value, 0.0);
        // The comparison above cannot tell -0.0 from 0.0, since they compare equal; signbit can.
        EXPECT_FALSE(std::signbit(spin->value));
        EXPECT_EQ(spin->FormatValue(spin->value), whole ? "0" : "0.00");
        EXPECT_EQ(Take(), (Log{"preview:0", "changed:0"}));
        // Values that round to zero from below show no sign either.
        for (const double tiny : {-0.0, -0.001, -0.004}) {
            EXPECT_EQ(spin->FormatValue(tiny), whole ? "0" : "0.00") << tiny;
        }
        // The sign must stay when digits remain after rounding: two decimals keep -0.25, while
        // whole numbers round it to 0.
        EXPECT_EQ(spin->FormatValue(-0.25), whole ? "0" : "-0.25");
    }
}
