/*
 * Checks how the top panel is arranged for a given window size, row count, processor count, task
 * list and menu. Metrics are computed first and passed with the inputs to the layout, which places
 * the boxes from the right edge and the buttons from the left, then the menu when it is open. Most
 * expected positions are worked out by hand, with y growing upwards and a fixed width per byte, so
 * no real font is involved. Further tests cover labels, button states and colours, and the last
 * one checks that the shell feeds its own windows and settings into the same rules.
 */
#include "ui/TopPanelLayout.h"

#include "tests/support/HeadlessCore.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every byte 10 px wide, at every size.
int TenPx(int) {
    return 10;
}

// Leaves the menu items at their default, so tests of the menu must set them afterwards. The tasks
// are kept in the order given; sorting them is left to OrderTaskIds.
TopPanelInputs Inputs(uint64_t cpuCount, std::vector<std::pair<uint32_t, std::string>> tasks) {
    TopPanelInputs inputs;
    inputs.cpuCount = cpuCount;
    inputs.tasks = std::move(tasks);
    inputs.advance = TenPx;
    return inputs;
}

// Compares edge by edge, so a failure tells which edge is off.
void ExpectRect(const PanelRect& actual, const PanelRect& expected) {
    EXPECT_DOUBLE_EQ(actual.x1, expected.x1);
    EXPECT_DOUBLE_EQ(actual.y1, expected.y1);
    EXPECT_DOUBLE_EQ(actual.x2, expected.x2);
    EXPECT_DOUBLE_EQ(actual.y2, expected.y2);
}

// Keeps the buttons' order, which lets one comparison check both which tasks were placed and in
// what sequence.
std::vector<uint32_t> IdsOf(const std::vector<TaskButton>& buttons) {
    std::vector<uint32_t> ids;
    for (const TaskButton& button : buttons) {
        ids.push_back(button.windowId);
    }
    return ids;
}

} // namespace

TEST(TopPanelRules, HeightsByRowCountWithZeroAndNegativeCountsClamped) {
    // One row is 50 px high and a further row adds 34, a 28 px button and a 6 px gap: three rows
    // give 50 + 2 x 34 = 118. Zero counts as one row, while negative counts and those above six
    // count as six, even at the limits of int.
    const std::vector<std::pair<int32_t, double>> cases = {
        {1, 50},  {2, 84},  {3, 118},  {4, 152},  {5, 186},       {6, 220},       {0, 50},
        {7, 220}, {9, 220}, {-1, 220}, {-6, 220}, {INT_MIN, 220}, {INT_MAX, 220},
    };
    for (const auto& [rows, height] : cases) {
        EXPECT_EQ(TopPanelHeightForRows(rows), height) << rows;
    }
    EXPECT_EQ(ClampTopPanelRows(0), 1);
    EXPECT_EQ(ClampTopPanelRows(4), 4);
    EXPECT_EQ(ClampTopPanelRows(-3), 6);
}

TEST(TopPanelRules, MetricsFollowRowsAndTheBaseTextSize) {
    const TopPanelMetrics three = ComputeTopPanelMetrics(3, 20, 1600, 1000);
    EXPECT_EQ(three.rows, 3);
    EXPECT_EQ(three.panelHeight, 118.0);
    // Text is one less than the base size of 20, with a floor of 12 that the base size of 10 below
    // runs into.
    EXPECT_EQ(three.textSize, 19);
    EXPECT_EQ(three.menuTextSize, 19);
    EXPECT_EQ(three.clockTextSize, 27);
    EXPECT_EQ(three.dateTextSize, 20);
    EXPECT_EQ(three.clockWidth, 250.0);

    const TopPanelMetrics two = ComputeTopPanelMetrics(2, 20, 1600, 1000);
    // With two rows the clock text is larger than with three, yet its width is smaller, so neither
    // value can be derived from the other.
    EXPECT_EQ(two.clockTextSize, 31);
    EXPECT_EQ(two.dateTextSize, 23);
    EXPECT_EQ(two.clockWidth, 232.0);
    EXPECT_EQ(ComputeTopPanelMetrics(1, 20, 1600, 1000).clockWidth, 232.0);

    // A small base text size gives 12; a negative row count is six rows; a
    // window size of 0 counts as 1.
    const TopPanelMetrics odd = ComputeTopPanelMetrics(-1, 10, 0, 0);
    EXPECT_EQ(odd.textSize, 12);
    EXPECT_EQ(odd.rows, 6);
    EXPECT_EQ(odd.panelHeight, 220.0);
    EXPECT_EQ(odd.screenWidth, 1.0);
    EXPECT_EQ(odd.screenHeight, 1.0);
}

