/*
 * Covers the shell's focus, activation, clicks, toasts, zoom and saved layout, and the windows,
 * panels and widgets it works on. The fixture tests send clicks and keys through the shell and
 * then check the focus path, the window order and the log. Other tests build windows or widgets
 * directly and call their methods without a window list. A test clock replaces waiting wherever
 * the time between clicks matters. Many checks depend on focus, order or segments left by the step
 * before, so steps cannot be reordered freely.
 */
#include "framework/FrameDemand.h"
#include "framework/LaunchConfig.h"
#include "framework/core/Core.h"
#include "framework/input/KeyChord.h"
#include "framework/input/Mouse.h"
#include "framework/log/Log.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "render/Theme.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/RecordingWidget.h"
#include "tests/support/TestClock.h"
#include "ui/GLChildWindow.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/KeyHooks.h"
#include "ui/KeyRouting.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
namespace {

// Takes the edges in the order left, top, right, bottom; with y pointing up, top must be larger
// than bottom.
void Place(GLWindow& window, double left, double top, double right, double bottom) {
    window.x1 = left;
    window.y1 = top;
    window.x2 = right;
    window.y2 = bottom;
}

// The headless core: a 1600 x 1000 screen, a Mouse and the shell.
class ShellTest : public HeadlessCoreTest {
protected:
    // The default rectangle is centred and 1 unit on a side, for tests in which the placement does
    // not matter.
    GLWindow* Add(uint32_t windowId, double wx1 = -0.5, double wy1 = 0.5, double wx2 = 0.5,
                  double wy2 = -0.5) {
        return AddWindow(windowId, wx1, wy1, wx2, wy2);
    }

    // Taken once while the fixture is built, so it is valid as long as the fixture keeps the same
    // shell object.
    Vextra* shell = &Shell();
};

// A widget that counts its Destroy calls into a shared log.
class TracedWidget : public GLChildWindow {
public:
    // The vector is borrowed, not owned, and must live until the widget's Destroy has run; the
    // tests declare it before whatever ends up holding the widget.
    TracedWidget(uint32_t widgetId, std::vector<uint32_t>* destroyed) : destroyed_(destroyed) {
        id = widgetId;
    }
    // The id is recorded before the base class tears the widget down, so the log shows the order
    // in which teardown began.
    void Destroy() override {
        destroyed_->push_back(id);
        GLChildWindow::Destroy();
    }
    bool EventKeyDown(int key, bool, bool, bool) override { return key == handledKey; }
    // The tests send no key with the value -1, so a widget left at the default claims none of
    // theirs and the key goes on to the next child.
    int handledKey = -1;

private:
    std::vector<uint32_t>* destroyed_;
};

} // namespace

TEST_F(ShellTest, FocusedWindowIsTheShownWindowOfTheFocusPath) {
    GLWindow* w1 = Add(1);
    GLWindow* w2 = Add(2);
    GLWindow* w3 = Add(3);
    shell->ArrangeWindows({3, 2, 1});
    // Adding windows focuses none of them, even though all three show.
    EXPECT_EQ(shell->FindFocusedWindow(), nullptr);

    shell->MoveFocus(w1, nullptr, false);
    EXPECT_EQ(shell->FindFocusedWindow(), w1);
    // A window that holds the focus but does not show does not count.
    shell->MoveFocus(w3, nullptr, false);
    w3->iconified = true;
    EXPECT_EQ(shell->FindFocusedWindow(), nullptr);
    w3->iconified = false;
    w3->visible = false;
    EXPECT_EQ(shell->FindFocusedWindow(), nullptr);
    shell->MoveFocus(w1, nullptr, false);

    // A focused widget inside a panel counts as a direct child does: the
    // focus path runs through the panel.
    auto* panel = w2->CreateChild<GLPanel>(0, 44001u);
    panel->AddChild(0, std::make_unique<GLChildWindow>(), true);
    panel->GetChild(0)->TakeFocus(false);
    EXPECT_EQ(shell->FindFocusedWindow(), w2);
    // The path lists the widgets from the outside in and leaves out the window, so the panel comes
    // before its child.
    EXPECT_EQ(shell->Focus().widgets, (std::vector<GLChildWindow*>{panel, panel->GetChild(0)}));
    // A panel takes no keys: a move to it leaves the focus with its window.
    panel->TakeFocus(false);
    EXPECT_EQ(shell->FindFocusedWindow(), w2);
    EXPECT_TRUE(w2->HoldsFocusItself());

    shell->ClearWindowFocus();
    EXPECT_FALSE(w1->HasFocus() || w3->HasFocus() || panel->HasFocus() ||
                 panel->GetChild(0)->HasFocus());
}

