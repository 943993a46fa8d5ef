// Moving, resizing and snapping top-level windows: the edge and snap rules
// as pure functions, then the shell's passes in the headless core
// (1600 x 1000) with pointer pixels and button bytes set per pass.
#include "framework/input/Mouse.h"
#include "render/Theme.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/RecordingWidget.h"
#include "tests/support/TestClock.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "ui/WindowEdges.h"
#include "ui/WindowSnap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Rect {
    double x1, y1, x2, y2;
};

void ExpectRect(const GLWindow& w, const Rect& r) {
    EXPECT_NEAR(w.x1, r.x1, 1e-9);
    EXPECT_NEAR(w.y1, r.y1, 1e-9);
    EXPECT_NEAR(w.x2, r.x2, 1e-9);
    EXPECT_NEAR(w.y2, r.y2, 1e-9);
}

void Place(GLWindow& w, const Rect& r) {
    w.x1 = r.x1;
    w.y1 = r.y1;
    w.x2 = r.x2;
    w.y2 = r.y2;
}

class WindowDragTest : public HeadlessCoreTest {
protected:
    void SetUp() override { window = AddWindow(1); }
    // The snap area of the headless screen with the shell's panels.
    SnapArea Area() const {
        return MakeSnapArea(kWidth, kHeight, shell->GetTopPanelHeightPx(), 69.0,
                            ZoomScaled(18.0, 8.0, 64.0));
    }
    // A press a second after the last one: never half of a double click.
    void PressLater() {
        clock.AdvanceSeconds(1.0);
        Press();
    }
    // A press on the title strip, a drag by (dx, dy), the release.
    void DragTitle(double dx, double dy) {
        const double x = (window->x1 + window->x2) / 2;
        const double y = window->y1 - 0.03;
        MoveTo(x, y);
        PressLater();
        DragTo(x + dx, y + dy);
        Release();
    }

    TestClock clock;
    Vextra* shell = &Shell();
    GLWindow* window = nullptr;
};

} // namespace

TEST(WindowEdgeRules, CursorsCornersAndZones) {
    struct CursorCase {
        uint32_t bits;
        int cursor;
        bool corner;
    };
    for (const CursorCase& c :
         {CursorCase{5, 1, true}, CursorCase{6, 2, true}, CursorCase{9, 3, true},
          CursorCase{10, 4, true}, CursorCase{1, 5, false}, CursorCase{2, 6, false},
          CursorCase{4, 7, false}, CursorCase{8, 8, false}, CursorCase{3, 5, false},
          CursorCase{0, 0, false}}) {
        EXPECT_EQ(WindowEdgeCursor(c.bits), c.cursor) << c.bits;
        EXPECT_EQ(IsCornerEdgeBits(c.bits), c.corner) << c.bits;
    }
    // A unit square with bands of 0.1: corners before sides, sides only
    // between the corner zones, nothing inside.
    struct ZoneCase {
        double x, y;
        bool handle;
        uint32_t bits;
    };
    for (const ZoneCase& c : {ZoneCase{0.0, 1.0, false, 5}, ZoneCase{1.05, 0.95, false, 6},
                              ZoneCase{0.0, 0.0, false, 9}, ZoneCase{1.0, 0.0, false, 10},
                              ZoneCase{0.05, 0.5, false, 1}, ZoneCase{0.95, 0.5, false, 2},
                              ZoneCase{0.5, 1.0, false, 4}, ZoneCase{0.5, 0.02, false, 8},
                              ZoneCase{0.5, 0.5, false, 0}, ZoneCase{1.2, 0.5, false, 0},
                              // The top-left corner of a move handle is no zone.
                              ZoneCase{0.0, 1.0, true, 0}, ZoneCase{0.05, 0.5, true, 1}}) {
        EXPECT_EQ(WindowZoneBits(0.0, 1.0, 1.0, 0.0, 0.1, 0.1, c.x, c.y, c.handle), c.bits)
            << c.x << ", " << c.y;
    }
}

