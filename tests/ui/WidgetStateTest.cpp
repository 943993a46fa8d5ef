/*
 * Checks the parts of the UI that restore saved state and route the mouse, using small widgets
 * that record which hooks reach them. The first tests feed JSON to the typed readers, then to a
 * widget's and a panel's ApplyState, with numbers that would look valid if cut to 32 bits. The
 * rest build a window in the headless core and send clicks or set a drag offset, then read the
 * recorders or the hit test. Coordinates grow upwards, so a rectangle's y1 is its top and "below"
 * means a smaller y.
 */
#include "framework/log/Log.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TestClock.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/StateJson.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// A widget of a chosen state version that records whether its class keys
// were applied.
class VersionedWidget : public GLChildWindow {
public:
    explicit VersionedWidget(int v) : version(v) { id = 44001; }
    int GetStateVersion() const override { return version; }
    // ApplyState reaches this hook only when the saved version is accepted, so the flag tells a
    // refused state from an applied one.
    void ApplyExtraState(const nlohmann::json& in) override {
        applied = true;
        text = in.value("text", std::string());
    }
    int version;
    bool applied = false;
    std::string text;
};

// A widget that draws an open list below its own rectangle.
class DropWidget : public GLChildWindow {
public:
    // The list takes the widget's width and the 0.4 under y2. The strict y < y2 leaves the bottom
    // edge itself to the base test.
    bool HitTest(double x, double y) override {
        return GLChildWindow::HitTest(x, y) || (x1 <= x && x <= x2 && y < y2 && y >= y2 - 0.4);
    }
    void EventMouseClick(int button, double x, double y) override {
        GLChildWindow::EventMouseClick(button, x, y);
        ++clicks;
    }
    int clicks = 0;
};

class CountingWidget : public GLChildWindow {
public:
    void EventMouseClick(int button, double x, double y) override {
        GLChildWindow::EventMouseClick(button, x, y);
        ++clicks;
    }
    // Keeps the button of each double click, so a test can check both how many came and which
    // button was reported.
    void EventMouseDoubleClick(int button) override { doubles.push_back(button); }
    int clicks = 0;
    std::vector<int> doubles;
};

} // namespace

TEST(StateJsonReaders, IntegersOutsideIntAreNoIntegers) {
    using nlohmann::json;
    EXPECT_EQ(JsonInt32(json(5)), 5);
    // The expected value is a long long because 2147483648 does not fit an int before the minus is
    // applied.
    EXPECT_EQ(JsonInt32(json(-2147483648LL)), -2147483648LL);
    EXPECT_EQ(JsonInt32(json(2147483647u)), 2147483647);
    // This is 2 to the power 32: its low 32 bits are all zero, so a plain cast would pass it off
    // as 0.
    EXPECT_FALSE(JsonInt32(json(4294967296LL)));
    EXPECT_FALSE(JsonInt32(json(-4294967296LL)));
    EXPECT_FALSE(JsonInt32(json(18446744073709551615ull)));
    EXPECT_FALSE(JsonInt32(json(5.0)));
    EXPECT_FALSE(JsonInt32(json("5")));
    EXPECT_FALSE(JsonInt32(json(true)));
    EXPECT_EQ(JsonMember(json::array({1}), "x"), nullptr);
    EXPECT_EQ(JsonMember(json::object(), "x"), nullptr);
    EXPECT_EQ(JsonDoubleOr(json::parse(R"({"x": 2})"), "x", 0.5), 2.0);
    EXPECT_EQ(JsonDoubleOr(json("text"), "x", 0.5), 0.5);
    // A number is not taken for a bool, so the fallback comes back.
    EXPECT_FALSE(JsonBoolOr(json::parse(R"({"x": 1})"), "x", false));
}

TEST_F(HeadlessCoreTest, SavedVersionsOutsideIntAreIncompatible) {
    struct Case {
        const char* version; // JSON text of "state_version", or null for none
        bool applied;
        const char* line; // the (WW) line's version, or null for no line
    };
    // The widget is at version 1. A fraction is cut before comparing, so 1.9 matches and 2.9 is
    // logged as 2; true counts as 1 and false as 0. 4294967297 would wrap to 1 in 32 bits and must
    // still be refused, with its full value in the log.
    const std::vector<Case> cases = {
        {nullptr, true, nullptr},
        {"null", true, nullptr},
        {"1", true, nullptr},
        {"\"2\"", true, nullptr},
        {"true", true, nullptr},
        {"1.9", true, nullptr},
        {"2.9", false, "2"},
        {"false", false, "0"},
        {"-1", false, "-1"},
        {"1e300", false, "1e+300"},
        {"4294967296", false, "4294967296"},
        {"4294967297", false, "4294967297"},
        {"-1e300", false, "-1e+300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version != nullptr ? c.version : "missing");
        // Without this, a warning from the case before would be counted again.
        Log::ClearHistory();
        VersionedWidget widget(1);
        nlohmann::json state = nlohmann::json::parse(R"({"text": "kept", "sx1": 0.25})");
        if (c.version != nullptr) {
            state["state_version"] = nlohmann::json::parse(c.version);
        }
        widget.ApplyState(state, {});
        EXPECT_EQ(widget.applied, c.applied);
        EXPECT_EQ(widget.sx1, 0.25); // placement applies whatever the version
        const std::vector<std::string> lines = LogMessagesContaining("(WW) GLChildWindow");
        if (c.line == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            // Stops here on a mismatch, since the next check reads lines[0].
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("type='widget' id=44001 saved_v=" + std::string(c.line) +
                                    " current_v=1"),
                      std::string::npos)
                << lines[0];
        }
    }
}