TEST_F(ShellTest, ActivationRaisesAndFocuses) {
    GLWindow* w1 = Add(1);
    Add(2);
    Add(3);
    shell->MoveFocus(w1, nullptr, false);
    // Activation moves the window to the front, takes the focus from window 1 and makes the
    // activated window the hovered one too.
    EXPECT_TRUE(shell->ActivateWindow(2, false, false, false));
    EXPECT_EQ(shell->WindowList(), (std::list<uint32_t>{2, 1, 3}));
    EXPECT_FALSE(w1->HasFocus());
    EXPECT_TRUE(shell->GetWindow(2)->HasFocus());
    EXPECT_EQ(shell->hoveredWindowId, 2u);

    GLWindow* w4 = shell->CreateWindow<GLWindow>(44120, 44120);
    w4->visible = false;
    w4->title.clear();
    // A hidden window is refused without the last two flags and activated with them. The first
    // attempt leaves no toast, which is why exactly one is expected below.
    EXPECT_FALSE(shell->ActivateWindow(44120, false, false, false));
    EXPECT_TRUE(shell->ActivateWindow(44120, false, true, true));
    EXPECT_EQ(shell->WindowList().front(), 44120u);
    ASSERT_EQ(shell->toasts.size(), 1u);
    // With the title cleared, the toast names the window by its id.
    EXPECT_EQ(shell->toasts[0].text, "Window 44120");
    // An unknown id fails whatever the flags say.
    EXPECT_FALSE(shell->ActivateWindow(99, true, true, false));
}

TEST_F(ShellTest, LeftClicksRaiseAndFocusWhatIsUnderThePointer) {
    GLWindow* left = Add(1, -0.9, 0.5, -0.1, -0.5);
    GLWindow* right = Add(2, 0.1, 0.5, 0.9, -0.5);
    // A new child fills its window by default, so a click in the middle of the left window meets
    // the widget and not the window's empty area.
    GLChildWindow* widget = left->CreateChild<GLChildWindow>(0);
    shell->ArrangeWindows({2, 1});

    // A widget of the back window takes focus and raises its window.
    shell->MoveFocus(right, nullptr, false);
    Click(-0.5, 0.0);
    EXPECT_TRUE(widget->HasFocus());
    // Its window is on the focus path, without holding the focus itself.
    EXPECT_TRUE(left->HasFocus());
    EXPECT_FALSE(left->HoldsFocusItself());
    EXPECT_FALSE(right->HasFocus());
    EXPECT_EQ(shell->WindowList(), (std::list<uint32_t>{1, 2}));
    // The widget took the click, so the window's own click handler must not have run.
    EXPECT_TRUE(LogMessagesContaining("GLWindow::EventMouseClick()").empty());

    // The empty area of the other window: raised, focused, the widget's focus
    // cleared; a second click soon after is a double click on the window.
    Click(0.5, 0.0);
    EXPECT_TRUE(right->HasFocus());
    EXPECT_FALSE(widget->HasFocus());
    EXPECT_EQ(shell->WindowList(), (std::list<uint32_t>{2, 1}));
    // This click follows the one on the left window at once, yet it is no double click: the
    // earlier click was on another target.
    EXPECT_TRUE(LogMessagesContaining("GLWindow::EventMouseDoubleClick()").empty());
    Click(0.5, 0.0);
    EXPECT_EQ(LogMessagesContaining("GLWindow::EventMouseDoubleClick(), WindowID = 2").size(), 1u);

    // Outside every window nothing changes.
    Click(0.0, 0.9);
    EXPECT_TRUE(right->HasFocus());
    EXPECT_EQ(shell->WindowList(), (std::list<uint32_t>{2, 1}));
}

