/*
 * Turns readings into rectangles, colours, texts and point lists for gauges, drawing nothing
 * itself and keeping no state between calls. LayoutCpuBars divides a box into slots and colours
 * them through CpuBarColour and HsvToRgb. LayoutMemoryGauge sizes its disc first, gives the text
 * the width that is left and cuts that area with SplitAtHeight when there is room for two lines.
 * The disc, sector and outline builders take their rim points from one helper and use more of them
 * as the radius grows.
 */
#include "ui/TopPanelGauges.h"

#include "render/Theme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

GLColor HsvToRgb(double h, double s, double v) {
    // Subtracting the floor wraps negative hues as well: -0.25 becomes 0.75.
    const double hue = h - std::floor(h);
    const double c = v * s;
    const double k = 6.0 * hue;
    const double x = c * (1.0 - std::fabs(std::fmod(k, 2.0) - 1.0));
    const double base = v - c;
    // These starting values are those of the last sixth (k from 5 up), which is why the chain
    // below has no final else.
    double r = c, g = 0.0, b = x;
    if (k < 1.0) {
        r = c, g = x, b = 0.0;
    } else if (k < 2.0) {
        r = x, g = c, b = 0.0;
    } else if (k < 3.0) {
        r = 0.0, g = c, b = x;
    } else if (k < 4.0) {
        r = 0.0, g = x, b = c;
    } else if (k < 5.0) {
        r = x, g = 0.0, b = c;
    }
    return GLColor(static_cast<float>(r + base), static_cast<float>(g + base),
                   static_cast<float>(b + base), 1.0f);
}

// The division needs count above 1. Five bars get the hues 0, 0.25, 0.5, 0.75 and 1, and the last
// wraps back to 0.
GLColor CpuBarColour(uint64_t index, uint64_t count) {
    double h = 0.0;
    if (count > 1) {
        const double f = static_cast<double>(index) / static_cast<double>(count - 1);
        h = f - std::floor(f);
    }
    return HsvToRgb(h, 0.8, 0.96);
}

std::vector<CpuBar> LayoutCpuBars(const PanelRect& box, uint64_t count,
                                  const std::function<float(uint64_t)>& usage) {
    std::vector<CpuBar> bars;
    const double n = box.x1 + 6.0;
    const double m = box.x2 - 6.0;
    const double q = box.y1 + 6.0;
    const double p = box.y2 - 6.0;
    if (count == 0 || !(m > n) || !(p > q)) {
        return bars;
    }
    const double iw = std::max(1.0, m - n);
    const double ih = std::max(1.0, p - q);
    const double c = static_cast<double>(count);
    // An inner width of 88 with 8 bars gives min(2.75, 2) = 2 px gaps and bars of (88 - 14) / 8 =
    // 9.25 px.
    const double gap = count == 1 ? 0.0 : std::min(std::max(0.0, iw / (4.0 * c)), 2.0);
    double bar = (iw - (c - 1.0) * gap) / c;
    double step = bar + gap;
    // With 80 bars on 88 px the gaps would leave 0.83 px a bar, so they are dropped and each bar
    // becomes 1.1 px wide.
    if (bar < 1.0) {
        bar = iw / c;
        step = bar;
    }
    for (uint64_t i = 0; i < count; ++i) {
        const double left = n + static_cast<double>(i) * step;
        const double right = std::min(left + bar, m);
        // iw counts as at least 1, so in an inner area narrower than that the later bars start at
        // or beyond m and are skipped.
        if (left >= right) {
            continue;
        }
        CpuBar out;
        out.slot = {left, q, right, p};
        const GLColor hue = CpuBarColour(i, count);
        const double load = std::clamp(static_cast<double>(usage ? usage(i) : 0.0f), 0.0, 1.0);
        if (load * ih > 0.0) {
            out.load = {left, q, right, std::min(q + load * ih, p)};
        }
        out.loadColour = GLColor(hue.r, hue.g, hue.b, 0.98f);
        out.cap = {left, p - std::min(ih, 2.0), right, p};
        out.capColour = GLColor(std::min(1.0f, hue.r + 0.15f), std::min(1.0f, hue.g + 0.15f),
                                std::min(1.0f, hue.b + 0.15f), 0.55f);
        bars.push_back(out);
    }
    return bars;
}

