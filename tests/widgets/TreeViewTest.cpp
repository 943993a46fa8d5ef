// The tree view's keys, expansion and selection rules, row cache, geometry,
// clicks and double clicks on the test clock, scroll bar coupling, font size
// under the UI zoom and saved state, on the headless core (1600 x 1000, no
// renderer).
#include "framework/input/KeyCodes.h"
#include "render/Theme.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TestClock.h"
#include "ui/GLScrollBarV.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLTreeView.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
using Node = GLTreeView::Node;

// The small tree of every test, rows 32 pixels tall from pixel 100 down:
//   row 0  Plants        root            expanded
//   row 1    Strain A    strain:1        expanded
//   row 2      P1        plant:a
//   row 3      P2        plant:b
//   row 4    Strain B    strain:2        collapsed (P3 hidden)
//   row 5    Empty       expandable, no children
//   row 6  Loose         a root leaf
class TreeViewTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(tree.Init());
        Build();
        Place(10);
        tree.TakeFocus(false);
        tree.onSelected.push_back([this](Node* n) { log.push_back("select:" + n->label); });
        tree.onActivated.push_back([this](Node* n) { log.push_back("activate:" + n->label); });
        tree.onExpanded.push_back([this](Node* n, bool on) {
            log.push_back("expand:" + n->label + (on ? ":on" : ":off"));
        });
    }
    void TearDown() override { tree.Destroy(); }

    void Build() {
        Node* plants = tree.AddRootNode("Plants", "root", "Plants");
        Node* a = tree.AddChildNode(plants, "Strain A", "strain:1", "strain:1");
        tree.AddChildNode(a, "P1", "plant:a", "plant:a");
        tree.AddChildNode(a, "P2", "plant:b", "plant:b");
        Node* b = tree.AddChildNode(plants, "Strain B", "strain:2", "strain:2");
        tree.AddChildNode(b, "P3", "plant:c", "plant:c");
        tree.SetExpanded(b, false, false);
        Node* empty = tree.AddChildNode(plants, "Empty", "", "");
        tree.SetNodeExpandable(empty, true);
        tree.AddRootNode("Loose", "loose", "");
    }
    // The tree rectangle from pixel 100 to 500 across and 100 down, rows
    // rows of 32 pixels tall at zoom 1 (a frame without a renderer).
    void Place(int rowCount) {
        tree.Draw(X(100), Y(100), X(500), Y(100 + 32.0 * rowCount), 0.0, 0.0);
    }
    Node* Find(const std::string& label) const {
        for (const GLTreeView::VisibleRow& row : tree.GetVisibleRows()) {
            if (row.node->label == label) {
                return row.node;
            }
        }
        for (const auto& root : tree.roots) {
            for (const auto& child : root->children) {
                for (const auto& leaf : child->children) {
                    if (leaf->label == label) {
                        return leaf.get();
                    }
                }
            }
        }
        return nullptr;
    }
    std::vector<std::string> RowLabels() const {
        std::vector<std::string> labels;
        for (const GLTreeView::VisibleRow& row : tree.GetVisibleRows()) {
            labels.push_back(row.node->label);
        }
        return labels;
    }
    // The middle of a shown row (with scroll index 0), in screen coordinates.
    static double RowY(int row) { return Y(100 + 32.0 * row + 16.0); }
    static double ExpanderX(int depth) { return X(100 + 6 + 24.0 * depth + 11); }
    void ClickAt(double x, double y) { tree.EventMouseClick(MouseButtonLeft, x, y); }
    std::string SelectedLabel() const {
        return tree.selected != nullptr ? tree.selected->label : "(none)";
    }
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }

    GLTreeView tree{44013};
    Log log;
};

struct KeyCase {
    const char* name;
    const char* collapseFirst; // a node collapsed before the key, or ""
    const char* selectFirst;   // the selection before the key, or ""
    int key;
    bool shift;
    bool handled;
    const char* selectedAfter;
    Log events;
};

