// The splitter's limits, layout, bar drag frame by frame through the shell's
// mouse passes, the panes' mouse events, keys and typed characters, tree
// walks and nested saved state, on the headless core (1600 x 1000, no
// renderer).
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLSplitter.h"
#include "widgets/GLTextInput.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A pane that writes what reaches it into a log: mouse events with its name,
// and keys and characters while it is focused.
class Probe : public GLChildWindow {
public:
    Probe(uint32_t widgetId, std::string name, Log& log) : name_(std::move(name)), log_(log) {
        id = widgetId;
    }
    void EventMouseOver() override {
        GLChildWindow::EventMouseOver();
        log_.push_back(name_ + ":over");
    }
    void EventMouseOut() override {
        hovered = false;
        log_.push_back(name_ + ":out");
    }
    void EventMouseClick(int button, double x, double y) override {
        GLChildWindow::EventMouseClick(button, x, y);
        log_.push_back(name_ + ":click" + std::to_string(button));
    }
    void EventMouseRelease(int button, double, double) override {
        log_.push_back(name_ + ":release" + std::to_string(button));
    }
    bool EventKeyDown(int key, bool, bool, bool) override {
        if (HasFocus()) {
            log_.push_back(name_ + ":key" + std::to_string(key));
        }
        return HasFocus();
    }
    bool EventChar(unsigned char c) override {
        if (HasFocus()) {
            log_.push_back(name_ + ":char" + std::string(1, static_cast<char>(c)));
        }
        return HasFocus();
    }
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass&) override { ++processed; }
    int processed = 0;

private:
    std::string name_;
    Log& log_;
};

// A side-by-side splitter from pixel 400 to 1200 across (1.0 wide) and 100
// to 700 down, in a screen-filling window, with the left and right panes
// logging what reaches them. The bar is 10 / 1600 wide (5 pixels).
class SplitterTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        window = AddWindow(1, -1.0, 1.0, 1.0, -1.0);
        window->titleBar = false;
        window->framed = false;
        splitter = window->CreateChild<GLSplitter>(0, 44010u);
        PlaceInClientRect(*window, splitter, X(400), Y(100), X(1200), Y(700));
        std::unique_ptr<GLChildWindow> a = std::make_unique<Probe>(1, "left", log);
        std::unique_ptr<GLChildWindow> b = std::make_unique<Probe>(2, "right", log);
        left = static_cast<Probe*>(a.get());
        right = static_cast<Probe*>(b.get());
        splitter->SetPanes(a, b, true);
        splitter->onRatioChanged.push_back([this](double r) { ratios.push_back(r); });
        Layout();
    }
    // What the window does before its passes: the rectangle from the
    // fractions.
    void Layout() {
        window->LayoutChild(splitter, splitter->x1, splitter->y1, splitter->x2, splitter->y2);
    }
    // One shell pass with the pointer at (x, y) and the left button as it is.
    void Pass(double x, double y) {
        MoveTo(x, y);
        Shell().MouseProcessing();
        Shell().UpdateWindowDrag();
    }
    double BarLeft() const { return splitter->LayoutPanes().barX1; }
    double BarMiddle() const {
        const SplitterLayout l = splitter->LayoutPanes();
        return (l.barX1 + l.barX2) / 2.0;
    }
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }

    GLWindow* window = nullptr;
    GLSplitter* splitter = nullptr;
    Probe* left = nullptr;
    Probe* right = nullptr;
    Log log;
    std::vector<double> ratios;
};