TEST(TopPanelRules, BoxesStartFixedButtonsAndTasksOfThreeRows) {
    const TopPanelMetrics m = ComputeTopPanelMetrics(3, 20, 1600, 1000);
    const TopPanelLayout layout =
        LayoutTopPanel(m, Inputs(8, {{892, "L"}, {891, "K"}, {1, "Main"}, {5, "Window 5"}}), false);
    // The panel hangs from the window's top edge: 1000 - 118 = 882. Its contents keep 11 px from
    // the edges.
    ExpectRect(layout.panel, {0, 882, 1600, 1000});
    // The boxes are placed from right to left with 6 px between them, so a change in one box's
    // width moves those to its left. The clock box is the clock width plus 10, here 260.
    ExpectRect(layout.clockBox, {1329, 893, 1589, 989});
    ExpectRect(layout.cpuBox, {1233, 893, 1323, 989});    // 12 + 8 x 8 + 7 x 2
    ExpectRect(layout.memoryBox, {1101, 893, 1227, 989}); // 12 + 68 + 6 + 40
    ExpectRect(layout.frameRateBox, {1015, 893, 1095, 989});
    ExpectRect(layout.start, {11, 961, 105, 989});
    // The fixed buttons come first and use their own labels, "Logs" and "Keys", in place of the
    // "L" and "K" passed in.
    ASSERT_EQ(IdsOf(layout.firstRowButtons), (std::vector<uint32_t>{892, 891, 1, 5}));
    EXPECT_TRUE(layout.otherRowButtons.empty());
    ExpectRect(layout.firstRowButtons[0].rect, {111, 961, 175, 989});
    EXPECT_EQ(layout.firstRowButtons[0].label, "Logs");
    ExpectRect(layout.firstRowButtons[1].rect, {181, 961, 245, 989});
    EXPECT_EQ(layout.firstRowButtons[1].label, "Keys");
    // Short labels get the minimum width of 100.
    ExpectRect(layout.firstRowButtons[2].rect, {251, 961, 351, 989});
    ExpectRect(layout.firstRowButtons[3].rect, {357, 961, 457, 989});
    EXPECT_EQ(layout.firstRowButtons[3].label, "Window 5");
    EXPECT_FALSE(layout.menu.Present());
    EXPECT_TRUE(layout.menuEntries.empty());
}

