/*
 * Works out which sides of a rectangle a point is near, as bits, and turns such bits into a cursor
 * index. Both functions depend on their arguments alone.
 */
#include "ui/ChildEdges.h"

#include <cmath>

unsigned ChildEdgeBits(bool movable, bool resizable, double bandX, double bandY, double x1,
                       double y1, double x2, double y2, double px, double py) {
    // y grows upwards, so y2 is the lower side: with y1 = 0.5, y2 = -0.5 and a band of 0.1, py may
    // run from -0.6 to 0.6.
    const bool alongY = y2 - bandY <= py && py <= y1 + bandY;
    const bool alongX = x1 - bandX <= px && px <= x2 + bandX;
    const bool left = std::fabs(px - x1) <= bandX && alongY;
    const bool right = std::fabs(px - x2) <= bandX && alongY;
    const bool top = std::fabs(py - y1) <= bandY && alongX;
    const bool bottom = std::fabs(py - y2) <= bandY && alongX;
    // Comes before the resizable test, so a movable widget gives up its left+top corner for moving
    // even when it can be resized.
    if (left && top && movable) {
        return ChildEdgeMove;
    }
    if (!resizable) {
        return 0;
    }
    return (left ? ChildEdgeLeft : 0u) | (right ? ChildEdgeRight : 0u) | (top ? ChildEdgeTop : 0u) |
           (bottom ? ChildEdgeBottom : 0u);
}

int ChildEdgeCursor(unsigned bits) {
    if (bits == ChildEdgeMove) {
        return 9;
    }
    const bool left = (bits & ChildEdgeLeft) != 0;
    const bool right = (bits & ChildEdgeRight) != 0;
    const bool top = (bits & ChildEdgeTop) != 0;
    const bool bottom = (bits & ChildEdgeBottom) != 0;
    // In a widget so small that opposite bands overlap, top wins over bottom and left over right.
    if (top) {
        return left ? 1 : right ? 2 : 7;
    }
    if (bottom) {
        return left ? 3 : right ? 4 : 8;
    }
    return left ? 5 : right ? 6 : 0;
}