TEST_F(TreeViewTest, KeysOnExpandedCollapsedAndLeafNodes) {
    const std::vector<KeyCase> cases = {
        {"up, nothing selected", "", "", kKeyUp, false, true, "Plants", {"select:Plants"}},
        {"down, nothing selected", "", "", kKeyDown, false, true, "Strain A", {"select:Strain A"}},
        {"right, collapsed parent",
         "",
         "Strain B",
         kKeyRight,
         false,
         true,
         "Strain B",
         {"expand:Strain B:on"}},
        {"right, expanded parent", "", "Strain A", kKeyRight, false, true, "P1", {"select:P1"}},
        {"right, leaf", "", "P1", kKeyRight, false, false, "P1", {}},
        {"right, expanded parent without children",
         "",
         "Empty",
         kKeyRight,
         false,
         false,
         "Empty",
         {}},
        {"left, expanded parent",
         "",
         "Strain A",
         kKeyLeft,
         false,
         true,
         "Strain A",
         {"expand:Strain A:off"}},
        {"left, collapsed parent",
         "",
         "Strain B",
         kKeyLeft,
         false,
         true,
         "Plants",
         {"select:Plants"}},
        {"left, leaf", "", "P2", kKeyLeft, false, true, "Strain A", {"select:Strain A"}},
        {"left, root leaf", "", "Loose", kKeyLeft, false, false, "Loose", {}},
        {"left, collapsed root", "Plants", "Plants", kKeyLeft, false, false, "Plants", {}},
        {"minus, leaf", "", "P1", kKeyMinus, false, false, "P1", {}},
        {"keypad minus, leaf", "", "P1", kKeyKeypadMinus, false, false, "P1", {}},
        {"plus, leaf", "", "P1", kKeyPlus, false, false, "P1", {}},
        {"keypad plus, leaf", "", "P1", kKeyKeypadPlus, false, false, "P1", {}},
        {"shift equals, leaf", "", "P1", kKeyEquals, true, false, "P1", {}},
        {"minus, expanded parent",
         "",
         "Strain A",
         kKeyMinus,
         false,
         true,
         "Strain A",
         {"expand:Strain A:off"}},
        {"minus, collapsed parent", "", "Strain B", kKeyMinus, false, true, "Strain B", {}},
        {"shift equals, collapsed parent",
         "",
         "Strain B",
         kKeyEquals,
         true,
         true,
         "Strain B",
         {"expand:Strain B:on"}},
        {"equals without shift", "", "Strain B", kKeyEquals, false, false, "Strain B", {}},
        {"enter, leaf", "", "P2", kKeyReturn, false, true, "P2", {"activate:P2"}},
        {"space, parent",
         "",
         "Strain A",
         kKeySpace,
         false,
         true,
         "Strain A",
         {"expand:Strain A:off"}},
        {"end", "", "P1", kKeyEnd, false, true, "Loose", {"select:Loose"}},
        {"home", "", "P1", kKeyHome, false, true, "Plants", {"select:Plants"}},
        {"page down", "", "Strain A", kKeyPageDown, false, true, "Loose", {"select:Loose"}},
        {"other key", "", "P1", 'a', false, false, "P1", {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        tree.Clear();
        Build();
        if (*c.collapseFirst != '\0') {
            tree.SetExpanded(Find(c.collapseFirst), false, false);
        }
        tree.SelectNode(*c.selectFirst != '\0' ? Find(c.selectFirst) : nullptr, false);
        Take();
        EXPECT_EQ(tree.EventKeyDown(c.key, c.shift, false, false), c.handled);
        EXPECT_EQ(SelectedLabel(), c.selectedAfter);
        EXPECT_EQ(Take(), c.events);
    }
}

TEST_F(TreeViewTest, KeysNeedFocusRowsAndNoCtrlOrAlt) {
    EXPECT_FALSE(tree.EventKeyDown(kKeyDown, false, true, false));
    EXPECT_FALSE(tree.EventKeyDown(kKeyDown, false, false, true));
    tree.ReleaseFocus();
    EXPECT_FALSE(tree.EventKeyDown(kKeyDown, false, false, false));
    tree.TakeFocus(false);
    tree.Clear();
    EXPECT_FALSE(tree.EventKeyDown(kKeyDown, false, false, false));
    EXPECT_FALSE(tree.EventKeyDown(kKeyReturn, false, false, false));
    EXPECT_TRUE(Take().empty());
}

TEST_F(TreeViewTest, CollapsingAnAncestorMovesTheSelectionBeforeReportingTheCollapse) {
    tree.SelectNode(Find("P2"), false);
    tree.SetExpanded(Find("Plants"), false, true);
    EXPECT_EQ(SelectedLabel(), "Plants");
    EXPECT_EQ(Take(), (Log{"select:Plants", "expand:Plants:off"}));
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"Plants", "Loose"}));

    // Without notification the selection moves all the same, silently.
    tree.SetExpanded(Find("Plants"), true, false);
    tree.SelectNode(Find("P1"), false);
    tree.SetExpanded(Find("Strain A"), false, false);
    EXPECT_EQ(SelectedLabel(), "Strain A");
    EXPECT_TRUE(Take().empty());

    // Collapsing a node that is not above the selection keeps it.
    tree.SelectNode(Find("Loose"), false);
    tree.SetExpanded(Find("Plants"), false, true);
    EXPECT_EQ(SelectedLabel(), "Loose");
    EXPECT_EQ(Take(), (Log{"expand:Plants:off"}));
}