TEST(TopPanelRules, LongLabelsAreShortenedAndTheLastButtonSqueezedToTheLimit) {
    const std::string title(100, 't');
    // One row: the limit is 6 px left of the frame-rate box, at 1057.
    const TopPanelMetrics m = ComputeTopPanelMetrics(1, 20, 1600, 1000);
    const TopPanelLayout layout =
        LayoutTopPanel(m, Inputs(8, {{1, title}, {2, title}, {3, title}, {4, title}}), false);
    // One row has a narrower clock and memory box than three rows, which moves this box right from
    // 1015 to 1063 and leaves more room for tasks.
    EXPECT_EQ(layout.frameRateBox.x1, 1063.0);
    ASSERT_EQ(IdsOf(layout.firstRowButtons), (std::vector<uint32_t>{892, 891, 1, 2, 3}));
    const TaskButton& wide = layout.firstRowButtons[2];
    // The title needs 1000 px, so the button stops at 320. Less 18 px of padding, 302 px remain
    // for text, which holds 30 bytes including the three dots.
    ExpectRect(wide.rect, {251, 961, 571, 989});         // the maximum width of 320
    EXPECT_EQ(wide.label, std::string(27, 't') + "..."); // floor(302 / 10) bytes
    // The third fills what is left up to the limit; the fourth gets no
    // button, since less than 80 px remain.
    const TaskButton& squeezed = layout.firstRowButtons[4];
    // The first two wide buttons end at 571 and 897. The third starts at 903 and is cut at 1057,
    // which leaves 154 px and so 136 for text.
    ExpectRect(squeezed.rect, {903, 961, 1057, 989});
    EXPECT_EQ(squeezed.label, std::string(10, 't') + "..."); // floor(136 / 10)

    // Labels never go below six bytes: at 60 px a byte, 302 px hold five.
    TopPanelInputs wideFont = Inputs(8, {{1, title}});
    wideFont.advance = [](int) { return 60; };
    const TopPanelLayout coarse = LayoutTopPanel(m, wideFont, false);
    ASSERT_EQ(coarse.firstRowButtons.size(), 3u);
    // The byte count of five is raised to six, so three letters remain before the dots.
    EXPECT_EQ(coarse.firstRowButtons[2].label, "ttt...");
}

TEST(TopPanelRules, ButtonsWrapIntoTheNextRowsAndStopAtTheLast) {
    const std::string title(100, 'w');
    const TopPanelMetrics m = ComputeTopPanelMetrics(3, 20, 1600, 1000);
    std::vector<std::pair<uint32_t, std::string>> tasks;
    // Twelve tasks are more than the eight that fit, so the end of the last row is reached too.
    for (uint32_t id = 1; id <= 12; ++id) {
        tasks.emplace_back(id, title);
    }
    const TopPanelLayout layout = LayoutTopPanel(m, Inputs(8, tasks), false);
    // Row 0 holds two wide buttons after the fixed ones; rows 1 and 2 three
    // each, starting at the left edge; then less than 80 px remain.
    EXPECT_EQ(IdsOf(layout.firstRowButtons), (std::vector<uint32_t>{892, 891, 1, 2}));
    ASSERT_EQ(IdsOf(layout.otherRowButtons), (std::vector<uint32_t>{3, 4, 5, 6, 7, 8}));
    // Rows go downwards in steps of 34 px, from 961 to 927 and 893. Index 3 is the first button of
    // the last row.
    ExpectRect(layout.otherRowButtons[0].rect, {11, 927, 331, 955});
    ExpectRect(layout.otherRowButtons[3].rect, {11, 893, 331, 921});
}

TEST(TopPanelRules, NarrowWindowsLeaveOutTasksAndBoxesWithoutRoom) {
    // 500 px, one row: the boxes push the task limit to the left edge; no
    // task button is placed, while the "Start" button and the boxes are.
    const TopPanelMetrics m = ComputeTopPanelMetrics(1, 20, 500, 300);
    const TopPanelLayout layout = LayoutTopPanel(m, Inputs(1, {{1, "Main"}}), false);
    ExpectRect(layout.clockBox, {247, 261, 489, 289});
    ExpectRect(layout.cpuBox, {189, 261, 241, 289}); // at least 52 wide
    ExpectRect(layout.memoryBox, {87, 261, 183, 289});
    // The box would be 80 px wide but gets 70, since it may not pass the left edge at 11.
    ExpectRect(layout.frameRateBox, {11, 261, 81, 289});
    ExpectRect(layout.start, {11, 261, 105, 289});
    EXPECT_TRUE(layout.firstRowButtons.empty());
    EXPECT_TRUE(layout.otherRowButtons.empty());

    // 300 px: the processor box takes what is left; the two boxes after it
    // would have no width and are not placed.
    const TopPanelLayout narrow =
        LayoutTopPanel(ComputeTopPanelMetrics(1, 20, 300, 300), Inputs(1, {}), false);
    // The clock box starts at 47, so this one ends at 41. Its minimum width of 52 would begin at
    // -11, so it is cut to start at 11. The next box would have to end at 5, left of that edge.
    ExpectRect(narrow.cpuBox, {11, 261, 41, 289});
    EXPECT_FALSE(narrow.memoryBox.Present());
    EXPECT_FALSE(narrow.frameRateBox.Present());

    // No processor count: no processor box.
    EXPECT_FALSE(LayoutTopPanel(ComputeTopPanelMetrics(3, 20, 1600, 1000), Inputs(0, {}), false)
                     .cpuBox.Present());
}

