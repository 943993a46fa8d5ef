// A window's own mouse dispatch in the headless core (1600 x 1000), driven by
// the shell's passes: which child gets the pointer's events, covered windows,
// transform-mode drags of children and of the status bar, the resize start
// on the window's edges, the move corner, the double click and the anchored
// variant; and the Mouse's SDL events folding a frame's motions into one
// pass.
#include "framework/input/Mouse.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/RecordingWidget.h"
#include "ui/ChildEdges.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "ui/WindowEdges.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Window 1 at (-0.8, 0.8)-(0.8, -0.8) with recording children.
class WindowMouseTest : public HeadlessCoreTest {
protected:
    void SetUp() override { window = AddWindow(1, -0.8, 0.8, 0.8, -0.8); }
    RecordingWidget* Add(int key, const std::string& name, double sx1, double sy1, double sx2,
                         double sy2) {
        RecordingWidget* child = window->CreateChild<RecordingWidget>(key, name, &log);
        child->id = static_cast<uint32_t>(100 + key);
        child->sx1 = sx1;
        child->sy1 = sy1;
        child->sx2 = sx2;
        child->sy2 = sy2;
        double l = 0, t = 0, r = 0, b = 0;
        window->LayoutChild(child, l, t, r, b);
        child->x1 = l;
        child->y1 = t;
        child->x2 = r;
        child->y2 = b;
        return child;
    }
    void Client(double& l, double& t, double& r, double& b) const {
        window->GetClientRect(l, t, r, b);
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    // SDL pointer events as the platform layer hands them to the Mouse.
    void Motion(int px, int py) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = px;
        event.motion.y = py;
        Pointer().HandleEvent(event);
    }
    void Button(bool down, int px, int py) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = px;
        event.button.y = py;
        Pointer().HandleEvent(event);
    }

    GLWindow* window = nullptr;
    std::vector<std::string> log;
};

// A recording widget that keeps where its clicks landed.
class ClickPlace : public RecordingWidget {
public:
    using RecordingWidget::RecordingWidget;
    void EventMouseClick(int button, double x, double y) override {
        RecordingWidget::EventMouseClick(button, x, y);
        clickX = x;
        clickY = y;
    }
    double clickX = 0.0;
    double clickY = 0.0;
};

} // namespace

// The motions of one frame cost no pass each: they share one, at the end of
// the frame's events or before a press. A press after several motions lands
// where the last one left the pointer, with the over of that place first;
// a child the pointer only crossed between two passes sees nothing.
TEST_F(WindowMouseTest, AFramesMotionsShareOnePassAndAPressLandsWhereTheLastLeftThePointer) {
    RecordingWidget* a = Add(0, "a", 0.0, 0.0, 0.5, 1.0);
    auto* b = window->CreateChild<ClickPlace>(1, "b", &log);
    b->id = 101;
    b->sx1 = 0.5;
    b->sy1 = 0.0;
    b->sx2 = 1.0;
    b->sy2 = 1.0;
    window->LayoutChild(b, b->x1, b->y1, b->x2, b->y2);
    Motion(500, 500); // over a
    Motion(700, 480);
    Motion(1200, 430); // over b
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(a->passes + b->passes, 0);
    EXPECT_TRUE(Pointer().MotionPending());
    EXPECT_DOUBLE_EQ(Pointer().pointerX, X(1200));
    EXPECT_DOUBLE_EQ(Pointer().pointerY, Y(430));

    Button(true, 1200, 430);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b over", "b click 0"}));
    EXPECT_FALSE(Pointer().MotionPending());
    EXPECT_EQ(b->passes, 2); // the motions' pass, then the press's
    EXPECT_DOUBLE_EQ(b->clickX, X(1200));
    EXPECT_DOUBLE_EQ(b->clickY, Y(430));
    Button(false, 1200, 430);
    EXPECT_EQ(Take(), std::vector<std::string>{"b release 0"});
    EXPECT_FALSE(Pointer().FlushMotion()); // nothing pending: no pass
    EXPECT_EQ(b->passes, 3);
}

