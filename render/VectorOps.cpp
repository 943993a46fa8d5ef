/*
 * Stateless vector arithmetic on doubles. Functions that produce a vector write it to out and
 * return the same reference, so a result can feed straight into another call.
 */
#include "render/VectorOps.h"

#include <cmath>

void Normalize2(Point2d& v) {
    // Taken once before either component changes, so both are divided by the original length: (3,
    // 4) has length 5 and becomes (0.6, 0.8).
    const double length = std::sqrt(v.x * v.x + v.y * v.y);
    // Dividing by zero would turn the vector into NaNs.
    if (length == 0.0) {
        return;
    }
    v.x /= length;
    v.y /= length;
}

Point2d& Add2(Point2d& out, const Point2d& a, const Point2d& b) {
    out = {a.x + b.x, a.y + b.y};
    return out;
}

Point2d& Sub2(Point2d& out, const Point2d& a, const Point2d& b) {
    out = {a.x - b.x, a.y - b.y};
    return out;
}

void Normalize3(Point3d& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0) {
        return;
    }
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

Point3d& Add3(Point3d& out, const Point3d& a, const Point3d& b) {
    out = {a.x + b.x, a.y + b.y, a.z + b.z};
    return out;
}

Point3d& Sub3(Point3d& out, const Point3d& a, const Point3d& b) {
    out = {a.x - b.x, a.y - b.y, a.z - b.z};
    return out;
}

double Dot3(const Point3d& a, const Point3d& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Point3d& Cross3(Point3d& out, const Point3d& a, const Point3d& b) {
    // The braces compute all three components before out is assigned, which is what permits
    // aliasing. Swapping a and b flips the sign.
    out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    return out;
}