TEST(TopPanelRules, FixedButtonsOnlyWithTasksAndTheTaskOrder) {
    const TopPanelMetrics m = ComputeTopPanelMetrics(3, 20, 1600, 1000);
    // An empty task list also removes the two fixed buttons.
    EXPECT_TRUE(LayoutTopPanel(m, Inputs(8, {}), false).firstRowButtons.empty());
    // With any window the fixed buttons come first, window or not.
    EXPECT_EQ(IdsOf(LayoutTopPanel(m, Inputs(8, {{7, "Seven"}}), false).firstRowButtons),
              (std::vector<uint32_t>{892, 891, 7}));

    // 892 and 891 move to the front when they are in the list but are not added here; the layout
    // is what adds them. Ids from 9000 upwards are left out, with 8999 the last one kept.
    EXPECT_EQ(OrderTaskIds({1, 5, 891, 892, 8999, 9000, 44120}),
              (std::vector<uint32_t>{892, 891, 1, 5, 8999}));
    EXPECT_EQ(OrderTaskIds({1, 891}), (std::vector<uint32_t>{891, 1}));
    EXPECT_EQ(OrderTaskIds({2, 892}), (std::vector<uint32_t>{892, 2}));
    EXPECT_TRUE(OrderTaskIds({9000, 10000}).empty());
}

TEST(TopPanelRules, WindowLabels) {
    // The last flag has two meanings. For an existing window it puts the id in brackets before the
    // label; for a missing one it decides whether the id is shown at all, and the title is
    // ignored.
    EXPECT_EQ(WindowLabelText(true, "Plants", 1, false), "Plants");
    EXPECT_EQ(WindowLabelText(true, "Plants", 1, true), "[1] Plants");
    EXPECT_EQ(WindowLabelText(true, "", 44120, false), "Window 44120");
    EXPECT_EQ(WindowLabelText(true, "", 7, true), "[7] Window 7");
    EXPECT_EQ(WindowLabelText(false, "ignored", 7, true), "Window 7");
    EXPECT_EQ(WindowLabelText(false, "ignored", 7, false), "Window");
}

