#pragma once

#include <string>
#include <vector>

class GLColor;
struct Point2f;

// Pure rules of the loading screen, exposed for tests.
namespace loading {

// A fraction clamped to 0..1.
double ClampFraction(double fraction);
// The bar creeps up by at most 0.006 per drawn frame and drops at once when
// the target is lower.
double CreepShown(double shown, double target);
// shown clamped to 0..1 as a whole percentage, halves away from zero.
int Percent(double shown);
// "Vextra - <stage> <percent>%", with "Loading" for an empty stage.
std::string WindowTitle(const std::string& text, int percent);

// Sizes of the screen's pieces for a drawing area of width x height pixels.
struct Layout {
    double discRadius = 0.0; // normalised device coordinates
    double barWidth = 0.0;
    double barHeight = 0.0;
    int titleSize = 0; // pixels
    int textSize = 0;
};
Layout ComputeLayout(int width, int height);

// Segments of a ring arc drawn with n segments per full turn.
int RingArcSegments(double sweep, int n);

// The triangle lists the two shapes below draw: n triangles of a disc, and
// two triangles per segment of a ring arc (empty when r <= 0, r1 >= r2 or
// sweep <= 0).
std::vector<Point2f> FilledCircleTriangles(double cx, double cy, double r, int n);
std::vector<Point2f> RingArcTriangles(double cx, double cy, double r1, double r2, double start,
                                      double sweep, int n);

} // namespace loading

// A filled disc of n triangles, drawn through Rend when it is there.
void DrawFilledCircle(double cx, double cy, double r, const GLColor& color, int n);
// A filled ring segment from start over sweep (radians), inner radius r1,
// outer r2, n segments per full turn.
void DrawRingArc(double cx, double cy, double r1, double r2, double start, double sweep,
                 const GLColor& color, int n);
