#pragma once

#include "render/VectorOps.h"

#include <vector>

// A cubic Bezier curve of four control points that can evaluate, sample and
// draw itself (as an open white polyline, its end points swinging with the
// renderer's frame sine and cosine).
class BezierCurve {
public:
    // The curve point at t, in double precision.
    Point3d Evaluate(float t) const;
    // The points at t = 0, 1/n, ..., about (n - 1)/n for n = segments (t
    // grows in single precision, so 1 is not included); empty for n <= 0.
    std::vector<Point3d> Sample() const;
    // The segments + 1 points Draw connects: t = 0, then steps of
    // 1/segments in single precision.
    std::vector<Point3d> PolylinePoints() const;
    // Moves the end points with the frame sine and cosine, then draws the
    // handles (when shown) and the curve through the renderer.
    void Draw();

    Point3d p0{-2.0, 0.0, 0.0};
    Point3d p1{-1.0, 1.0, 0.0};
    Point3d p2{1.0, -1.0, 0.0};
    Point3d p3{2.0, 0.0, 0.0};
    int segments = 100;
    bool showHandles = false;
};
