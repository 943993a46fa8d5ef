#pragma once

#include <utility>
#include <vector>

// Where a moved window snaps to.
enum SnapKind : int {
    SnapNone = 0,
    SnapMaximise = 1,
    SnapLeftHalf = 2,
    SnapRightHalf = 3,
    SnapTopLeftQuarter = 4,
    SnapTopRightQuarter = 5,
    SnapBottomLeftQuarter = 6,
    SnapBottomRightQuarter = 7,
    SnapRestOnBottom = 11,
};

// The work area a window snaps into (normalised coordinates, top > bottom)
// and the snap zone along its edges.
struct SnapArea {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    double zoneX = 0.0, zoneY = 0.0;
};

struct SnapTarget {
    bool snaps = false;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    int kind = SnapNone;
};

// The snap area of a screen of screenW x screenH pixels: an 8 px margin
// inside the top panel and the status panel (their heights in pixels) and a
// zone of zonePx pixels.
SnapArea MakeSnapArea(double screenW, double screenH, double topPanelPx, double statusPanelPx,
                      double zonePx);

// The target of a window dropped at x1, y1 (top), x2, y2 (bottom): a corner
// zone gives that quarter, then the top edge maximises, the sides give their
// half, and the bottom edge sets the window on the area's bottom at its size.
// A half or quarter narrower or lower than the window's minimum size
// (minWidth, minHeight) grows away from the edges it snapped to.
SnapTarget ComputeSnap(const SnapArea& area, double x1, double y1, double x2, double y2,
                       double minWidth = 0.0, double minHeight = 0.0);

// How far (dx, dy) a dropped window must move so that its title strip, left
// to right and top to bottom, stays reachable: its top not above the area's
// top, and at least keepX wide and keepY high of it (all of it when smaller)
// inside the area. Zero when it is already.
std::pair<double, double> TitleStripShift(const SnapArea& area, double left, double top,
                                          double right, double bottom, double keepX, double keepY);

// The dashes of one edge of a dashed outline from lo to hi: dashes of length
// dash and gaps of length gap starting at lo - phase, each cut to [lo, hi];
// empty pieces left out, and nothing for a period that is not positive.
std::vector<std::pair<double, double>> DashSpans(double lo, double hi, double phase, double dash,
                                                 double gap);