TEST_F(SplitterTest, LimitsAreSanitisedAndTheRatioReportedOnlyWhenItMoves) {
    splitter->minRatio = 0.7;
    splitter->maxRatio = 0.3;
    splitter->SanitizeLimits();
    EXPECT_DOUBLE_EQ(splitter->minRatio, 0.3);
    EXPECT_DOUBLE_EQ(splitter->maxRatio, 0.7);
    EXPECT_DOUBLE_EQ(splitter->splitRatio, 0.5);
    splitter->minRatio = -0.2;
    splitter->maxRatio = 1.5;
    splitter->barThickness = 1.0;
    splitter->SanitizeLimits();
    EXPECT_DOUBLE_EQ(splitter->minRatio, 0.0);
    EXPECT_DOUBLE_EQ(splitter->maxRatio, 1.0);
    EXPECT_DOUBLE_EQ(splitter->barThickness, 2.0);

    splitter->minRatio = 0.1;
    splitter->maxRatio = 0.9;
    splitter->SetSplitRatio(0.95, true);
    EXPECT_DOUBLE_EQ(splitter->splitRatio, 0.9);
    splitter->SetSplitRatio(0.9, true);
    splitter->SetSplitRatio(0.2, false);
    EXPECT_EQ(ratios, (std::vector<double>{0.9}));
    // New limits take the ratio in at the next sanitising step.
    splitter->minRatio = 0.3;
    splitter->Draw(splitter->x1, splitter->y1, splitter->x2, splitter->y2, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(splitter->splitRatio, 0.3);
    EXPECT_EQ(ratios.size(), 1u);
}

TEST_F(SplitterTest, PanesAndBarDivideTheRectangle) {
    const double x1 = X(400);
    SplitterLayout l = splitter->LayoutPanes();
    EXPECT_NEAR(l.firstX1, x1, 1e-12);
    EXPECT_NEAR(l.firstX2, x1 + 0.496875, 1e-12);
    EXPECT_NEAR(l.barX1, x1 + 0.496875, 1e-12);
    EXPECT_NEAR(l.barX2, x1 + 0.503125, 1e-12);
    EXPECT_NEAR(l.secondX1, x1 + 0.503125, 1e-12);
    EXPECT_NEAR(l.secondX2, X(1200), 1e-12);
    EXPECT_DOUBLE_EQ(l.firstY1, Y(100));
    EXPECT_DOUBLE_EQ(l.secondY2, Y(700));

    // Stacked, 600 pixels (1.2) high: the bar is 10 / 1000 high.
    splitter->orientation = 1;
    splitter->SetSplitRatio(0.25, false);
    l = splitter->LayoutPanes();
    const double avail = 1.2 - 0.01;
    EXPECT_NEAR(l.firstY2, Y(100) - avail * 0.25, 1e-12);
    EXPECT_NEAR(l.barY1, l.firstY2, 1e-12);
    EXPECT_NEAR(l.barY2, l.firstY2 - 0.01, 1e-12);
    EXPECT_NEAR(l.secondY1, l.barY2, 1e-12);
    EXPECT_NEAR(l.secondY2, Y(700), 1e-12);
    EXPECT_DOUBLE_EQ(l.firstX1, X(400));
    EXPECT_DOUBLE_EQ(l.secondX2, X(1200));

    // A rectangle thinner than the bar keeps a positive room.
    const SplitterLayout thin = SplitRect(0.0, 0.5, 0.001, -0.5, 0, 0.5, 0.00625);
    EXPECT_NEAR(thin.firstX2, 0.5e-9, 1e-15);
}

TEST_F(SplitterTest, DraggingTheBarFollowsThePointerWithinTheLimitsFrameByFrame) {
    const double x1 = X(400);
    const double avail = 1.0 - 0.00625;
    // Frame 1: the pointer comes onto the bar's left edge.
    Pass(BarLeft(), Y(400));
    EXPECT_TRUE(splitter->barHovered);
    EXPECT_EQ(splitter->dragState, 0);
    // Frame 2: the press starts the drag, the edge already under the
    // pointer; the splitter, which takes no keys, takes no focus.
    Press();
    EXPECT_EQ(splitter->dragState, 1);
    EXPECT_FALSE(splitter->HasFocus());
    EXPECT_TRUE(ratios.empty());
    // Frames 3 to 5: the edge follows, outside the splitter too, stopping at
    // the lower limit, then silent while it stays there.
    Pass(X(700), Y(400));
    ASSERT_EQ(ratios.size(), 1u);
    EXPECT_NEAR(ratios[0], (X(700) - x1) / avail, 1e-12);
    EXPECT_NEAR(BarLeft(), X(700), 1e-12);
    Pass(X(0), Y(900));
    Pass(X(10), Y(950));
    EXPECT_EQ(ratios.size(), 2u);
    EXPECT_DOUBLE_EQ(ratios.back(), 0.1);
    EXPECT_EQ(splitter->dragState, 1);
    // Frame 6: the release ends it without moving the bar.
    MoveTo(X(1000), Y(400));
    Release();
    EXPECT_EQ(splitter->dragState, 0);
    EXPECT_DOUBLE_EQ(splitter->splitRatio, 0.1);
    // Frame 7: a move with the button up changes nothing.
    Pass(X(1100), Y(400));
    EXPECT_DOUBLE_EQ(splitter->splitRatio, 0.1);
    EXPECT_EQ(ratios.size(), 2u);
    // A press in the bar's middle brings its left edge under the pointer;
    // the next drag stops at the upper limit.
    const double middle = BarMiddle();
    Pass(middle, Y(300));
    Press();
    ASSERT_EQ(ratios.size(), 3u);
    EXPECT_NEAR(BarLeft(), middle, 1e-12);
    Pass(X(1300), Y(300));
    Pass(X(1310), Y(300));
    EXPECT_DOUBLE_EQ(splitter->splitRatio, 0.9);
    Release();
    EXPECT_EQ(ratios.size(), 4u);
    // The panes never saw a click.
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find(":click"), std::string::npos) << entry;
    }
}