// Over and out still come with the motions, once a frame: the pass at the
// frame's end sees where its motions ended.
TEST_F(WindowMouseTest, OverAndOutComeWithTheFramesMotionPass) {
    Add(0, "a", 0.0, 0.0, 0.5, 1.0);
    Add(1, "b", 0.5, 0.0, 1.0, 1.0);
    Motion(450, 500);
    Motion(500, 500);
    EXPECT_TRUE(Pointer().FlushMotion());
    EXPECT_EQ(Take(), std::vector<std::string>{"a over"});
    Motion(900, 500);
    Motion(1200, 500);
    EXPECT_TRUE(Pointer().FlushMotion());
    EXPECT_EQ(Take(), (std::vector<std::string>{"a out", "b over"}));
    // A release that follows motions out of the window: the out first, and
    // the release is not b's.
    Button(true, 1200, 500);
    Motion(1300, 500);
    Motion(1599, 999);
    Button(false, 1599, 999);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b click 0", "b out"}));
    EXPECT_FALSE(Pointer().AnyButtonDown());
}

TEST_F(WindowMouseTest, OnlyTheTopmostChildGetsOverClickAndRelease) {
    RecordingWidget* a = Add(0, "a", 0.0, 0.0, 0.6, 1.0);
    RecordingWidget* b = Add(1, "b", 0.4, 0.0, 1.0, 1.0);
    struct Case {
        const char* where;
        double x;
        std::vector<std::string> events;
        int aPasses, bPasses;
    };
    const double y = 0.0;
    const std::vector<Case> cases = {
        // Both under the pointer: the higher key takes everything and runs
        // alone; the lower one runs nothing.
        {"overlap", 0.0, {"b over", "b click 0", "b release 0"}, 0, 3},
        // Only a: the hovered b goes out once, then runs its own processing.
        {"a alone", -0.5, {"a over", "b out", "a click 0", "a release 0"}, 3, 2},
        {"b alone", 0.5, {"a out", "b over", "b click 0", "b release 0"}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        a->passes = b->passes = 0;
        Take();
        MoveTo(c.x, y);
        Pass();
        Press();
        Release();
        EXPECT_EQ(Take(), c.events);
        EXPECT_EQ(a->passes, c.aPasses);
        EXPECT_EQ(b->passes, c.bPasses);
    }
    // Over, click and release of the window itself went nowhere: the child
    // took the mouse.
    EXPECT_TRUE(LogMessagesContaining("GLWindow::EventMouseClick()").empty());
}

TEST_F(WindowMouseTest, ACoveredWindowSendsOnlyOutsToItsHoveredChildren) {
    RecordingWidget* a = Add(0, "a", 0.0, 0.0, 1.0, 1.0);
    MoveTo(0.0, 0.0);
    Pass();
    ASSERT_TRUE(a->hovered);
    // A window in front over the pointer.
    AddWindow(2, -0.2, 0.2, 0.2, -0.2);
    Shell().ArrangeWindows({2, 1});
    Take();
    a->passes = 0;
    Press();
    Release();
    DragTo(0.01, 0.0);
    EXPECT_EQ(Take(), std::vector<std::string>{"a out"});
    EXPECT_EQ(a->passes, 0);
    EXPECT_EQ(LogMessagesContaining("GLWindow::EventMouseClick(), WindowID = 2").size(), 1u);
}

TEST_F(WindowMouseTest, AnIconifiedWindowOnlyTakesTheHoverFromItsChildren) {
    RecordingWidget* a = Add(0, "a", 0.0, 0.0, 1.0, 1.0);
    MoveTo(0.0, 0.0);
    Pass();
    Take();
    a->passes = 0;
    window->iconified = true;
    window->MouseProcessing();
    EXPECT_EQ(Take(), std::vector<std::string>{"a out"});
    EXPECT_EQ(a->passes, 0);
}

// A press on an edge, as the window meets it in its own processing: the
// shell's top-level resize starts with the window's edge bits and cursor.
TEST_F(WindowMouseTest, APressOnAWindowEdgeStartsTheShellsResize) {
    struct Case {
        const char* where;
        double x, y;
        uint32_t bits;
        int cursor;
        bool corner;
    };
    const double gx = 8 * kPxX;
    const double gy = 8 * kPxY;
    const std::vector<Case> cases = {
        {"left", -0.8 + gx / 2, 0.0, 1, 5, false}, {"right", 0.8 - gx / 2, 0.0, 2, 6, false},
        {"top", 0.0, 0.8 - gy / 2, 4, 7, false},   {"bottom", 0.0, -0.8 + gy / 2, 8, 8, false},
        {"top left", -0.8, 0.8, 5, 1, true},       {"bottom right", 0.8, -0.8, 10, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Shell().dragState = DragIdle;
        Shell().ClearWindowFocus();
        MoveTo(c.x, c.y);
        Pointer().buttons[MouseButtonLeft] = 1;
        window->MouseProcessing();
        Pointer().buttons[MouseButtonLeft] = 0;
        Pointer().StorePrevious();
        EXPECT_EQ(Shell().dragState, 2);
        EXPECT_EQ(Shell().dragWindowId, 1u);
        EXPECT_EQ(Shell().edgeBits, c.bits);
        EXPECT_EQ(Shell().cornerResize, c.corner);
        EXPECT_EQ(Shell().sideResize, !c.corner);
        EXPECT_EQ(Shell().cursorIndex, c.cursor);
        EXPECT_TRUE(window->HasFocus());
    }
    // A window narrower than two border zones is on both sides at once.
    window->x1 = -0.005;
    window->x2 = 0.005;
    Shell().dragState = DragIdle;
    MoveTo(0.0, 0.0);
    Pointer().buttons[MouseButtonLeft] = 1;
    window->MouseProcessing();
    EXPECT_EQ(Shell().edgeBits, 3u);
    EXPECT_EQ(Shell().cursorIndex, 5);
}

TEST_F(WindowMouseTest, TheTopLeftCornerOfAWindowWithoutTitleBarIsItsMoveHandle) {
    window->titleBar = false;
    RecordingWidget* a = Add(0, "a", 0.0, 0.0, 1.0, 1.0);
    MoveTo(0.0, 0.0);
    Pass();
    Take();
    MoveTo(-0.8 + kPxX, 0.8 - kPxY);
    window->MouseProcessing();
    EXPECT_EQ(Take(), std::vector<std::string>{"a out"});
    EXPECT_EQ(Shell().cursorIndex, 9);
    EXPECT_TRUE(Shell().cursorClaimed);
    EXPECT_EQ(a->passes, 1);
}

// Every border zone of a child in transform mode: the drag follows the
// pointer (a move by its travel, an edge to where it is), inside the client
// rectangle and never below the child's minimum size.
TEST_F(WindowMouseTest, TransformModeMovesAndResizesAChildByItsBorderZones) {
    Shell().transformMode = true;
    double L = 0, T = 0, R = 0, B = 0;
    Client(L, T, R, B);
    const double W = R - L;
    const double H = T - B;
    struct Case {
        const char* zone;
        double fx, fy; // where in the child: 0 its left (top), 1 its right (bottom)
        unsigned bits;
        int cursor;
        // Expected change of the rectangle for a drag of (+0.1, -0.1).
        double dx1, dy1, dx2, dy2;
    };
    const double d = 0.1;
    const std::vector<Case> cases = {
        {"move corner", 0, 0, ChildEdgeMove, 9, d, -d, d, -d},
        {"left", 0, 0.5, ChildEdgeLeft, 5, d, 0, 0, 0},
        {"right", 1, 0.5, ChildEdgeRight, 6, 0, 0, d, 0},
        {"top", 0.5, 0, ChildEdgeTop, 7, 0, -d, 0, 0},
        {"bottom", 0.5, 1, ChildEdgeBottom, 8, 0, 0, 0, -d},
        {"bottom right", 1, 1, ChildEdgeRight | ChildEdgeBottom, 4, 0, 0, d, -d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        RecordingWidget* w = Add(0, "w", 0.25, 0.25, 0.75, 0.75);
        const double x1 = w->x1, y1 = w->y1, x2 = w->x2, y2 = w->y2;
        // Two pixels inside the zone's side.
        const double px = c.fx == 0 ? x1 + 2 * kPxX : c.fx == 1 ? x2 - 2 * kPxX : (x1 + x2) / 2;
        const double py = c.fy == 0 ? y1 - 2 * kPxY : c.fy == 1 ? y2 + 2 * kPxY : (y1 + y2) / 2;
        DragTo(px, py);
        EXPECT_EQ(Shell().cursorIndex, c.cursor);
        Take();
        Press();
        EXPECT_EQ(window->editDragState, 1);
        EXPECT_EQ(window->dragEdgeFlags, c.bits);
        EXPECT_TRUE(w->HasFocus());
        EXPECT_EQ(Take(), std::vector<std::string>{}); // a drag, not a click
        DragTo(px + d, py - d);
        EXPECT_EQ(Shell().cursorIndex, c.cursor);
        // The side that follows the pointer lands where the pointer is.
        const double sideX = c.fx == 0 ? px - x1 : c.fx == 1 ? px - x2 : 0;
        const double sideY = c.fy == 0 ? py - y1 : c.fy == 1 ? py - y2 : 0;
        const bool move = c.bits == ChildEdgeMove;
        const double ex1 = x1 + c.dx1 + (move || c.dx1 == 0 ? 0 : sideX);
        const double ey1 = y1 + c.dy1 + (move || c.dy1 == 0 ? 0 : sideY);
        const double ex2 = x2 + c.dx2 + (move || c.dx2 == 0 ? 0 : sideX);
        const double ey2 = y2 + c.dy2 + (move || c.dy2 == 0 ? 0 : sideY);
        EXPECT_NEAR(w->sx1, (ex1 - L) / W, 1e-9);
        EXPECT_NEAR(w->sy1, (T - ey1) / H, 1e-9);
        EXPECT_NEAR(w->sx2, (ex2 - L) / W, 1e-9);
        EXPECT_NEAR(w->sy2, (T - ey2) / H, 1e-9);
        Release();
        EXPECT_EQ(window->editDragState, 0);
        EXPECT_EQ(window->dragChildKey, -1);
    }

    // Never smaller than the minimum (48 x 28 px), never out of the client
    // rectangle.
    RecordingWidget* w = Add(0, "w", 0.25, 0.25, 0.75, 0.75);
    DragTo(w->x2 - 2 * kPxX, w->y2 + 2 * kPxY);
    Press();
    DragTo(-1.0, 1.0);
    EXPECT_NEAR((w->sx2 - w->sx1) * W, 48 * kPxX, 1e-9);
    EXPECT_NEAR((w->sy2 - w->sy1) * H, 28 * kPxY, 1e-9);
    Release();
    w = Add(0, "w", 0.25, 0.25, 0.75, 0.75);
    DragTo(w->x1 + 2 * kPxX, w->y1 - 2 * kPxY);
    Press();
    DragTo(-1.5, 1.5);
    EXPECT_EQ(w->sx1, 0.0);
    EXPECT_EQ(w->sy1, 0.0);
    EXPECT_NEAR(w->sx2, 0.5, 1e-9);
    Release();
}

TEST_F(WindowMouseTest, OutsideTransformModeBordersAreOnlyPartOfTheChild) {
    RecordingWidget* w = Add(0, "w", 0.25, 0.25, 0.75, 0.75);
    const double px = w->x2 - 2 * kPxX;
    const double py = (w->y1 + w->y2) / 2;
    DragTo(px, py);
    EXPECT_EQ(Shell().cursorIndex, 0);
    Take();
    Press();
    DragTo(px - 0.01, py);
    Release();
    EXPECT_EQ(window->editDragState, 0);
    EXPECT_EQ(w->sx2, 0.75);
    EXPECT_EQ(Take(), (std::vector<std::string>{"w click 0", "w over", "w release 0"}));

    // A drag that was running ends when transform mode goes off.
    Shell().transformMode = true;
    DragTo(px, py);
    Press();
    ASSERT_EQ(window->editDragState, 1);
    Shell().transformMode = false;
    DragTo(px + 0.1, py);
    EXPECT_EQ(window->editDragState, 0);
    EXPECT_EQ(w->sx2, 0.75);
    Release();
}

TEST_F(WindowMouseTest, TheStatusBarsTopEdgeSetsItsHeightInTransformMode) {
    window->statusBarOn = true;
    double l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(window->GetStatusBarRect(l, t, r, b));
    const double edgeY = t - kPxY;
    // Without transform mode the edge is nothing.
    DragTo(0.0, edgeY);
    EXPECT_EQ(Shell().cursorIndex, 0);
    Press();
    EXPECT_EQ(window->editDragState, 0);
    Release();

    Shell().transformMode = true;
    DragTo(0.0, edgeY);
    EXPECT_EQ(Shell().cursorIndex, 7);
    Press();
    ASSERT_EQ(window->editDragState, 2);
    EXPECT_TRUE(window->HasFocus());
    DragTo(0.0, edgeY + 50 * kPxY);
    EXPECT_NEAR(window->statusHeightPx, 22.0 + 50.0, 1e-6);
    EXPECT_EQ(Shell().cursorIndex, 7);
    // At most the window's height less the title bar and 24 px; at least 18.
    DragTo(0.0, 2.0);
    EXPECT_NEAR(window->statusHeightPx, 800.0 - 0.0675 * 500.0 - 24.0, 1e-6);
    DragTo(0.0, -2.0);
    EXPECT_EQ(window->statusHeightPx, 18.0);
    Release();
    EXPECT_EQ(window->editDragState, 0);
    EXPECT_EQ(window->dragStartStatusPx, 0.0);
}

TEST_F(WindowMouseTest, ADoubleClickGoesToTheDeepestWidgetElseTheTitleStripMaximises) {
    GLPanel* panel = window->CreateChild<GLPanel>(0, 20u);
    panel->sx2 = 0.5;
    auto owned = std::make_unique<RecordingWidget>("inner", &log);
    RecordingWidget* inner = owned.get();
    inner->id = 21;
    panel->AddChild(0, std::move(owned), true);
    MoveTo(-0.4, 0.0);
    Pass(); // lays the panel and its child out
    ASSERT_TRUE(inner->HitTest(-0.4, 0.0));

    window->EventMouseDoubleClick(MouseButtonLeft);
    EXPECT_EQ(LogMessagesContaining("ChildWindowID = 21").size(), 1u);
    EXPECT_TRUE(LogMessagesContaining("GLWindow::EventMouseDoubleClick()").empty());

    // The title strip toggles the maximised state (not on a title button,
    // not for another button).
    double bl = 0, bt = 0, br = 0, bb = 0;
    ASSERT_TRUE(window->GetTitleButtonRect(0, bl, bt, br, bb));
    MoveTo((bl + br) / 2, (bt + bb) / 2);
    window->EventMouseDoubleClick(MouseButtonLeft);
    EXPECT_FALSE(window->maximised);
    EXPECT_EQ(LogMessagesContaining("GLWindow::EventMouseDoubleClick(), WindowID = 1").size(), 1u);
    const double stripY = 0.8 - 0.03;
    MoveTo(0.0, stripY);
    window->EventMouseDoubleClick(MouseButtonRight);
    EXPECT_FALSE(window->maximised);
    window->EventMouseDoubleClick(MouseButtonLeft);
    EXPECT_TRUE(window->maximised);
    DragTo(0.0, window->y1 - 0.03); // the children laid out in the new rectangle
    window->EventMouseDoubleClick(MouseButtonLeft);
    EXPECT_FALSE(window->maximised);
    EXPECT_DOUBLE_EQ(window->y1, 0.8);
}

TEST_F(WindowMouseTest, TheAnchoredDispatchPlacesChildrenByTheirAnchor) {
    RecordingWidget* w = Add(0, "w", 0.0, 0.0, 1.0, 1.0);
    // A rectangle relative to its anchor point.
    w->x1 = -0.1;
    w->y1 = 0.0;
    w->x2 = 0.0;
    w->y2 = -0.1;
    struct Case {
        const char* anchor;
        double x, y; // a point inside the shifted rectangle
    };
    for (const Case& c : {Case{"RightTop", 0.75, 0.75}, Case{"LeftBottom", -0.85, -0.85},
                          Case{"CenterMiddle", -0.05, -0.05}, Case{"Nowhere", -0.05, -0.05}}) {
        SCOPED_TRACE(c.anchor);
        w->anchor = c.anchor;
        Take();
        MoveTo(c.x, c.y);
        Pointer().buttons[MouseButtonLeft] = 1;
        Shell().pointer.consumed = false;
        window->ChildWindowMouseProcessingAnchored();
        Pointer().StorePrevious();
        Pointer().buttons[MouseButtonLeft] = 0;
        EXPECT_EQ(Take(), (std::vector<std::string>{"w over", "w click 0"}));
        EXPECT_TRUE(Shell().pointer.consumed);
        // Away from it, the button up: out, and the release is not its.
        Shell().pointer.consumed = false;
        MoveTo(0.5, -0.5);
        window->ChildWindowMouseProcessingAnchored();
        Pointer().StorePrevious();
        EXPECT_EQ(Take(), std::vector<std::string>{"w out"});
    }
}
