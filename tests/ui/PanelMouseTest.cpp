// A panel inside a window of the headless core (1600 x 1000), driven by the
// shell's mouse passes and the key chain: which child gets the pointer's
// events, transform-mode drags and their cursors, keys and typed bytes, and
// the panel's saved state.
#include "framework/input/KeyChord.h"
#include "render/Theme.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/RecordingWidget.h"
#include "ui/ChildEdges.h"
#include "ui/ChildList.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/KeyRouting.h"
#include "ui/Vextra.h"
#include "ui/WindowStateFile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace {

using Recorder = RecordingWidget;

// A child that draws an open list below its rectangle and is hit there.
class DropRecorder : public Recorder {
public:
    using Recorder::Recorder;
    bool HitTest(double x, double y) override {
        return GLChildWindow::HitTest(x, y) || (x1 <= x && x <= x2 && y < y2 && y >= y2 - 0.4);
    }
};

// Window 1 over most of the screen with a panel (key 0, id 20) filling its
// client rectangle, without a content margin.
class PanelMouseTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        window = AddWindow(1, -0.9, 0.9, 0.9, -0.9);
        panel = window->CreateChild<GLPanel>(0, 20u);
        panel->contentMarginPx = 0.0;
        double l = 0, t = 0, r = 0, b = 0;
        window->LayoutChild(panel, l, t, r, b);
        panel->x1 = l;
        panel->y1 = t;
        panel->x2 = r;
        panel->y2 = b;
    }
    template <typename T = Recorder>
    T* Add(int key, const std::string& name, double sx1, double sy1, double sx2, double sy2) {
        auto child = std::make_unique<T>(name, &log);
        T* raw = child.get();
        raw->sx1 = sx1;
        raw->sy1 = sy1;
        raw->sx2 = sx2;
        raw->sy2 = sy2;
        panel->AddChild(key, std::move(child), true);
        return raw;
    }
    // A point of the panel's content rectangle by fractions.
    double PX(double fx) const { return panel->x1 + fx * (panel->x2 - panel->x1); }
    double PY(double fy) const { return panel->y1 - fy * (panel->y1 - panel->y2); }
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    GLWindow* window = nullptr;
    GLPanel* panel = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST(ChildEdgeRules, BitsAndCursors) {
    // A rectangle 0..1 across, 1..0 down, bands of 0.1.
    struct Case {
        double x, y;
        bool movable, resizable;
        unsigned bits;
        int cursor;
    };
    const std::vector<Case> cases = {
        {0.0, 1.0, true, true, ChildEdgeMove, 9},
        {0.0, 1.0, false, true, ChildEdgeLeft | ChildEdgeTop, 1},
        {1.0, 1.05, true, true, ChildEdgeRight | ChildEdgeTop, 2},
        {-0.05, 0.0, true, true, ChildEdgeLeft | ChildEdgeBottom, 3},
        {1.0, 0.0, true, true, ChildEdgeRight | ChildEdgeBottom, 4},
        {0.05, 0.5, true, true, ChildEdgeLeft, 5},
        {0.95, 0.5, true, true, ChildEdgeRight, 6},
        {0.5, 0.95, true, true, ChildEdgeTop, 7},
        {0.5, -0.1, true, true, ChildEdgeBottom, 8},
        {0.5, 0.5, true, true, 0, 0},
        {0.5, -0.11, true, true, 0, 0},  // beyond the band
        {1.05, -0.15, true, true, 0, 0}, // beyond the corner
        {0.95, 0.5, true, false, 0, 0},  // not resizable
        {0.0, 1.0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const unsigned bits = ChildEdgeBits(c.movable, c.resizable, 0.1, 0.1, 0, 1, 1, 0, c.x, c.y);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(ChildEdgeCursor(bits), c.cursor);
    }
    // A child narrower than two bands: both sides, shown as the left one.
    EXPECT_EQ(ChildEdgeCursor(ChildEdgeLeft | ChildEdgeRight), 5);
    EXPECT_EQ(GLPanel::EdgeFlagsToCursor(ChildEdgeLeft | ChildEdgeRight | ChildEdgeTop), 1);
}

TEST_F(PanelMouseTest, OnlyTheTopmostChildGetsOverClickAndRelease) {
    Recorder* a = Add(0, "a", 0.0, 0.0, 0.6, 1.0);
    Recorder* b = Add(1, "b", 0.4, 0.0, 1.0, 1.0);
    Click(PX(0.5), PY(0.5)); // where both lie: b is on top
    EXPECT_EQ(Take(), (std::vector<std::string>{"b over", "b click 0", "b release 0"}));
    EXPECT_TRUE(b->HasFocus());
    EXPECT_EQ(a->passes, 0); // covered: no processing of its own
    EXPECT_EQ(b->passes, 2);

    // A click on a alone moves the hover and brings a to the top.
    Click(PX(0.1), PY(0.5));
    EXPECT_EQ(Take(), (std::vector<std::string>{"b out", "a over", "a click 0", "a release 0"}));
    EXPECT_EQ(panel->zOrder, (std::vector<int>{1, 0}));
    Click(PX(0.5), PY(0.5));
    EXPECT_EQ(Take(), (std::vector<std::string>{"a over", "a click 0", "a release 0"}));
    Pass(); // no motion: no over
    EXPECT_EQ(Take(), std::vector<std::string>{});

    // A right click raises nothing; under an automatic layout a left click
    // does not either.
    Click(PX(0.9), PY(0.5), MouseButtonRight);
    EXPECT_EQ(panel->zOrder, (std::vector<int>{1, 0}));
    panel->autoLayout = true; // layout mode 0 places nothing
    Click(PX(0.9), PY(0.5));
    EXPECT_EQ(panel->zOrder, (std::vector<int>{1, 0}));
    Take();

    // Leaving the panel takes the hover from its children.
    MoveTo(0.95, -0.95);
    Pass();
    EXPECT_EQ(Take(), (std::vector<std::string>{"b out"}));
    EXPECT_FALSE(b->hovered);
}

TEST(ChildStacking, ARaisedChildKeepsItsOverlaysAboveIt) {
    struct Case {
        std::vector<int> order;
        int raised;
        std::map<int, int> hosts; // overlay to host
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Editors 6 and 7 over table 5 stay above it, in their order.
        {{0, 5, 6, 7, 9}, 5, {{6, 5}, {7, 5}}, {0, 9, 5, 6, 7}},
        {{0, 7, 6, 5}, 5, {{6, 5}, {7, 5}}, {0, 5, 7, 6}},
        // An overlay's own overlay comes along; a child with no host stays.
        {{1, 2, 3, 4}, 1, {{2, 1}, {3, 2}}, {4, 1, 2, 3}},
        // Raising an overlay raises it alone; a key not listed yet is added.
        {{5, 6, 7}, 6, {{6, 5}}, {5, 7, 6}},
        {{1, 2}, 3, {}, {1, 2, 3}},
        // Hosts that name each other end after one round.
        {{1, 2, 3}, 1, {{1, 2}, {2, 1}}, {3, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int> order = c.order;
        ChildList::RaiseWithOverlays(order, c.raised, c.hosts);
        EXPECT_EQ(order, c.expected) << "raising " << c.raised;
    }
}

// A click on a host raises it with the editor laid over it: the editor is
// still on top and takes the next click where it lies; a sibling that is no
// overlay goes under.
TEST_F(PanelMouseTest, AClickOnAHostKeepsItsOverlayAboveIt) {
    Add(0, "table", 0.0, 0.0, 1.0, 1.0);
    Add(1, "editor", 0.0, 0.0, 0.3, 0.2);
    Add(2, "tip", 0.7, 0.8, 1.0, 1.0);
    panel->SetOverlayHost(1, 0);
    Click(PX(0.5), PY(0.5));
    EXPECT_EQ(panel->zOrder, (std::vector<int>{2, 0, 1}));
    Take();
    Click(PX(0.1), PY(0.1));
    EXPECT_EQ(Take(), (std::vector<std::string>{"editor over", "editor click 0", "table out",
                                                "editor release 0"}));
    EXPECT_EQ(panel->zOrder, (std::vector<int>{2, 0, 1}));
    panel->BringToFront(0);
    EXPECT_EQ(panel->zOrder, (std::vector<int>{2, 0, 1}));

    // Once the relation ends (a negative host, or either child removed) the
    // host comes over it.
    panel->SetOverlayHost(1, -1);
    Click(PX(0.5), PY(0.5));
    EXPECT_EQ(panel->zOrder, (std::vector<int>{2, 1, 0}));
    panel->SetOverlayHost(1, 0);
    panel->RemoveChild(0);
    EXPECT_TRUE(panel->overlayHosts.empty());
}

TEST_F(PanelMouseTest, AHitOnAnOpenListWinsOverAHigherSibling) {
    Add<DropRecorder>(0, "drop", 0.0, 0.0, 1.0, 0.3);
    Add(1, "below", 0.0, 0.35, 1.0, 1.0);
    double l = 0, t = 0, r = 0, b = 0;
    panel->GetChildRect(panel->GetChild(0), l, t, r, b);
    Click(PX(0.5), b - 0.2); // in the list, over the sibling below
    EXPECT_EQ(Take(), (std::vector<std::string>{"drop over", "drop click 0", "drop release 0"}));
    EXPECT_EQ(panel->zOrder, (std::vector<int>{1, 0})); // the clicked one on top
    Click(PX(0.5), PY(0.95));                           // out of the list: the sibling's own area
    EXPECT_EQ(Take(), (std::vector<std::string>{"drop out", "below over", "below click 0",
                                                "below release 0"}));
}

TEST_F(PanelMouseTest, ClicksOnThePanelsOwnBackground) {
    Add(0, "a", 0.0, 0.0, 0.5, 1.0);
    Click(PX(0.25), PY(0.5)); // on the child: the panel keeps no focus
    EXPECT_FALSE(panel->HasFocus());
    Click(PX(0.75), PY(0.5), MouseButtonRight); // nothing at all
    EXPECT_FALSE(panel->HasFocus());
    EXPECT_TRUE(LogMessagesContaining("EventMouseClick(), ChildWindowID = 20").empty());
    // The left button reaches the panel, which takes no keys: the focus
    // stays where it was.
    Shell().MoveFocus(window, nullptr, false);
    Click(PX(0.75), PY(0.5));
    EXPECT_FALSE(panel->HasFocus());
    EXPECT_TRUE(window->HoldsFocusItself());
    EXPECT_EQ(LogMessagesContaining("EventMouseClick(), ChildWindowID = 20").size(), 1u);
}

TEST_F(PanelMouseTest, TransformModeResizesAndMovesAChildWithItsCursors) {
    Recorder* c = Add(0, "c", 0.25, 0.25, 0.75, 0.75);
    Shell().transformMode = true;
    const double w = panel->x2 - panel->x1;
    const double h = panel->y1 - panel->y2;
    MoveTo(PX(0.5), PY(0.5)); // lays the child out
    Pass();
    EXPECT_EQ(Shell().cursorIndex, 0);

    // The right edge: the cursor shows it; a press starts the resize.
    DragTo(c->x2 - 2 * kPxX, PY(0.5));
    EXPECT_EQ(Shell().cursorIndex, 6);
    Take();
    Press();
    EXPECT_EQ(panel->editDragState, 1);
    EXPECT_EQ(panel->dragEdgeFlags, unsigned{ChildEdgeRight});
    EXPECT_TRUE(c->HasFocus());
    EXPECT_EQ(Take(), std::vector<std::string>{}); // no click events for a drag
    DragTo(PX(0.9), PY(0.3));
    EXPECT_NEAR(c->sx2, 0.9, 1e-9);
    EXPECT_EQ(c->sy1, 0.25);
    EXPECT_EQ(Shell().cursorIndex, 6);
    // Never narrower than its minimum (48 px), never out of the panel.
    DragTo(PX(0.05), PY(0.3));
    EXPECT_NEAR(c->sx2 - c->sx1, 48 * kPxX / w, 1e-9);
    // Out of the window: the window first takes the hover from the panel,
    // the drag follows in the next pass.
    DragTo(PX(1.0) + 0.5, PY(0.3));
    Pass();
    EXPECT_EQ(c->sx2, 1.0);
    Release();
    EXPECT_EQ(panel->editDragState, 0);
    EXPECT_EQ(panel->dragChildKey, -1);

    // The top-left corner moves it, keeping its size, inside the panel.
    Pass(); // lay out the new size
    DragTo(c->x1 + 2 * kPxX, c->y1 - 2 * kPxY);
    EXPECT_EQ(Shell().cursorIndex, 9);
    Press();
    EXPECT_EQ(panel->dragEdgeFlags, unsigned{ChildEdgeMove});
    const double width = c->sx2 - c->sx1;
    DragTo(c->x1 + 2 * kPxX - 0.1 * w, c->y1 - 2 * kPxY - 0.05 * h);
    EXPECT_NEAR(c->sx1, 0.15, 1e-9);
    EXPECT_NEAR(c->sy1, 0.30, 1e-9);
    EXPECT_NEAR(c->sx2 - c->sx1, width, 1e-9);
    DragTo(-2.0, 2.0);
    Pass();
    EXPECT_EQ(c->sx1, 0.0);
    EXPECT_EQ(c->sy1, 0.0);
    Release();

    // Without transform mode the border is only part of the child.
    Shell().transformMode = false;
    Pass();
    DragTo(c->x2 - 2 * kPxX, PY(0.5));
    EXPECT_EQ(Shell().cursorIndex, 0);
    Take();
    Press();
    Release();
    EXPECT_EQ(panel->editDragState, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c click 0", "c release 0"}));
}

// A child's grab border in a panel follows the UI zoom as it does in a
// window: 12 px inside a child's right edge is its border at zoom 2 (16 px),
// not at zoom 1 (8 px), for the hover cursor and for the press.
TEST_F(PanelMouseTest, TheGrabBorderFollowsTheUiZoomAsInAWindow) {
    struct ZoomGuard {
        ~ZoomGuard() { SetUiZoom(1.0); }
    } guard;
    Recorder* c = Add(0, "c", 0.25, 0.25, 0.75, 0.75);
    Shell().transformMode = true;
    struct Case {
        double zoom;
        unsigned bits;
        int cursor;
        int dragState;
    };
    for (const Case& k : {Case{1.0, 0u, 0, 0}, Case{2.0, ChildEdgeRight, 6, 1}}) {
        SCOPED_TRACE(k.zoom);
        SetUiZoom(k.zoom);
        MoveTo(PX(0.5), PY(0.5));
        Pass(); // lays the child out at this zoom
        const double x = c->x2 - 12 * kPxX;
        const double y = PY(0.5);
        EXPECT_EQ(panel->GetChildEdgeFlags(c, c->x1, c->y1, c->x2, c->y2, x, y), k.bits);
        EXPECT_EQ(window->GetChildEdgeFlags(c, c->x1, c->y1, c->x2, c->y2, x, y), k.bits);
        DragTo(x, y);
        EXPECT_EQ(Shell().cursorIndex, k.cursor);
        Press();
        EXPECT_EQ(panel->editDragState, k.dragState);
        Release();
    }
}

// The window's own child: the window resizes it (a window that cannot be
// resized, so that its edge zones leave the panel's border free).
TEST_F(PanelMouseTest, TransformModeResizesThePanelInItsWindow) {
    window->resizable = false;
    Shell().transformMode = true;
    double l = 0, t = 0, r = 0, b = 0;
    window->GetClientRect(l, t, r, b);
    const double start = panel->x2 - 2 * kPxX;
    MoveTo(start, PY(0.5));
    Pass();
    EXPECT_EQ(Shell().cursorIndex, 6);
    Press();
    EXPECT_EQ(window->editDragState, 1);
    EXPECT_EQ(window->dragChildKey, 0);
    EXPECT_FALSE(panel->HasFocus()) << "a panel takes no keys";
    DragTo(start - 0.25 * (r - l), PY(0.5));
    EXPECT_NEAR(panel->sx2, 0.75 - 2 * kPxX / (r - l), 1e-9);
    EXPECT_EQ(panel->sx1, 0.0);
    Release();
    EXPECT_EQ(window->editDragState, 0);

    // Switching transform mode off ends a drag at once.
    Pass();
    MoveTo(panel->x2 - 2 * kPxX, PY(0.5));
    Press();
    ASSERT_EQ(window->editDragState, 1);
    Shell().transformMode = false;
    Pass();
    EXPECT_EQ(window->editDragState, 0);
    Release();
}

TEST_F(PanelMouseTest, DragsEndWithTheirChildOrWhenThePointerLeavesWithTheButtonUp) {
    Recorder* c = Add(3, "c", 0.25, 0.25, 0.75, 0.75);
    const auto begin = [&] {
        panel->editDragState = 1;
        panel->dragChildKey = 3;
        panel->dragEdgeFlags = ChildEdgeRight;
    };
    begin();
    c->visible = false;
    EXPECT_FALSE(panel->UpdateChildDrag(0.0, 0.0));
    EXPECT_EQ(panel->editDragState, 0);
    EXPECT_EQ(panel->dragChildKey, -1);
    c->visible = true;
    begin();
    panel->RemoveChild(3);
    EXPECT_EQ(panel->editDragState, 0);

    // Leaving the panel ends a drag only while the left button is up.
    panel->editDragState = 2;
    Pointer().buttons[MouseButtonLeft] = 1;
    panel->EventMouseOut();
    EXPECT_EQ(panel->editDragState, 2);
    Pointer().buttons[MouseButtonLeft] = 0;
    panel->EventMouseOut();
    EXPECT_EQ(panel->editDragState, 0);

    // CancelChildDrag ends a child drag only; EndDrag anything else, and
    // clears the bits either way.
    panel->editDragState = 2;
    panel->CancelChildDrag();
    EXPECT_EQ(panel->editDragState, 2);
    panel->EndDrag();
    EXPECT_EQ(panel->editDragState, 0);
    panel->editDragState = 1;
    panel->dragChildKey = 5;
    panel->dragEdgeFlags = ChildEdgeLeft;
    panel->EndDrag();
    EXPECT_EQ(panel->editDragState, 1);
    EXPECT_EQ(panel->dragChildKey, 5);
    EXPECT_EQ(panel->dragEdgeFlags, 0u);
    panel->CancelChildDrag();
    EXPECT_EQ(panel->editDragState, 0);
    EXPECT_EQ(panel->dragChildKey, -1);
}

TEST_F(PanelMouseTest, AFocusedFieldInAHiddenOrInactivePanelTakesNoTyping) {
    Recorder* field = Add(0, "field", 0.0, 0.0, 1.0, 0.5);
    field->TakeFocus(false);
    RouteChar(&Shell(), 'a');
    RouteKeyDown(&Shell(), MakeKeyChord('b', 5, 0, false), nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"field char a", "field key 98"}));
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide);
        panel->visible = !hide;
        panel->active = hide;
        RouteChar(&Shell(), 'a');
        RouteKeyDown(&Shell(), MakeKeyChord('b', 5, 0, false), nullptr);
        EXPECT_FALSE(panel->DispatchChar('c'));
        EXPECT_FALSE(panel->DispatchKeyDown('d', false, false, false));
        EXPECT_EQ(Take(), std::vector<std::string>{});
    }
}

