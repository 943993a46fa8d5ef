// The push and toggle buttons' events, keys, state and image loading, driven
// through their handlers on the headless core (1600 x 1000, a shell), with
// every listener writing into one log.
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TestClock.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLLabel.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLToggleButton.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A test drives a widget's handlers directly and then compares Take() with the exact list of names
// it expects. One comparison therefore checks which listeners ran, in what order, and that no
// other listener ran. googletest builds a new fixture for each test, so the log starts empty and
// the window is new.
class ButtonTest : public HeadlessCoreTest {
protected:
    void SetUp() override { window = AddWindow(1); }

    // Every listener of the button appends its name.
    void Record(GLButton& b) {
        // Listeners are added to those already there, so recording the same button twice would log
        // each event twice.
        b.onClick.push_back([this] { log.push_back("click"); });
        b.onRightClick.push_back([this] { log.push_back("right"); });
        b.onRelease.push_back([this] { log.push_back("release"); });
        b.onDoubleClick.push_back([this] { log.push_back("double"); });
        b.onMouseOver.push_back([this] { log.push_back("over"); });
        b.onMouseOut.push_back([this] { log.push_back("out"); });
    }
    void Record(GLToggleButton& t) {
        // The cast picks the GLButton overload. Without it the call would resolve to this same
        // function and recurse without end.
        Record(static_cast<GLButton&>(t));
        // Logs the value handed to the listener, not the checked field, so a test can compare the
        // two separately.
        t.onToggled.push_back([this](bool on) { log.push_back(on ? "on" : "off"); });
    }
    GLButton* AddButton() {
        // The id 7 is what the tests look for in the log lines; the toggle has 8, so both can live
        // in one window and be counted apart.
        auto* b = window->CreateChild<GLButton>(0, 7u);
        Record(*b);
        return b;
    }
    GLToggleButton* AddToggle() {
        auto* t = window->CreateChild<GLToggleButton>(1, 8u);
        Record(*t);
        return t;
    }
    // Taken and cleared.
    Log Take() {
        Log out;
        // The swap leaves the member log empty, so the next Take() sees only what happened since
        // this one.
        out.swap(log);
        return out;
    }

    GLWindow* window = nullptr;
    Log log;
};

TEST_F(ButtonTest, PressReleaseAndTheLogLines) {
    GLButton* b = AddButton();
    b->EventMouseOver();
    EXPECT_TRUE(b->hovered);
    // The first argument is the mouse button: 0 is the left one here and 2 the right one.
    b->EventMouseClick(0, 0.0, 0.0);
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(b->HasFocus());
    b->EventMouseRelease(0, 0.0, 0.0);
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(Take(), (Log{"over", "click", "release"}));
    EXPECT_EQ(LogMessagesContaining("GLButton::EventMouseClick(), ChildWindowID = 7").size(), 1u);
    EXPECT_EQ(LogMessagesContaining("GLButton::EventMouseRelease(), ChildWindowID = 7").size(), 1u);
    // The base click ran as well (focus and double-click detection).
    EXPECT_EQ(LogMessagesContaining("GLChildWindow::EventMouseClick(), ChildWindowID = 7").size(),
              1u);
}

TEST_F(ButtonTest, DoubleClickComesBeforeTheSecondClick) {
    // The tests move time by hand, so the gap between two clicks is exactly what AdvanceSeconds
    // says and does not depend on how fast the test runs.
    TestClock clock;
    GLButton* b = AddButton();
    b->EventMouseClick(0, 0.0, 0.0);
    b->EventMouseRelease(0, 0.0, 0.0);
    // 0.2 s between the presses still makes a double click; the 0.31 s further down does not.
    clock.AdvanceSeconds(0.2);
    b->EventMouseClick(0, 0.0, 0.0);
    b->EventMouseRelease(0, 0.0, 0.0);
    // The double click is detected before the click listeners run, so "double" stands ahead of the
    // second "click". The second click is still reported and not replaced.
    EXPECT_EQ(Take(), (Log{"click", "release", "double", "click", "release"}));
    EXPECT_EQ(LogMessagesContaining("GLButton::EventMouseDoubleClick(), ChildWindowID = 7").size(),
              1u);
    // Too slow: no double click.
    clock.AdvanceSeconds(0.31);
    b->EventMouseClick(0, 0.0, 0.0);
    EXPECT_EQ(Take(), (Log{"click"}));
}