TEST_F(TreeViewTest, ExpansionAndSelectionIgnoreLeavesRepeatsAndForeignNodes) {
    tree.SetExpanded(Find("P1"), false, true);      // a leaf
    tree.SetExpanded(Find("Strain A"), true, true); // already so
    tree.SetExpanded(nullptr, false, true);
    EXPECT_TRUE(Take().empty());

    GLTreeView other(2);
    Node* foreign = other.AddRootNode("Foreign", "f", "");
    other.AddChildNode(foreign, "Child", "c", "");
    tree.SelectNode(Find("P1"), false);
    tree.SelectNode(foreign, true);
    EXPECT_EQ(tree.selected, nullptr);
    tree.SetExpanded(foreign, false, true);
    EXPECT_TRUE(foreign->expanded);
    EXPECT_EQ(tree.AddChildNode(foreign, "Stray", "s", ""), nullptr);
    EXPECT_EQ(foreign->children.size(), 1u);
    EXPECT_EQ(tree.GetRowOfNode(foreign), -1);
    EXPECT_TRUE(Take().empty());

    // The same node again calls nobody; a null parent adds a root.
    tree.SelectNode(Find("P1"), true);
    tree.SelectNode(Find("P1"), true);
    EXPECT_EQ(Take(), (Log{"select:P1"}));
    EXPECT_EQ(tree.AddChildNode(nullptr, "Second root", "r2", "")->parent, nullptr);
    EXPECT_EQ(RowLabels().back(), "Second root");
}

TEST_F(TreeViewTest, VisibleRowsFollowAdditionsExpansionAndDirectWrites) {
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"Plants", "Strain A", "P1", "P2", "Strain B",
                                                     "Empty", "Loose"}));
    EXPECT_EQ(tree.GetVisibleRowCount(), 7);
    // Under a collapsed parent a child adds no row; under a shown one it does.
    Node* p4 = tree.AddChildNode(Find("Strain B"), "P4", "plant:d", "");
    EXPECT_EQ(tree.GetVisibleRowCount(), 7);
    EXPECT_EQ(tree.GetRowOfNode(p4), -1);
    Node* p5 = tree.AddChildNode(Find("Empty"), "P5", "plant:e", "");
    EXPECT_EQ(tree.GetVisibleRowCount(), 8);
    EXPECT_EQ(tree.GetRowOfNode(p5), 6);
    EXPECT_EQ(tree.GetRowOfNode(Find("Loose")), 7);

    tree.SetExpanded(Find("Strain B"), true, false);
    EXPECT_EQ(tree.GetVisibleRowCount(), 10);
    EXPECT_EQ(tree.GetRowOfNode(p4), 6);
    EXPECT_EQ(tree.GetRowOfNode(p5), 8);

    // A direct write shows after InvalidateRows.
    Find("Strain A")->expanded = false;
    tree.InvalidateRows();
    EXPECT_EQ(tree.GetVisibleRowCount(), 8);
    EXPECT_EQ(tree.GetRowOfNode(Find("Strain B")), 2);
    EXPECT_EQ(tree.GetRowOfNode(nullptr), -1);

    tree.Clear();
    EXPECT_EQ(tree.GetVisibleRowCount(), 0);
    EXPECT_TRUE(tree.GetVisibleRows().empty());
    EXPECT_EQ(tree.selected, nullptr);
}

