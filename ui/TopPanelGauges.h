#pragma once

#include "render/GLColor.h"
#include "render/Rend.h"
#include "ui/PanelRect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The pure geometry and texts of the top panel's instruments: the memory
// disc, the frame-rate readout, the processor bars and the shapes they are
// drawn with. Window pixels, origin bottom left, y up.

// Hue h (0..1, wrapping), saturation s and value v to red, green, blue
// (alpha 1).
GLColor HsvToRgb(double h, double s, double v);
// The hue of bar index of count: the fractional part of index / (count - 1)
// (0 for one processor) at saturation 0.8 and value 0.96, so the first and
// the last bar are both red.
GLColor CpuBarColour(uint64_t index, uint64_t count);

// One bar of the processor gauge: its dark slot, its load (absent when the
// load is 0) and the cap along its top.
struct CpuBar {
    PanelRect slot;
    PanelRect load;
    PanelRect cap;
    GLColor loadColour;
    GLColor capColour;
};
// count bars across the box less the gauge inset: equal widths, gaps of at
// most 2 px (none for one bar), touching when narrower than 1 px. usage(i)
// gives each load (clamped to 0..1). Empty unless count > 0 and the inner
// area has a width and a height.
std::vector<CpuBar> LayoutCpuBars(const PanelRect& box, uint64_t count,
                                  const std::function<float(uint64_t)>& usage);

// The memory box: a disc of the share in use and its percentage beside it.
struct MemoryGauge {
    // False when the disc has no room (then nothing is drawn).
    bool drawn = false;
    double cx = 0.0, cy = 0.0, r = 0.0;
    // The share filled, 0..1.
    double usage = 0.0;
    int valueSize = 12;
    // "34%", or "--%" without a sample.
    std::string valueText;
    // Where the text goes; absent leaves it out.
    PanelRect textArea;
    // One line "MEM <value>", or "MEM" in the upper and the value in the
    // lower part of the text area.
    bool oneLine = true;
    PanelRect upper, lower;
};
// advance(size) is the font's cell width at a size.
MemoryGauge LayoutMemoryGauge(const PanelRect& box, int32_t rows, int textSize, bool hasSample,
                              float usage, const std::function<int(int)>& advance);

// The frame-rate value is recomputed when none is cached, when the clock
// went back since it was, or when 200 ms or more have passed.
bool FrameRateNeedsRefresh(bool valid, uint64_t lastMs, uint64_t nowMs);
// 1 / the seconds of the whole previous frame; 0 for a duration not above
// 1e-9.
double FrameRateFromSeconds(double seconds);
// "%.1f", or "--.-" for a value that is not finite or negative.
std::string FrameRateText(double value);

// The rectangle cut at a fraction of its height from its bottom: the upper
// part (from the cut up) and the lower part.
void SplitAtHeight(const PanelRect& rect, double fraction, PanelRect& upper, PanelRect& lower);

// Triangle lists (every three points one triangle) and a closed outline, in
// pixels; empty for r <= 0 (and for a sweep <= 0). A sweep runs counter-
// clockwise from start (radians); above 2 pi it is the full disc.
std::vector<Point2f> DiscTriangles(double cx, double cy, double r);
std::vector<Point2f> SectorTriangles(double cx, double cy, double r, double start, double sweep);
std::vector<Point2f> CirclePoints(double cx, double cy, double r);
