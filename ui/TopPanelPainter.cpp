/*
 * Turns panel geometry given in window pixels into Rend calls and paints the top panel from a
 * finished layout, its metrics and one frame's values. The painter converts shapes to device
 * coordinates and hands texts to the font in pixels. The gauge functions let the layout helpers
 * work out the shapes and then draw them back to front, since later shapes cover earlier ones.
 * DrawTopPanel ties these together, and its order of calls decides what lies on top.
 */
#include "ui/TopPanelPainter.h"

#include "render/TTF.h"
#include "render/Theme.h"
#include "ui/SevenSegment.h"
#include "ui/TopPanelGauges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

// A screen size of zero or less is taken as 1, because X and Y divide by it. With a width of 800,
// X maps 0 to -1, 400 to 0 and 800 to 1.
TopPanelPainter::TopPanelPainter(Rend& rend, TTF& font, int screenWidth, int screenHeight)
    : rend_(rend), font_(font), width_(std::max(screenWidth, 1)),
      height_(std::max(screenHeight, 1)) {}

// EndDraw is called just when BeginDraw returned true, and otherwise the shape is dropped. The
// other shape methods keep the same pairing.
void TopPanelPainter::Fill(const PanelRect& rect, const GLColor& color) {
    if (rend_.BeginDraw()) {
        rend_.FillRect(X(rect.x1), Y(rect.y1), X(rect.x2), Y(rect.y2), color);
        rend_.EndDraw();
    }
}

void TopPanelPainter::Outline(const PanelRect& rect, const GLColor& color) {
    // The half pixel puts the line on the centres of the outermost pixels. A rectangle from 10 to
    // 20 gets its sides at 10.5 and 19.5, so a line of width 1 stays inside it instead of
    // straddling the edge.
    const float l = X(rect.x1 + 0.5);
    const float b = Y(rect.y1 + 0.5);
    const float r = X(rect.x2 - 0.5);
    const float t = Y(rect.y2 - 0.5);
    const std::array<Point2f, 4> corners{{{l, b}, {r, b}, {r, t}, {l, t}}};
    if (rend_.BeginDraw()) {
        rend_.DrawPolyline(corners, color, 1.0f, true);
        rend_.EndDraw();
    }
}

void TopPanelPainter::Line(double x1, double y1, double x2, double y2, const GLColor& color) {
    if (rend_.BeginDraw()) {
        rend_.DrawLine(X(x1), Y(y1), X(x2), Y(y2), color, 1.0f);
        rend_.EndDraw();
    }
}

void TopPanelPainter::Triangles(std::span<const Point2f> points, const GLColor& color) {
    // Fewer than three points make no triangle, so no drawing scope is opened for them.
    if (points.size() < 3) {
        return;
    }
    // The caller's points are read-only and in pixels, so the converted ones go into a vector of
    // their own.
    std::vector<Point2f> ndc;
    ndc.reserve(points.size());
    for (const Point2f& p : points) {
        ndc.push_back({X(p.x), Y(p.y)});
    }
    if (rend_.BeginDraw()) {
        rend_.FillTriangles(ndc, color);
        rend_.EndDraw();
    }
}

// The triangles are built in pixels and converted point by point afterwards. Converting the centre
// and radius first would stretch the disc into an ellipse on a window that isn't square.
void TopPanelPainter::Disc(double cx, double cy, double r, const GLColor& color) {
    Triangles(DiscTriangles(cx, cy, r), color);
}

void TopPanelPainter::Sector(double cx, double cy, double r, double start, double sweep,
                             const GLColor& color) {
    Triangles(SectorTriangles(cx, cy, r, start, sweep), color);
}

void TopPanelPainter::Circle(double cx, double cy, double r, const GLColor& color) {
    std::vector<Point2f> points = CirclePoints(cx, cy, r);
    if (points.size() < 2) {
        return;
    }
    // The points belong to this call, so they are converted in place. As with Disc, the circle is
    // laid out in pixels first and so stays round.
    for (Point2f& p : points) {
        p = {X(p.x), Y(p.y)};
    }
    if (rend_.BeginDraw()) {
        rend_.DrawPolyline(points, color, 1.0f, true);
        rend_.EndDraw();
    }
}