TEST_F(TreeViewTest, PathsPreferTagThenKeyThenLabelAndResolveToTheFirstSibling) {
    Node* p1 = Find("P1");
    EXPECT_EQ(tree.GetNodePath(p1), (GLTreeView::Path{"Plants", "strain:1", "plant:a"}));
    EXPECT_EQ(tree.GetNodePath(Find("Empty")), (GLTreeView::Path{"Plants", "Empty"}));
    EXPECT_EQ(tree.GetNodePath(Find("Loose")), (GLTreeView::Path{"loose"}));
    EXPECT_TRUE(tree.GetNodePath(nullptr).empty());
    EXPECT_EQ(tree.FindNodeByPath({"Plants", "strain:1", "plant:a"}), p1);
    EXPECT_EQ(tree.FindNodeByPath({"Plants", "strain:1", "missing"}), nullptr);
    EXPECT_EQ(tree.FindNodeByPath({}), nullptr);

    // Twins: the first wins, its later sibling is never searched.
    Node* a = Find("Strain A");
    Node* twin = tree.AddChildNode(Find("Plants"), "Twin", "strain:1", "strain:1");
    tree.AddChildNode(twin, "Only in twin", "x", "x");
    EXPECT_EQ(tree.FindNodeByPath({"Plants", "strain:1"}), a);
    EXPECT_EQ(tree.FindNodeByPath({"Plants", "strain:1", "x"}), nullptr);

    // Expanded parents in pre-order, collapsed subtrees searched too.
    tree.SetExpanded(Find("Plants"), false, false);
    EXPECT_EQ(tree.CollectExpandedPaths(),
              (std::vector<GLTreeView::Path>{
                  {"Plants", "strain:1"}, {"Plants", "Empty"}, {"Plants", "strain:1"}}));
}

TEST_F(TreeViewTest, ClicksSelectToggleOnTheExpanderAndClaimFocus) {
    tree.ReleaseFocus();
    ClickAt(X(300), RowY(2));
    EXPECT_EQ(SelectedLabel(), "P1");
    EXPECT_TRUE(tree.HasFocus());
    EXPECT_EQ(Take(), (Log{"select:P1"}));

    // Strain B's expander at depth 1, row 4: selected, then expanded.
    ClickAt(ExpanderX(1), RowY(4));
    EXPECT_EQ(Take(), (Log{"select:Strain B", "expand:Strain B:on"}));
    EXPECT_EQ(tree.GetVisibleRowCount(), 8);
    // Beside the expander box the label part of the row only selects.
    ClickAt(ExpanderX(1) + 20.0 * 2.0 / kWidth, RowY(1));
    EXPECT_EQ(Take(), (Log{"select:Strain A"}));

    // Below the last row: the focus, and nothing selected or toggled.
    tree.ReleaseFocus();
    ClickAt(X(300), Y(100 + 32 * 9 + 16));
    EXPECT_TRUE(tree.HasFocus());
    EXPECT_TRUE(Take().empty());

    // Outside the tree and other buttons: nothing.
    tree.ReleaseFocus();
    ClickAt(X(600), RowY(2));
    tree.EventMouseClick(MouseButtonRight, X(300), RowY(2));
    EXPECT_FALSE(tree.HasFocus());
    EXPECT_TRUE(Take().empty());
}

// A click on the row of the node already selected is reported on its own
// list, so that the owner can show the record afresh; a click on that row's
// expander only toggles it.
TEST_F(TreeViewTest, AClickOnTheSelectedRowIsReportedAgain) {
    tree.onSelectedAgain.push_back([this](Node* n) { log.push_back("again:" + n->label); });
    TestClock clock;
    ClickAt(X(300), RowY(2));
    clock.AdvanceMs(1000);
    ClickAt(X(300), RowY(2));
    EXPECT_EQ(Take(), (Log{"select:P1", "again:P1"}));
    clock.AdvanceMs(1000);
    ClickAt(X(300), RowY(1));
    clock.AdvanceMs(1000);
    ClickAt(ExpanderX(1), RowY(1));
    EXPECT_EQ(Take(), (Log{"select:Strain A", "expand:Strain A:off"}));
    tree.SelectNode(Find("Strain A"), true);
    EXPECT_TRUE(Take().empty());
}

