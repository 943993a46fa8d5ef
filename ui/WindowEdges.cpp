/*
 * Finds which resize zone of a rectangle a point lies in and turns the resulting edge bits into a
 * cursor index. The functions keep no state; the bits are what links them, so a combination added
 * to one must be known to the others.
 */
#include "ui/WindowEdges.h"

#include <cmath>

int WindowEdgeCursor(uint32_t bits) {
    const auto has = [bits](uint32_t mask) { return (bits & mask) == mask; };
    if (has(WindowEdgeLeft | WindowEdgeTop)) {
        return 1;
    }
    if (has(WindowEdgeRight | WindowEdgeTop)) {
        return 2;
    }
    if (has(WindowEdgeLeft | WindowEdgeBottom)) {
        return 3;
    }
    if ((bits & (WindowEdgeLeft | WindowEdgeRight)) != 0) {
        // The last corner is tested here, ahead of the sides; left and right together, without top
        // or bottom, give 5.
        if (has(WindowEdgeRight | WindowEdgeBottom)) {
            return 4;
        }
        return (bits & WindowEdgeLeft) != 0 ? 5 : 6;
    }
    if ((bits & WindowEdgeTop) != 0) {
        return 7;
    }
    return (bits & WindowEdgeBottom) != 0 ? 8 : 0;
}

bool IsCornerEdgeBits(uint32_t bits) {
    return (bits & (WindowEdgeTop | WindowEdgeBottom)) != 0 &&
           (bits & (WindowEdgeLeft | WindowEdgeRight)) != 0;
}

uint32_t WindowZoneBits(double x1, double y1, double x2, double y2, double gx, double gy, double x,
                        double y, bool topLeftIsMoveHandle) {
    const bool nearLeft = std::fabs(x - x1) <= gx;
    const bool nearRight = std::fabs(x - x2) <= gx;
    const bool nearTop = std::fabs(y - y1) <= gy;
    const bool nearBottom = std::fabs(y - y2) <= gy;
    if (nearLeft && nearTop && !topLeftIsMoveHandle) {
        return WindowEdgeLeft | WindowEdgeTop;
    }
    if (nearRight && nearTop) {
        return WindowEdgeRight | WindowEdgeTop;
    }
    if (nearLeft && nearBottom) {
        return WindowEdgeLeft | WindowEdgeBottom;
    }
    if (nearRight && nearBottom) {
        return WindowEdgeRight | WindowEdgeBottom;
    }
    // Sides stop where the corner bands begin: with y1 = 0.5, y2 = -0.5 and gy = 0.01, the left
    // side runs from -0.49 to 0.49. This also keeps a move handle from turning into a side zone.
    const bool betweenCornersY = y2 + gy <= y && y <= y1 - gy;
    const bool betweenCornersX = x1 + gx <= x && x <= x2 - gx;
    if (nearLeft && betweenCornersY) {
        return WindowEdgeLeft;
    }
    if (nearRight && betweenCornersY) {
        return WindowEdgeRight;
    }
    if (betweenCornersX && nearTop) {
        return WindowEdgeTop;
    }
    if (betweenCornersX && nearBottom) {
        return WindowEdgeBottom;
    }
    return 0;
}