TEST_F(SplitterTest, StackedBarDragsDownward) {
    splitter->orientation = 1;
    Layout();
    const SplitterLayout l = splitter->LayoutPanes();
    Pass(X(800), l.barY1);
    EXPECT_TRUE(splitter->barHovered);
    Press();
    Pass(X(800), Y(250));
    EXPECT_NEAR(splitter->splitRatio, (Y(100) - Y(250)) / (1.2 - 0.01), 1e-12);
    Release();
}

TEST_F(SplitterTest, APressOnAPaneGoesToThatPaneAlone) {
    Pass(X(500), Y(400));
    EXPECT_EQ(Take(), (Log{"left:over"}));
    Press();
    Release();
    EXPECT_EQ(Take(), (Log{"left:click0", "left:release0"}));
    EXPECT_FALSE(splitter->HasFocus());
    EXPECT_EQ(splitter->dragState, 0);
    // Moving to the other pane: out of the first, over the second.
    Pass(X(1100), Y(400));
    EXPECT_EQ(Take(), (Log{"left:out", "right:over"}));
    // Both panes run their own processing every frame.
    const int before = left->processed;
    Pass(X(1101), Y(400));
    EXPECT_EQ(left->processed, before + 1);
    EXPECT_EQ(Take(), (Log{"right:over"}));
    // On the bar neither pane is under the pointer.
    Pass(BarMiddle(), Y(400));
    EXPECT_EQ(Take(), (Log{"right:out"}));
    // A hidden pane gets nothing, an inactive one neither.
    left->visible = false;
    Pass(X(500), Y(400));
    Press();
    Release();
    right->active = false;
    Pass(X(1100), Y(400));
    Press();
    Release();
    EXPECT_TRUE(Take().empty());
}

TEST_F(SplitterTest, KeysAndCharactersReachTheFocusedPaneOnly) {
    right->TakeFocus(false);
    EXPECT_TRUE(splitter->DispatchKeyDown(kKeyDown, false, false, false));
    EXPECT_TRUE(splitter->DispatchChar('x'));
    EXPECT_EQ(Take(), (Log{"right:key" + std::to_string(kKeyDown), "right:charx"}));
    right->ReleaseFocus();
    left->TakeFocus(false);
    // Asked even while the splitter itself is hidden.
    splitter->visible = false;
    EXPECT_TRUE(splitter->DispatchChar('y'));
    EXPECT_EQ(Take(), (Log{"left:chary"}));
    left->ReleaseFocus();
    EXPECT_FALSE(splitter->DispatchKeyDown(kKeyDown, false, false, false));
    EXPECT_TRUE(Take().empty());

    // Text inputs as panes, through the window's key routing.
    splitter->visible = true;
    auto a = std::make_unique<GLTextInput>(3);
    auto b = std::make_unique<GLTextInput>(4);
    GLTextInput* first = a.get();
    GLTextInput* second = b.get();
    splitter->SetPanes(std::move(a), std::move(b), true);
    second->TakeFocus(false);
    EXPECT_TRUE(splitter->DispatchChar('k'));
    EXPECT_EQ(first->text, "");
    EXPECT_EQ(second->text, "k");
}

