// The shell's mouse passes in the headless core (1600 x 1000): title
// buttons, double clicks, the global pan, the status panel's height and
// controls, where moves and resizes may start, and the end of a pass.
#include "framework/core/Core.h"
#include "framework/input/Mouse.h"
#include "framework/log/Log.h"
#include "framework/platform/CoreSDL.h"
#include "render/Theme.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/RecordingWidget.h"
#include "tests/support/TestClock.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class ShellMouseTest : public HeadlessCoreTest {
protected:
    void SetUp() override { Log::ClearHistory(); }
    // Window 1 alone, at (-0.5, 0.5)-(0.5, -0.5), the only one in the list.
    GLWindow* Fresh() {
        Shell().ArrangeWindows({});
        return AddWindow(1);
    }
    // The centre of a title button of window 1.
    void ButtonCentre(int index, double& x, double& y) {
        double l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(Shell().GetWindow(1)->GetTitleButtonRect(index, l, t, r, b));
        x = (l + r) / 2;
        y = (t + b) / 2;
    }
    // The log lines of this test that name window 1's mouse events, in order.
    static std::vector<std::string> WindowEvents() {
        std::vector<std::string> events;
        for (const std::string& line : LogMessagesContaining("WindowID = 1")) {
            events.push_back(line.substr(0, line.find('(')));
        }
        return events;
    }
};

// Keeps Ctrl held (SDL's modifier state) for its life.
struct CtrlHeld {
    CtrlHeld() { SDL_SetModState(KMOD_LCTRL); }
    ~CtrlHeld() { SDL_SetModState(KMOD_NONE); }
};

// An application whose autosave fails with a reason.
class AutoSaveFails : public RecordingApp {
public:
    bool AutoSave(std::string* error) override {
        ++saves;
        *error = "disk full";
        return false;
    }
    int saves = 0;
};

} // namespace

