#pragma once

// A rectangle of the shell's overlays in window pixels, origin at the
// bottom-left corner and y upwards: (x1, y1) bottom left, (x2, y2) top right.
// All zeros until placed; one whose x2 <= x1 or y2 <= y1 counts as absent.
struct PanelRect {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;

    bool Present() const { return x2 > x1 && y2 > y1; }
    double Width() const { return x2 - x1; }
    double Height() const { return y2 - y1; }
    // Ends included.
    bool Contains(double px, double py) const {
        return x1 <= px && px <= x2 && y1 <= py && py <= y2;
    }
    bool operator==(const PanelRect&) const = default;
};
