/*
 * Checks what the shell does to a set of windows: snapping, occlusion, focus cycling, the debug
 * overlay, relayout, transform mode, zoom and maximising. A test adds windows by id, usually fixes
 * the front-to-back order with ArrangeWindows, runs shell operations and reads back rectangles,
 * flags, toasts or log lines. The fixture supplies the shell and the expected edges of the work
 * area. Steps within a test build on the state the earlier ones left, so their order matters.
 * Coordinates span the screen from -1 to 1 with y pointing up.
 */
#include "framework/LaunchConfig.h"
#include "render/GLColor.h"
#include "render/Theme.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HeadlessCore.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// (x1, y1) is the upper left corner and (x2, y2) the lower right one, so y1 is the larger y in a
// window that is not mirrored.
struct WindowCorners {
    double x1, y1, x2, y2;
};

WindowCorners RectOf(const GLWindow& w) {
    return {w.x1, w.y1, w.x2, w.y2};
}

// The slack of 1e-9 absorbs rounding from the pixel divisions and zoom factors behind these edges.
void ExpectRect(const WindowCorners& actual, const WindowCorners& expected) {
    EXPECT_NEAR(actual.x1, expected.x1, 1e-9);
    EXPECT_NEAR(actual.y1, expected.y1, 1e-9);
    EXPECT_NEAR(actual.x2, expected.x2, 1e-9);
    EXPECT_NEAR(actual.y2, expected.y2, 1e-9);
}

// The screen is 2 units across, so 8 px is 2 * 8 / 1600 = 0.01 wide and 2 * 8 / 1000 = 0.016 high.
// The edges come out as left -0.99, right 0.99, top 0.748 and bottom -0.846.
class ShellOperationsTest : public HeadlessCoreTest {
protected:
    // The work area of a 1600 x 1000 screen with the top panel (118 px) and
    // the status panel (69 px) and margins of 8 px.
    const double left = 16.0 / 1600 - 1.0;
    const double right = 1.0 - 16.0 / 1600;
    const double top = 1.0 - 2.0 * (118.0 + 8.0) / 1000;
    const double bottom = 2.0 * (69.0 + 8.0) / 1000 - 1.0;
};

} // namespace