// A window that stays at the bottom (a full-screen window under the windows
// it opens): a press on its widget or its empty part, or an activation,
// focuses it and leaves it below the others, and keys then go to its holder
// of the focus, not to the front window's widgets. The others still rise
// over one another.
TEST_F(ShellTest, AWindowThatStaysAtTheBottomTakesFocusButIsNeverRaised) {
    TestClock clock;
    std::vector<std::string> log;
    GLWindow* bottom = Add(9, -1.0, 1.0, 1.0, -1.0);
    bottom->staysAtBottom = true;
    RecordingWidget* field = bottom->CreateChild<RecordingWidget>(0, "field", &log);
    // The field takes roughly the left 30 % of the window, ending near x = -0.4, so a click at
    // -0.7 meets it and one at -0.2 does not.
    field->sx2 = 0.3;
    GLWindow* front = Add(2, 0.0, 0.5, 0.8, -0.5);
    RecordingWidget* other = front->CreateChild<RecordingWidget>(0, "other", &log);
    Add(3, 0.5, 0.9, 0.9, 0.6);
    // Both widgets would accept the same key, so the log shows which one the routing chose.
    field->acceptKey = other->acceptKey = 'k';
    shell->ArrangeWindows({2, 3, 9});
    // Nothing for a window that holds the keys itself: its widgets hear none.
    const auto keyGoesTo = [&](const std::string& name) {
        log.clear();
        RouteKeyDown(shell, MakeKeyChord('k', 14, 0, false), nullptr);
        EXPECT_EQ(log, name.empty() ? std::vector<std::string>{}
                                    : std::vector<std::string>{name + " key 107"});
    };

    struct Case {
        const char* what;
        double x, y;
        const char* holder;
    };
    for (const Case& c :
         {Case{"its widget", -0.7, 0.0, "field"}, Case{"its empty part", -0.2, 0.8, ""}}) {
        SCOPED_TRACE(c.what);
        // The front window opened last and has the focus.
        ASSERT_TRUE(shell->ActivateWindow(2, false, false, false));
        ASSERT_TRUE(front->HasFocus());
        // One second is longer than the double-click time of 0.3 s, so each click counts as a
        // single one.
        clock.AdvanceSeconds(1.0);
        Click(c.x, c.y);
        // The order is the same as before the click although the focus has moved to window 9.
        EXPECT_EQ(shell->WindowList(), (std::list<uint32_t>{2, 3, 9}));
        EXPECT_EQ(shell->FindFocusedWindow(), bottom);
        EXPECT_FALSE(front->HasFocus());
        keyGoesTo(c.holder);
    }
    EXPECT_TRUE(bottom->HasFocus());

    // Its part under the front window is the front window's.
    clock.AdvanceSeconds(1.0);
    // The point is inside window 2, which lies over window 9, so the front window's widget gets
    // the click and the focus.
    Click(0.4, 0.0);
    EXPECT_TRUE(other->HasFocus());
    EXPECT_EQ(shell->WindowList(), (std::list<uint32_t>{2, 3, 9}));
    keyGoesTo("other");
    clock.AdvanceSeconds(1.0);
    // This point is above the top of window 2 at 0.5 but inside window 3, which rises over window
    // 2; window 9 stays last.
    Click(0.7, 0.8);
    EXPECT_EQ(shell->WindowList(), (std::list<uint32_t>{3, 2, 9}));

    // Activation reports success for the bottom window, since it gets the focus even though its
    // place does not change.
    ASSERT_TRUE(shell->ActivateWindow(9, false, false, false));
    EXPECT_EQ(shell->WindowList(), (std::list<uint32_t>{3, 2, 9}));
    EXPECT_EQ(shell->FindFocusedWindow(), bottom);
    keyGoesTo("");
    field->TakeFocus(true);
    EXPECT_EQ(shell->WindowList(), (std::list<uint32_t>{3, 2, 9}));
    keyGoesTo("field");
    // Activating window 2 gives the focus to the window itself, not back to the widget that held
    // it earlier, so the key reaches no widget.
    ASSERT_TRUE(shell->ActivateWindow(2, false, false, false));
    EXPECT_EQ(shell->WindowList(), (std::list<uint32_t>{2, 3, 9}));
    keyGoesTo("");
}

// The shell times clicks on windows against the single-precision 0.3 s, the
// widget base clicks on a widget against the double 0.3 s (inclusive).
TEST_F(ShellTest, DoubleClicksOfWindowsAndWidgetsFollowTheClock) {
    TestClock clock;
    GLWindow* window = Add(1, -0.9, 0.9, 0.9, -0.9);
    GLChildWindow* widget = window->CreateChild<GLChildWindow>(0);
    widget->id = 7;
    // The widget fills the left half, which lets one window serve both kinds of click: x = 0.5
    // meets the window and x = -0.5 the widget.
    widget->sx2 = 0.5;
    struct Case {
        double gap;
        bool windowDouble;
        bool widgetDouble;
    };
    for (const Case& c :
         {Case{0.25, true, true}, Case{0.300000005, true, false}, Case{0.31, false, false}}) {
        SCOPED_TRACE(c.gap);
        for (const double x : {0.5, -0.5}) { // the window's empty half, then the widget
            // Ten seconds separate this pair of clicks from the previous one, and clearing the
            // history keeps earlier log lines out of the counts.
            clock.AdvanceSeconds(10.0);
            Log::ClearHistory();
            Click(x, 0.0);
            clock.AdvanceSeconds(c.gap);
            Click(x, 0.0);
            const bool onWidget = x < 0.0;
            EXPECT_EQ(LogMessagesContaining("GLWindow::EventMouseDoubleClick()").size(),
                      !onWidget && c.windowDouble ? 1u : 0u);
            EXPECT_EQ(LogMessagesContaining("GLChildWindow::EventMouseDoubleClick(), "
                                            "ChildWindowID = 7")
                          .size(),
                      onWidget && c.widgetDouble ? 1u : 0u);
        }
    }
}

