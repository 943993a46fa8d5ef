#pragma once

// Points and vectors of two and three doubles, with the few operations the
// text grid and the debug drawing need.
struct Point2d {
    double x = 0.0;
    double y = 0.0;
};

struct Point3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Scales to unit length in place; a zero vector stays zero.
void Normalize2(Point2d& v);
Point2d& Add2(Point2d& out, const Point2d& a, const Point2d& b);
Point2d& Sub2(Point2d& out, const Point2d& a, const Point2d& b);

// Scales to unit length in place; a zero vector stays zero.
void Normalize3(Point3d& v);
Point3d& Add3(Point3d& out, const Point3d& a, const Point3d& b);
Point3d& Sub3(Point3d& out, const Point3d& a, const Point3d& b);
double Dot3(const Point3d& a, const Point3d& b);
// out = a x b; out may be a or b.
Point3d& Cross3(Point3d& out, const Point3d& a, const Point3d& b);