TEST_F(PanelMouseTest, KeysGoToThePanelFirstThenToTheChildrenInKeyOrder) {
    Recorder* c2 = Add(2, "two", 0, 0, 1, 1);
    Recorder* c0 = Add(0, "zero", 0, 0, 1, 1);
    Recorder* c1 = Add(1, "one", 0, 0, 1, 1);
    c1->acceptKey = 'x';
    c2->acceptKey = 'x';
    EXPECT_TRUE(panel->DispatchKeyDown('x', false, false, false));
    EXPECT_EQ(Take(), (std::vector<std::string>{"one key 120"}));
    EXPECT_FALSE(panel->DispatchKeyDown('y', false, false, false));

    // Tab belongs to the panel while the focus is inside it.
    panel->SetTabOrder({c0, c1, c2});
    c0->TakeFocus(false);
    EXPECT_TRUE(panel->DispatchKeyDown(9, false, false, false));
    EXPECT_TRUE(c1->HasFocus());
    EXPECT_EQ(Take(), std::vector<std::string>{}); // not passed on
}

TEST_F(PanelMouseTest, ShiftTabWrapsFromTheFirstWidgetAndStartsFromTheLast) {
    Recorder* a = Add(0, "a", 0, 0, 1, 1);
    Recorder* b = Add(1, "b", 0, 0, 1, 1);
    Recorder* hidden = Add(2, "hidden", 0, 0, 1, 1);
    hidden->visible = false;
    EXPECT_FALSE(panel->DispatchKeyDown(9, true, false, false)); // empty Tab order
    panel->SetTabOrder({a, b, hidden});
    a->TakeFocus(false);
    EXPECT_TRUE(panel->DispatchKeyDown(9, true, false, false));
    EXPECT_TRUE(b->HasFocus()); // the hidden last one is skipped
    EXPECT_FALSE(a->HasFocus());
    // No current widget, the window holding the focus itself: Shift+Tab
    // takes the last eligible one, Tab the first.
    b->ReleaseFocus();
    RouteKeyDown(&Shell(), MakeKeyChord(9, 43, 1, false), nullptr);
    EXPECT_TRUE(b->HasFocus());
    b->ReleaseFocus();
    RouteKeyDown(&Shell(), MakeKeyChord(9, 43, 0, false), nullptr);
    EXPECT_TRUE(a->HasFocus());
}