// Close, Windowed and Maximize act on the release over them, of any button
// but the wheel's: a right release closes even when the press began
// elsewhere; a wheel notch over Close does nothing.
TEST_F(ShellMouseTest, TitleButtonsActOnReleaseAndIgnoreTheWheel) {
    struct Case {
        const char* what;
        int index;
        int button;
        bool pressInBody; // pressed in the window's body, released on the button
        bool maximisedBefore;
        bool closed, maximised;
        const char* line; // the click or release line expected ("" none)
    };
    const std::vector<Case> cases = {
        {"left on Close", TitleButtonClose, MouseButtonLeft, false, false, true, false,
         "Close Window Release: InWindowID = 1, ButtonID = 0"},
        {"right released on Close", TitleButtonClose, MouseButtonRight, true, false, true, false,
         "Close Window Release: InWindowID = 1, ButtonID = 2"},
        {"wheel up on Close", TitleButtonClose, MouseButtonWheelUp, false, false, false, false, ""},
        {"wheel down on Close", TitleButtonClose, MouseButtonWheelDown, false, false, false, false,
         ""},
        {"left on Maximize", TitleButtonMaximize, MouseButtonLeft, false, false, false, true,
         "Maximize Window Release: InWindowID = 1, ButtonID = 0"},
        {"left on Windowed", TitleButtonWindowed, MouseButtonLeft, false, true, false, false,
         "Windowed Window Release: InWindowID = 1, ButtonID = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::ClearHistory();
        GLWindow* window = Fresh();
        if (c.maximisedBefore) {
            window->SetMaximized(true);
        }
        double bx = 0, by = 0;
        ButtonCentre(c.index, bx, by);
        if (c.pressInBody) {
            MoveTo(0.0, 0.0);
            Press(c.button);
            DragTo(bx, by);
            Release(c.button);
        } else {
            MoveTo(bx, by);
            Press(c.button);
            Release(c.button);
        }
        EXPECT_EQ(!window->visible && !window->active, c.closed);
        EXPECT_EQ(window->maximised, c.maximised);
        EXPECT_FALSE(Shell().pressedClose || Shell().pressedMaximize || Shell().pressedWindowed);
        EXPECT_EQ(LogMessagesContaining(" Window Release: ").size(), *c.line != '\0' ? 1u : 0u);
        if (*c.line != '\0') {
            EXPECT_EQ(LogMessagesContaining(c.line).size(), 1u);
        }
        EXPECT_EQ(Shell().dragState, 0);
    }
}

TEST_F(ShellMouseTest, TitleButtonsShowTheirHoverAndIconifyHidesTheWindow) {
    GLWindow* window = Fresh();
    double bx = 0, by = 0;
    ButtonCentre(TitleButtonClose, bx, by);
    DragTo(bx, by);
    EXPECT_TRUE(Shell().overClose);
    EXPECT_EQ(Shell().hoveredWindowId, 1u);
    EXPECT_EQ(LogMessagesContaining("EventMouseOverClose()").size(), 1u);
    DragTo(0.0, 0.0);
    EXPECT_FALSE(Shell().overClose);
    EXPECT_EQ(LogMessagesContaining("Close Window Mouse Out InWindowID = 1").size(), 1u);

    // Iconify has no rectangle in the title bar; its handlers act when
    // called.
    Shell().MoveFocus(window, nullptr, false);
    Shell().EventMouseOverTitleButton(TitleButtonIconify, 1);
    Shell().EventMouseClickTitleButton(TitleButtonIconify, MouseButtonLeft, 1);
    EXPECT_TRUE(Shell().pressedIconify);
    Shell().EventMouseReleaseTitleButton(TitleButtonIconify, MouseButtonLeft, 1);
    EXPECT_FALSE(window->visible || window->iconified || window->HasFocus() ||
                 Shell().pressedIconify);
    for (const char* line :
         {"EventMouseOverIconify()", "Iconify Window Click: InWindowID = 1, ButtonID = 0",
          "Iconify Window Release: InWindowID = 1, ButtonID = 0"}) {
        EXPECT_EQ(LogMessagesContaining(line).size(), 1u) << line;
    }
}

// A title button pressed and released elsewhere is no longer pressed, so the
// next press in the window is a left drag again.
TEST_F(ShellMouseTest, ATitleButtonReleasedElsewhereIsNoLongerPressed) {
    GLWindow* window = Fresh();
    double bx = 0, by = 0;
    ButtonCentre(TitleButtonClose, bx, by);
    MoveTo(bx, by);
    Press();
    EXPECT_TRUE(Shell().pressedClose);
    EXPECT_FALSE(Shell().leftDragActive);
    DragTo(0.0, 0.0);
    Release();
    EXPECT_TRUE(window->visible);
    EXPECT_FALSE(Shell().pressedClose);
    Press();
    EXPECT_TRUE(Shell().leftDragActive);
    Release();
}

// Only a second click of the same button on the same window within 0.3 s is
// a double click; it reaches the window before the click itself.
TEST_F(ShellMouseTest, ADoubleClickNeedsTheSameButtonOnTheSameWindow) {
    TestClock clock;
    Fresh();
    AddWindow(2, 0.55, 0.5, 0.95, -0.5);
    Shell().GetWindow(1)->x1 = -0.95;
    Shell().GetWindow(1)->x2 = 0.45;
    struct Case {
        const char* what;
        uint32_t firstWindow;
        int firstButton;
        uint32_t secondWindow;
        int secondButton;
        double gap;
        bool doubleClick;
    };
    const std::vector<Case> cases = {
        {"same window and button, 0.25 s", 1, MouseButtonLeft, 1, MouseButtonLeft, 0.25, true},
        {"same window and right button", 1, MouseButtonRight, 1, MouseButtonRight, 0.25, true},
        {"right, then left", 1, MouseButtonRight, 1, MouseButtonLeft, 0.25, false},
        {"another window", 2, MouseButtonLeft, 1, MouseButtonLeft, 0.25, false},
        {"0.31 s apart", 1, MouseButtonLeft, 1, MouseButtonLeft, 0.31, false},
    };
    const auto clickAt = [this](uint32_t windowId, int button) {
        Click(windowId == 1 ? 0.0 : 0.75, 0.0, button);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.AdvanceSeconds(10.0);
        clickAt(c.firstWindow, c.firstButton);
        clock.AdvanceSeconds(c.gap);
        Log::ClearHistory();
        clickAt(c.secondWindow, c.secondButton);
        const std::vector<std::string> expected =
            c.doubleClick ? std::vector<std::string>{"GLWindow::EventMouseDoubleClick",
                                                     "GLWindow::EventMouseClick",
                                                     "GLWindow::EventMouseRelease"}
                          : std::vector<std::string>{"GLWindow::EventMouseClick",
                                                     "GLWindow::EventMouseRelease"};
        EXPECT_EQ(WindowEvents(), expected);
    }
}

TEST_F(ShellMouseTest, ADoubleClickOnTheTitleStripMaximisesThenRestores) {
    TestClock clock;
    GLWindow* window = Fresh();
    const double stripY = 0.5 - 0.03;
    const auto doubleClick = [&](double y) {
        clock.AdvanceSeconds(10.0);
        Click(0.0, y);
        clock.AdvanceSeconds(0.25);
        Click(0.0, y);
    };
    doubleClick(stripY);
    EXPECT_TRUE(window->maximised);
    EXPECT_EQ(Shell().dragState, 0);
    doubleClick(window->y1 - 0.03);
    EXPECT_FALSE(window->maximised);
    EXPECT_DOUBLE_EQ(window->x1, -0.5);
    EXPECT_DOUBLE_EQ(window->y1, 0.5);
    EXPECT_DOUBLE_EQ(window->x2, 0.5);
    EXPECT_DOUBLE_EQ(window->y2, -0.5);
}

TEST_F(ShellMouseTest, ALeftClickOnAResizeZoneIsNoClickOfTheWindow) {
    Shell().pointerOnWindowEdge = true;
    Shell().EventMouseClick(MouseButtonLeft, 1, 0.0, 0.0);
    EXPECT_EQ(LogMessagesContaining("Vextra::EventMouseClick() suppressed during top-level "
                                    "resize, InWindowID = 1")
                  .size(),
              1u);
    EXPECT_TRUE(LogMessagesContaining("GLWindow::EventMouseClick()").empty());
}

// Ctrl and the middle button drag the global pan by the pointer's travel in
// pixels; the release brings the arrow back.
TEST_F(ShellMouseTest, CtrlMiddleDragPansEveryWindow) {
    MoveTo(X(800), Y(500));
    Press(MouseButtonMiddle); // without Ctrl: no pan
    EXPECT_EQ(Shell().dragState, 0);
    Release(MouseButtonMiddle);

    const CtrlHeld ctrl;
    Press(MouseButtonMiddle);
    EXPECT_EQ(Shell().dragState, 4);
    EXPECT_EQ(Shell().cursorIndex, 9);
    DragTo(X(900), Y(550)); // 100 px right, 50 px down
    EXPECT_DOUBLE_EQ(Shell().globalPanX, 0.125);
    EXPECT_DOUBLE_EQ(Shell().globalPanY, -0.1);
    Release(MouseButtonMiddle);
    EXPECT_EQ(Shell().dragState, 0);
    EXPECT_EQ(Shell().cursorIndex, 0);
    EXPECT_DOUBLE_EQ(Shell().globalPanX, 0.125);
}

// The status panel's top edge, in transform mode: up to 0.45 of the window's
// height and never below 44 px; the release autosaves (a failure is one
// warning); transform mode switched off ends the drag without a save.
TEST_F(ShellMouseTest, TheStatusPanelsHeightFollowsItsEdgeWithinItsLimits) {
    auto app = std::make_unique<AutoSaveFails>();
    AutoSaveFails* saving = app.get();
    core->app = std::move(app);
    Shell().statusPanelShown = true;
    const auto up = [](double px) { return Y(1000 - px); }; // pixels up from the bottom

    DragTo(0.0, up(69));
    EXPECT_EQ(Shell().cursorIndex, 0); // not in transform mode
    Press();
    EXPECT_EQ(Shell().dragState, 0);
    Release();

    Shell().transformMode = true;
    DragTo(0.0, up(69));
    EXPECT_EQ(Shell().cursorIndex, 7);
    Press();
    ASSERT_EQ(Shell().dragState, 3);
    DragTo(0.0, up(100));
    EXPECT_DOUBLE_EQ(Shell().statusPanelHeightPx, 100.0);
    DragTo(0.0, up(900));
    EXPECT_DOUBLE_EQ(Shell().statusPanelHeightPx, 450.0);
    DragTo(0.0, up(5));
    EXPECT_DOUBLE_EQ(Shell().statusPanelHeightPx, 44.0);
    Release();
    EXPECT_EQ(Shell().dragState, 0);
    EXPECT_EQ(saving->saves, 1);
    EXPECT_EQ(LogMessagesContaining("(WW) Global status panel autosave failed: disk full").size(),
              1u);

    DragTo(0.0, up(44));
    Press();
    ASSERT_EQ(Shell().dragState, 3);
    Shell().transformMode = false;
    DragTo(0.0, up(80));
    EXPECT_EQ(Shell().dragState, 0);
    EXPECT_DOUBLE_EQ(Shell().statusPanelHeightPx, 44.0);
    Release();
    EXPECT_EQ(saving->saves, 1);

    // A window 80 px high: the limit is 44 px.
    Shell().transformMode = true;
    core->coreSDL->currentHeight = 80;
    Shell().statusPanelHeightPx = 69.0;
    Pointer().y = 80 - 69;
    Press();
    ASSERT_EQ(Shell().dragState, 3);
    Pointer().y = 0;
    Pass();
    EXPECT_DOUBLE_EQ(Shell().statusPanelHeightPx, 44.0);
    Release();
}

TEST_F(ShellMouseTest, ControlActionsStepTheZoomAndTheRates) {
    core->Rate = 75.0f;
    core->CaptureRate = 1.0f;
    EXPECT_TRUE(Shell().RunDebugAction(1, true));
    EXPECT_NEAR(GetUiZoom(), 1.1, 1e-9);
    EXPECT_TRUE(Shell().RunDebugAction(1, false));
    EXPECT_NEAR(GetUiZoom(), 1.0, 1e-9);
    EXPECT_TRUE(Shell().RunDebugAction(2, false)); // at the lower limit already
    EXPECT_EQ(core->CaptureRate, 1.0f);
    EXPECT_TRUE(Shell().RunDebugAction(3, false));
    EXPECT_EQ(core->Rate, 74.0f);
    EXPECT_FALSE(Shell().RunDebugAction(4, true));
    ASSERT_EQ(Shell().toasts.size(), 2u);
    EXPECT_EQ(Shell().toasts[0].title, "Capture FPS");
    EXPECT_EQ(Shell().toasts[0].text, "CAP 1");
    EXPECT_EQ(Shell().toasts[1].title, "Frame Rate");
    EXPECT_EQ(Shell().toasts[1].text, "Rate 74");
    EXPECT_EQ(LogMessagesContaining("p->Rate = 74.000000").size(), 1u);
    EXPECT_EQ(LogMessagesContaining("p->CaptureRate = 1.000000").size(), 1u);
}

// Holding the left button on the increase side of the frame-rate control
// raises the rate once at the click and then every 100 ms, never more than
// four steps in one pass.
TEST_F(ShellMouseTest, AHeldControlRepeatsAtMostFourStepsInOnePass) {
    TestClock clock;
    core->Rate = 75.0f;
    Shell().statusPanelShown = true;
    StatusPanelControl& rate = Shell().statusPanelControls[StatusControlFrameRate];
    rate.shown = true;
    rate.ax1 = 100, rate.ay1 = 10, rate.ax2 = 140, rate.ay2 = 40;
    rate.bx1 = 150, rate.by1 = 10, rate.bx2 = 190, rate.by2 = 40;
    MoveTo(X(170), Y(1000 - 25));
    Press();
    EXPECT_EQ(core->Rate, 76.0f);
    EXPECT_EQ(Shell().heldControl, 3);
    clock.AdvanceMs(99);
    Pass();
    EXPECT_EQ(core->Rate, 76.0f);
    clock.AdvanceMs(1);
    Pass();
    EXPECT_EQ(core->Rate, 77.0f);
    clock.AdvanceMs(1000);
    Pass();
    EXPECT_EQ(core->Rate, 81.0f);
    // Off the control the repeat stops.
    clock.AdvanceMs(1000);
    DragTo(X(120), Y(1000 - 25));
    EXPECT_EQ(core->Rate, 81.0f);
    EXPECT_EQ(Shell().heldControl, 0);
    Release();
}

// A click on the panel that hits no control is taken by the panel once: the
// next pass does not see it again (a control under the pointer then does
// not step).
TEST_F(ShellMouseTest, AClickThatThePanelSwallowsCountsOnce) {
    Shell().statusPanelShown = true;
    StatusPanelControl& swallow = Shell().statusPanelControls[StatusControlSwallowFirst];
    swallow.shown = true;
    swallow.ax1 = 500, swallow.ay1 = 10, swallow.ax2 = 540, swallow.ay2 = 40;
    StatusPanelControl& zoom = Shell().statusPanelControls[StatusControlUiZoom];
    zoom.shown = true;
    zoom.bx1 = 150, zoom.by1 = 10, zoom.bx2 = 190, zoom.by2 = 40;
    MoveTo(X(300), Y(1000 - 25));
    Press();
    EXPECT_EQ(Pointer().previousButtons[MouseButtonLeft], 1);
    DragTo(X(170), Y(1000 - 25));
    EXPECT_DOUBLE_EQ(GetUiZoom(), 1.0);
    Release();
}

// Every way a pass can end copies the Mouse's values into their previous
// copies; the last drag position follows the pointer while a left drag is
// active.
TEST_F(ShellMouseTest, EveryPassEndsByCopyingThePreviousValues) {
    struct Case {
        const char* what;
        double x, y;
        int button;
        bool ctrl;
        bool statusPanel;
    };
    Fresh();
    const std::vector<Case> cases = {
        {"a press in a window", 0.1, 0.1, MouseButtonLeft, false, false},
        {"a pan start", 0.2, 0.0, MouseButtonMiddle, true, false},
        {"a press on the status panel", 0.0, Y(1000 - 20), MouseButtonLeft, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shell().statusPanelShown = c.statusPanel;
        if (c.ctrl) {
            SDL_SetModState(KMOD_LCTRL);
        }
        MoveTo(c.x, c.y);
        Press(c.button);
        SDL_SetModState(KMOD_NONE);
        const Mouse& m = Pointer();
        EXPECT_EQ(m.previousX, m.x);
        EXPECT_EQ(m.previousY, m.y);
        EXPECT_EQ(m.previousPointerX, c.x);
        EXPECT_EQ(m.previousPointerY, c.y);
        for (int b = 0; b < kMouseButtonCount; ++b) {
            EXPECT_EQ(m.previousButtons[b], m.buttons[b]) << b;
        }
        Release(c.button);
        EXPECT_EQ(m.previousButtons[c.button], 0);
    }
    // A left drag in the window's body: the last drag position follows it.
    Shell().statusPanelShown = false;
    MoveTo(0.1, 0.1);
    Press();
    ASSERT_TRUE(Shell().leftDragActive);
    EXPECT_EQ(Pointer().dragStartX, 0.1);
    DragTo(0.2, 0.15);
    EXPECT_EQ(Pointer().lastDragX, 0.2);
    EXPECT_EQ(Pointer().lastDragY, 0.15);
    Release();
    DragTo(0.3, 0.3);
    EXPECT_EQ(Pointer().lastDragX, 0.2);
}

// A press starts a move only on a title strip (not on a title button, not on
// a resize zone, not on a covered window); during a resize only the resized
// window runs its processing and no window gets over, click or release.
TEST_F(ShellMouseTest, MovesAndResizesStartOnlyWhereTheyMay) {
    std::vector<std::string> log;
    Fresh();
    GLWindow* back = AddWindow(2, -0.9, 0.45, 0.1, -0.2);
    RecordingWidget* backWidget = back->CreateChild<RecordingWidget>(0, "back", &log);
    Shell().ArrangeWindows({1, 2});
    struct Case {
        const char* what;
        double x, y;
        int dragState;
        uint32_t dragWindow;
    };
    double cx = 0, cy = 0;
    ButtonCentre(TitleButtonClose, cx, cy);
    const std::vector<Case> cases = {
        {"title strip", 0.0, 0.47, 1, 1},
        {"title button", cx, cy, 0, 0},
        {"a back window's title strip", -0.7, 0.42, 1, 2},
        // Window 2's title strip under window 1's body.
        {"a covered title strip", -0.2, 0.42, 0, 0},
        {"top edge inside the strip", 0.0, 0.5 - 4 * 0.002, 2, 1},
        {"right edge", 0.5, 0.0, 2, 1},
    };
    GLWindow* front = Shell().GetWindow(1);
    const auto place = [&] {
        front->x1 = -0.5, front->y1 = 0.5, front->x2 = 0.5, front->y2 = -0.5;
        back->x1 = -0.9, back->y1 = 0.45, back->x2 = 0.1, back->y2 = -0.2;
        Shell().ArrangeWindows({1, 2});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place();
        MoveTo(c.x, c.y);
        Press();
        EXPECT_EQ(Shell().dragState, c.dragState);
        EXPECT_EQ(Shell().dragWindowId, c.dragWindow);
        DragTo(-0.2, 0.0); // off the title button, so that nothing closes
        Release();
    }

    // A resize of window 1 that crosses window 2's widget.
    place();
    MoveTo(-0.5, 0.0);
    Press();
    ASSERT_EQ(Shell().dragState, 2);
    log.clear();
    backWidget->passes = 0;
    Log::ClearHistory();
    DragTo(-0.6, 0.3);
    DragTo(-0.7, 0.4);
    EXPECT_EQ(log, std::vector<std::string>{});
    EXPECT_EQ(backWidget->passes, 0);
    EXPECT_TRUE(LogMessagesContaining("GLWindow::EventMouse").empty());
    Release();
    EXPECT_DOUBLE_EQ(front->x1, -0.7);
}

// The pointer moved over a window in front (opened over a widget it left
// hovered): the widget behind it is hovered no longer, though its window's
// own pass does not run while the front window takes the pointer.
TEST_F(ShellMouseTest, AWindowInFrontTakesTheHoverFromTheWidgetsBehindIt) {
    std::vector<std::string> log;
    GLWindow* back = AddWindow(1, -0.9, 0.9, 0.9, -0.9);
    auto* behind = back->CreateChild<RecordingWidget>(0, "behind", &log);
    MoveTo(0.0, 0.0);
    Pass();
    ASSERT_TRUE(behind->hovered);
    GLWindow* front = AddWindow(2, -0.5, 0.5, 0.5, -0.5);
    auto* over = front->CreateChild<RecordingWidget>(0, "over", &log);
    ASSERT_TRUE(Shell().ActivateWindow(2, false, false, false));
    MoveTo(0.01, 0.0);
    Pass();
    EXPECT_TRUE(over->hovered);
    EXPECT_FALSE(behind->hovered);
}