TEST(TopPanelRules, MenuItemsEntriesAndItsLowestBottom) {
    std::vector<TopPanelMenuItem> items = TopPanelCommandItems(true);
    // Nine commands and the closing separator; the entries of windows follow after it. Later
    // checks rely on these positions.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0].id, "help");
    EXPECT_EQ(items[0].label, "Help (F1)");
    EXPECT_EQ(items[5].label, "Transform Mode: ON");
    EXPECT_EQ(TopPanelCommandItems(false)[5].label, "Transform Mode: OFF");
    EXPECT_EQ(items[8].id, "panel_rows_up");
    EXPECT_TRUE(items[9].separator);
    EXPECT_TRUE(items[9].id.empty());

    const TopPanelMenuItem closed = WindowMenuItem(3, "[3] Log", false, true, false);
    // The id carries the window number after a colon. A missing window is marked as closed, and
    // one that is not visible or is iconified as hidden.
    EXPECT_EQ(closed.id, "window:3");
    EXPECT_EQ(closed.label, "[3] Log [closed]");
    EXPECT_EQ(WindowMenuItem(3, "[3] Log", true, false, false).label, "[3] Log [hidden]");
    EXPECT_EQ(WindowMenuItem(3, "[3] Log", true, true, true).label, "[3] Log [hidden]");
    EXPECT_EQ(WindowMenuItem(3, "[3] Log", true, true, false).label, "[3] Log");

    items.push_back(WindowMenuItem(1, "[1] Main", true, true, false));
    items.push_back(WindowMenuItem(2, "[2] Photos", true, true, false));
    TopPanelInputs inputs = Inputs(8, {});
    inputs.menuItems = items;
    const TopPanelLayout layout =
        LayoutTopPanel(ComputeTopPanelMetrics(3, 20, 1600, 1000), inputs, true);
    // 20 + 9 x 28 + 10 + 2 x 28 high, below the panel's bottom at 882 - 8;
    // the widest label is 180 px, so the width is the minimum of 220.
    ExpectRect(layout.menu, {11, 874 - 338, 231, 874});
    ASSERT_EQ(layout.menuEntries.size(), 12u);
    // Entries are inset by 10 px and run downwards from 874 - 10 = 864.
    ExpectRect(layout.menuEntries[0].rect, {21, 836, 221, 864});
    // Nine entries of 28 px end at 612, and the separator takes 10 px instead of 28, down to 602.
    ExpectRect(layout.menuEntries[9].rect, {21, 864 - 9 * 28 - 10, 221, 864 - 9 * 28});
    EXPECT_TRUE(layout.menuEntries[9].separator);
    EXPECT_EQ(layout.menuEntries[11].id, "window:2");

    // A long label widens it up to 460; a low window keeps its bottom at 18.
    inputs.menuItems.push_back({"x", std::string(60, 'x'), false});
    const TopPanelLayout low =
        LayoutTopPanel(ComputeTopPanelMetrics(3, 20, 1600, 300), inputs, true);
    // Sixty bytes need 600 px, so the width stops at 460.
    EXPECT_EQ(low.menu.x2, 11.0 + 460.0);
    // The menu's top is at 300 - 118 - 8 = 174 and its height is now 338 + 28 = 366, which would
    // put the bottom at -192.
    EXPECT_EQ(low.menu.y1, 18.0);
}

TEST(TopPanelRules, TaskButtonStatesAndColours) {
    // The cases run from the strongest condition to the weakest. Focus is set in all but the Shown
    // case, which shows that a missing, hidden or inactive window is not drawn as focused.
    EXPECT_EQ(TaskButtonStateOf(false, true, true, false, true), TaskButtonState::Missing);
    EXPECT_EQ(TaskButtonStateOf(true, true, true, true, true), TaskButtonState::Hidden);
    EXPECT_EQ(TaskButtonStateOf(true, false, true, false, true), TaskButtonState::Hidden);
    EXPECT_EQ(TaskButtonStateOf(true, true, false, false, true), TaskButtonState::Inactive);
    EXPECT_EQ(TaskButtonStateOf(true, true, true, false, false), TaskButtonState::Shown);
    EXPECT_EQ(TaskButtonStateOf(true, true, true, false, true), TaskButtonState::Focused);

    struct Case {
        TaskButtonState state;
        bool hovered;
        GLColor fill;
        GLColor outline;
    };
    // Hidden shares its colours with Inactive, and Missing with Shown. Hovering adds 0.08 to the
    // fill's red, green and blue, so 0.14 becomes 0.22, and leaves the outline as it is.
    const std::vector<Case> cases = {
        {TaskButtonState::Missing, false, {0.14f, 0.18f, 0.26f, 1}, {0.5f, 0.58f, 0.74f, 1}},
        {TaskButtonState::Hidden, false, {0.18f, 0.14f, 0.08f, 1}, {0.84f, 0.73f, 0.26f, 1}},
        {TaskButtonState::Inactive, false, {0.18f, 0.14f, 0.08f, 1}, {0.84f, 0.73f, 0.26f, 1}},
        {TaskButtonState::Shown, false, {0.14f, 0.18f, 0.26f, 1}, {0.5f, 0.58f, 0.74f, 1}},
        {TaskButtonState::Focused, false, {0.18f, 0.22f, 0.1f, 1}, {1, 0.94f, 0.32f, 1}},
        {TaskButtonState::Focused, true, {0.26f, 0.30f, 0.18f, 1}, {1, 0.94f, 0.32f, 1}},
        {TaskButtonState::Shown, true, {0.22f, 0.26f, 0.34f, 1}, {0.5f, 0.58f, 0.74f, 1}},
    };
    for (const Case& c : cases) {
        GLColor fill;
        GLColor outline;
        TaskButtonColours(c.state, c.hovered, fill, outline);
        // The trace number encodes the case: the tens are the state and the last digit is 1 when
        // hovered.
        SCOPED_TRACE(static_cast<int>(c.state) * 10 + (c.hovered ? 1 : 0));
        EXPECT_NEAR(fill.r, c.fill.r, 1e-6);
        EXPECT_NEAR(fill.g, c.fill.g, 1e-6);
        EXPECT_NEAR(fill.b, c.fill.b, 1e-6);
        EXPECT_EQ(fill.a, 1.0f);
        EXPECT_NEAR(outline.r, c.outline.r, 1e-6);
        EXPECT_NEAR(outline.b, c.outline.b, 1e-6);
    }
}