int TopPanelPainter::Advance(int size) {
    return std::max(1, font_.GetCellWidth(size));
}

int TopPanelPainter::LineHeight(int size) {
    return std::max(1, font_.GetCellHeight(size));
}

// Unlike the shapes, the position goes to the font in pixels, without X and Y. Texturing is on
// just for the font call and off again afterwards, so the flat shapes that follow are drawn
// without it.
void TopPanelPainter::Text(double x, double top, const std::string& text, int size,
                           const GLColor& color) {
    if (text.empty()) {
        return;
    }
    Rend::SetTexture2D(true);
    font_.DrawTextPixels(text.c_str(), static_cast<float>(x), static_cast<float>(top), size, color);
    Rend::SetTexture2D(false);
}

double TopPanelPainter::CentredTop(const PanelRect& rect, int size) {
    return rect.y1 + (rect.Height() + LineHeight(size)) / 2.0 + 1.0;
}

void TopPanelPainter::CentredText(const PanelRect& rect, const std::string& text, int size,
                                  const GLColor& color, double dx, double dy) {
    // The width is the byte count times the cell width, which suits a font of equal cells and one
    // byte per character. Five characters of 8 px are 40 wide and start 30 px into a rectangle of
    // 100. A text wider than the rectangle starts at its left edge, moved by dx, and runs out on
    // the right.
    const double width = static_cast<double>(text.size()) * Advance(size);
    const double x = rect.x1 + std::max(0.0, (rect.Width() - width) / 2.0) + dx;
    Text(x, CentredTop(rect, size) + dy, text, size, color);
}

void TopPanelPainter::LeftText(const PanelRect& rect, const std::string& text, int size,
                               const GLColor& color) {
    Text(rect.x1 + 8.0, CentredTop(rect, size), text, size, color);
}

int TopPanelPainter::FittedSize(const std::string& text, const PanelRect& rect, int largest,
                                int smallest, double insetX, double insetY) {
    // The insets come off both sides, and at least 1 px is left to compare with when the rectangle
    // is smaller than its insets.
    const double width = std::max(1.0, rect.Width() - 2.0 * insetX);
    const double height = std::max(1.0, rect.Height() - 2.0 * insetY);
    // Sizes are tried one by one from the largest. Eight characters in a width of 100 with an
    // inset of 10 have 80 px, so the first size with an advance of at most 10 and a fitting line
    // height wins. An empty text is judged by its height alone. If largest is below smallest,
    // nothing is tried and smallest is returned.
    for (int size = largest; size >= smallest; --size) {
        if (static_cast<double>(text.size()) * Advance(size) <= width &&
            LineHeight(size) <= height) {
            return size;
        }
    }
    return smallest;
}

void DrawMemoryBox(TopPanelPainter& painter, const PanelRect& box, const TopPanelMetrics& metrics,
                   bool hasSample, float usage) {
    // The layout needs character widths to place the texts, so it gets the painter's Advance as a
    // callback instead of the font.
    const MemoryGauge g = LayoutMemoryGauge(box, metrics.rows, metrics.textSize, hasSample, usage,
                                            [&painter](int size) { return painter.Advance(size); });
    if (!g.drawn) {
        return;
    }
    const GLColor filled(0.18f, 0.82f, 0.5f, 0.98f);
    painter.Disc(g.cx, g.cy, g.r, GLColor(0.1f, 0.13f, 0.17f, 0.96f));
    // From 0.999 on a whole disc is drawn in place of a sector that would be open by about a third
    // of a degree. Below that the sweep is the same share of a full turn: a usage of 0.25 fills
    // the quarter from straight down to the right. Zero leaves the dark disc alone.
    if (g.usage >= 0.999) {
        painter.Disc(g.cx, g.cy, g.r, filled);
    } else if (g.usage > 0.0) {
        // From straight below the centre, counter-clockwise.
        painter.Sector(g.cx, g.cy, g.r, -std::numbers::pi / 2.0, 2.0 * std::numbers::pi * g.usage,
                       filled);
    }
    // The rim comes after the fill so that it lies over the fill's edge.
    painter.Circle(g.cx, g.cy, g.r, GLColor(0.56f, 0.86f, 0.74f, 1.0f));
    if (!g.textArea.Present()) {
        return;
    }
    // In one line the label and value share the text size. Split in two, the value takes the size
    // the layout chose for it.
    if (g.oneLine) {
        painter.CentredText(g.textArea, "MEM " + g.valueText, metrics.textSize,
                            GLColor(0.9f, 0.97f, 0.94f, 1.0f));
    } else {
        painter.CentredText(g.upper, "MEM", metrics.textSize, GLColor(0.72f, 0.92f, 0.84f, 1.0f));
        painter.CentredText(g.lower, g.valueText, g.valueSize, GLColor(0.94f, 0.99f, 0.96f, 1.0f));
    }
}

