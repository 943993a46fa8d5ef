/*
 * Computes where everything on the top panel goes, and the order, labels and colours of its
 * entries, from plain values without touching windows or the renderer. ComputeTopPanelMetrics
 * fixes the sizes, and LayoutTopPanel uses them to place the instrument boxes from right to left.
 * A shared cursor tells how much width is left, and TaskPlacer then fills that space with buttons
 * from left to right, row by row. The menu is measured and placed last, below the panel. The
 * remaining functions prepare the task order, menu items and button looks such a layout works
 * with.
 */
#include "ui/TopPanelLayout.h"

#include "render/Theme.h"
#include "ui/Toast.h"

#include <algorithm>
#include <cmath>

int32_t ClampTopPanelRows(int32_t rows) {
    if (rows == 0) {
        return 1;
    }
    // Unsigned, so that a negative count lands above 6.
    return static_cast<uint32_t>(rows) > 6u ? 6 : rows;
}

// Clamps the count itself, so a raw one may be passed. The two insets add up to 22, twice kEdge,
// so the band for the boxes is the panel height less 22.
double TopPanelHeightForRows(int32_t rows) {
    const int32_t n = ClampTopPanelRows(rows);
    return n * 28.0 + 2 * 4.0 + 2 * 7.0 + (n - 1) * 6.0;
}

TopPanelMetrics ComputeTopPanelMetrics(int32_t rows, int baseTextSize, int screenWidth,
                                       int screenHeight) {
    TopPanelMetrics m;
    m.screenWidth = std::max(screenWidth, 1);
    m.screenHeight = std::max(screenHeight, 1);
    // Clamped first, because the height, the clock width and the text sizes below all depend on
    // m.rows.
    m.rows = ClampTopPanelRows(rows);
    m.panelHeight = TopPanelHeightForRows(m.rows);
    m.clockWidth = m.rows <= 2 ? 232.0 : 250.0;
    m.textSize = ScaledPx(baseTextSize < 14 ? 12 : baseTextSize - 1, 11, 40);
    // The sizes derived from this start from at least 12, even when m.textSize is smaller.
    const int text = std::max(12, m.textSize);
    m.menuTextSize = ScaledPx(text, 11, 42);
    // Only exactly two rows get the larger clock; a single row shares their clock width but takes
    // the smaller sizes.
    if (m.rows == 2) {
        m.clockTextSize = ScaledPx(text + 12, 20, 64);
        m.dateTextSize = ScaledPx(text + 4, 13, 40);
    } else {
        m.clockTextSize = ScaledPx(text + 8, 18, 64);
        m.dateTextSize = ScaledPx(std::max(13, m.textSize) + 1, 12, 40);
    }
    return m;
}

namespace {

// The edges of the boxes, the start and the first row: outer plus inner inset.
constexpr double kEdge = 11.0;
constexpr double kFixedButtonWidth = 64.0;
// Both sides together: added to a label's width to size its button, and taken off again to find
// how many bytes fit.
constexpr double kLabelPadding = 18.0;
// A task button squeezed into the end of a row is at least this wide.
constexpr double kSqueezedWidth = 80.0;

// The result is at least 1 for a missing callback as well as for a font reporting 0, so text
// estimates do not collapse to nothing.
double Advance(const TopPanelInputs& inputs, int size) {
    return inputs.advance ? std::max(1, inputs.advance(size)) : 1.0;
}

// Places a box of the given width right of the cursor, left of the boxes
// already placed; nothing when it would have no width.
void PlaceBox(PanelRect& box, double width, double bandBottom, double bandTop, double& cursor) {
    // With the cursor at 500 a 100 px box spans 394 to 494. At 50 it is cut to 11 to 44, and at 15
    // nothing is placed and the cursor stays, so the next box starts from the same spot.
    const double right = std::max(cursor - 6.0, kEdge);
    const double left = std::max(right - width, kEdge);
    if (right > left) {
        box = {left, bandBottom, right, bandTop};
        cursor = left;
    }
}

// The task buttons from left to right, wrapping into the next row while
// there is one, squeezing the last one that fits.
class TaskPlacer {
public:
    // Row 0 begins right of the "Start" button.
    TaskPlacer(const TopPanelMetrics& m, double limit, TopPanelLayout& layout)
        : m_(m), limit_(limit), layout_(layout), x_(kEdge + m.startWidth + m.boxGap) {}