// Nodes that stand for nothing the owner acts on ("Plants" and the
// expandable "Empty" here) are never selected: a click on one leaves the
// highlight where it is while its expander and a double click still
// toggle it, collapsing it keeps the selection below it, and the keys move
// past such rows.
TEST_F(TreeViewTest, NodesThatAreNotSelectableLeaveTheSelectionWhereItIs) {
    TestClock clock;
    Find("Plants")->selectable = false;
    Find("Empty")->selectable = false;
    ClickAt(X(300), RowY(2));
    EXPECT_EQ(Take(), (Log{"select:P1"}));
    tree.ReleaseFocus();
    clock.AdvanceMs(1000);
    ClickAt(X(300), RowY(0));
    EXPECT_EQ(SelectedLabel(), "P1");
    EXPECT_TRUE(tree.HasFocus());
    EXPECT_TRUE(Take().empty());
    clock.AdvanceMs(100);
    ClickAt(X(300), RowY(0));
    EXPECT_EQ(Take(), (Log{"expand:Plants:off"}));
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"Plants", "Loose"}));
    EXPECT_EQ(SelectedLabel(), "P1");
    clock.AdvanceMs(1000);
    ClickAt(ExpanderX(0), RowY(0));
    EXPECT_EQ(Take(), (Log{"expand:Plants:on"}));
    EXPECT_EQ(SelectedLabel(), "P1");
    tree.SelectNode(Find("Plants"), true);
    EXPECT_EQ(SelectedLabel(), "P1");
    EXPECT_TRUE(Take().empty());

    const struct {
        const char* from;
        int key;
        bool handled;
        const char* to;
    } keys[] = {
        {"Strain B", kKeyDown, true, "Loose"}, // past "Empty"
        {"Loose", kKeyUp, true, "Strain B"},
        {"P2", kKeyHome, true, "Strain A"}, // "Plants" is the first row
        {"Strain A", kKeyUp, true, "Strain A"},
        {"P1", kKeyPageUp, true, "Strain A"},
        {"P1", kKeyEnd, true, "Loose"},
        {"Strain B", kKeyLeft, false, "Strain B"}, // its parent is "Plants"
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(std::string(k.from) + " " + std::to_string(k.key));
        tree.SelectNode(Find(k.from), false);
        EXPECT_EQ(tree.EventKeyDown(k.key, false, false, false), k.handled);
        EXPECT_EQ(SelectedLabel(), k.to);
    }
}

TEST_F(TreeViewTest, RowDoubleClickTakesAtMost350MsOnTheSameNode) {
    TestClock clock;
    ClickAt(X(300), RowY(2));
    clock.AdvanceMs(350);
    ClickAt(X(300), RowY(2));
    EXPECT_EQ(Take(), (Log{"select:P1", "activate:P1"}));

    clock.AdvanceMs(1000);
    ClickAt(X(300), RowY(3));
    clock.AdvanceMs(351);
    ClickAt(X(300), RowY(3));
    EXPECT_EQ(Take(), (Log{"select:P2"}));

    // Two different leaves in quick succession: never.
    clock.AdvanceMs(1000);
    ClickAt(X(300), RowY(2));
    clock.AdvanceMs(10);
    ClickAt(X(300), RowY(3));
    EXPECT_EQ(Take(), (Log{"select:P1", "select:P2"}));

    // The expander, then the label quickly: the parent toggles twice.
    clock.AdvanceMs(1000);
    ClickAt(ExpanderX(1), RowY(1));
    clock.AdvanceMs(100);
    ClickAt(X(300), RowY(1));
    EXPECT_EQ(Take(), (Log{"select:Strain A", "expand:Strain A:off", "expand:Strain A:on"}));
}

TEST_F(TreeViewTest, RowGeometryHitsTheRowsAndTheExpanderBox) {
    EXPECT_EQ(tree.GetVisibleRowCapacity(), 10);
    EXPECT_EQ(tree.GetRowAt(X(300), RowY(0)), 0);
    EXPECT_EQ(tree.GetRowAt(X(300), Y(100 + 32 * 6 + 31)), 6);
    EXPECT_EQ(tree.GetRowAt(X(300), Y(100 + 32 * 7 + 1)), -1); // past the last row
    EXPECT_EQ(tree.GetRowAt(X(99), RowY(0)), -1);
    // The box is 21.56 pixels wide; a hit lies within 0.38 of that of its
    // centre.
    EXPECT_TRUE(tree.IsOnExpander(1, ExpanderX(1) + 8.0 * 2.0 / kWidth, RowY(1)));
    EXPECT_FALSE(tree.IsOnExpander(1, ExpanderX(1) + 9.0 * 2.0 / kWidth, RowY(1)));
    EXPECT_FALSE(tree.IsOnExpander(2, ExpanderX(2), RowY(2))); // a leaf
    EXPECT_FALSE(tree.IsOnExpander(-1, ExpanderX(0), RowY(0)));

    // Scrolled by two rows, row 2 is drawn at the top.
    Place(3);
    tree.scrollIndex = 2;
    tree.ClampScroll();
    EXPECT_EQ(tree.GetMaxScrollIndex(), 4);
    EXPECT_EQ(tree.GetRowAt(X(300), RowY(0)), 2);
    EXPECT_TRUE(tree.IsOnExpander(4, ExpanderX(1), RowY(2)));
    EXPECT_FALSE(tree.IsOnExpander(1, ExpanderX(1), RowY(1))); // scrolled out
    // Selecting a row below the view scrolls it in, and one above back up.
    tree.SelectNode(Find("Loose"), false);
    EXPECT_EQ(tree.scrollIndex, 4);
    tree.SelectNode(Find("Plants"), false);
    EXPECT_EQ(tree.scrollIndex, 0);
}

