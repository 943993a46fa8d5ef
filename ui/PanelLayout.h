#pragma once

#include <vector>

// The pure placement rules of a container (GLPanel): the automatic row or
// column layout, the anchor grid and margins, and the arithmetic of moving
// and resizing a widget by its border zones. Placement fractions run from the
// left (sx 0) to the right (1) and from the top (sy 0) to the bottom (1).

struct Fractions {
    double sx1 = 0.0, sy1 = 0.0, sx2 = 1.0, sy2 = 1.0;
};

// One child of the automatic layout: its fixed length in pixels (0 or less:
// flexible) and its share of the room the fixed ones leave (weights below 0
// count as 0).
struct LayoutEntry {
    double fixedPx = 0.0;
    double weight = 1.0;
};

// The length in pixels of each entry along a content length, spacingPx
// between neighbours: fixed entries keep their length, scaled down together
// when they do not fit (leaving nothing to the others); the flexible ones
// share the rest by weight, equally when every weight is 0, and one of
// weight 0 gets nothing while another has weight.
std::vector<double> AutoLayoutLengths(const std::vector<LayoutEntry>& entries,
                                      double contentLengthPx, double spacingPx);

// The fractions of a box of size w x h (each 0..1) at one of the nine anchor
// positions, 1 top left to 9 bottom right row by row, offset inwards by
// offX, offY (each 0..1) and kept inside; mode 10 sets margins of offX and
// offY (each 0..0.49) instead. False, out unchanged, for any other mode.
bool AnchorFractions(int mode, double w, double h, double offX, double offY, Fractions& out);
// Margins of mx and my (each 0..0.49) on every side.
Fractions MarginFractions(double mx, double my);

// A move by (dx, dy) fractions from start: the start size (at least mw x mh)
// kept, the box kept inside 0..1.
Fractions MoveFractions(const Fractions& start, double dx, double dy, double mw, double mh);
// The sides named by edge bits (ui/ChildEdges.h) of base moved to their
// targets, each side keeping at least mw (mh) from the opposite one; then
// every fraction within 0..1 and a box narrower than mw (lower than mh) grown
// to it up to 1.
Fractions ResizeFractions(const Fractions& base, unsigned bits, double left, double right,
                          double top, double bottom, double mw, double mh);