TEST_F(ShellTest, ToastsKeepTheNewestFourAndExpireAfterTheirDuration) {
    for (int i = 0; i < 6; ++i) {
        shell->ShowToast(0, "T", std::to_string(i), 10);
    }
    // Of the texts 0 to 5 the two oldest are dropped, so the list begins with 2. The requested
    // duration of 10 is raised to the minimum of 250.
    ASSERT_EQ(shell->toasts.size(), 4u);
    EXPECT_EQ(shell->toasts.front().text, "2");
    EXPECT_EQ(shell->toasts.front().duration, 250u);
    Toast toast;
    toast.start = 1000;
    toast.duration = 250;
    // A toast lasts through its full duration: after 250 it still shows, after 251 it is gone.
    EXPECT_FALSE(IsToastExpired(toast, 1250));
    EXPECT_TRUE(IsToastExpired(toast, 1251));
    // A start later than the current time must not be read as a very old toast.
    EXPECT_FALSE(IsToastExpired(toast, 10)); // a start in the future
}

TEST_F(ShellTest, ZoomStepsStopAtTheLimitsAndScaleWindowsAboutTheCentre) {
    GLWindow* window = Add(1, -0.5, 0.5, 0.5, -0.1);
    // Only known actions change the zoom: 3 steps up and 4 steps down, while 7 is refused.
    EXPECT_FALSE(shell->StepUiZoom(7));
    ASSERT_TRUE(shell->StepUiZoom(3));
    EXPECT_NEAR(GetUiZoom(), 1.1, 1e-9);
    // Each coordinate is multiplied by 1.1 with the screen centre as the fixed point, so -0.5
    // becomes -0.55 and -0.1 becomes -0.11.
    EXPECT_NEAR(window->x1, -0.55, 1e-9);
    EXPECT_NEAR(window->y1, 0.55, 1e-9);
    EXPECT_NEAR(window->y2, -0.11, 1e-9);
    EXPECT_EQ(LogMessagesContaining("Vextra UI zoom: 1.10").size(), 1u);
    // A step that would pass the upper limit of 3.0 or the lower limit of 0.2 returns false.
    SetUiZoom(3.0);
    EXPECT_FALSE(shell->StepUiZoom(3));
    SetUiZoom(0.2);
    EXPECT_FALSE(shell->StepUiZoom(4));
}

TEST_F(ShellTest, LastHandlersOnlyLog) {
    shell->EventKeyDown(113, false, false, false);
    shell->EventChar('k', false, false, false);
    // A key press is logged by its number, a typed character as the character itself.
    EXPECT_EQ(LogMessagesContaining("Key Input: KeySym = '113'").size(), 1u);
    EXPECT_EQ(LogMessagesContaining("Key Input: 'k'").size(), 1u);
    EXPECT_TRUE(HasModifier(0x0001, kShiftMask));
    EXPECT_FALSE(HasModifier(0x0001, kCtrlMask));
    // An empty chord finds no action and no command, and running what the lookup gave back reports
    // that nothing was handled.
    EXPECT_EQ(LookupKeyAction(KeyChord{}), 0);
    EXPECT_FALSE(RunKeyAction(5, KeyChord{}));
    EXPECT_FALSE(RunKeyCommand(LookupKeyCommandFirst(KeyChord{})));
}