// Every kind of snap target, the corners tested before the halves and the
// top.
TEST(WindowSnapRules, TargetsOfEveryKind) {
    SnapArea a;
    a.left = -0.9, a.top = 0.8, a.right = 0.9, a.bottom = -0.6;
    a.zoneX = a.zoneY = 0.05;
    const double mx = 0.0, my = 0.1; // the area's middle
    struct Case {
        const char* what;
        Rect dropped;
        int kind;
        Rect target;
    };
    const std::vector<Case> cases = {
        {"top-left", {-0.88, 0.79, 0.0, 0.0}, SnapTopLeftQuarter, {-0.9, 0.8, mx, my}},
        {"top-right", {0.0, 0.82, 0.87, 0.0}, SnapTopRightQuarter, {mx, 0.8, 0.9, my}},
        {"bottom-left", {-0.93, 0.5, 0.0, -0.58}, SnapBottomLeftQuarter, {-0.9, my, mx, -0.6}},
        {"bottom-right", {0.0, 0.5, 0.9, -0.6}, SnapBottomRightQuarter, {mx, my, 0.9, -0.6}},
        {"top", {-0.5, 0.76, 0.5, 0.0}, SnapMaximise, {-0.9, 0.8, 0.9, -0.6}},
        {"left", {-0.9, 0.5, 0.0, 0.0}, SnapLeftHalf, {-0.9, 0.8, mx, -0.6}},
        {"right", {0.0, 0.5, 0.94, 0.0}, SnapRightHalf, {mx, 0.8, 0.9, -0.6}},
        {"bottom", {-0.2, 0.3, 0.3, -0.57}, SnapRestOnBottom, {-0.2, 0.27, 0.3, -0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect& d = c.dropped;
        const SnapTarget t = ComputeSnap(a, d.x1, d.y1, d.x2, d.y2);
        EXPECT_TRUE(t.snaps);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_NEAR(t.x1, c.target.x1, 1e-9);
        EXPECT_NEAR(t.y1, c.target.y1, 1e-9);
        EXPECT_NEAR(t.x2, c.target.x2, 1e-9);
        EXPECT_NEAR(t.y2, c.target.y2, 1e-9);
    }
    const SnapTarget none = ComputeSnap(a, -0.5, 0.5, 0.5, -0.2);
    EXPECT_FALSE(none.snaps);
    EXPECT_EQ(none.kind, SnapNone);
}

// A half or quarter smaller than the window's minimum size grows away from
// the edges it snapped to; a maximise and a rest on the bottom stay as they
// were.
TEST(WindowSnapRules, ATargetBelowTheMinimumSizeGrowsFromTheSnappedEdges) {
    SnapArea a;
    a.left = -0.9, a.top = 0.8, a.right = 0.9, a.bottom = -0.6;
    a.zoneX = a.zoneY = 0.05;
    const double mw = 1.2, mh = 1.0; // wider than a half, higher than a quarter
    struct Case {
        const char* what;
        Rect dropped;
        int kind;
        Rect target;
    };
    const std::vector<Case> cases = {
        {"left half", {-0.9, 0.5, 0.0, 0.0}, SnapLeftHalf, {-0.9, 0.8, 0.3, -0.6}},
        {"right half", {0.0, 0.5, 0.94, 0.0}, SnapRightHalf, {-0.3, 0.8, 0.9, -0.6}},
        {"top-left", {-0.88, 0.79, 0.0, 0.0}, SnapTopLeftQuarter, {-0.9, 0.8, 0.3, -0.2}},
        {"top-right", {0.0, 0.82, 0.87, 0.0}, SnapTopRightQuarter, {-0.3, 0.8, 0.9, -0.2}},
        {"bottom-left", {-0.93, 0.5, 0.0, -0.58}, SnapBottomLeftQuarter, {-0.9, 0.4, 0.3, -0.6}},
        {"bottom-right", {0.0, 0.5, 0.9, -0.6}, SnapBottomRightQuarter, {-0.3, 0.4, 0.9, -0.6}},
        {"top", {-0.5, 0.76, 0.5, 0.0}, SnapMaximise, {-0.9, 0.8, 0.9, -0.6}},
        {"bottom", {-0.2, 0.3, 0.3, -0.57}, SnapRestOnBottom, {-0.2, 0.27, 0.3, -0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect& d = c.dropped;
        const SnapTarget t = ComputeSnap(a, d.x1, d.y1, d.x2, d.y2, mw, mh);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_NEAR(t.x1, c.target.x1, 1e-9);
        EXPECT_NEAR(t.y1, c.target.y1, 1e-9);
        EXPECT_NEAR(t.x2, c.target.x2, 1e-9);
        EXPECT_NEAR(t.y2, c.target.y2, 1e-9);
    }
    // A minimum the target already meets changes nothing.
    const SnapTarget half = ComputeSnap(a, -0.9, 0.5, 0.0, 0.0, 0.5, 0.5);
    EXPECT_NEAR(half.x2, 0.0, 1e-9);
    EXPECT_NEAR(half.y2, -0.6, 1e-9);
}

// The shift that keeps keepX x keepY of a dropped window's title strip in
// the area, its top never above the area's top.
TEST(WindowSnapRules, ATitleStripOutsideTheAreaIsShiftedBackIn) {
    SnapArea a;
    a.left = -0.9, a.top = 0.8, a.right = 0.9, a.bottom = -0.6;
    const double kx = 0.04, ky = 0.06;
    struct Case {
        const char* what;
        Rect strip;
        double dx, dy;
    };
    const std::vector<Case> cases = {
        {"inside", {-0.5, 0.7, 0.5, 0.63}, 0.0, 0.0},
        {"at the top", {-0.5, 0.8, 0.5, 0.73}, 0.0, 0.0},
        {"just above the top", {-0.5, 0.81, 0.5, 0.74}, 0.0, -0.01},
        {"far above the screen", {-0.5, 2.5, 0.5, 2.43}, 0.0, -1.7},
        {"far left", {-2.5, 0.5, -1.5, 0.43}, 1.5 - 0.9 + kx, 0.0},
        {"keeping just enough on the left", {-1.5, 0.5, -0.9 + kx, 0.43}, 0.0, 0.0},
        {"far right", {1.2, 0.5, 2.2, 0.43}, 0.9 - kx - 1.2, 0.0},
        {"below the bottom", {-0.5, -0.7, 0.5, -0.77}, 0.0, -0.6 + ky + 0.7},
        {"above and to the left", {-2.5, 1.5, -1.5, 1.43}, 1.5 - 0.9 + kx, -0.7},
        // A strip narrower than keepX stays all inside.
        {"narrow, far left", {-1.5, 0.5, -1.48, 0.43}, 1.48 - 0.9 + 0.02, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect& r = c.strip;
        const auto [dx, dy] = TitleStripShift(a, r.x1, r.y1, r.x2, r.y2, kx, ky);
        EXPECT_NEAR(dx, c.dx, 1e-9);
        EXPECT_NEAR(dy, c.dy, 1e-9);
    }
}

TEST(WindowSnapRules, DashesMarchAndAreCutToTheEdge) {
    using Spans = std::vector<std::pair<double, double>>;
    EXPECT_EQ(DashSpans(0, 40, 0, 14, 9), (Spans{{0, 14}, {23, 37}}));
    EXPECT_EQ(DashSpans(0, 40, 7, 14, 9), (Spans{{0, 7}, {16, 30}, {39, 40}}));
    EXPECT_EQ(DashSpans(0, 10, 0, 14, 9), (Spans{{0, 10}}));
    EXPECT_TRUE(DashSpans(0, 40, 0, 0, 0).empty());
    EXPECT_TRUE(DashSpans(5, 5, 0, 14, 9).empty());
}

// The snap zone is 18 px scaled by the UI zoom, at most 64 and at least 8.
TEST_F(WindowDragTest, TheSnapZoneFollowsTheZoomWithinItsBounds) {
    struct Case {
        double zoom;
        double inside, outside; // the window's left edge from the area's, in pixels
    };
    for (const Case& c : {Case{1.0, 17.9, 18.5}, Case{3.0, 53.9, 54.5}, Case{0.2, 7.9, 8.5}}) {
        SCOPED_TRACE(c.zoom);
        SetUiZoom(c.zoom);
        const double left = Area().left;
        for (const auto& [px, snaps] : {std::pair{c.inside, true}, std::pair{c.outside, false}}) {
            const SnapTarget t =
                shell->ComputeSnapTarget(window, left + px * kPxX, 0.3, left + 0.6, -0.2);
            EXPECT_EQ(t.snaps, snaps) << px;
            if (snaps) {
                EXPECT_EQ(t.kind, SnapLeftHalf);
            }
        }
    }
    SetUiZoom(1.0);
    EXPECT_FALSE(shell->ComputeSnapTarget(nullptr, -1, 1, 1, -1).snaps);
}

// Every edge and corner: the cursor over it, the press that starts the
// resize, the edges that follow the pointer, the rest left as they were.
TEST_F(WindowDragTest, ResizesFromEveryEdgeAndCorner) {
    const Rect start{-0.5, 0.5, 0.5, -0.5};
    const double gx = 8 * kPxX;
    const double gy = 8 * kPxY;
    struct Case {
        const char* zone;
        double x, y;   // the press, inside the zone
        double dx, dy; // the drag
        uint32_t bits;
        int cursor;
    };
    const std::vector<Case> cases = {
        {"left", -0.5 + gx / 2, 0.0, -0.1, 0.0, 1, 5},
        {"right", 0.5 - gx / 2, 0.0, 0.1, 0.0, 2, 6},
        {"top", 0.0, 0.5 - gy / 2, 0.0, 0.1, 4, 7},
        {"bottom", 0.0, -0.5 + gy / 2, 0.0, -0.1, 8, 8},
        {"top-left", -0.5, 0.5, -0.1, 0.1, 5, 1},
        {"top-right", 0.5, 0.5, 0.1, 0.1, 6, 2},
        {"bottom-left", -0.5, -0.5, -0.1, -0.1, 9, 3},
        {"bottom-right", 0.5 + gx / 2, -0.5 - gy / 2, 0.1, -0.1, 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        Place(*window, start);
        DragTo(0.0, 0.0);
        DragTo(c.x, c.y);
        EXPECT_EQ(shell->cursorIndex, c.cursor);
        EXPECT_TRUE(shell->edgeHovered);
        PressLater();
        EXPECT_EQ(shell->dragState, 2);
        EXPECT_EQ(shell->edgeBits, c.bits);
        EXPECT_EQ(shell->cornerResize, IsCornerEdgeBits(c.bits));
        const double ex = c.x + c.dx;
        const double ey = c.y + c.dy;
        DragTo(ex, ey);
        EXPECT_EQ(shell->cursorIndex, c.cursor);
        Rect expected = start;
        if ((c.bits & WindowEdgeLeft) != 0) {
            expected.x1 = ex;
        }
        if ((c.bits & WindowEdgeRight) != 0) {
            expected.x2 = ex;
        }
        if ((c.bits & WindowEdgeTop) != 0) {
            expected.y1 = ey;
        }
        if ((c.bits & WindowEdgeBottom) != 0) {
            expected.y2 = ey;
        }
        ExpectRect(*window, expected);
        Release();
        EXPECT_EQ(shell->dragState, 0);
        EXPECT_TRUE(window->HasFocus());
    }
}

TEST_F(WindowDragTest, AResizeStopsAtTheMinimumSize) {
    window->minWidthPx = 400;  // 0.5 wide
    window->minHeightPx = 300; // 0.6 high
    MoveTo(-0.5, 0.0);
    PressLater();
    DragTo(0.45, 0.0);
    ExpectRect(*window, {0.0, 0.5, 0.5, -0.5});
    // Past the right edge the left edge stays, the right one does not move.
    DragTo(0.7, 0.0);
    ExpectRect(*window, {0.0, 0.5, 0.5, -0.5});
    Release();
    MoveTo(0.25, 0.5);
    PressLater();
    DragTo(0.25, -0.45);
    ExpectRect(*window, {0.0, 0.1, 0.5, -0.5});
    Release();

    // Without a minimum, still 0.002 wide.
    window->minWidthPx = 0;
    MoveTo(0.5, 0.0);
    PressLater();
    DragTo(0.0001, 0.0);
    EXPECT_NEAR(window->x2 - window->x1, 0.002, 1e-12);
    Release();
}

TEST_F(WindowDragTest, TheTitleStripShowsNoResizeCursorAndTheArrowComesBack) {
    const double gy = 8 * kPxY;
    DragTo(0.0, 0.5 - gy - kPxY); // in the strip, below the top zone
    EXPECT_EQ(shell->cursorIndex, 0);
    EXPECT_FALSE(shell->edgeHovered);
    DragTo(0.0, 0.5 - gy / 2);
    EXPECT_EQ(shell->cursorIndex, 7);
    DragTo(0.0, 0.0);
    EXPECT_EQ(shell->cursorIndex, 0);
    EXPECT_FALSE(shell->edgeCursorSet);
}

// The window stays where it was while it is moved: its drawing and its
// widgets' hit tests follow the drag offset, which the release folds in.
TEST_F(WindowDragTest, AMoveFollowsThePointerAndIsFoldedInOnRelease) {
    std::vector<std::string> log;
    RecordingWidget* widget = window->CreateChild<RecordingWidget>(0, "w", &log);
    MoveTo(0.0, 0.47);
    PressLater();
    ASSERT_EQ(shell->dragState, 1);
    EXPECT_EQ(shell->WindowList().front(), 1u);
    DragTo(0.2, 0.37);
    EXPECT_TRUE(window->dragPreview);
    EXPECT_NEAR(shell->windowDragOffsetX, 0.2, 1e-12);
    EXPECT_NEAR(shell->windowDragOffsetY, -0.1, 1e-12);
    ExpectRect(*window, {-0.5, 0.5, 0.5, -0.5});
    EXPECT_TRUE(widget->HitTest(widget->x2 + 0.1, 0.0));
    EXPECT_FALSE(widget->HitTest(widget->x1 + 0.1, 0.0));
    Release();
    EXPECT_FALSE(window->dragPreview);
    EXPECT_EQ(shell->windowDragOffsetX, 0.0);
    EXPECT_EQ(shell->dragState, 0);
    ExpectRect(*window, {-0.3, 0.4, 0.7, -0.6});
}

// A window without a title bar moves by its top-left corner, which starts
// no resize.
TEST_F(WindowDragTest, AWindowWithoutTitleBarMovesByItsTopLeftCorner) {
    window->titleBar = false;
    MoveTo(-0.5 + 2 * kPxX, 0.5 - 2 * kPxY);
    PressLater();
    EXPECT_EQ(shell->dragState, 1);
    EXPECT_EQ(shell->cursorIndex, 9);
    DragTo(-0.4, 0.4);
    Release();
    ExpectRect(*window, {-0.4 - 2 * kPxX, 0.4 + 2 * kPxY, 0.6 - 2 * kPxX, -0.6 + 2 * kPxY});
}

// Dropped near the work area's edges the window snaps; a drop near the top
// maximises, and leaving the maximised state brings back the rectangle it
// had before the move.
TEST_F(WindowDragTest, ADroppedWindowSnapsToTheWorkArea) {
    const SnapArea a = Area();
    const double mx = (a.left + a.right) / 2;
    const double my = (a.top + a.bottom) / 2;
    struct Case {
        const char* what;
        Rect start;
        double dx, dy;
        Rect target;
    };
    const Rect r{-0.3, 0.3, 0.3, -0.2};
    const std::vector<Case> cases = {
        {"left half", r, a.left + 0.01 - r.x1, 0.0, {a.left, a.top, mx, a.bottom}},
        {"top-left quarter", r, a.left - r.x1, a.top - 0.01 - r.y1, {a.left, a.top, mx, my}},
        {"on the bottom", r, 0.1, a.bottom + 0.01 - r.y2, {-0.2, a.bottom + 0.5, 0.4, a.bottom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(*window, c.start);
        DragTitle(c.dx, c.dy);
        ExpectRect(*window, c.target);
        EXPECT_FALSE(window->maximised);
        EXPECT_FALSE(shell->snapPreviewActive);
    }

    Place(*window, r);
    const double x = 0.0;
    const double y = r.y1 - 0.03;
    MoveTo(x, y);
    PressLater();
    DragTo(x, y + a.top - r.y1 - 0.005);
    EXPECT_TRUE(shell->snapPreviewActive);
    EXPECT_NEAR(shell->snapPreviewY1, a.top, 1e-12);
    EXPECT_NEAR(shell->snapPreviewY2, a.bottom, 1e-12);
    Release();
    EXPECT_TRUE(window->maximised);
    ExpectRect(*window, {a.left, a.top, a.right, a.bottom});
    window->SetMaximized(false);
    ExpectRect(*window, r);
}

// Snapping waits for the pointer to travel more than 4 px from the press: a
// click on the title strip, or a nudge of 4 px, leaves a window whose top is
// in the snap zone unmaximised.
TEST_F(WindowDragTest, OnlyADragOfMoreThanFourPixelsSnaps) {
    const double top = Area().top;
    const Rect start{-0.3, top - 5 * kPxY, 0.3, -0.2};
    struct Case {
        const char* what;
        double dxPx, dyPx;
        bool maximised;
    };
    for (const Case& c : {Case{"a click", 0, 0, false}, Case{"4 px", 4, 0, false},
                          Case{"3 px and 2 px", 3, -2, false}, Case{"5 px", 5, 0, true}}) {
        SCOPED_TRACE(c.what);
        window->maximised = false;
        Place(*window, start);
        const double x = 0.0;
        const double y = start.y1 - 0.03;
        MoveTo(x, y);
        PressLater();
        EXPECT_FALSE(shell->snapPreviewActive);
        DragTo(x + c.dxPx * kPxX, y + c.dyPx * kPxY);
        EXPECT_EQ(shell->snapPreviewActive, c.maximised);
        Release();
        EXPECT_EQ(window->maximised, c.maximised);
        if (!c.maximised) {
            ExpectRect(*window, {start.x1 + c.dxPx * kPxX, start.y1 + c.dyPx * kPxY,
                                 start.x2 + c.dxPx * kPxX, start.y2 + c.dyPx * kPxY});
        }
    }
    // Once past 4 px the drag counts as moved, also back at its start.
    window->maximised = false;
    Place(*window, start);
    MoveTo(0.0, start.y1 - 0.03);
    PressLater();
    DragTo(0.1, start.y1 - 0.03);
    DragTo(0.0, start.y1 - 0.03);
    Release();
    EXPECT_TRUE(window->maximised);
}

TEST_F(WindowDragTest, AWindowRemovedDuringItsMoveEndsTheDrag) {
    MoveTo(0.0, 0.47);
    PressLater();
    DragTo(0.1, 0.3);
    ASSERT_EQ(shell->dragState, 1);
    shell->windows.erase(1);
    shell->ArrangeWindows({});
    DragTo(0.2, 0.2);
    EXPECT_EQ(shell->dragState, 0);
    EXPECT_EQ(shell->windowDragOffsetX, 0.0);
    EXPECT_FALSE(shell->snapPreviewActive);
    Release();
}

// Dropped with its title strip outside the work area, the window comes
// back until 32 px of the strip's part that moves it are in it (its top
// below the area's top): off the left, 32 px left of the title buttons; off
// the right, 32 px right of the left resize zone. It can then be moved
// again by its title.
TEST_F(WindowDragTest, AWindowDroppedOutsideTheWorkAreaKeepsItsTitleStripInIt) {
    const SnapArea a = Area();
    const Rect r{-0.3, 0.3, 0.3, -0.2};
    const double ux = window->GetFrameInsetX();
    const double uy = window->GetFrameInsetY();
    const double gx = 8 * kPxX;
    // From the leftmost title button's left edge to the window's right.
    const double buttons = ux + 1.85 * window->GetTitleButtonSize();
    struct Case {
        const char* what;
        double dx, dy;
        Rect dropped;
    };
    const double w = r.x2 - r.x1;
    const double h = r.y1 - r.y2;
    const double stripTop = a.top + uy / 2; // the window's top with its strip's at the area's
    const std::vector<Case> cases = {
        {"far above", 0.1, 1.5, {-0.2, stripTop, 0.4, stripTop - h}},
        {"far left",
         -2.0,
         0.0,
         {a.left + 32 * kPxX + buttons - w, 0.3, a.left + 32 * kPxX + buttons, -0.2}},
        {"far right",
         2.0,
         0.0,
         {a.right - 32 * kPxX - gx, 0.3, a.right - 32 * kPxX - gx + w, -0.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(*window, r);
        DragTitle(c.dx, c.dy);
        ExpectRect(*window, c.dropped);
        EXPECT_FALSE(window->maximised);
    }
    // Below the bottom: the strip, not 32 px high, stays all above the
    // area's bottom.
    Place(*window, r);
    DragTitle(0.0, -1.2);
    ASSERT_LT(window->GetTitleButtonSize() - uy / 2, 32 * kPxY);
    EXPECT_NEAR(window->y1 - window->GetTitleButtonSize(), a.bottom, 1e-9);
    EXPECT_NEAR(window->y1 - window->y2, h, 1e-9);

    // Back from above by its title: the window follows the pointer.
    Place(*window, r);
    DragTitle(0.0, 1.5);
    ASSERT_NEAR(window->y1, stripTop, 1e-9);
    DragTitle(0.1, -0.4);
    ExpectRect(*window, {-0.2, stripTop - 0.4, 0.4, stripTop - 0.4 - h});

    // A click on the title of a window already above the area's top moves
    // nothing.
    Place(*window, {-0.3, 0.995, 0.3, 0.4});
    DragTitle(0.0, 0.0);
    ExpectRect(*window, {-0.3, 0.995, 0.3, 0.4});
}

// What a window dropped off any side keeps in the work area is a part of its
// title strip that moves it: a press 16 px inside the edge it went past (on
// the strip's middle off the top and the bottom), below the top resize zone,
// drags it back by the pointer's travel.
TEST_F(WindowDragTest, AWindowDroppedOffAnySideIsDraggedBackByWhatStaysOfItsTitle) {
    const SnapArea a = Area();
    const Rect r{-0.3, 0.3, 0.3, -0.2};
    struct Case {
        const char* side;
        double dx, dy;       // the drop's travel
        double grabX;        // the press afterwards (NaN: the strip's middle)
        double backX, backY; // the travel back
    };
    const double middle = std::nan("");
    const std::vector<Case> cases = {
        {"left", -2.0, 0.0, a.left + 16 * kPxX, 0.5, 0.0},
        {"right", 2.0, 0.0, a.right - 16 * kPxX, -0.5, 0.0},
        {"top", 0.0, 1.5, middle, 0.0, -0.3},
        {"bottom", 0.0, -1.5, middle, 0.0, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        Place(*window, r);
        DragTitle(c.dx, c.dy);
        const Rect dropped{window->x1, window->y1, window->x2, window->y2};
        const double x = std::isnan(c.grabX) ? (dropped.x1 + dropped.x2) / 2 : c.grabX;
        const double y = dropped.y1 - (8 * kPxY + window->GetTitleButtonSize()) / 2;
        ASSERT_GE(x, a.left);
        ASSERT_LE(x, a.right);
        ASSERT_GE(y, a.bottom);
        ASSERT_LE(y, a.top);
        MoveTo(x, y);
        PressLater();
        DragTo(x + c.backX, y + c.backY);
        Release();
        ExpectRect(*window, {dropped.x1 + c.backX, dropped.y1 + c.backY, dropped.x2 + c.backX,
                             dropped.y2 + c.backY});
        EXPECT_TRUE(window->visible);
    }
}

// A window whose minimum width is more than the work area's half snaps to a
// half as wide as that minimum, its snapped edge on the area's edge, and the
// preview shows that rectangle.
TEST_F(WindowDragTest, AHalfSnapOfAWideWindowGrowsFromItsSnappedEdge) {
    const SnapArea a = Area();
    window->minWidthPx = 820;
    window->minHeightPx = 540;
    const double mw = 820 * kPxX;
    const double mh = 540 * kPxY;
    const Rect r{-0.6, 0.5, 0.5, -0.6};
    struct Case {
        const char* what;
        double dx, dy;
        Rect target;
    };
    const double mx = (a.left + a.right) / 2;
    const double my = (a.top + a.bottom) / 2;
    ASSERT_LT(mx - a.left, mw);
    ASSERT_LT(a.top - my, mh);
    const std::vector<Case> cases = {
        {"left half", a.left + 0.005 - r.x1, -0.05, {a.left, a.top, a.left + mw, a.bottom}},
        {"right half", a.right - 0.005 - r.x2, -0.05, {a.right - mw, a.top, a.right, a.bottom}},
        {"top-left quarter",
         a.left - r.x1,
         a.top - 0.005 - r.y1,
         {a.left, a.top, a.left + mw, a.top - mh}},
        {"bottom-right quarter",
         a.right - r.x2,
         a.bottom - r.y2,
         {a.right - mw, a.bottom + mh, a.right, a.bottom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(*window, r);
        const double x = (r.x1 + r.x2) / 2;
        const double y = r.y1 - 0.03;
        MoveTo(x, y);
        PressLater();
        DragTo(x + c.dx, y + c.dy);
        ASSERT_TRUE(shell->snapPreviewActive);
        EXPECT_NEAR(shell->snapPreviewX1, c.target.x1, 1e-9);
        EXPECT_NEAR(shell->snapPreviewX2, c.target.x2, 1e-9);
        Release();
        ExpectRect(*window, c.target);
        EXPECT_FALSE(window->maximised);
        // Nothing later grows it about its centre.
        window->EnforceMinimumSize();
        ExpectRect(*window, c.target);
    }
}