void DrawFrameRateBox(TopPanelPainter& painter, const PanelRect& box,
                      const TopPanelMetrics& metrics, double value) {
    const PanelRect inner{box.x1 + 6.0, box.y1 + 6.0, box.x2 - 6.0, box.y2 - 6.0};
    // The top edge is set at least 1 px above the bottom, so a box of 12 px or less, which its two
    // margins of 6 px use up, still gives an area to split.
    const PanelRect area{inner.x1, inner.y1, inner.x2, inner.y1 + std::max(1.0, inner.Height())};
    PanelRect upper;
    PanelRect lower;
    SplitAtHeight(area, metrics.rows == 1 ? 0.54 : 0.48, upper, lower);
    painter.CentredText(upper, "FPS", metrics.textSize, GLColor(0.74f, 0.95f, 0.78f, 1.0f));
    // The number is 3 below the label size, which counts as at least 12 here: a text size of 14
    // passes 11 to ScaledPx, and a text size of 10 passes 9.
    painter.CentredText(lower, FrameRateText(value),
                        ScaledPx(std::max(12, metrics.textSize) - 3, 8, 40),
                        GLColor(0.95f, 0.99f, 0.96f, 1.0f));
}

void DrawCpuBox(TopPanelPainter& painter, const PanelRect& box, uint64_t count,
                const std::function<float(uint64_t)>& usage) {
    // Each bar is built up from back to front: the slot, the load if it has any, then the cap over
    // both. An idle bar thus still shows its slot and cap.
    for (const CpuBar& bar : LayoutCpuBars(box, count, usage)) {
        painter.Fill(bar.slot, GLColor(0.05f, 0.07f, 0.11f, 0.92f));
        if (bar.load.Present()) {
            painter.Fill(bar.load, bar.loadColour);
        }
        painter.Fill(bar.cap, bar.capColour);
    }
}

namespace {

// The colour is built on the first call and shared by the plain time text and the date.
const GLColor& ClockColour() {
    static const GLColor colour(0.99f, 0.92f, 0.24f, 1.0f);
    return colour;
}

void DrawSevenSegmentTime(TopPanelPainter& painter, const PanelRect& area,
                          const std::string& timeText) {
    // The layout returns the rectangles to light and, apart from them, any text that goes beside
    // the digits. That suffix is drawn with the font, at a size fitted to its own area.
    const SevenSegmentTime shapes = LayoutSevenSegmentTime(area, timeText);
    const GLColor lit(1.0f, 0.17f, 0.08f, 1.0f);
    for (const PanelRect& rect : shapes.rects) {
        painter.Fill(rect, lit);
    }
    if (!shapes.suffix.empty()) {
        const int size = painter.FittedSize(shapes.suffix, shapes.suffixArea, ScaledPx(18, 13, 36),
                                            ScaledPx(10, 8, 20), 1.0, 1.0);
        painter.CentredText(shapes.suffixArea, shapes.suffix, size,
                            GLColor(1.0f, 0.56f, 0.3f, 1.0f));
    }
}

} // namespace