TEST_F(ButtonTest, RightClickAndOtherButtons) {
    GLButton* b = AddButton();
    // A right click is reported on the press alone: it neither sets pressed nor adds a "release"
    // when the button comes up.
    b->EventMouseClick(2, 0.0, 0.0);
    b->EventMouseRelease(2, 0.0, 0.0);
    EXPECT_FALSE(b->pressed);
    b->EventMouseClick(1, 0.0, 0.0);
    b->EventMouseClick(3, 0.0, 0.0);
    b->EventMouseRelease(1, 0.0, 0.0);
    EXPECT_EQ(Take(), (Log{"right"}));
    EXPECT_FALSE(b->HasFocus()); // only the left button focuses
}

TEST_F(ButtonTest, ReleaseWithoutAPressStillReports) {
    GLButton* b = AddButton();
    // The release listeners run whether or not a press came first. A listener that needs a full
    // click can't take "release" alone as proof of one.
    b->EventMouseRelease(0, 0.0, 0.0);
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(Take(), (Log{"release"}));
}

TEST_F(ButtonTest, LeavingWhilePressedEndsThePress) {
    GLButton* b = AddButton();
    b->EventMouseOver();
    b->EventMouseClick(0, 0.0, 0.0);
    b->EventMouseOut();
    EXPECT_FALSE(b->pressed);
    EXPECT_FALSE(b->hovered);
    // Leaving ends the press without a "release" in the log: listeners that started something on
    // "click" hear of the end through "out".
    EXPECT_EQ(Take(), (Log{"over", "click", "out"}));
    EXPECT_EQ(LogMessagesContaining("GLButton::EventMouseOut(), ChildWindowID = 7").size(), 1u);
}

TEST_F(ButtonTest, ARealClickThroughTheShell) {
    GLButton* b = AddButton();
    // The button takes the middle half of the window both ways, which leaves a margin inside the
    // window for the second click to land in.
    b->sx1 = 0.25;
    b->sx2 = 0.75;
    b->sy1 = 0.25;
    b->sy2 = 0.75;
    Click(0.0, -0.1);
    // Through the shell the pointer arrives first, so "over" comes without the test calling
    // EventMouseOver itself.
    EXPECT_EQ(Take(), (Log{"over", "click", "release"}));
    Click(0.45, -0.1); // inside the window, beside the button
    // The second click only moves the pointer off the button; the press and release never reach
    // it.
    EXPECT_EQ(Take(), (Log{"out"}));
}

TEST_F(ButtonTest, KeyMatrix) {
    struct Keyed {
        int key;
        bool presses;
    };
    const Keyed keys[] = {{kKeyReturn, true},
                          {kKeySpace, true},
                          {kKeyKeypadEnter, true},
                          {'a', false},
                          {kKeyEscape, false}};
    struct Mods {
        bool shift, ctrl, alt;
    };
    const Mods mods[] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    GLButton* b = AddButton();
    GLToggleButton* t = AddToggle();
    for (const Keyed& k : keys) {
        for (const bool focus : {false, true}) {
            for (const Mods& m : mods) {
                // Shift does not matter, Ctrl and Alt block the key. Return with Shift on a
                // focused button is handled; Return with Ctrl, or without focus, returns false and
                // logs nothing.
                const bool handled = focus && k.presses && !m.ctrl && !m.alt;
                const std::string what = std::to_string(k.key) + (focus ? " focused" : "") +
                                         (m.shift ? " shift" : "") + (m.ctrl ? " ctrl" : "") +
                                         (m.alt ? " alt" : "");
                focus ? b->TakeFocus(false) : b->ReleaseFocus();
                EXPECT_EQ(b->EventKeyDown(k.key, m.shift, m.ctrl, m.alt), handled) << what;
                // One key down does the whole press and release, which is why pressed is already
                // false afterwards.
                EXPECT_EQ(Take(), handled ? (Log{"click", "release"}) : Log{}) << what;
                EXPECT_FALSE(b->pressed) << what;

                focus ? t->TakeFocus(false) : t->ReleaseFocus();
                // The toggle's state carries over from one round to the next, so the expected
                // result is worked out from the value just before the key. Three keys, each
                // handled plain and with Shift, flip it six times in all.
                const bool was = t->checked;
                EXPECT_EQ(t->EventKeyDown(k.key, m.shift, m.ctrl, m.alt), handled) << what;
                // By key the toggle changes between "click" and "release"; by mouse the change
                // comes after "release".
                const Log toggled{"click", was ? "off" : "on", "release"};
                EXPECT_EQ(Take(), handled ? toggled : Log{}) << what;
                EXPECT_EQ(t->checked, handled ? !was : was) << what;
            }
        }
    }
    // Neither an inactive nor a hidden button takes keys.
    b->TakeFocus(false);
    b->active = false;
    EXPECT_FALSE(b->EventKeyDown(kKeyReturn, false, false, false));
    // Set back before the button is hidden, so that each refusal has a single cause. The focus was
    // taken first for the same reason.
    b->active = true;
    b->visible = false;
    EXPECT_FALSE(b->EventKeyDown(kKeyReturn, false, false, false));
    EXPECT_TRUE(Take().empty());
}