// The shell's side: its flag, its rows, its windows and its labels.
TEST_F(HeadlessCoreTest, ShellTopPanelHeightLayoutAndMenuFromItsWindows) {
    Vextra& shell = Shell();
    for (const auto& [rows, height] :
         std::vector<std::pair<int32_t, double>>{{0, 50}, {1, 50}, {3, 118}, {9, 220}, {-2, 220}}) {
        // The field keeps the raw value; clamping happens when it is read. The last case leaves -2
        // here, and the saved state checked after the loop must then contain 6.
        shell.topPanelRows = rows;
        EXPECT_EQ(shell.GetTopPanelHeightPx(), height) << rows;
    }
    // The saved row count is the one shown.
    EXPECT_EQ(shell.BuildWindowStateJson()["top_panel_rows"], 6);
    // A hidden bar takes no height whatever its row count. It is shown again with three rows
    // before the layout checks, which depend on both.
    shell.globalStatusBarShown = false;
    EXPECT_EQ(shell.GetTopPanelHeightPx(), 0.0);
    shell.globalStatusBarShown = true;
    shell.topPanelRows = 3;

    GLWindow* main = AddWindow(1);
    main->title = "Plants";
    GLWindow* untitled = AddWindow(44);
    untitled->title.clear();
    // An iconified window keeps its place among the tasks; its menu entry is what gets marked as
    // hidden.
    untitled->iconified = true;
    AddWindow(891)->title = "Keys window";
    AddWindow(9000)->title = "Console";
    // Window 9000 is left out by its id. 892 is absent because no such window exists, yet the
    // layout below still gives it a button.
    EXPECT_EQ(shell.GetTaskOrder(), (std::vector<uint32_t>{891, 1, 44}));
    EXPECT_EQ(shell.GetWindowLabel(untitled, 44, false), "Window 44");
    EXPECT_EQ(shell.GetWindowLabel(main, 1, true), "[1] Plants");
    EXPECT_EQ(shell.GetWindowLabel(nullptr, 5, true), "Window 5");

    const TopPanelLayout layout = shell.LayoutGlobalStatusBar(false);
    EXPECT_EQ(layout.panel.y1, 1000.0 - 118.0);
    EXPECT_EQ(IdsOf(layout.firstRowButtons), (std::vector<uint32_t>{892, 891, 1, 44}));
    EXPECT_EQ(layout.firstRowButtons[2].label, "Plants");
    EXPECT_EQ(layout.firstRowButtons[3].label, "Window 44");
    EXPECT_FALSE(layout.menu.Present());

    shell.transformMode = true;
    const std::vector<TopPanelMenuItem> items = shell.BuildMenuItems();
    ASSERT_EQ(items.size(), 13u); // nine commands, a separator, three windows
    EXPECT_EQ(items[5].label, "Transform Mode: ON");
    // Window entries start at index 10, after the nine commands and the separator, in task order.
    EXPECT_EQ(items[10].id, "window:891");
    EXPECT_EQ(items[11].label, "[1] Plants");
    EXPECT_EQ(items[12].label, "[44] Window 44 [hidden]");
    EXPECT_EQ(shell.LayoutGlobalStatusBar(true).menuEntries.size(), 13u);
}
