#pragma once

// Where a child of a window or panel lies: fractions of the parent's client
// (or content) rectangle, x from its left edge and y down from its top
// edge, as the child's placement fields take them.
struct ChildPlacement {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};
