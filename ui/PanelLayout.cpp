/*
 * Computes placements from plain numbers, without state or access to widgets. One function divides
 * a pixel length among entries; the others produce boxes in fractions of the container. Anchoring
 * hands its margin mode to the margin function, while moving and resizing derive a new box from a
 * given one and enforce a minimum size.
 */
#include "ui/PanelLayout.h"

#include "ui/ChildEdges.h"

#include <algorithm>

// Example: length 320, spacing 10 and entries fixed 100, weight 1, weight 3. Gaps take 20, leaving
// 300; the fixed entry keeps 100 and the other two share 200 as 50 and 150.
std::vector<double> AutoLayoutLengths(const std::vector<LayoutEntry>& entries,
                                      double contentLengthPx, double spacingPx) {
    const size_t count = entries.size();
    const double gaps = count >= 2 ? static_cast<double>(count - 1) * spacingPx : 0.0;
    const double free = std::max(contentLengthPx - gaps, 0.0);
    double fixedSum = 0.0;
    double weightSum = 0.0;
    size_t flexible = 0;
    for (const LayoutEntry& e : entries) {
        if (e.fixedPx > 0.0) {
            fixedSum += e.fixedPx;
        } else {
            weightSum += std::max(e.weight, 0.0);
            ++flexible;
        }
    }
    // Fixed 100 and 300 in a free 200 give scale 0.5, so 50 and 150, and a rest of 0. The 1e-9
    // tests keep tiny sums from being used as divisors.
    const double scale = free < fixedSum && fixedSum > 1e-9 ? free / fixedSum : 1.0;
    const double rest = std::max(free - fixedSum * scale, 0.0);
    const bool equal = flexible > 0 && weightSum <= 1e-9;
    const double divisor = weightSum > 1e-9 ? weightSum
                           : equal          ? static_cast<double>(flexible)
                                            : 0.0;
    std::vector<double> lengths;
    lengths.reserve(count);
    for (const LayoutEntry& e : entries) {
        if (e.fixedPx > 0.0) {
            lengths.push_back(e.fixedPx * scale);
            continue;
        }
        const double weight = std::max(e.weight, 0.0);
        const double share = weight <= 0.0 && equal ? 1.0 : weight;
        lengths.push_back(divisor > 1e-9 ? share / divisor * rest : 0.0);
    }
    return lengths;
}

bool AnchorFractions(int mode, double w, double h, double offX, double offY, Fractions& out) {
    if (mode == 10) {
        out = MarginFractions(offX, offY);
        return true;
    }
    if (mode < 1 || mode > 9) {
        return false;
    }
    w = std::clamp(w, 0.0, 1.0);
    h = std::clamp(h, 0.0, 1.0);
    offX = std::clamp(offX, 0.0, 1.0);
    offY = std::clamp(offY, 0.0, 1.0);
    // Mode 6 gives column 2, row 1. With w 0.2 and offX 0.1, x is 1 - 0.2 - 0.1 = 0.7 and the box
    // ends at 0.9. In the centre column or row the offset shifts the box right or down.
    const int column = (mode - 1) % 3; // 0 left, 1 centre, 2 right
    const int row = (mode - 1) / 3;    // 0 top, 1 middle, 2 bottom
    const double x = column == 0 ? offX : column == 1 ? (1.0 - w) / 2.0 + offX : 1.0 - w - offX;
    const double y = row == 0 ? offY : row == 1 ? (1.0 - h) / 2.0 + offY : 1.0 - h - offY;
    out.sx1 = std::clamp(x, 0.0, std::max(1.0 - w, 0.0));
    out.sy1 = std::clamp(y, 0.0, std::max(1.0 - h, 0.0));
    out.sx2 = out.sx1 + w;
    out.sy2 = out.sy1 + h;
    return true;
}

Fractions MarginFractions(double mx, double my) {
    // The 0.49 limit keeps opposite sides from meeting: at least 0.02 of the container remains.
    mx = std::clamp(mx, 0.0, 0.49);
    my = std::clamp(my, 0.0, 0.49);
    return {mx, my, 1.0 - mx, 1.0 - my};
}

Fractions MoveFractions(const Fractions& start, double dx, double dy, double mw, double mh) {
    const double w = std::max(start.sx2 - start.sx1, mw);
    const double h = std::max(start.sy2 - start.sy1, mh);
    Fractions out;
    // The inner max keeps the upper bound from falling below 0 when w exceeds 1, since std::clamp
    // needs ordered bounds.
    out.sx1 = std::clamp(start.sx1 + dx, 0.0, std::max(1.0 - w, 0.0));
    out.sy1 = std::clamp(start.sy1 + dy, 0.0, std::max(1.0 - h, 0.0));
    out.sx2 = out.sx1 + w;
    out.sy2 = out.sy1 + h;
    return out;
}

Fractions ResizeFractions(const Fractions& base, unsigned bits, double left, double right,
                          double top, double bottom, double mw, double mh) {
    Fractions out = base;
    if ((bits & ChildEdgeLeft) != 0) {
        // With sx2 0.5 and mw 0.1, a left target of 0.45 stops at 0.4. If both side bits are set,
        // the right side is measured from the left one just moved.
        out.sx1 = std::min(out.sx2 - mw, left);
    }
    if ((bits & ChildEdgeRight) != 0) {
        out.sx2 = std::max(out.sx1 + mw, right);
    }
    if ((bits & ChildEdgeTop) != 0) {
        out.sy1 = std::min(out.sy2 - mh, top);
    }
    if ((bits & ChildEdgeBottom) != 0) {
        out.sy2 = std::max(out.sy1 + mh, bottom);
    }
    for (double* v : {&out.sx1, &out.sy1, &out.sx2, &out.sy2}) {
        *v = std::clamp(*v, 0.0, 1.0);
    }
    // Clamping to 0..1 can narrow the box again: sides -0.05 and 0.05 become 0 and 0.05, and mw
    // 0.1 then moves the right side to 0.1.
    if (out.sx2 - out.sx1 < mw) {
        out.sx2 = std::min(out.sx1 + mw, 1.0);
    }
    if (out.sy2 - out.sy1 < mh) {
        out.sy2 = std::min(out.sy1 + mh, 1.0);
    }
    return out;
}