TEST_F(ShellTest, WindowStateFileHoldsTheLayoutWithoutTheZoom) {
    // The zoom of 2 is divided out of the window rectangles on saving, so -0.5 is written as -0.25
    // and 0.6 as 0.3. The zoom itself goes into ui_scale.
    SetUiZoom(2.0);
    shell->statusPanelHeightPx = 250.0;
    shell->topPanelRows = 9;
    GLWindow* w1 = Add(1, -0.5, 0.6, 0.3, -0.2);
    GLWindow* w2 = Add(2, 0.4, -0.2, -0.4, 0.2); // mirrored
    w2->SetWindowedRect(-0.1, 0.1, 0.1, -0.1);
    w1->CreateChild<GLChildWindow>(3)->id = 44001;
    // Only window 2 is named; a window left out of the list follows the named ones, which gives
    // the saved order 2, 1.
    shell->ArrangeWindows({2});

    const std::string path = (dir / "state" / "window-state.json").string();
    ASSERT_TRUE(shell->SaveWindowState(path));
    const nlohmann::json doc = nlohmann::json::parse(ReadFileBytes(path));
    EXPECT_EQ(doc["schema"], 4);
    EXPECT_EQ(doc["layout_revision"], 24);
    EXPECT_EQ(doc["gfx_preset"], LaunchConfig::GetGfxPreset());
    EXPECT_EQ(doc["ui_scale"], 2.0);
    // Values outside their range are limited in the file: a height of 250 becomes 240, a height of
    // 30 becomes 44 and 9 rows become 6.
    EXPECT_EQ(doc["global_status_bar_height_px"], 240.0);
    EXPECT_EQ(doc["top_panel_rows"], 6);
    EXPECT_EQ(doc["transform_edit_enabled"], false);
    EXPECT_EQ(doc["draw_order"], nlohmann::json::parse("[2, 1]"));
    ASSERT_EQ(doc["windows"].size(), 2u);
    const nlohmann::json& first = doc["windows"][0];
    EXPECT_EQ(first["id"], 1);
    EXPECT_NEAR(first["x1"].get<double>(), -0.25, 1e-12);
    EXPECT_NEAR(first["y1"].get<double>(), 0.3, 1e-12);
    EXPECT_NEAR(first["x2"].get<double>(), 0.15, 1e-12);
    EXPECT_NEAR(first["y2"].get<double>(), -0.1, 1e-12);
    // Window 1 never had a restore rectangle, so the file has no entry for one.
    EXPECT_FALSE(first.contains("windowed_x1"));
    EXPECT_FALSE(first.contains("extra"));
    ASSERT_EQ(first["children"].size(), 1u);
    // The key is the child's slot in its window and separate from the id, which is stored within
    // the child's state.
    EXPECT_EQ(first["children"][0]["key"], 3);
    EXPECT_EQ(first["children"][0]["state"]["id"], 44001);
    EXPECT_EQ(first["children"][0]["state"]["type"], "widget");
    const nlohmann::json& second = doc["windows"][1];
    // The mirrored window is written with its corners in normal order: left below right and top
    // above bottom.
    EXPECT_LT(second["x1"].get<double>(), second["x2"].get<double>());
    EXPECT_GT(second["y1"].get<double>(), second["y2"].get<double>());
    EXPECT_EQ(second["windowed_x1"], -0.1); // stored as held
    EXPECT_EQ(ReadFileBytes(path).back(), '\n');

    shell->statusPanelHeightPx = 30.0;
    ASSERT_TRUE(shell->SaveWindowState(path));
    EXPECT_EQ(nlohmann::json::parse(ReadFileBytes(path))["global_status_bar_height_px"], 44.0);
}

TEST_F(ShellTest, UnwritableLayoutFileWarns) {
    // A regular file stands where the path needs a directory, so the write fails whatever
    // permissions the test runs with.
    WriteFileBytes(dir / "blocker", "x");
    EXPECT_FALSE(shell->SaveWindowState((dir / "blocker" / "window-state.json").string()));
    EXPECT_EQ(LogMessagesContaining("(WW) Vextra::SaveWindowState() failed to write").size(), 1u);
}