TEST_F(ButtonTest, ToggleFlipsOnAReleaseOverItAfterAPressOnIt) {
    TestClock clock;
    GLToggleButton* t = AddToggle();
    EXPECT_EQ(t->caption, "OFF");
    t->EventMouseOver();
    t->EventMouseClick(0, 0.0, 0.0);
    t->EventMouseRelease(0, 0.0, 0.0);
    EXPECT_TRUE(t->checked);
    EXPECT_EQ(t->caption, "ON");
    // The release listeners run before the toggle flips, so a release listener still sees the old
    // checked value.
    EXPECT_EQ(Take(), (Log{"over", "click", "release", "on"}));
    // Pressed, then the pointer leaves: the release toggles nothing.
    clock.AdvanceSeconds(1.0);
    t->EventMouseClick(0, 0.0, 0.0);
    t->EventMouseOut();
    t->EventMouseRelease(0, 0.0, 0.0);
    EXPECT_TRUE(t->checked);
    EXPECT_EQ(Take(), (Log{"click", "out", "release"}));
    // A release without a press toggles nothing either.
    t->EventMouseOver();
    // The pointer is over the toggle again, but leaving cleared the earlier press, so hovering
    // alone is not enough to flip it.
    t->EventMouseRelease(0, 0.0, 0.0);
    EXPECT_TRUE(t->checked);
    EXPECT_EQ(Take(), (Log{"over", "release"}));
}

TEST_F(ButtonTest, ToggleIgnoresEveryButtonButTheLeft) {
    GLToggleButton* t = AddToggle();
    t->EventMouseOver();
    Take();
    // Counted after the pointer arrives, so that lines logged before the loop don't spoil the
    // comparison.
    const size_t linesBefore = LogMessagesContaining("ChildWindowID = 8").size();
    for (const int button : {1, 2, 3, 4}) {
        t->EventMouseClick(button, 0.0, 0.0);
        t->EventMouseRelease(button, 0.0, 0.0);
    }
    // This includes button 2, which a plain GLButton reports as "right": the toggle drops it
    // before any listener or log line.
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(t->HasFocus());
    EXPECT_FALSE(t->checked);
    EXPECT_EQ(LogMessagesContaining("ChildWindowID = 8").size(), linesBefore);
}