TEST_F(HeadlessCoreTest, PanelChildKeysMustBeIntegersOfInt) {
    GLPanel panel(7);
    ASSERT_TRUE(panel.Init());
    // Child 0 is the one a wrongly converted key would hit: 4294967296 cut to 32 bits, 0.0 and "0"
    // all lead to it.
    panel.AddChild(0, std::make_unique<GLChildWindow>(), true);
    panel.AddChild(5, std::make_unique<GLChildWindow>(), true);
    const ApplyChildFn apply = [](GLChildWindow* child, const nlohmann::json& state) {
        child->ApplyState(state, {});
    };
    for (const char* key : {"4294967296", "-4294967296", "0.0", "\"0\"", "true", "null"}) {
        SCOPED_TRACE(key);
        // The key is pasted in as raw JSON text, so each case keeps its own JSON type.
        const nlohmann::json state =
            nlohmann::json::parse(std::string(R"({"state_version": 2, "children": [{"key": )") +
                                  key + R"(, "state": {"sx1": 0.5}}]})");
        panel.ApplyState(state, apply);
        EXPECT_EQ(panel.GetChild(0)->sx1, 0.0);
    }
    // Unusable entries are skipped one by one: the null state does not use up key 5, and the
    // entries after it are still read.
    panel.ApplyState(nlohmann::json::parse(R"({"state_version": 2, "children": [
        {"key": 5, "state": null}, {"key": 5, "state": {"sx1": 0.75}}, {"key": 9,
        "state": {"sx1": 0.1}}, "junk", {"state": {"sx1": 0.2}}]})"),
                     apply);
    EXPECT_EQ(panel.GetChild(5)->sx1, 0.75);
    // The entry without a key must not fall back to child 0.
    EXPECT_EQ(panel.GetChild(0)->sx1, 0.0);
    panel.Destroy();
}

TEST_F(HeadlessCoreTest, AnOpenOverlayTakesTheClickFromAHigherSibling) {
    GLWindow* window = AddWindow(1, -0.9, 0.9, 0.9, -0.9);
    auto* drop = window->CreateChild<DropWidget>(0);
    drop->sy2 = 0.2; // the list reaches 0.4 below this
    auto* below = window->CreateChild<CountingWidget>(1);
    below->sy1 = 0.1; // under the dropping widget's lower part and its list
    double l = 0, t = 0, r = 0, b = 0;
    window->LayoutChild(drop, l, t, r, b);
    // Taken before the second LayoutChild call overwrites b. It lies 0.1 into the list, which is
    // 0.4 deep.
    const double inList = b - 0.1;
    window->LayoutChild(below, l, t, r, b);
    ASSERT_LT(inList, t); // the point lies on the higher sibling too
    Click(0.0, inList);
    EXPECT_EQ(drop->clicks, 1);
    EXPECT_EQ(below->clicks, 0);
    // Now 0.6 under the widget's bottom edge, so past the list's end.
    Click(0.0, inList - 0.5); // out of the list: the sibling's own area
    EXPECT_EQ(drop->clicks, 1);
    EXPECT_EQ(below->clicks, 1);
}

TEST_F(HeadlessCoreTest, HitTestFollowsTheDragOffsetOfAMovedWindow) {
    GLWindow* window = AddWindow(1);
    GLChildWindow* widget = window->CreateChild<GLChildWindow>(0);
    widget->x1 = -0.2;
    widget->y1 = 0.2;
    widget->x2 = 0.2;
    widget->y2 = -0.2;
    // The offset belongs to the shell and has no effect on this widget until its window is marked
    // as the one being dragged.
    Shell().windowDragOffsetX = 0.5;
    Shell().windowDragOffsetY = -0.25;
    EXPECT_TRUE(widget->HitTest(0.2, 0.2)); // edges are inside
    window->dragPreview = true;
    // The rectangle is now tested at x 0.3 to 0.7 and y -0.05 to -0.45, so its old centre is
    // outside.
    EXPECT_FALSE(widget->HitTest(0.0, 0.0));
    EXPECT_TRUE(widget->HitTest(0.7, -0.45));
    EXPECT_TRUE(widget->HitTest(0.3, -0.25)); // the shifted left edge
    double sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
    widget->GetScreenRect(sx1, sy1, sx2, sy2);
    EXPECT_DOUBLE_EQ(sx1, 0.3);
    EXPECT_DOUBLE_EQ(sy2, -0.45);
}

// A gap of exactly 0.3 seconds still pairs two clicks, 0.31 does not, and a change of button
// breaks the pair.
TEST_F(HeadlessCoreTest, DoubleClicksOfAWidgetNeedTheSameButtonWithinTheSeam) {
    TestClock clock;
    GLWindow* window = AddWindow(1, -0.9, 0.9, 0.9, -0.9);
    auto* widget = window->CreateChild<CountingWidget>(0);
    struct Case {
        double gap;
        int first;
        int second;
        bool doubleClick;
    };
    for (const Case& c : std::vector<Case>{{0.3, MouseButtonLeft, MouseButtonLeft, true},
                                           {0.31, MouseButtonLeft, MouseButtonLeft, false},
                                           {0.1, MouseButtonLeft, MouseButtonRight, false},
                                           {0.1, MouseButtonRight, MouseButtonRight, true}}) {
        SCOPED_TRACE(c.gap);
        // Keeps the last click of one case from pairing with the first click of the next.
        clock.AdvanceSeconds(5.0);
        widget->doubles.clear();
        Click(0.0, 0.0, c.first);
        clock.AdvanceSeconds(c.gap);
        Click(0.0, 0.0, c.second);
        EXPECT_EQ(widget->doubles, c.doubleClick ? std::vector<int>{c.second} : std::vector<int>{});
    }
}