TEST_F(SplitterTest, PanesAreVisitedReplacedAndDestroyed) {
    std::vector<GLChildWindow*> seen;
    splitter->ForEachChild([&](GLChildWindow* c) { seen.push_back(c); });
    EXPECT_EQ(seen, (std::vector<GLChildWindow*>{left, right}));
    EXPECT_EQ(left->parent, window);

    // An empty pointer leaves that pane empty; it is skipped everywhere.
    std::unique_ptr<GLChildWindow> only = std::make_unique<GLPanel>(7);
    std::unique_ptr<GLChildWindow> none;
    GLChildWindow* panel = only.get();
    splitter->SetPanes(only, none, true);
    EXPECT_EQ(only, nullptr);
    EXPECT_EQ(splitter->First(), panel);
    EXPECT_EQ(splitter->Second(), nullptr);
    EXPECT_EQ(panel->parent, window);
    seen.clear();
    splitter->ForEachChildConst([&](GLChildWindow* c) { seen.push_back(c); });
    EXPECT_EQ(seen, (std::vector<GLChildWindow*>{panel}));
    nlohmann::json state;
    splitter->SaveState(state, [](GLChildWindow*) { return nlohmann::json::object(); });
    EXPECT_TRUE(state.contains("first"));
    EXPECT_FALSE(state.contains("second"));
    Pass(X(1100), Y(400));
    Press();
    Release();
    splitter->Destroy();
    EXPECT_EQ(splitter->First(), nullptr);
}

TEST_F(SplitterTest, NestedStateComesBackThroughTheChildFunctions) {
    // A stacked splitter inside the right pane, as the main window nests them.
    auto inner = std::make_unique<GLSplitter>(44015);
    GLSplitter* nested = inner.get();
    auto top = std::make_unique<GLPanel>(44016);
    auto bottom = std::make_unique<GLPanel>(44020);
    nested->SetPanes(std::move(top), std::move(bottom), true);
    nested->orientation = 1;
    auto leftPanel = std::make_unique<GLPanel>(44011);
    splitter->SetPanes(std::move(leftPanel), std::move(inner), true);
    nested->SetSplitRatio(0.3, false);
    splitter->SetSplitRatio(0.4, false);
    EXPECT_EQ(nested->parent, window);

    // The window-layout file saves every widget through the same function.
    SaveChildFn save;
    save = [&save](GLChildWindow* child) {
        nlohmann::json out;
        child->SaveState(out, save);
        return out;
    };
    ApplyChildFn apply;
    apply = [&apply](GLChildWindow* child, const nlohmann::json& in) {
        child->ApplyState(in, apply);
    };
    const nlohmann::json state = save(splitter);
    EXPECT_EQ(state["type"], "widget");
    EXPECT_EQ(state["state_version"], 1);
    EXPECT_DOUBLE_EQ(state["split_ratio"].get<double>(), 0.4);
    EXPECT_EQ(state["first"]["id"], 44011);
    EXPECT_EQ(state["second"]["id"], 44015);
    EXPECT_DOUBLE_EQ(state["second"]["split_ratio"].get<double>(), 0.3);
    EXPECT_EQ(state["second"]["second"]["id"], 44020);

    splitter->SetSplitRatio(0.7, false);
    nested->SetSplitRatio(0.6, false);
    ratios.clear();
    apply(splitter, state);
    EXPECT_DOUBLE_EQ(splitter->splitRatio, 0.4);
    EXPECT_DOUBLE_EQ(nested->splitRatio, 0.3);
    EXPECT_TRUE(ratios.empty());

    // Saved ratios are clamped; a string or a boolean keeps the ratio.
    nlohmann::json changed = state;
    changed["split_ratio"] = 5.0;
    changed["second"]["split_ratio"] = "0.8";
    apply(splitter, changed);
    EXPECT_DOUBLE_EQ(splitter->splitRatio, 0.9);
    EXPECT_DOUBLE_EQ(nested->splitRatio, 0.3);
    changed["split_ratio"] = true;
    changed["second"] = 3;
    apply(splitter, changed);
    EXPECT_DOUBLE_EQ(splitter->splitRatio, 0.9);
}

} // namespace
