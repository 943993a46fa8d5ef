/*
 * Does the geometry of snapping as pure functions on normalised coordinates. MakeSnapArea turns
 * pixel sizes into an area, ComputeSnap compares a dropped rectangle with its edges, and
 * TitleStripShift works out how far to bring a window back into it. DashSpans cuts an edge into
 * the dashes of the preview's outline.
 */
#include "ui/WindowSnap.h"

#include "render/Theme.h"

#include <algorithm>
#include <cmath>

SnapArea MakeSnapArea(double screenW, double screenH, double topPanelPx, double statusPanelPx,
                      double zonePx) {
    const double w = std::max(screenW, 1.0);
    const double h = std::max(screenH, 1.0);
    const double margin = ClampRange(8.0, 4.0, 24.0);
    SnapArea area;
    // On a 1600 px width, the 8 px margin puts left at 16 / 1600 - 1 = -0.99 and right at 0.99.
    area.left = 2.0 * margin / w - 1.0;
    area.right = 1.0 - 2.0 * margin / w;
    area.top = 1.0 - 2.0 * (topPanelPx + margin) / h;
    area.bottom = 2.0 * (statusPanelPx + margin) / h - 1.0;
    area.zoneX = 2.0 * zonePx / w;
    area.zoneY = 2.0 * zonePx / h;
    return area;
}

namespace {

// Grows a half or quarter to the minimum size from the edges it snapped to:
// one on the area's left keeps its left edge, one on the right its right
// edge, a bottom quarter its bottom edge and the others their top edge.
SnapTarget GrowToMinimum(SnapTarget t, double minWidth, double minHeight) {
    const bool onRight = t.kind == SnapRightHalf || t.kind == SnapTopRightQuarter ||
                         t.kind == SnapBottomRightQuarter;
    const bool onBottom = t.kind == SnapBottomLeftQuarter || t.kind == SnapBottomRightQuarter;
    // A right half from 0 to 0.99 with a minimum width of 1.2 gets x1 = -0.21; its right edge
    // stays at the area's edge.
    if (t.x2 - t.x1 < minWidth) {
        if (onRight) {
            t.x1 = t.x2 - minWidth;
        } else {
            t.x2 = t.x1 + minWidth;
        }
    }
    if (t.y1 - t.y2 < minHeight) {
        if (onBottom) {
            t.y1 = t.y2 + minHeight;
        } else {
            t.y2 = t.y1 - minHeight;
        }
    }
    return t;
}

} // namespace

SnapTarget ComputeSnap(const SnapArea& a, double x1, double y1, double x2, double y2,
                       double minWidth, double minHeight) {
    const double midX = (a.left + a.right) / 2.0;
    const double midY = (a.top + a.bottom) / 2.0;
    // The distance counts in both directions, so an edge dragged beyond the area by more than the
    // zone no longer snaps.
    const bool left = std::fabs(x1 - a.left) <= a.zoneX;
    const bool right = std::fabs(x2 - a.right) <= a.zoneX;
    const bool top = std::fabs(y1 - a.top) <= a.zoneY;
    const bool bottom = std::fabs(y2 - a.bottom) <= a.zoneY;
    const auto target = [minWidth, minHeight](int kind, double tx1, double ty1, double tx2,
                                              double ty2) {
        const SnapTarget t{true, tx1, ty1, tx2, ty2, kind};
        // These two skip the growth: one fills the area, the other keeps the window's own size.
        return kind == SnapMaximise || kind == SnapRestOnBottom
                   ? t
                   : GrowToMinimum(t, minWidth, minHeight);
    };
    if (left && top) {
        return target(SnapTopLeftQuarter, a.left, a.top, midX, midY);
    }
    if (right && top) {
        return target(SnapTopRightQuarter, midX, a.top, a.right, midY);
    }
    if (left && bottom) {
        return target(SnapBottomLeftQuarter, a.left, midY, midX, a.bottom);
    }
    if (right && bottom) {
        return target(SnapBottomRightQuarter, midX, midY, a.right, a.bottom);
    }
    if (top) {
        return target(SnapMaximise, a.left, a.top, a.right, a.bottom);
    }
    if (left) {
        return target(SnapLeftHalf, a.left, a.top, midX, a.bottom);
    }
    if (right) {
        return target(SnapRightHalf, midX, a.top, a.right, a.bottom);
    }
    if (bottom) {
        // The height is carried over: from 0.2 to -0.78 with the area's bottom at -0.8, the new
        // top is 0.18.
        return target(SnapRestOnBottom, x1, y1 - y2 + a.bottom, x2, a.bottom);
    }
    return {};
}

std::pair<double, double> TitleStripShift(const SnapArea& area, double left, double top,
                                          double right, double bottom, double keepX, double keepY) {
    const double kx = std::clamp(right - left, 0.0, keepX);
    const double ky = std::clamp(top - bottom, 0.0, keepY);
    double dx = 0.0;
    // With area.left = -0.99 and kx = 0.04, a strip ending at -1.0 moves right by 0.05.
    if (right < area.left + kx) {
        dx = area.left + kx - right;
    } else if (left > area.right - kx) {
        dx = area.right - kx - left;
    }
    double dy = 0.0;
    // The top limit goes first, because a strip above the area cannot be reached under the top
    // panel.
    if (top > area.top) {
        dy = area.top - top;
    } else if (top < area.bottom + ky) {
        dy = area.bottom + ky - top;
    }
    return {dx, dy};
}

std::vector<std::pair<double, double>> DashSpans(double lo, double hi, double phase, double dash,
                                                 double gap) {
    std::vector<std::pair<double, double>> spans;
    const double period = dash + gap;
    // Written as negations so that NaN is refused as well.
    if (!(period > 0.0) || !(hi > lo)) {
        return spans;
    }
    // With lo = 0, hi = 1, phase = 0.2, dash = 0.3 and gap = 0.2, the dashes are 0 to 0.1, 0.3 to
    // 0.6 and 0.8 to 1.
    for (double start = lo - phase; start < hi; start += period) {
        const double a = std::max(start, lo);
        const double b = std::min(start + dash, hi);
        if (b > a) {
            spans.emplace_back(a, b);
        }
    }
    return spans;
}