TEST_F(TreeViewTest, TheWheelAndTheScrollBarMoveTheRows) {
    GLScrollBarV bar(5);
    ASSERT_TRUE(bar.Init());
    Place(3);
    tree.SetVerticalScrollBar(&bar);
    EXPECT_TRUE(bar.visible);
    EXPECT_NEAR(bar.thumbFraction, 3.0 / 7.0, 1e-9);
    EXPECT_DOUBLE_EQ(bar.position, 1.0);

    tree.EventMouseClick(MouseButtonWheelDown, X(300), RowY(0));
    EXPECT_EQ(tree.scrollIndex, 2);
    EXPECT_NEAR(bar.position, 0.5, 1e-9);
    tree.EventMouseClick(MouseButtonWheelDown, X(300), RowY(0));
    EXPECT_EQ(tree.scrollIndex, 4); // the last rows, clamped
    EXPECT_DOUBLE_EQ(bar.position, 0.0);
    tree.wheelStep = 0;
    tree.EventMouseClick(MouseButtonWheelUp, X(300), RowY(0));
    EXPECT_EQ(tree.scrollIndex, 3);
    EXPECT_EQ(tree.wheelStep, 1);

    // While the user drags the bar the rows follow it.
    bar.dragging = true;
    bar.position = 1.0;
    Place(3);
    EXPECT_EQ(tree.scrollIndex, 0);
    bar.position = 0.25;
    Place(3);
    EXPECT_EQ(tree.scrollIndex, 3);
    bar.dragging = false;

    // Everything fits: the bar hides and shows the top.
    Place(10);
    EXPECT_FALSE(bar.visible);
    EXPECT_DOUBLE_EQ(bar.position, 1.0);
    tree.SetVerticalScrollBar(nullptr);
    bar.Destroy();
}

TEST_F(TreeViewTest, TheAutomaticFontSizeTakesTheZoomOnceThroughTheRowHeight) {
    // 320 pixels: ten rows of 32 at zoom 1, five of 64 at zoom 2.
    SetUiZoom(1.0);
    Place(10);
    EXPECT_EQ(tree.GetFontPx(tree.GetRowHeight()), 21);
    SetUiZoom(2.0);
    Place(10);
    EXPECT_EQ(tree.GetVisibleRowCapacity(), 5);
    EXPECT_EQ(tree.GetFontPx(tree.GetRowHeight()), 43); // not 86

    // A fixed size follows the zoom only when asked to.
    tree.fontSize = 20;
    EXPECT_EQ(tree.GetFontPx(tree.GetRowHeight()), 40);
    tree.scaleFontWithZoom = false;
    EXPECT_EQ(tree.GetFontPx(tree.GetRowHeight()), 20);
    tree.fontSize = 500;
    EXPECT_EQ(tree.GetFontPx(tree.GetRowHeight()), 220);
    SetUiZoom(1.0);
}

