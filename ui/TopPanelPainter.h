#pragma once

#include "render/GLColor.h"
#include "render/Rend.h"
#include "ui/PanelRect.h"
#include "ui/TopPanelLayout.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class TTF;

// Draws the top panel's shapes and texts given in window pixels (origin
// bottom left, y up), each shape in its own drawing scope, through Rend and
// the font. Main thread only, context current.
class TopPanelPainter {
public:
    TopPanelPainter(Rend& rend, TTF& font, int screenWidth, int screenHeight);

    void Fill(const PanelRect& rect, const GLColor& color);
    // A closed line of width 1 through the corners inset by 0.5 px.
    void Outline(const PanelRect& rect, const GLColor& color);
    void Line(double x1, double y1, double x2, double y2, const GLColor& color);
    // Every three points one triangle.
    void Triangles(std::span<const Point2f> points, const GLColor& color);
    void Disc(double cx, double cy, double r, const GLColor& color);
    void Sector(double cx, double cy, double r, double start, double sweep, const GLColor& color);
    void Circle(double cx, double cy, double r, const GLColor& color);
    // The text centred in the rectangle, moved by (dx, dy).
    void CentredText(const PanelRect& rect, const std::string& text, int size, const GLColor& color,
                     double dx = 0.0, double dy = 0.0);
    // The text 8 px right of the rectangle's left edge, centred vertically.
    void LeftText(const PanelRect& rect, const std::string& text, int size, const GLColor& color);
    // The largest size from largest down to smallest at which the text fits
    // the rectangle less the insets, else smallest.
    int FittedSize(const std::string& text, const PanelRect& rect, int largest, int smallest,
                   double insetX, double insetY);
    // The font's cell width and height at a size, each at least 1.
    int Advance(int size);
    int LineHeight(int size);

private:
    float X(double px) const { return static_cast<float>(px * 2.0 / width_ - 1.0); }
    float Y(double py) const { return static_cast<float>(py * 2.0 / height_ - 1.0); }
    void Text(double x, double top, const std::string& text, int size, const GLColor& color);
    // The line top that centres a line of the size vertically in the rectangle.
    double CentredTop(const PanelRect& rect, int size);

    Rend& rend_;
    TTF& font_;
    double width_;
    double height_;
};

// What one frame of the panel shows besides its layout.
struct TopPanelFrame {
    // The pointer in window pixels (origin bottom left); none hovers when
    // it lies off the panel.
    double pointerX = -1.0;
    double pointerY = -1.0;
    bool menuOpen = false;
    bool memoryValid = false;
    float memoryUsage = 0.0f;
    double frameRate = 0.0;
    uint64_t cpuCount = 0;
    std::function<float(uint64_t)> cpuUsage;
    // The look of a task button's window.
    std::function<TaskButtonState(uint32_t)> taskState;
    std::string timeText;
    std::string dateText;
};

// The instruments in their boxes, and the whole panel in its drawing order:
// the band with its strip and outline, the boxes, the memory, frame-rate and
// processor gauges, the "Start" button, the task buttons, the clock, then
// the menu when it is open.
void DrawMemoryBox(TopPanelPainter& painter, const PanelRect& box, const TopPanelMetrics& metrics,
                   bool hasSample, float usage);
void DrawFrameRateBox(TopPanelPainter& painter, const PanelRect& box,
                      const TopPanelMetrics& metrics, double value);
void DrawCpuBox(TopPanelPainter& painter, const PanelRect& box, uint64_t count,
                const std::function<float(uint64_t)>& usage);
void DrawClockBox(TopPanelPainter& painter, const PanelRect& box, const TopPanelMetrics& metrics,
                  const std::string& timeText, const std::string& dateText);
void DrawTopPanel(TopPanelPainter& painter, const TopPanelLayout& layout,
                  const TopPanelMetrics& metrics, const TopPanelFrame& frame);