// The number of rows picks the form: one row or fewer shows the time alone, two rows show it as
// text above the date, and more rows show seven-segment digits above the date.
void DrawClockBox(TopPanelPainter& painter, const PanelRect& box, const TopPanelMetrics& metrics,
                  const std::string& timeText, const std::string& dateText) {
    if (metrics.rows <= 1) {
        const int size = painter.FittedSize(timeText, box, metrics.clockTextSize,
                                            ScaledPx(12, 10, 28), 10.0, 4.0);
        // The text moves 7 px left and 2 px down. A text that met the inset of 10 px has at least
        // 10 px free on its left, so at least 3 px remain after the move.
        painter.CentredText(box, timeText, size, ClockColour(), -7.0, -2.0);
        return;
    }
    // The cut is measured from the bottom, as y points up. For a box from 0 to 100 with two rows
    // it lies at 43, so the date gets 2 to 43 and the time 43 to 98. With more rows it drops to
    // 34, leaving the digits more height.
    const double cut = box.y1 + box.Height() * (metrics.rows == 2 ? 0.43 : 0.34);
    const PanelRect upper{box.x1, cut, box.x2, box.y2 - 2.0};
    const PanelRect lower{box.x1, box.y1 + 2.0, box.x2, cut};
    if (metrics.rows == 2) {
        const int size = painter.FittedSize(timeText, upper, metrics.clockTextSize,
                                            ScaledPx(11, 9, 24), 10.0, 3.0);
        painter.CentredText(upper, timeText, size, ClockColour(), -7.0, -2.0);
    } else {
        DrawSevenSegmentTime(painter, upper, timeText);
    }
    const int dateSize =
        painter.FittedSize(dateText, lower, metrics.dateTextSize, ScaledPx(9, 8, 18), 10.0, 2.0);
    painter.CentredText(lower, dateText, dateSize, ClockColour(), -7.0);
}

namespace {

void DrawBox(TopPanelPainter& painter, const PanelRect& box, const GLColor& fill,
             const GLColor& outline) {
    if (box.Present()) {
        painter.Fill(box, fill);
        painter.Outline(box, outline);
    }
}

void DrawStartButton(TopPanelPainter& painter, const TopPanelLayout& layout,
                     const TopPanelMetrics& metrics, const TopPanelFrame& frame) {
    const bool hovered = layout.start.Contains(frame.pointerX, frame.pointerY);
    GLColor fill(0.08f, 0.26f, 0.14f, 1.0f);
    // An open menu takes precedence over hovering for the fill, while the outline below brightens
    // for either.
    if (frame.menuOpen) {
        fill = GLColor(0.12f, 0.34f, 0.2f, 1.0f);
    } else if (hovered) {
        fill = GLColor(0.13f, 0.32f, 0.19f, 1.0f);
    }
    painter.Fill(layout.start, fill);
    painter.Outline(layout.start, hovered || frame.menuOpen ? GLColor(0.94f, 1.0f, 0.64f, 1.0f)
                                                            : GLColor(0.7f, 0.9f, 0.5f, 1.0f));
    painter.CentredText(layout.start, "Start", metrics.textSize, GLColor(0.95f, 1.0f, 0.92f, 1.0f));
}

void DrawTaskButtons(TopPanelPainter& painter, const std::vector<TaskButton>& buttons,
                     const TopPanelMetrics& metrics, const TopPanelFrame& frame) {
    for (const TaskButton& button : buttons) {
        // Without a callback the button is drawn in the Missing state, as calling an empty
        // std::function would throw.
        const TaskButtonState state =
            frame.taskState ? frame.taskState(button.windowId) : TaskButtonState::Missing;
        GLColor fill;
        GLColor outline;
        TaskButtonColours(state, button.rect.Contains(frame.pointerX, frame.pointerY), fill,
                          outline);
        painter.Fill(button.rect, fill);
        painter.Outline(button.rect, outline);
        painter.CentredText(button.rect, button.label, metrics.textSize,
                            GLColor(0.95f, 0.97f, 1.0f, 1.0f));
    }
}

void DrawMenu(TopPanelPainter& painter, const TopPanelLayout& layout,
              const TopPanelMetrics& metrics, const TopPanelFrame& frame) {
    painter.Fill(layout.menu, GLColor(0.07f, 0.09f, 0.13f, 0.98f));
    painter.Outline(layout.menu, GLColor(0.82f, 0.78f, 0.24f, 1.0f));
    for (const TopPanelMenuEntry& entry : layout.menuEntries) {
        if (entry.separator) {
            // A separator is a line at half the height of its entry, so one from 100 to 110 gets
            // it at 105. It skips the rest of the loop and so has no hover look and no label.
            const double y = (entry.rect.y1 + entry.rect.y2) / 2.0;
            painter.Line(entry.rect.x1, y, entry.rect.x2, y, GLColor(0.36f, 0.42f, 0.56f, 0.95f));
            continue;
        }
        const bool hovered = entry.rect.Contains(frame.pointerX, frame.pointerY);
        painter.Fill(entry.rect, hovered ? GLColor(0.18f, 0.24f, 0.34f, 1.0f)
                                         : GLColor(0.11f, 0.14f, 0.18f, 1.0f));
        painter.Outline(entry.rect, hovered ? GLColor(0.92f, 0.9f, 0.28f, 1.0f)
                                            : GLColor(0.48f, 0.56f, 0.72f, 1.0f));
        painter.LeftText(entry.rect, entry.label, metrics.menuTextSize,
                         GLColor(0.96f, 0.97f, 1.0f, 1.0f));
    }
}

} // namespace