TEST_F(ShellTest, DestroyWindowsTearsDownInIdOrder) {
    std::vector<uint32_t> destroyed;
    // The windows are created out of order to show that teardown follows the ids and not the order
    // of creation.
    for (uint32_t windowId : {3u, 1u, 2u}) {
        Add(windowId)->CreateChild<TracedWidget>(0, windowId, &destroyed);
    }
    shell->DestroyWindows();
    EXPECT_EQ(destroyed, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(shell->windows.empty());
    EXPECT_FALSE(shell->clickTimer);
    EXPECT_EQ(shell->GetWindow(1), nullptr);
}

TEST_F(ShellTest, ReplacingAWindowDestroysTheOldOne) {
    std::vector<uint32_t> destroyed;
    Add(1)->CreateChild<TracedWidget>(0, 7, &destroyed);
    // Creating a window under an id in use tears the old one down first, children included, and
    // the id then finds the new window.
    GLWindow* replacement = shell->CreateWindow<GLWindow>(1, 1);
    EXPECT_EQ(destroyed, (std::vector<uint32_t>{7}));
    EXPECT_EQ(shell->GetWindow(1), replacement);
    EXPECT_EQ(replacement->title, "WindowID = 1");
    EXPECT_EQ(replacement->childLabelPrefix, "1:");
}

TEST(WindowStatusText, SegmentsFromBars) {
    struct Case {
        std::string text;
        std::map<std::string, std::string> segments;
    };
    const std::vector<Case> cases = {
        {"Saved", {{"__legacy_left", "Saved"}}},
        {"  left |  right ", {{"__legacy_left", "left"}, {"__legacy_right", "right"}}},
        {"a|b|c|d",
         {{"__legacy_left", "a"}, {"__legacy_center", "b"}, {"__legacy_right", "c | d"}}},
        {" | ", {}},
        {"two\nlines", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        GLWindow window(1);
        // This fills all three bar segments first, so a segment left over from the old text would
        // show up in the comparison. The segment "mine" was set separately and must survive.
        window.SetStatusText("x|y|z");
        window.SetStatusSegment("mine", "kept", 0, 1);
        window.SetStatusText(c.text);
        // The text is kept exactly as given, even when no segments come from it.
        EXPECT_EQ(window.statusText, c.text);
        std::map<std::string, std::string> found;
        for (const auto& [key, segment] : window.statusSegments) {
            if (key != "mine") {
                found[key] = segment.text;
            }
        }
        EXPECT_EQ(found, c.segments) << c.text;
        EXPECT_EQ(window.statusSegments.count("mine"), 1u);
    }
}

// A segment set to another text, alignment or order, or removed, asks for
// a draw; the same segment again, or removing one not there, does not.
TEST(WindowStatusText, ASegmentAsksForADrawOnlyWhereItChanged) {
    GLWindow window(1);
    // The redraw requests are shared beyond this window, so any still pending must be used up
    // before a step; otherwise they would be taken for the step's own.
    const auto settle = [] {
        while (Redraws().NeedsDraw(0)) {
            Redraws().Drawn(0);
        }
    };
    struct Step {
        std::function<void()> act;
        bool draws;
        const char* what;
    };
    // The steps run in order on one window, and each expectation compares with the segment the
    // previous step left.
    const std::vector<Step> steps = {
        {[&] { window.SetStatusSegment("name", "a.jpg", 2, 0); }, true, "a new segment"},
        {[&] { window.SetStatusSegment("name", "a.jpg", 2, 0); }, false, "the same again"},
        {[&] { window.SetStatusSegment("name", "b.jpg", 2, 0); }, true, "another text"},
        {[&] { window.SetStatusSegment("name", "b.jpg", 1, 0); }, true, "another alignment"},
        {[&] { window.SetStatusSegment("name", "b.jpg", 1, 3); }, true, "another order"},
        {[&] { window.RemoveStatusSegment("name"); }, true, "removed"},
        {[&] { window.RemoveStatusSegment("name"); }, false, "removed again"},
        {[&] { window.SetStatusText("Saved | 3 plants"); }, true, "a status text"},
        {[&] { window.SetStatusText("Saved | 3 plants"); }, false, "the same text again"},
    };
    for (const Step& step : steps) {
        settle();
        step.act();
        EXPECT_EQ(Redraws().NeedsDraw(0), step.draws) << step.what;
    }
    // Leaves no request behind for tests that run later in the same process.
    settle();
}

TEST(WindowGeometry, TitleButtonsAndClientRectangle) {
    GLWindow window(1);
    Place(window, -0.5, 0.5, 0.5, -0.5);
    double l = 0, t = 0, r = 0, b = 0;
    // Index 1 names no title button, while index 0, the close button, has a rectangle.
    EXPECT_FALSE(window.GetTitleButtonRect(1, l, t, r, b));
    EXPECT_TRUE(window.GetTitleButtonRect(0, l, t, r, b));
    window.statusBarOn = true;
    // A status bar that is on but has no height gives no rectangle and takes nothing from the
    // client area, so the client bottom equals the one with the bar off.
    window.statusHeightPx = 0.0;
    EXPECT_FALSE(window.GetStatusBarRect(l, t, r, b));
    double cl = 0, ct = 0, cr = 0, cb = 0;
    window.GetClientRect(cl, ct, cr, cb);
    window.statusBarOn = false;
    double ol = 0, ot = 0, orr = 0, ob = 0;
    window.GetClientRect(ol, ot, orr, ob);
    EXPECT_EQ(cb, ob);
    EXPECT_NEAR(ct, 0.5 - 0.0675, 1e-12);
    // Without a core the screen counts as 1 x 1 pixel.
    EXPECT_NEAR(window.GetTitleBarUnitX(), 10.0, 1e-12);
}

TEST_F(ShellTest, TitleButtonsSitRightToLeftInsideTheTitleBand) {
    GLWindow* window = Add(1);
    const double bandTop = window->y1 - window->GetFrameInsetY();
    const double bandBottom = bandTop - window->GetTitleButtonSize();
    // Holds the left edge of the button placed last, starting at the frame's inner right edge.
    // Every button must end strictly to the left of it, which proves both the order and a gap
    // between them.
    double nextRight = window->x2 - window->GetFrameInsetX();
    double l = 0, t = 0, r = 0, b = 0;
    for (int index : {0, 2, 3}) { // close, windowed, maximise
        ASSERT_TRUE(window->GetTitleButtonRect(index, l, t, r, b)) << index;
        EXPECT_LT(r, nextRight) << index;
        EXPECT_GT(l, window->x1) << index;
        EXPECT_LT(l, r) << index;
        EXPECT_LT(t, bandTop) << index;
        EXPECT_GT(b, bandBottom) << index;
        EXPECT_GT(t, b) << index;
        nextRight = l;
    }
    // A hidden window and a window without a title bar have no buttons, so no rectangle may be
    // reported for them.
    window->visible = false;
    EXPECT_FALSE(window->GetTitleButtonRect(0, l, t, r, b));
    window->visible = true;
    window->titleBar = false;
    EXPECT_FALSE(window->GetTitleButtonRect(0, l, t, r, b));
}

TEST(WindowGeometry, MaximiseKeepsTheFirstRestoreRectangle) {
    GLWindow window(1);
    Place(window, -0.5, 0.5, 0.5, -0.5);
    window.SetMaximized(true);
    window.x1 = -0.9;
    // A second maximise must not store the present rectangle: x1 is -0.9 by now, and restoring has
    // to go back to -0.5.
    window.SetMaximized(true);
    double wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0;
    window.GetWindowedRect(wx1, wy1, wx2, wy2);
    EXPECT_EQ(wx1, -0.5);
    window.SetMaximized(false);
    EXPECT_FALSE(window.maximised);
    EXPECT_EQ(window.x1, -0.5);

    GLWindow fresh(2);
    // The flag is set directly, so there is no stored rectangle to go back to; leaving the
    // maximised state must still clear it.
    fresh.maximised = true;
    fresh.SetMaximized(false);
    EXPECT_FALSE(fresh.maximised);
}

// The keyboard focus is the shell's: the panel stands in no window of it.
class PanelDispatch : public ShellTest {};

TEST_F(PanelDispatch, KeysAndBytesReachTheChildrenAndTabCyclesFocus) {
    std::vector<uint32_t> destroyed;
    GLPanel panel(9);
    ASSERT_TRUE(panel.Init());
    auto first = std::make_unique<TracedWidget>(1, &destroyed);
    auto second = std::make_unique<TracedWidget>(2, &destroyed);
    second->handledKey = 'z';
    // The panel takes ownership in AddChild, so plain pointers are kept for the checks; they must
    // not be used after panel.Destroy().
    TracedWidget* a = first.get();
    TracedWidget* b = second.get();
    panel.AddChild(0, std::move(first), true);
    panel.AddChild(1, std::move(second), true);
    // The first child does not claim 'z', so the panel offers it to the second. A hidden child is
    // passed over, and a key that nobody claims makes the dispatch return false.
    EXPECT_TRUE(panel.DispatchKeyDown('z', false, false, false));
    EXPECT_FALSE(panel.DispatchKeyDown('y', false, false, false));
    b->visible = false;
    EXPECT_FALSE(panel.DispatchKeyDown('z', false, false, false));
    b->visible = true;

    // The null entry is dropped, leaving two widgets to cycle through.
    panel.SetTabOrder({a, nullptr, b});
    ASSERT_EQ(panel.tabOrder.size(), 2u);
    EXPECT_FALSE(panel.DispatchKeyDown(9, false, false, false)); // nobody has focus
    a->TakeFocus(false);
    // Tab (9) moves the focus from the first widget to the second and Shift+Tab moves it back;
    // with Ctrl held the panel leaves the key alone.
    EXPECT_TRUE(panel.DispatchKeyDown(9, false, false, false));
    EXPECT_TRUE(b->HasFocus());
    EXPECT_FALSE(a->HasFocus());
    EXPECT_TRUE(panel.DispatchKeyDown(9, true, false, false));
    EXPECT_TRUE(a->HasFocus());
    EXPECT_FALSE(panel.DispatchKeyDown(9, false, true, false)); // Ctrl+Tab

    // Destroying the panel takes its children down in key order and empties the tab order, which
    // would otherwise hold pointers to widgets that are gone.
    panel.Destroy();
    EXPECT_EQ(destroyed, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(panel.children.empty());
    EXPECT_TRUE(panel.tabOrder.empty());
}

TEST(WidgetState, SaveAndTolerantApply) {
    CoreFixtureBase fixture; // takes the migration messages
    GLChildWindow widget;
    widget.id = 44001;
    widget.sx1 = 0.25;
    nlohmann::json saved;
    widget.SaveState(saved, {});
    EXPECT_EQ(saved, nlohmann::json::parse(R"({"id": 44001, "type": "widget",
        "state_version": 1, "sx1": 0.25, "sy1": 0.0, "sx2": 1.0, "sy2": 1.0,
        "active": true, "visible": true, "debug_overlay": false})"));

    // Values of the wrong type are passed over one by one: the string and the boolean leave sx1
    // and sy1 as they were, while sx2 and active from the same object are applied.
    widget.ApplyState(nlohmann::json::parse(R"({"sx1": "0.5", "sy1": true, "sx2": 0.75,
        "visible": 1, "active": false})"),
                      {});
    EXPECT_EQ(widget.sx1, 0.25);
    EXPECT_EQ(widget.sy1, 0.0);
    EXPECT_EQ(widget.sx2, 0.75);
    EXPECT_TRUE(widget.visible);
    EXPECT_FALSE(widget.active);

    // Another version with the base migration: placement applied, a warning.
    widget.ApplyState(nlohmann::json::parse(R"({"state_version": 2, "sy2": 0.5})"), {});
    EXPECT_EQ(widget.sy2, 0.5);
    EXPECT_EQ(LogMessagesContaining("(WW) GLChildWindow::ApplyState() skipped incompatible widget "
                                    "state type='widget' id=44001 saved_v=2 current_v=1")
                  .size(),
              1u);

    // A panel migrates a first-version state and hands each listed child its
    // own state; keys it does not hold are passed over.
    GLPanel panel(7);
    ASSERT_TRUE(panel.Init());
    panel.AddChild(3, std::make_unique<GLChildWindow>(), true);
    const ApplyChildFn applyChild = [](GLChildWindow* child, const nlohmann::json& state) {
        child->ApplyState(state, {});
    };
    // The state carries no version and is therefore taken as version 1, which the panel migrates
    // to its version 2. Key 3 reaches the child through the callback; key 4 has no child here.
    panel.ApplyState(nlohmann::json::parse(R"({"sx1": 0.5, "children": [
        {"key": 3, "state": {"sx2": 0.75}}, {"key": 4, "state": {"sx2": 0.1}}]})"),
                     applyChild);
    EXPECT_EQ(panel.sx1, 0.5);
    EXPECT_EQ(panel.GetChild(3)->sx2, 0.75);
    EXPECT_EQ(LogMessagesContaining("(II) GLChildWindow::ApplyState() migrated widget state "
                                    "type='widget' id=7 from v1 to v2")
                  .size(),
              1u);
    panel.Destroy();
}