TEST_F(TreeViewTest, SavedStateComesBackAfterARebuildWithTheSamePaths) {
    Place(3);
    tree.SetExpanded(Find("Strain A"), false, false);
    tree.SetExpanded(Find("Strain B"), true, false);
    tree.SelectNode(Find("P3"), false);
    tree.scrollIndex = 2;
    tree.ClampScroll();
    nlohmann::json state;
    tree.SaveState(state, nullptr);
    EXPECT_EQ(state["type"], "treeview");
    EXPECT_EQ(state["state_version"], 2);
    EXPECT_FALSE(state.contains("sx1"));
    EXPECT_FALSE(state.contains("visible"));
    EXPECT_EQ(state["scroll_index"], 2);
    EXPECT_EQ(state["selected_path"], nlohmann::json({"Plants", "strain:2", "plant:c"}));
    EXPECT_EQ(
        state["expanded_paths"],
        nlohmann::json::parse(R"([["Plants"], ["Plants", "strain:2"], ["Plants", "Empty"]])"));

    // The owner rebuilds as on every reload: new nodes, default expansion.
    tree.Clear();
    Build();
    Take();
    tree.ApplyState(state, nullptr);
    EXPECT_EQ(RowLabels(),
              (std::vector<std::string>{"Plants", "Strain A", "Strain B", "P3", "Empty", "Loose"}));
    EXPECT_EQ(SelectedLabel(), "P3");
    EXPECT_EQ(tree.scrollIndex, 2);
    EXPECT_EQ(Take(), (Log{"select:P3"}));
    // Applied again: the selection did not change, nobody is called.
    tree.ApplyState(state, nullptr);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TreeViewTest, AppliedStateKeysAreReadTolerantly) {
    Place(3);
    // No "expanded_paths": the expansion stays; no "selected_path": none.
    tree.SelectNode(Find("P1"), false);
    tree.ApplyState({{"state_version", 2}, {"scroll_index", 1.5}}, nullptr);
    EXPECT_EQ(tree.GetVisibleRowCount(), 7);
    EXPECT_EQ(tree.selected, nullptr);
    EXPECT_EQ(tree.scrollIndex, 0); // a floating-point index is ignored

    // An empty array collapses every parent; a large index is clamped and
    // the selection then scrolled into view.
    tree.ApplyState(nlohmann::json::parse(R"({"state_version": 2, "scroll_index": 99,
        "expanded_paths": [], "selected_path": ["Plants"]})"),
                    nullptr);
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"Plants", "Loose"}));
    EXPECT_EQ(tree.scrollIndex, 0);
    EXPECT_EQ(SelectedLabel(), "Plants");

    // Mistyped members change nothing they name; unmatched paths select
    // nothing.
    tree.ApplyState(nlohmann::json::parse(R"({"state_version": 2, "scroll_index": "3",
        "expanded_paths": {"a": 1}, "selected_path": ["Nowhere"]})"),
                    nullptr);
    EXPECT_EQ(tree.GetVisibleRowCount(), 2);
    EXPECT_EQ(tree.selected, nullptr);
    tree.ApplyState(nlohmann::json::parse(R"({"state_version": 2,
        "expanded_paths": [["Plants"], "Plants", [], [7, "Plants", "strain:1"]]})"),
                    nullptr);
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"Plants", "Strain A", "P1", "P2", "Strain B",
                                                     "Empty", "Loose"}));
}

TEST_F(TreeViewTest, VersionOneStateIsMigrated) {
    nlohmann::json v1 = nlohmann::json::parse(R"({"id": 44013, "type": "treeview",
        "state_version": 1, "scroll_index": 0, "selected_path": "Plants",
        "expanded_paths": ["Plants", ["Plants", "strain:2"], 7]})");
    nlohmann::json migrated = v1;
    ASSERT_TRUE(tree.MigrateState(migrated, 1));
    EXPECT_EQ(migrated["state_version"], 2);
    EXPECT_EQ(migrated["selected_path"], nlohmann::json({"Plants"}));
    EXPECT_EQ(migrated["expanded_paths"],
              nlohmann::json::parse(R"([["Plants"], ["Plants", "strain:2"], 7])"));

    tree.ApplyState(v1, nullptr);
    EXPECT_EQ(SelectedLabel(), "Plants");
    EXPECT_EQ(RowLabels(),
              (std::vector<std::string>{"Plants", "Strain A", "Strain B", "P3", "Empty", "Loose"}));
    EXPECT_FALSE(Find("Strain A")->expanded);
    EXPECT_EQ(Take(), (Log{"select:Plants"}));

    // Versions it cannot read are skipped.
    EXPECT_TRUE(tree.CanMigrateState(2));
    EXPECT_FALSE(tree.CanMigrateState(3));
    tree.ApplyState({{"state_version", 3}, {"selected_path", nlohmann::json::array()}}, nullptr);
    EXPECT_EQ(SelectedLabel(), "Plants");
}