void DrawTopPanel(TopPanelPainter& painter, const TopPanelLayout& layout,
                  const TopPanelMetrics& metrics, const TopPanelFrame& frame) {
    const GLColor gold(0.82f, 0.78f, 0.24f, 1.0f);
    const PanelRect& panel = layout.panel;
    painter.Fill(panel, GLColor(0.06f, 0.08f, 0.12f, 0.96f));
    // The strip covers the lowest 4 px of the panel, as y1 is the bottom edge. The outline follows
    // so that it closes over both fills.
    painter.Fill({panel.x1, panel.y1, panel.x2, panel.y1 + 4.0}, gold);
    painter.Outline(panel, gold);

    DrawBox(painter, layout.memoryBox, GLColor(0.08f, 0.12f, 0.14f, 0.98f),
            GLColor(0.42f, 0.7f, 0.64f, 1.0f));
    DrawBox(painter, layout.frameRateBox, GLColor(0.08f, 0.12f, 0.1f, 0.98f),
            GLColor(0.44f, 0.74f, 0.48f, 1.0f));
    DrawBox(painter, layout.cpuBox, GLColor(0.08f, 0.1f, 0.16f, 0.98f),
            GLColor(0.54f, 0.6f, 0.76f, 1.0f));
    DrawBox(painter, layout.clockBox, GLColor(0.015f, 0.02f, 0.028f, 0.98f), gold);

    // DrawBox tests for an absent box itself, but the functions for the contents don't, so the
    // test is made here before each of them.
    if (layout.memoryBox.Present()) {
        DrawMemoryBox(painter, layout.memoryBox, metrics, frame.memoryValid, frame.memoryUsage);
    }
    if (layout.frameRateBox.Present()) {
        DrawFrameRateBox(painter, layout.frameRateBox, metrics, frame.frameRate);
    }
    if (layout.cpuBox.Present()) {
        DrawCpuBox(painter, layout.cpuBox, frame.cpuCount, frame.cpuUsage);
    }
    DrawStartButton(painter, layout, metrics, frame);
    DrawTaskButtons(painter, layout.firstRowButtons, metrics, frame);
    DrawTaskButtons(painter, layout.otherRowButtons, metrics, frame);
    if (layout.clockBox.Present()) {
        DrawClockBox(painter, layout.clockBox, metrics, frame.timeText, frame.dateText);
    }
    // The menu comes last so that it covers whatever it overlaps. Its rectangles come from the
    // layout, which therefore has to be made with the menu when menuOpen is set.
    if (frame.menuOpen) {
        DrawMenu(painter, layout, metrics, frame);
    }
}