TEST_F(ShellOperationsTest, SnappingTheFocusedWindow) {
    struct Case {
        int kind;
        bool maximisedBefore;
        bool result;
        WindowCorners rect;
        bool maximisedAfter;
    };
    const WindowCorners start{-0.5, 0.5, 0.25, -0.25};
    // Kind 0 takes the left half of the work area, 1 the right half, 2 maximises and 3 restores.
    // Restoring a window that is not maximised returns false, while the unknown kind 9 returns
    // true and moves nothing. Snapping a maximised window to a half also ends its maximised state.
    const std::vector<Case> cases = {
        {0, false, true, {left, top, 0.0, bottom}, false},
        {1, false, true, {0.0, top, right, bottom}, false},
        {2, false, true, {left, top, right, bottom}, true},
        {3, false, false, start, false},
        {0, true, true, {left, top, 0.0, bottom}, false},
        {3, true, true, start, false},
        {9, false, true, start, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Every case starts without windows, so the ids 1 and 2 can be used again and no maximised
        // state carries over.
        Shell().DestroyWindows();
        Shell().ArrangeWindows({});
        GLWindow* other = AddWindow(2, start.x1, start.y1, start.x2, start.y2);
        GLWindow* window = AddWindow(1, start.x1, start.y1, start.x2, start.y2);
        Shell().MoveFocus(window, nullptr, false);
        if (c.maximisedBefore) {
            window->SetMaximized(true);
        }
        EXPECT_EQ(Shell().SnapFocusedWindow(c.kind), c.result);
        ExpectRect(RectOf(*window), c.rect);
        EXPECT_EQ(window->maximised, c.maximisedAfter);
        // The second window has the same rectangle but not the focus; a snap must leave it alone.
        ExpectRect(RectOf(*other), start);
        // Refused snaps and restores are left out here, as they leave no new snapped placement to
        // return from.
        if (c.result && c.kind != 3) {
            // What the snap leaves behind is the window's restore rectangle.
            double wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0;
            window->GetWindowedRect(wx1, wy1, wx2, wy2);
            ExpectRect({wx1, wy1, wx2, wy2}, start);
        }
    }
    // Without a focused window the front-most shown one snaps; none: false.
    Shell().ClearWindowFocus();
    // With window 2 iconified, window 1 is the one left showing, so the snap must pick it; hiding
    // that one too leaves nothing to snap.
    Shell().GetWindow(2)->iconified = true;
    EXPECT_TRUE(Shell().SnapFocusedWindow(1));
    EXPECT_NEAR(Shell().GetWindow(1)->x1, 0.0, 1e-12);
    Shell().GetWindow(1)->visible = false;
    EXPECT_FALSE(Shell().SnapFocusedWindow(0));
}

// A rectangle counts as covered when a window in front, opaque enough and showing, hides nearly
// all of it. The strict form does not accept the small uncovered rest that the loose form
// tolerates.
TEST_F(ShellOperationsTest, OcclusionByTheOpaqueWindowsInFront) {
    GLWindow* target = AddWindow(1, 0.0, 1.0, 1.0, 0.0);
    Shell().ArrangeWindows({1});
    const auto occluded = [&](bool strict) {
        return Shell().IsRectOccluded(1, 0.0, 1.0, 1.0, 0.0, strict);
    };
    // No window in front.
    EXPECT_FALSE(occluded(false));
    EXPECT_TRUE(Shell().IsRectOccluded(1, 0.5, 0.5, 0.5, 0.0, true)); // empty rectangle

    // A front window whose frame-grown rectangle covers 93 % of the target.
    GLWindow* cover = AddWindow(2);
    // The test grows a window by its frame inset. Subtracting ux here makes the grown right edge
    // land on 0.93, so a target running from 0 to 1 keeps a strip of 7 % uncovered.
    const double ux = cover->GetFrameInsetX();
    const double uy = cover->GetFrameInsetY();
    cover->x1 = -1.0;
    cover->y1 = 2.0;
    cover->x2 = 0.93 - ux;
    cover->y2 = -1.0;
    Shell().ArrangeWindows({2, 1});
    struct Case {
        const char* name;
        bool opaque;
        float alpha;
        bool iconified;
        bool strict;
        bool expected;
    };
    // The first two cases differ in strictness alone. The next two show that a window not marked
    // opaque can still cover by its background alpha: 0.95 is enough, 0.9 is not. An iconified
    // window covers nothing, whatever its alpha.
    for (const Case& c : std::vector<Case>{{"opaque, loose", true, 0.5f, false, false, true},
                                           {"opaque, strict", true, 0.5f, false, true, false},
                                           {"alpha 0.95", false, 0.95f, false, false, true},
                                           {"alpha 0.9", false, 0.9f, false, false, false},
                                           {"iconified", true, 1.0f, true, false, false}}) {
        SCOPED_TRACE(c.name);
        cover->opaque = c.opaque;
        cover->backgroundColor->a = c.alpha;
        cover->iconified = c.iconified;
        EXPECT_EQ(occluded(c.strict), c.expected);
    }
    cover->iconified = false;
    cover->opaque = true;

    // Exactly on the rectangle (grown by the frame), moved by the pan.
    cover->x1 = 0.0 + ux;
    cover->y1 = 1.0 - uy;
    cover->x2 = 1.0 - ux;
    cover->y2 = 0.0 + uy;
    EXPECT_TRUE(occluded(true));
    Shell().globalPanX = 0.5;
    EXPECT_FALSE(occluded(false));
    Shell().globalPanX = 0.0;
    // Windows behind the given one do not count; a disabled test says no.
    Shell().ArrangeWindows({1, 2});
    EXPECT_FALSE(occluded(false));
    Shell().ArrangeWindows({2, 1});
    Shell().occlusionTestEnabled = false;
    EXPECT_FALSE(occluded(false));
    (void)target;
}

// Cycling rotates the shown windows as a ring and puts the hidden ones behind them. From 1, 4, 2,
// 3 with window 4 hidden, the ring 1, 2, 3 becomes 2, 3, 1 and 4 goes last; the reverse step
// brings 1 back to the front.
TEST_F(ShellOperationsTest, CyclingFocusRotatesTheShownWindows) {
    for (uint32_t windowId : {1u, 2u, 3u, 4u}) {
        AddWindow(windowId);
    }
    Shell().GetWindow(4)->visible = false;
    Shell().GetWindow(2)->title = "Photos";
    Shell().MoveFocus(Shell().GetWindow(1), nullptr, false);
    Shell().ArrangeWindows({1, 4, 2, 3});

    ASSERT_TRUE(Shell().CycleWindowFocus(false));
    EXPECT_EQ(Shell().WindowList(), (std::list<uint32_t>{2, 3, 1, 4}));
    EXPECT_TRUE(Shell().GetWindow(2)->HasFocus());
    EXPECT_FALSE(Shell().GetWindow(1)->HasFocus());
    ASSERT_FALSE(Shell().toasts.empty());
    EXPECT_EQ(Shell().toasts.back().title, "Window Focus");
    EXPECT_EQ(Shell().toasts.back().text, "Photos");
    EXPECT_EQ(Shell().toasts.back().duration, 1400u);
    EXPECT_EQ(LogMessagesContaining("Vextra cycle window focus: id=2 reverse=0").size(), 1u);

    ASSERT_TRUE(Shell().CycleWindowFocus(true));
    EXPECT_EQ(Shell().WindowList(), (std::list<uint32_t>{1, 2, 3, 4}));
    // Window 1 never got a title of its own, so the toast shows the default one.
    EXPECT_EQ(Shell().toasts.back().text, "WindowID = 1");

    // Nobody focused: the first shown window; nobody shown: false.
    Shell().ClearWindowFocus();
    ASSERT_TRUE(Shell().CycleWindowFocus(false));
    EXPECT_EQ(Shell().WindowList().front(), 1u);
    // Window 4 is already invisible, so iconifying the other three leaves no candidate.
    for (uint32_t windowId : {1u, 2u, 3u}) {
        Shell().GetWindow(windowId)->iconified = true;
    }
    EXPECT_FALSE(Shell().CycleWindowFocus(false));
}

// The toggle follows the focus path: a focused widget switches together with its window, a window
// that holds the focus itself switches alone, and without focus the front window is taken.
TEST_F(ShellOperationsTest, DebugOverlayToggleFindsTheFocusedWidgetFirst) {
    GLWindow* w1 = AddWindow(1);
    GLWindow* w2 = AddWindow(2);
    auto* panel = w2->CreateChild<GLPanel>(0, 50u);
    panel->AddChild(0, std::make_unique<GLChildWindow>(), true);
    GLChildWindow* nested = panel->GetChild(0);
    nested->id = 51;
    nested->Init();
    nested->TakeFocus(false);

    ASSERT_TRUE(Shell().ToggleDebugOverlay());
    EXPECT_TRUE(nested->debug_overlay);
    EXPECT_TRUE(w2->debug_overlay);
    EXPECT_FALSE(w1->debug_overlay);
    // The widget is named by window id and own id, 2 and 51; the panel 50 between them does not
    // appear.
    EXPECT_EQ(LogMessagesContaining("Debug overlay widget[2:51:] = 1, window[2] = 1").size(), 1u);

    Shell().MoveFocus(w1, nullptr, false);
    ASSERT_TRUE(Shell().ToggleDebugOverlay());
    EXPECT_TRUE(w1->debug_overlay);
    EXPECT_EQ(LogMessagesContaining("Debug overlay window[1] = 1").size(), 1u);

    // Window 2 still has its overlay on from the first toggle, so being picked as the front window
    // turns it off.
    Shell().ClearWindowFocus();
    Shell().ArrangeWindows({2, 1});
    ASSERT_TRUE(Shell().ToggleDebugOverlay());
    EXPECT_FALSE(w2->debug_overlay);

    Shell().DestroyWindows();
    Shell().ArrangeWindows({});
    EXPECT_FALSE(Shell().ToggleDebugOverlay());
}

// The relayout tells a window's listeners once per change of its size; one
// that throws is reported and the next still hears it, and the frame goes on.
TEST_F(ShellOperationsTest, AWindowTellsItsListenersOncePerSizeChange) {
    GLWindow* window = AddWindow(1);
    int told = 0;
    // The throwing listener stands first on purpose: the counter can rise only if the exception is
    // caught before the second listener's turn.
    window->onResized = {[] { throw std::runtime_error("no fit"); }, [&told] { ++told; }};
    Shell().RelayoutWindows();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(LogMessagesContaining("<Error> GLWindow::onResized: a listener threw: no fit").size(),
              1u);
    // The first relayout of a new window counts as a size change; this one finds the same size and
    // stays silent.
    Shell().RelayoutWindows();
    EXPECT_EQ(told, 1);
    window->x2 -= 0.1;
    Shell().RelayoutWindows();
    EXPECT_EQ(told, 2);
}

TEST_F(ShellOperationsTest, TransformModeAndThePanZoomResetSaveTheLayout) {
    const std::filesystem::path file = LaunchConfig::GetWindowStateFile();
    Shell().SetTransformMode(false, true); // no change: nothing
    EXPECT_TRUE(Shell().toasts.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    // The second argument asks for a save: the mode changes with a toast either way, but the file
    // appears only after the call that passes true.
    Shell().SetTransformMode(true, false);
    EXPECT_TRUE(Shell().transformMode);
    ASSERT_EQ(Shell().toasts.size(), 1u);
    EXPECT_EQ(Shell().toasts[0].text, "Enabled");
    EXPECT_FALSE(std::filesystem::exists(file));
    Shell().SetTransformMode(false, true);
    EXPECT_EQ(Shell().toasts.back().text, "Disabled");
    EXPECT_TRUE(std::filesystem::exists(file));
    // Removing the file lets its later existence prove that the pan and zoom reset wrote it.
    std::filesystem::remove(file);

    GLWindow* window = AddWindow(1, -0.4, 0.4, 0.4, -0.4);
    // SetUiZoom alone leaves window rectangles as they are. The reset from 2.0 to 1.0 scales them
    // by 0.5 about the centre, so 0.4 becomes 0.2; the pan of 0.3 does not enter into it.
    SetUiZoom(2.0);
    Shell().globalPanX = 0.3;
    Shell().dragState = DragGlobalPan;
    Shell().startPanX = 0.1;
    Shell().ResetGlobalPanZoom();
    EXPECT_EQ(GetUiZoom(), 1.0);
    ExpectRect(RectOf(*window), {-0.2, 0.2, 0.2, -0.2});
    // The drag's starting pan and the drag state are cleared along with the pan, so no pan drag
    // stays in progress.
    EXPECT_EQ(Shell().globalPanX, 0.0);
    EXPECT_EQ(Shell().startPanX, 0.0);
    EXPECT_EQ(Shell().dragState, 0);
    EXPECT_EQ(Shell().toasts.back().text, "Reset to zero and zoom 100%");
    EXPECT_EQ(LogMessagesContaining("Vextra global pan/zoom reset").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(file));

    Shell().SetStringList({"a", "b"});
    EXPECT_EQ(Shell().GetStringList(), (std::vector<std::string>{"a", "b"}));
}

// GLWindow::ClampToWorkArea and maximising need a window of the platform
// layer; the headless core borrows the test's.
TEST_F(ShellOperationsTest, MaximiseRestoreAndAZoomStepKeepTheRestoreRectangleInScale) {
    GLTestWindow gl;
    KELVARA_REQUIRE_GL(gl);
    LendWindow(gl.Window());
    GLWindow* window = AddWindow(1, -0.4, 0.4, 0.2, -0.2);
    window->SetMaximized(true);
    ExpectRect(RectOf(*window), {left, top, right, bottom});

    // Both rectangles grow by 1.1. The maximised one is clamped to the work area again, while the
    // restore rectangle keeps its scaled values: -0.4 becomes -0.44 and 0.2 becomes 0.22.
    ASSERT_TRUE(Shell().StepUiZoom(3));                      // 1.0 -> 1.1 about the centre
    ExpectRect(RectOf(*window), {left, top, right, bottom}); // clamped back
    double wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0;
    window->GetWindowedRect(wx1, wy1, wx2, wy2);
    ExpectRect({wx1, wy1, wx2, wy2}, {-0.44, 0.44, 0.22, -0.22});

    window->SetMaximized(false);
    ExpectRect(RectOf(*window), {-0.44, 0.44, 0.22, -0.22});

    // A window larger than the work area is made the work area's size.
    window->x1 = -3.0;
    window->x2 = 3.0;
    window->y1 = 3.0;
    window->y2 = -3.0;
    // Nothing has set the relayout flag, so the oversized rectangle survives this update; the next
    // one clamps it and clears the flag.
    Shell().UpdateAll(); // relayout only when asked
    EXPECT_EQ(window->x1, -3.0);
    window->relayout = true;
    Shell().UpdateAll();
    ExpectRect(RectOf(*window), {left, top, right, bottom});
    EXPECT_FALSE(window->relayout);
}