TEST(WidgetState, FindChildAtPrefersTheTopmostAndOverlayHits) {
    GLChildWindow low;
    GLChildWindow high;
    for (GLChildWindow* w : {&low, &high}) {
        w->x1 = -1;
        w->y1 = 1;
        w->x2 = 1;
        w->y2 = -1;
    }
    const auto lookup = [&](int key) -> GLChildWindow* { return key == 0 ? &low : &high; };
    // The order list runs from bottom to top, so the last key is tried first and wins where both
    // widgets contain the point.
    ChildHit hit = FindChildAt({0, 1}, lookup, {}, 0.0, 0.0);
    EXPECT_EQ(hit.key, 1);
    EXPECT_FALSE(hit.overlayHit);
    high.visible = false;
    EXPECT_EQ(FindChildAt({0, 1}, lookup, {}, 0.0, 0.0).key, 0);
    // An empty order gives no child, and a point outside both widgets gives the key -1.
    EXPECT_EQ(FindChildAt({}, lookup, {}, 0.0, 0.0).child, nullptr);
    EXPECT_EQ(FindChildAt({0, 1}, lookup, {}, 2.0, 0.0).key, -1);

    // A panel below whose own child reaches out of it under the point wins
    // over the higher widget that contains the point.
    high.visible = true;
    GLPanel panel(5);
    ASSERT_TRUE(panel.Init());
    // The panel fills just the upper left corner, from -1 to -0.5 across and 1 to 0.5 down, while
    // its child spans the full area. The point (0, 0) is outside the panel but inside the child,
    // which makes it an overlay hit.
    panel.x1 = -1;
    panel.y1 = 1;
    panel.x2 = -0.5;
    panel.y2 = 0.5;
    auto reach = std::make_unique<GLChildWindow>();
    reach->x1 = -1;
    reach->y1 = 1;
    reach->x2 = 1;
    reach->y2 = -1;
    panel.AddChild(0, std::move(reach), true);
    const auto withPanel = [&](int key) -> GLChildWindow* { return key == 0 ? &panel : &high; };
    // The result names the panel, the child the lookup knows, and not the inner widget that
    // reached the point; the flag tells the caller how it was found.
    hit = FindChildAt({0, 1}, withPanel, {}, 0.0, 0.0);
    EXPECT_EQ(hit.key, 0);
    EXPECT_EQ(hit.child, &panel);
    EXPECT_TRUE(hit.overlayHit);
    // On the panel's own rectangle the higher widget stays on top.
    EXPECT_EQ(FindChildAt({0, 1}, withPanel, {}, -0.75, 0.75).key, 1);
    panel.Destroy();
}