TEST_F(TreeViewTest, HoverFollowsThePointerAndAHeldButtonClaimsTheMouse) {
    MoveTo(X(300), RowY(3));
    tree.MouseProcessing();
    EXPECT_TRUE(tree.hovered);
    EXPECT_EQ(tree.hoveredRow, 3);
    EXPECT_FALSE(Shell().pointer.consumed);
    Pointer().buttons[MouseButtonLeft] = 1;
    tree.MouseProcessing();
    EXPECT_TRUE(Shell().pointer.consumed);
    Pointer().buttons[MouseButtonLeft] = 0;
    MoveTo(X(700), RowY(3));
    tree.MouseProcessing();
    EXPECT_EQ(tree.hoveredRow, -1);
    tree.hoveredRow = 2;
    tree.EventMouseOut();
    EXPECT_FALSE(tree.hovered);
    EXPECT_EQ(tree.hoveredRow, -1);
}

TEST_F(TreeViewTest, DeepChainsAreBuiltWalkedAndDeletedWithoutRecursion) {
    tree.Clear();
    Node* node = tree.AddRootNode("0", "0", "");
    for (int i = 1; i < 100000; ++i) {
        node = tree.AddChildNode(node, std::to_string(i), std::to_string(i), "");
    }
    EXPECT_EQ(tree.GetVisibleRowCount(), 100000);
    EXPECT_EQ(tree.GetRowOfNode(node), 99999);
    EXPECT_EQ(tree.GetNodePath(node).size(), 100000u);
    tree.Clear();
    EXPECT_EQ(tree.GetVisibleRowCount(), 0);
}

} // namespace

// A node moved keeps its subtree and the selection on it; one removed takes
// the selection and the last click with it, and the rows follow at once.
TEST_F(TreeViewTest, NodesMoveAndGoWithTheirSubtrees) {
    Node* p1 = Find("P1");
    Node* strainB = Find("Strain B");
    tree.SelectNode(p1, false);
    ClickAt(X(300), RowY(3));
    ASSERT_EQ(SelectedLabel(), "P2");
    tree.SelectNode(p1, false);

    // Into the collapsed strain, after P3: hidden there, still selected.
    ASSERT_TRUE(tree.MoveNode(p1, strainB, 5));
    EXPECT_EQ(RowLabels(), (Log{"Plants", "Strain A", "P2", "Strain B", "Empty", "Loose"}));
    EXPECT_EQ(tree.selected, p1);
    EXPECT_EQ(p1->parent, strainB);
    ASSERT_EQ(strainB->children.size(), 2u);
    EXPECT_EQ(strainB->children[1].get(), p1);
    tree.SetExpanded(strainB, true, false);
    EXPECT_EQ(RowLabels(),
              (Log{"Plants", "Strain A", "P2", "Strain B", "P3", "P1", "Empty", "Loose"}));
    // To the front of its siblings; a strain with its plants among the roots.
    ASSERT_TRUE(tree.MoveNode(p1, strainB, 0));
    EXPECT_EQ(strainB->children[0].get(), p1);
    ASSERT_TRUE(tree.MoveNode(strainB, nullptr, 0));
    EXPECT_EQ(RowLabels(),
              (Log{"Strain B", "P1", "P3", "Plants", "Strain A", "P2", "Empty", "Loose"}));
    // Never under itself, nor with a node of another tree.
    EXPECT_FALSE(tree.MoveNode(strainB, p1, 0));
    Node stranger("X", "x", "x");
    EXPECT_FALSE(tree.MoveNode(&stranger, strainB, 0));
    EXPECT_FALSE(tree.MoveNode(p1, &stranger, 0));

    Node* p2 = Find("P2");
    tree.SelectNode(p2, false);
    ClickAt(X(300), RowY(5));
    ASSERT_EQ(tree.lastClickNode, p2);
    ASSERT_TRUE(tree.RemoveNode(Find("Strain A")));
    EXPECT_EQ(tree.selected, nullptr);
    EXPECT_EQ(tree.lastClickNode, nullptr);
    EXPECT_FALSE(tree.Contains(p2));
    EXPECT_EQ(RowLabels(), (Log{"Strain B", "P1", "P3", "Plants", "Empty", "Loose"}));
    EXPECT_EQ(tree.GetVisibleRowCount(), 6);
    EXPECT_FALSE(tree.RemoveNode(&stranger));
    // The selection elsewhere stays through a removal.
    tree.SelectNode(p1, false);
    ASSERT_TRUE(tree.RemoveNode(Find("Loose")));
    EXPECT_EQ(tree.selected, p1);
}