    // A fixed button; left out when it does not fit even in the next row.
    void PlaceFixed(uint32_t windowId, const std::string& label) {
        // A wrap stays in effect even if the button is then left out, so the next one starts from
        // the new row.
        WrapIfNeeded(kFixedButtonWidth);
        if (x_ + kFixedButtonWidth <= limit_) {
            Put(windowId, label, kFixedButtonWidth);
        }
    }

    // A window's button; false once no further button fits.
    bool PlaceWindow(uint32_t windowId, const std::string& label, double advance) {
        // A 30-byte label at 8 px a byte asks for 258 px, while a 10-byte one asks for 98 and gets
        // the minimum of 100.
        double width = std::clamp(static_cast<double>(label.size()) * advance + kLabelPadding,
                                  m_.taskMinWidth, m_.taskMaxWidth);
        // Wrapping is tried at the full width, so a button is squeezed only when no further row is
        // left or a whole row is too narrow.
        WrapIfNeeded(width);
        if (x_ + width > limit_) {
            // With 90 px left the button becomes 90 wide. With 70 left it is raised to 80,
            // overshoots the limit and is refused below.
            width = std::max(limit_ - x_, kSqueezedWidth);
            if (x_ + width > limit_) {
                return false;
            }
        }
        // A 90 px button at 8 px a byte holds 72 / 8 = 9 bytes. The divisor of at least 6 stops a
        // tiny advance from allowing overlong labels, and the minimum of 6 bytes keeps the cast
        // from seeing a negative number.
        const double fit = std::floor((width - kLabelPadding) / std::max(advance, 6.0));
        const size_t bytes = static_cast<size_t>(std::max(6.0, fit));
        Put(windowId, ShortenToLimit(label, bytes), width);
        return true;
    }

private:
    // Rows count downwards while y grows upwards: at a screen height of 1080 row 0 has its top at
    // 1069 and row 1 at 1035.
    double RowTop(int32_t row) const {
        return (m_.screenHeight - kEdge) - row * (m_.rowHeight + m_.rowGap);
    }
    // Moves down at most one row per call. Later rows start at the panel's edge because only row 0
    // holds the "Start" button.
    void WrapIfNeeded(double width) {
        if (x_ + width > limit_ && row_ + 1 < m_.rows) {
            ++row_;
            x_ = kEdge;
        }
    }
    // Uses the current row and x_ as they are, so the fit must be settled before the call.
    void Put(uint32_t windowId, std::string label, double width) {
        const double top = RowTop(row_);
        TaskButton button{{x_, top - m_.rowHeight, x_ + width, top}, std::move(label), windowId};
        (row_ == 0 ? layout_.firstRowButtons : layout_.otherRowButtons)
            .push_back(std::move(button));
        x_ += width + m_.boxGap;
    }

    const TopPanelMetrics& m_;
    // The right bound of every row, since the instrument boxes span the full height of the band.
    double limit_;
    TopPanelLayout& layout_;
    double x_;
    int32_t row_ = 0;
};

// Works in two passes: the first sums the heights and finds the widest label, the second walks
// down from the top placing the entries. Nine commands and a separator need 9 x 28 + 10 + 20 = 282
// px.
void LayoutMenu(const TopPanelMetrics& m, const TopPanelInputs& inputs, double panelBottom,
                TopPanelLayout& layout) {
    const double advance = Advance(inputs, m.menuTextSize);
    double widest = 0.0;
    double height = 2.0 * m.menuInset;
    for (const TopPanelMenuItem& item : inputs.menuItems) {
        height += item.separator ? 10.0 : 28.0;
        if (!item.separator) {
            widest = std::max(widest, static_cast<double>(item.label.size()) * advance);
        }
    }
    const double top = panelBottom - m.menuOffset;
    // The bottom edge is kept at least 18 px above the window's. A widest label of 270 px gives a
    // width of 310, within the bounds of 220 and 460.
    layout.menu = {kEdge, std::max(top - height, 18.0),
                   kEdge + std::clamp(20.0 + widest + 20.0, 220.0, 460.0), top};
    double y = top - m.menuInset;
    for (const TopPanelMenuItem& item : inputs.menuItems) {
        // These heights must match the ones summed above, or the entries would no longer fill the
        // box.
        const double h = item.separator ? 10.0 : 28.0;
        layout.menuEntries.push_back({{kEdge + m.menuInset, y - h, layout.menu.x2 - m.menuInset, y},
                                      item.id,
                                      item.label,
                                      item.separator});
        y -= h;
    }
}

} // namespace