TEST_F(PanelMouseTest, LayoutHintsRoundTripWithTheChildren) {
    Add(0, "a", 0.1, 0.2, 0.3, 0.4);
    auto nested = std::make_unique<GLPanel>(21u);
    GLPanel* inner = nested.get();
    panel->AddChild(3, std::move(nested), true);
    inner->AddChild(0, std::make_unique<GLChildWindow>(), true);
    inner->GetChild(0)->sx2 = 0.5;
    panel->SetLayoutWeight(0, 2.0);
    panel->SetLayoutWeight(3, 0.5);
    panel->SetLayoutFixedPx(-1, 120.0);
    const nlohmann::json saved = CaptureChildState(panel);
    EXPECT_EQ(saved["state_version"], 2);
    EXPECT_EQ(saved["auto_layout_weights"], nlohmann::json::parse(R"({"0": 2.0, "3": 0.5})"));
    EXPECT_EQ(saved["auto_layout_fixed_px"], nlohmann::json::parse(R"({"-1": 120.0})"));
    ASSERT_EQ(saved["children"].size(), 2u);
    EXPECT_EQ(saved["children"][1]["state"]["children"][0]["state"]["sx2"], 0.5);

    // Into a fresh panel with the same children.
    GLPanel copy(20);
    ASSERT_TRUE(copy.Init());
    copy.AddChild(0, std::make_unique<GLChildWindow>(), true);
    auto nestedCopy = std::make_unique<GLPanel>(21u);
    GLPanel* innerCopy = nestedCopy.get();
    copy.AddChild(3, std::move(nestedCopy), true);
    innerCopy->AddChild(0, std::make_unique<GLChildWindow>(), true);
    ApplyChildState(&copy, saved);
    EXPECT_EQ(copy.layoutWeights, panel->layoutWeights);
    EXPECT_EQ(copy.layoutFixedPx, panel->layoutFixedPx);
    EXPECT_EQ(copy.GetChild(0)->sy1, 0.2);
    EXPECT_EQ(innerCopy->GetChild(0)->sx2, 0.5);
    EXPECT_EQ(CaptureChildState(&copy), saved);

    // A panel without hints writes none; one whose children have no state
    // writes an empty list.
    GLPanel empty(22);
    ASSERT_TRUE(empty.Init());
    const nlohmann::json bare = CaptureChildState(&empty);
    EXPECT_FALSE(bare.contains("auto_layout_weights"));
    EXPECT_FALSE(bare.contains("auto_layout_fixed_px"));
    EXPECT_EQ(bare["children"], nlohmann::json::array());
    copy.Destroy();
    empty.Destroy();
}

