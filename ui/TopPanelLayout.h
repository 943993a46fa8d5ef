#pragma once

#include "render/GLColor.h"
#include "ui/PanelRect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The pure rules of the top panel (the global status bar): its row count and
// height, its metrics, the layout of the "Start" button, the task buttons,
// the four instrument boxes and the menu, and the colours of the task
// buttons. Vextra::GetStatusBarMetrics, LayoutGlobalStatusBar,
// BuildMenuItems and GetWindowLabel apply them. Lengths are window pixels,
// origin bottom left, y up.

// The row count as every reader uses it: 0 counts as 1, anything above 6
// compared without sign (so every negative count too) as 6.
int32_t ClampTopPanelRows(int32_t rows);
// rows x 28 + 2 x 4 + 2 x 7 + (rows - 1) x 6 for the clamped count: 50, 84,
// 118, 152, 186, 220 for 1 to 6 rows.
double TopPanelHeightForRows(int32_t rows);

struct TopPanelMetrics {
    double screenWidth = 1.0;
    double screenHeight = 1.0;
    double outerInset = 4.0;
    double innerInset = 7.0;
    double rowGap = 6.0;
    double boxGap = 6.0;
    double rowHeight = 28.0;
    double panelHeight = 118.0;
    double startWidth = 94.0;
    double taskMinWidth = 100.0;
    double taskMaxWidth = 320.0;
    double menuOffset = 8.0;
    double menuInset = 10.0;
    double cpuBarWidth = 8.0;
    double cpuBarGap = 2.0;
    double gaugeInset = 6.0;
    double clockWidth = 250.0;
    double clockMargin = 10.0;
    int32_t rows = 3;
    int32_t textSize = 19;
    int32_t menuTextSize = 19;
    int32_t clockTextSize = 27;
    int32_t dateTextSize = 20;
};
// From the shell's row count, the renderer's base text size and the window
// size in pixels (each at least 1).
TopPanelMetrics ComputeTopPanelMetrics(int32_t rows, int baseTextSize, int screenWidth,
                                       int screenHeight);

// One button of the task bar: its place, its (shortened) label, its window.
struct TaskButton {
    PanelRect rect;
    std::string label;
    uint32_t windowId = 0;
};

// One entry of the menu below the "Start" button, and the same with its place.
struct TopPanelMenuItem {
    std::string id;
    std::string label;
    bool separator = false;
};
struct TopPanelMenuEntry {
    PanelRect rect;
    std::string id;
    std::string label;
    bool separator = false;
};

// One frame's places of everything on the panel; rectangles not placed stay
// all zeros (absent).
struct TopPanelLayout {
    PanelRect panel;
    PanelRect start;
    PanelRect memoryBox;
    PanelRect frameRateBox;
    PanelRect cpuBox;
    PanelRect clockBox;
    std::vector<TaskButton> firstRowButtons;
    std::vector<TaskButton> otherRowButtons;
    PanelRect menu;
    std::vector<TopPanelMenuEntry> menuEntries;
};

// The windows with fixed task buttons: "Logs" and "Keys".
constexpr uint32_t kLogsWindowId = 892;
constexpr uint32_t kKeysWindowId = 891;
// Windows from this id on get no task button and no menu entry.
constexpr uint32_t kFirstUnlistedWindowId = 9000;

// What the layout takes from the shell and the font.
struct TopPanelInputs {
    // Bars of the processor gauge (Vextra::GetCpuCount); 0 leaves its box out.
    uint64_t cpuCount = 0;
    // The task order with each window's label (the fixed windows' unused).
    std::vector<std::pair<uint32_t, std::string>> tasks;
    // Laid out only when the menu is asked for.
    std::vector<TopPanelMenuItem> menuItems;
    // The font's cell width at a size; counted as at least 1. Without it
    // every size counts as 1.
    std::function<int(int)> advance;
};
TopPanelLayout LayoutTopPanel(const TopPanelMetrics& metrics, const TopPanelInputs& inputs,
                              bool withMenu);

// The window ids of the task bar from the ids of the shell's windows in
// ascending order: those below 9000, then 891 moved to the front and 892
// before it.
std::vector<uint32_t> OrderTaskIds(const std::vector<uint32_t>& ascendingIds);

// A window's label: its title, or "Window <id>" when that is empty; with
// withId "[<id>] " in front. Without a window "Window <id>" with withId,
// else "Window".
std::string WindowLabelText(bool hasWindow, const std::string& title, uint32_t windowId,
                            bool withId);

// The nine commands of the menu and the separator after them, in order.
std::vector<TopPanelMenuItem> TopPanelCommandItems(bool transformMode);
// The menu entry of a listed window: id "window:<id>", the label followed by
// " [closed]" when it is not active, else " [hidden]" when it is not visible
// or iconified.
TopPanelMenuItem WindowMenuItem(uint32_t windowId, const std::string& labelWithId, bool active,
                                bool visible, bool iconified);

// A task button's look follows its window.
enum class TaskButtonState { Missing, Hidden, Inactive, Shown, Focused };
// Focused needs the focus flag on a window that is visible, not iconified
// and active.
TaskButtonState TaskButtonStateOf(bool exists, bool visible, bool active, bool iconified,
                                  bool focused);
// Fill and outline of a task button (alpha 1); hovering adds 0.08 to each
// fill component.
void TaskButtonColours(TaskButtonState state, bool hovered, GLColor& fill, GLColor& outline);