TopPanelLayout LayoutTopPanel(const TopPanelMetrics& m, const TopPanelInputs& inputs,
                              bool withMenu) {
    TopPanelLayout layout;
    const double w = m.screenWidth;
    const double h = m.screenHeight;
    const double pb = h - m.panelHeight;
    layout.panel = {0.0, pb, w, h};
    const double bandBottom = pb + kEdge;
    const double bandTop = h - kEdge;

    // The box reaches to w - 11, so it is 10 px wider than clockWidth: at 1920 px and a clock
    // width of 250 it spans 1649 to 1909.
    const double clockLeft = std::max(kEdge, std::max(kEdge, w - 21.0) - m.clockWidth);
    layout.clockBox = {clockLeft, bandBottom, w - kEdge, bandTop};
    double cursor = clockLeft;

    if (inputs.cpuCount > 0) {
        const double count = static_cast<double>(inputs.cpuCount);
        // 16 processors ask for 12 + 128 + 30 = 170 px. 64 ask for 650 and are held to 560, or to
        // 340 in a window 1000 px wide.
        const double width = 2.0 * m.gaugeInset + count * m.cpuBarWidth + (count - 1) * m.cpuBarGap;
        PlaceBox(layout.cpuBox, std::clamp(width, 52.0, std::clamp(0.34 * w, 140.0, 560.0)),
                 bandBottom, bandTop, cursor);
    }

    // A guess at the disc's diameter from the band height less its insets: three rows give 84,
    // held to 68, and one row gives 16, raised to 24.
    const double ring = std::clamp(std::max(1.0, m.panelHeight - 22.0) - 12.0, 24.0, 68.0);
    const double memoryText =
        std::max(4.0 * Advance(inputs, m.textSize + 3), 3.0 * Advance(inputs, m.textSize));
    PlaceBox(layout.memoryBox, std::clamp(12.0 + ring + 6.0 + memoryText, 96.0, 220.0), bandBottom,
             bandTop, cursor);

    const int small = ScaledPx(m.textSize < 13 ? 10 : m.textSize - 2, 8, 40);
    const double rateText =
        std::max(3.0 * Advance(inputs, m.textSize), 5.0 * Advance(inputs, small));
    PlaceBox(layout.frameRateBox, std::clamp(18.0 + 2.0 * m.gaugeInset + rateText, 76.0, 162.0),
             bandBottom, bandTop, cursor);

    // Read only after the last box, because each placed box moves the cursor further left.
    const double limit = std::max(cursor - 6.0, kEdge);
    layout.start = {kEdge, h - kEdge - m.rowHeight, kEdge + m.startWidth, h - kEdge};

    // Without tasks even the two fixed buttons are left out. Otherwise they go first, whether or
    // not the list names them, and the loop skips their ids so they do not appear twice.
    if (!inputs.tasks.empty()) {
        TaskPlacer placer(m, limit, layout);
        placer.PlaceFixed(kLogsWindowId, "Logs");
        placer.PlaceFixed(kKeysWindowId, "Keys");
        const double advance = Advance(inputs, m.textSize);
        for (const auto& [windowId, label] : inputs.tasks) {
            if (windowId == kLogsWindowId || windowId == kKeysWindowId) {
                continue;
            }
            // Stops at the first window that does not fit, so a shorter label further on never
            // jumps the order.
            if (!placer.PlaceWindow(windowId, label, advance)) {
                break;
            }
        }
    }

    if (withMenu) {
        LayoutMenu(m, inputs, pb, layout);
    }
    return layout;
}

