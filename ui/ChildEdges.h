#pragma once

// The border zones of a widget in transform mode, shared by the windows and
// the containers that let the user move and resize their children.
enum ChildEdge : unsigned {
    ChildEdgeMove = 1, // the top-left corner zone of a movable widget
    ChildEdgeLeft = 2,
    ChildEdgeRight = 4,
    ChildEdgeTop = 8,
    ChildEdgeBottom = 16,
};

// The edge bits of the point (px, py) for the rectangle x1, y1 (top), x2, y2
// (bottom) with border bands bandX and bandY in normalised units. A point is
// near a side within its band, along the side and a band beyond its ends.
// Near the left and the top of a movable widget: ChildEdgeMove alone;
// otherwise 0 unless the widget is resizable, else the bits of the sides
// near.
unsigned ChildEdgeBits(bool movable, bool resizable, double bandX, double bandY, double x1,
                       double y1, double x2, double y2, double px, double py);

// The cursor (CoreSDL::SetCursor index) of child edge bits: move 9; the
// corners left+top 1, right+top 2, left+bottom 3, right+bottom 4; the sides
// left 5, right 6, top 7, bottom 8; 0 (the arrow) for no bits.
int ChildEdgeCursor(unsigned bits);
