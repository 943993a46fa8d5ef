#pragma once

#include <cstdint>

// The resize edges of a top-level window. A corner is two bits (5, 6, 9, 10);
// a window narrower than its two border zones can get left and right (3).
enum WindowEdge : uint32_t {
    WindowEdgeLeft = 1,
    WindowEdgeRight = 2,
    WindowEdgeTop = 4,
    WindowEdgeBottom = 8,
};

// The cursor (CoreSDL::SetCursor index) of window edge bits: the corners
// left+top 1, right+top 2, left+bottom 3, right+bottom 4; the sides left (or
// left+right) 5, right 6, top 7, bottom 8; 0 for no bits.
int WindowEdgeCursor(uint32_t bits);

// The bits name a corner: a top or bottom bit together with a side bit.
bool IsCornerEdgeBits(uint32_t bits);

// The resize zone of the point (x, y) for the rectangle x1, y1 (top), x2, y2
// (bottom) with border bands gx and gy in normalised units: the four corners
// first (the top-left one left out when it is the window's move handle), then
// the sides between the corner zones; 0 off every zone.
uint32_t WindowZoneBits(double x1, double y1, double x2, double y2, double gx, double gy, double x,
                        double y, bool topLeftIsMoveHandle);