std::vector<uint32_t> OrderTaskIds(const std::vector<uint32_t>& ascendingIds) {
    std::vector<uint32_t> order;
    for (const uint32_t windowId : ascendingIds) {
        if (windowId < kFirstUnlistedWindowId) {
            order.push_back(windowId);
        }
    }
    // 892 is moved last and so ends up first: {3, 891, 892} becomes {891, 3, 892} and then {892,
    // 891, 3}. The rotation keeps the other ids in their order, and an absent id is passed over.
    for (const uint32_t front : {kKeysWindowId, kLogsWindowId}) {
        const auto it = std::find(order.begin(), order.end(), front);
        if (it != order.end()) {
            std::rotate(order.begin(), it, it + 1);
        }
    }
    return order;
}

// An untitled window with id 7 reads "[7] Window 7" with its id, since the fallback label carries
// the number too.
std::string WindowLabelText(bool hasWindow, const std::string& title, uint32_t windowId,
                            bool withId) {
    const std::string id = std::to_string(windowId);
    if (!hasWindow) {
        return withId ? "Window " + id : "Window";
    }
    const std::string label = title.empty() ? "Window " + id : title;
    return withId ? "[" + id + "] " + label : label;
}

// The ids stay the same in both modes and only the transform label changes, so code that acts on
// an entry should compare ids.
std::vector<TopPanelMenuItem> TopPanelCommandItems(bool transformMode) {
    return {
        {"help", "Help (F1)", false},
        {"console", "Debug Console (F7)", false},
        {"keybinds", "Keybinds", false},
        {"save_state", "Save window state", false},
        {"load_state", "Load window state", false},
        {"toggle_transform", std::string("Transform Mode: ") + (transformMode ? "ON" : "OFF"),
         false},
        {"reset_pan", "Reset Pan/Zoom", false},
        {"panel_rows_down", "Panel Rows -", false},
        {"panel_rows_up", "Panel Rows +", false},
        {"", "", true},
    };
}

TopPanelMenuItem WindowMenuItem(uint32_t windowId, const std::string& labelWithId, bool active,
                                bool visible, bool iconified) {
    std::string label = labelWithId;
    // Closed wins over hidden, so a window that is both gets one suffix.
    if (!active) {
        label += " [closed]";
    } else if (!visible || iconified) {
        label += " [hidden]";
    }
    return {"window:" + std::to_string(windowId), std::move(label), false};
}

// The order of the checks sets the precedence. Hidden comes before Inactive here, the reverse of
// WindowMenuItem, and focus counts only once the other checks have passed.
TaskButtonState TaskButtonStateOf(bool exists, bool visible, bool active, bool iconified,
                                  bool focused) {
    if (!exists) {
        return TaskButtonState::Missing;
    }
    if (iconified || !visible) {
        return TaskButtonState::Hidden;
    }
    if (!active) {
        return TaskButtonState::Inactive;
    }
    return focused ? TaskButtonState::Focused : TaskButtonState::Shown;
}

void TaskButtonColours(TaskButtonState state, bool hovered, GLColor& fill, GLColor& outline) {
    switch (state) {
        case TaskButtonState::Hidden:
        case TaskButtonState::Inactive:
            fill = GLColor(0.18f, 0.14f, 0.08f, 1.0f);
            outline = GLColor(0.84f, 0.73f, 0.26f, 1.0f);
            break;
        case TaskButtonState::Focused:
            fill = GLColor(0.18f, 0.22f, 0.1f, 1.0f);
            outline = GLColor(1.0f, 0.94f, 0.32f, 1.0f);
            break;
        case TaskButtonState::Missing:
        case TaskButtonState::Shown:
        default:
            fill = GLColor(0.14f, 0.18f, 0.26f, 1.0f);
            outline = GLColor(0.5f, 0.58f, 0.74f, 1.0f);
            break;
    }
    // The brightest fill component is 0.26, so hovering reaches 0.34 at most and needs no clamp;
    // the outline stays as it is.
    if (hovered) {
        fill.r += 0.08f;
        fill.g += 0.08f;
        fill.b += 0.08f;
    }
}