TEST_F(ButtonTest, MomentaryToggleIsOnWhileHeld) {
    TestClock clock;
    GLToggleButton* t = AddToggle();
    t->momentary = true;
    t->EventMouseOver();
    t->EventMouseClick(0, 0.0, 0.0);
    EXPECT_TRUE(t->checked);
    t->EventMouseRelease(0, 0.0, 0.0);
    EXPECT_FALSE(t->checked);
    // Each change follows the listener of its own event: "click" then "on", "release" then "off".
    EXPECT_EQ(Take(), (Log{"over", "click", "on", "release", "off"}));
    // Leaving while held clears the press: it stays on until the next
    // press and release over it.
    clock.AdvanceSeconds(1.0);
    t->EventMouseClick(0, 0.0, 0.0);
    t->EventMouseOut();
    t->EventMouseRelease(0, 0.0, 0.0);
    EXPECT_TRUE(t->checked);
    EXPECT_EQ(Take(), (Log{"click", "on", "out", "release"}));
    // Keys do not change a momentary toggle.
    t->TakeFocus(false);
    // The key is still handled and reports click and release, but the state left on by the mouse
    // above stays on.
    EXPECT_TRUE(t->EventKeyDown(kKeySpace, false, false, false));
    EXPECT_TRUE(t->checked);
    EXPECT_EQ(Take(), (Log{"click", "release"}));
}

TEST_F(ButtonTest, SetCheckedAndTheSavedState) {
    GLToggleButton* t = AddToggle();
    // The second argument decides whether the listeners hear of a change. They are called only if
    // the value really changes.
    t->SetChecked(true, true);
    EXPECT_EQ(Take(), (Log{"on"}));
    // The same value again: no listener, but the caption set by hand goes.
    t->caption = "by hand";
    t->SetChecked(true, true);
    EXPECT_EQ(t->caption, "ON");
    EXPECT_TRUE(Take().empty());
    // A real change with the second argument false: the caption follows, the log stays empty.
    t->SetChecked(false, false);
    EXPECT_EQ(t->caption, "OFF");
    EXPECT_TRUE(Take().empty());

    EXPECT_EQ(t->GetStateFlags(), 16u);
    nlohmann::json saved;
    t->SaveState(saved, nullptr);
    // The whole object is compared, so an added key would fail here too.
    EXPECT_EQ(saved, (nlohmann::json{
                         {"id", 8}, {"type", "widget"}, {"state_version", 1}, {"checked", false}}));
    // A number is no boolean: the state stays, the caption is refreshed.
    t->caption = "by hand";
    t->ApplyState({{"state_version", 1}, {"checked", 1}}, nullptr);
    EXPECT_FALSE(t->checked);
    EXPECT_EQ(t->caption, "OFF");
    // Applying a saved state changes checked and the caption but runs no listener, as the empty
    // log below shows for both calls.
    t->ApplyState({{"state_version", 1}, {"checked", true}, {"sx1", 0.5}}, nullptr);
    EXPECT_TRUE(t->checked);
    EXPECT_EQ(t->sx1, 0.0); // the placement is not part of its state
    EXPECT_TRUE(Take().empty());
}

TEST_F(ButtonTest, CaptionStaysTheOwnersWithoutStateText) {
    // Built directly and not through CreateChild, so that showStateText can be cleared before Init
    // sets the first caption. Init and Destroy must then be called by hand.
    GLToggleButton t(5);
    t.showStateText = false;
    ASSERT_TRUE(t.Init());
    EXPECT_EQ(t.caption, "ButtonID = 5");
    t.SetChecked(true, false);
    EXPECT_EQ(t.caption, "ButtonID = 5");
    t.Destroy();
}

TEST_F(ButtonTest, LabelAndButtonSaveNoState) {
    GLButton* b = AddButton();
    auto* label = window->CreateChild<GLLabel>(2, 9u);
    // The casts give both list entries one type, which the braced list needs to be deduced.
    for (GLChildWindow* w : {static_cast<GLChildWindow*>(b), static_cast<GLChildWindow*>(label)}) {
        EXPECT_EQ(w->GetStateFlags(), 0u);
        // Starts with old content to show that SaveState overwrites it with null and does not just
        // leave the object alone.
        nlohmann::json out = {{"stale", 1}};
        w->SaveState(out, nullptr);
        EXPECT_TRUE(out.is_null());
    }
}