TEST_F(PanelMouseTest, BadHintsAreSkippedWithoutExceptions) {
    const auto apply = [this](const char* text) {
        ApplyChildState(panel, nlohmann::json::parse(text));
    };
    apply(R"({"state_version": 2, "auto_layout_weights": {"7": -2, "x": 1, "4294967296": 1,
        "2": "3", "3": true, "5abc": 1, " 6": 1, "": 1, "-4": 0.5},
        "auto_layout_fixed_px": {"1": null, "8": 40}})");
    EXPECT_EQ(panel->layoutWeights, (std::map<int, double>{{-4, 0.5}, {7, 0.0}}));
    EXPECT_EQ(panel->layoutFixedPx, (std::map<int, double>{{8, 40.0}}));
    // Missing, empty or mistyped objects leave the maps as they are.
    apply(R"({"state_version": 2, "auto_layout_weights": {}, "auto_layout_fixed_px": [1, 2]})");
    apply(R"({"state_version": 2, "auto_layout_weights": "wide"})");
    EXPECT_EQ(panel->layoutWeights.size(), 2u);
    EXPECT_EQ(panel->layoutFixedPx.size(), 1u);
    // An object whose only member is no number clears the map.
    apply(R"({"state_version": 2, "auto_layout_weights": {"left": 1}})");
    EXPECT_TRUE(panel->layoutWeights.empty());
    // A first-version state is migrated and applied; another is not.
    apply(R"({"state_version": 1, "auto_layout_weights": {"1": 0.25}})");
    EXPECT_EQ(panel->layoutWeights, (std::map<int, double>{{1, 0.25}}));
    EXPECT_EQ(LogMessagesContaining("(II) GLChildWindow::ApplyState() migrated widget state "
                                    "type='widget' id=20 from v1 to v2")
                  .size(),
              1u);
    apply(R"({"state_version": 3, "auto_layout_weights": {"1": 0.75}, "sx1": 0.5})");
    EXPECT_EQ(panel->layoutWeights.at(1), 0.25);
    EXPECT_EQ(panel->sx1, 0.5); // the placement is applied all the same
    EXPECT_EQ(LogMessagesContaining("(WW) GLChildWindow::ApplyState() skipped incompatible widget "
                                    "state type='widget' id=20 saved_v=3 current_v=2")
                  .size(),
              1u);
}