MemoryGauge LayoutMemoryGauge(const PanelRect& box, int32_t rows, int textSize, bool hasSample,
                              float usage, const std::function<int(int)>& advance) {
    const auto adv = [&advance](int size) {
        return static_cast<double>(advance ? std::max(1, advance(size)) : 1);
    };
    MemoryGauge g;
    const PanelRect inner{box.x1 + 6.0, box.y1 + 6.0, box.x2 - 6.0, box.y2 - 6.0};
    const double iw = std::max(1.0, inner.Width());
    const double ih = std::max(1.0, inner.Height());
    g.valueSize = ScaledPx(std::max(11, textSize) + 4, 12, 48);
    const double labelWidth = 3.0 * adv(textSize);
    const double valueWidth = 4.0 * adv(g.valueSize);
    // The disc takes what the wider text and an 8 px gap leave, but asks for at least 20 px and
    // stays within the inner width and height. With iw 128, ih 84 and a 40 px value, d is min(128,
    // 84, 80) = 80.
    const double d =
        std::min({iw, ih, std::max(20.0, iw - std::max(labelWidth, valueWidth) - 8.0)});
    if (d <= 0.0) {
        return g;
    }
    g.drawn = true;
    g.usage = hasSample ? std::clamp(static_cast<double>(usage), 0.0, 1.0) : 0.0;
    g.r = d / 2.0;
    g.cx = box.x1 + 6.0 + g.r;
    g.cy = box.y1 + 6.0 + ih / 2.0;
    g.textArea = {g.cx + g.r + 8.0, inner.y1, inner.x2, inner.y2};
    if (hasSample) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.0f%%", g.usage * 100.0);
        g.valueText = text;
    } else {
        g.valueText = "--%";
    }
    // Two lines need both a panel of at least two rows and 42 px of inner height.
    g.oneLine = rows < 2 || ih < 42.0;
    if (!g.oneLine) {
        SplitAtHeight(g.textArea, 0.56, g.upper, g.lower);
    }
    return g;
}

bool FrameRateNeedsRefresh(bool valid, uint64_t lastMs, uint64_t nowMs) {
    // The clock check comes before the subtraction, so the unsigned difference cannot wrap. After
    // a value taken at 1000, 1199 keeps it and 1200 refreshes it.
    return !valid || nowMs < lastMs || nowMs - lastMs >= 200;
}

double FrameRateFromSeconds(double seconds) {
    return seconds > 1e-9 ? 1.0 / seconds : 0.0;
}

std::string FrameRateText(double value) {
    if (!std::isfinite(value) || value < 0.0) {
        return "--.-";
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

// The upper part is written before rect is read again for the lower one, so rect must not be the
// same object as upper.
void SplitAtHeight(const PanelRect& rect, double fraction, PanelRect& upper, PanelRect& lower) {
    const double cut = rect.y1 + rect.Height() * fraction;
    upper = {rect.x1, cut, rect.x2, rect.y2};
    lower = {rect.x1, rect.y1, rect.x2, cut};
}

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

Point2f At(double cx, double cy, double r, double angle) {
    return {static_cast<float>(cx + r * std::cos(angle)),
            static_cast<float>(cy + r * std::sin(angle))};
}

} // namespace

std::vector<Point2f> DiscTriangles(double cx, double cy, double r) {
    std::vector<Point2f> points;
    if (r <= 0.0) {
        return points;
    }
    const int n = std::max(24, static_cast<int>(std::ceil(0.85 * r)));
    const Point2f centre{static_cast<float>(cx), static_cast<float>(cy)};
    for (int i = 0; i < n; ++i) {
        points.push_back(centre);
        // Multiplying by kTwoPi first keeps the arithmetic in double; i / n alone would be an
        // integer 0.
        points.push_back(At(cx, cy, r, kTwoPi * i / n));
        points.push_back(At(cx, cy, r, kTwoPi * (i + 1) / n));
    }
    return points;
}

std::vector<Point2f> SectorTriangles(double cx, double cy, double r, double start, double sweep) {
    std::vector<Point2f> points;
    if (r <= 0.0 || sweep <= 0.0) {
        return points;
    }
    const bool full = sweep > kTwoPi;
    const double span = full ? kTwoPi : sweep;
    // The segment count shrinks with the sweep: radius 40 and a quarter turn give 60 x 0.25 = 15,
    // while radius 10 gives 8, raised to 12.
    const int n = std::max(
        12, static_cast<int>(std::ceil(std::max(1.5 * r, 32.0) * (full ? 1.0 : sweep / kTwoPi))));
    const Point2f centre{static_cast<float>(cx), static_cast<float>(cy)};
    for (int i = 1; i <= n; ++i) {
        points.push_back(centre);
        points.push_back(At(cx, cy, r, start + static_cast<double>(i - 1) / n * span));
        points.push_back(At(cx, cy, r, start + static_cast<double>(i) / n * span));
    }
    return points;
}

// The first point is not repeated at the end, so whoever draws the outline has to join the last
// point to it.
std::vector<Point2f> CirclePoints(double cx, double cy, double r) {
    std::vector<Point2f> points;
    if (r <= 0.0) {
        return points;
    }
    const int n = std::max(28, static_cast<int>(std::ceil(r)));
    for (int i = 0; i < n; ++i) {
        points.push_back(At(cx, cy, r, kTwoPi * i / n));
    }
    return points;
}