// A label takes no keys: a click on it (a browser's status line, say)
// leaves the keys where they were and frames nothing.
TEST_F(ButtonTest, AClickOnALabelLeavesTheFocusWhereItWas) {
    auto* label = window->CreateChild<GLLabel>(2, 9u);
    label->sx2 = 0.5;
    auto* input = window->CreateChild<GLTextInput>(3, 10u);
    input->sx1 = 0.6;
    input->TakeFocus(false);
    // A tenth of the way across the window and halfway down: on the label, which ends at 0.5, and
    // clear of the input, which starts at 0.6.
    Click(window->x1 + 0.1 * (window->x2 - window->x1), (window->y1 + window->y2) / 2.0);
    EXPECT_TRUE(input->HasFocus());
    EXPECT_FALSE(label->HasFocus());
    EXPECT_FALSE(label->ShowsFocus());
}

TEST_F(ButtonTest, RectangleIsStoredWithoutTheDrawOffsets) {
    GLButton* b = AddButton();
    GLToggleButton* t = AddToggle();
    auto* label = window->CreateChild<GLLabel>(2, 9u);
    auto* input = window->CreateChild<GLTextInput>(3, 10u);
    for (GLChildWindow* w : std::vector<GLChildWindow*>{b, t, label, input}) {
        // The last two arguments are the draw offsets. With them added the rectangle would run
        // from -0.15 to 0.45 across and from -0.2 to -0.6 down.
        w->Draw(-0.4, 0.3, 0.2, -0.1, 0.25, -0.5);
        EXPECT_DOUBLE_EQ(w->x1, -0.4) << w->id;
        EXPECT_DOUBLE_EQ(w->y1, 0.3) << w->id;
        EXPECT_DOUBLE_EQ(w->x2, 0.2) << w->id;
        EXPECT_DOUBLE_EQ(w->y2, -0.1) << w->id;
        // So the pointer, which has the pan taken off already, hits it there.
        EXPECT_TRUE(w->HitTest(-0.3, 0.2)) << w->id;
        // This point lies inside the shifted rectangle only, so it would be hit if the offsets
        // were stored.
        EXPECT_FALSE(w->HitTest(0.3, -0.4)) << w->id;
    }
    // The button keeps its corners in order when given them the other way.
    b->Draw(0.2, -0.1, -0.4, 0.3, 0.1, 0.1);
    EXPECT_DOUBLE_EQ(b->x1, -0.4);
    EXPECT_DOUBLE_EQ(b->y1, 0.3);
    EXPECT_DOUBLE_EQ(b->x2, 0.2);
    EXPECT_DOUBLE_EQ(b->y2, -0.1);
}

TEST_F(ButtonTest, AnImageThatCannotBeLoadedIsLoggedAndLeavesNoImage) {
    GLButton* b = AddButton();
    const std::string missing = (dir / "missing.png").string();
    EXPECT_FALSE(b->SetImage(missing));
    const std::string start =
        "<Error> GLButton::SetImage() - Could not load image '" + missing + "' (";
    const auto lines = LogMessagesContaining(start);
    // Stops the test here if no line was logged, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    // The decoder's reason in the brackets.
    EXPECT_NE(lines[0].find(')', start.size() + 1), std::string::npos) << lines[0];
    EXPECT_FALSE(b->imageLoaded);
    EXPECT_FALSE(b->imageVisible);
    EXPECT_TRUE(b->imagePath.empty());
    EXPECT_EQ(b->imageTexture, 0u);

    // Init loads imagePath; a file that is no image fails the same way.
    const std::string notImage = (dir / "notes.png").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before Init
    // reads the file.
    std::ofstream(notImage) << "not an image";
    GLButton second(11);
    second.imagePath = notImage;
    // Init succeeds even though the image can't be loaded: the button stays usable without one.
    ASSERT_TRUE(second.Init());
    EXPECT_EQ(LogMessagesContaining("Could not load image '" + notImage + "'").size(), 1u);
    EXPECT_FALSE(second.imageLoaded);
    EXPECT_FALSE(second.imageVisible);
    second.Destroy();

    // An empty path: false without a line.
    EXPECT_FALSE(b->SetImage(""));
    // One line for the missing file and one for the file that is no image; the empty path added
    // none.
    EXPECT_EQ(LogMessagesContaining("GLButton::SetImage()").size(), 2u);
}

} // namespace
