/*
 * Works out the sizes, texts and triangles of the loading screen and draws its shapes. The
 * functions in the loading namespace depend on their arguments alone; the two Draw functions hand
 * a triangle list built there to FillTriangleList, which needs the renderer. Angles are in
 * radians.
 */
#include "framework/core/LoadingScreen.h"

#include "framework/core/CoreAccess.h"
#include "render/Rend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kCreepPerFrame = 0.006;

void FillTriangleList(const std::vector<Point2f>& points, const GLColor& color) {
    Rend* renderer = CoreRenderer();
    if (renderer == nullptr || points.empty()) {
        return;
    }
    Rend& rend = *renderer;
    // EndDraw is called only after a BeginDraw that returned true.
    if (!rend.BeginDraw()) {
        return;
    }
    rend.FillTriangles(points, color);
    rend.EndDraw();
}

Point2f PointAt(double cx, double cy, double r, double angle) {
    return {static_cast<float>(cx + r * std::cos(angle)),
            static_cast<float>(cy + r * std::sin(angle))};
}

} // namespace

namespace loading {

double ClampFraction(double fraction) {
    // Written as a negated test so that NaN becomes 0 too.
    if (!(fraction >= 0.0)) {
        return 0.0;
    }
    return fraction > 1.0 ? 1.0 : fraction;
}

double CreepShown(double shown, double target) {
    // With shown 0.5, a target of 0.503 gives 0.503, not 0.506, and a target of 0.2 gives 0.2.
    return std::min(shown + kCreepPerFrame, target);
}

int Percent(double shown) {
    return static_cast<int>(std::lround(ClampFraction(shown) * 100.0));
}

std::string WindowTitle(const std::string& text, int percent) {
    char buffer[256];
    // A stage text too long for the buffer is cut, and the percentage at the end is lost with it.
    std::snprintf(buffer, sizeof(buffer), "Vextra - %s %d%%",
                  text.empty() ? "Loading" : text.c_str(), percent);
    return buffer;
}

Layout ComputeLayout(int width, int height) {
    // At least 1, since both are divisors below and a drawing area may have no size.
    const double w = std::max(width, 1);
    const double h = std::max(height, 1);
    const double m = std::min(w, h);
    Layout layout;
    // Pixel lengths become device coordinates, which span 2 across the area. At 1600 x 1000, m is
    // 1000, so the disc's 180 pixels give 180 * 2 / 1600 = 0.225.
    layout.discRadius = std::clamp(0.18 * m, 48.0, 260.0) * 2.0 / std::max(w, h);
    layout.barWidth = std::clamp(0.54 * m, 180.0, 700.0) * 2.0 / w;
    layout.barHeight = std::clamp(0.022 * m, 7.0, 20.0) * 2.0 / h;
    layout.titleSize = std::clamp(static_cast<int>(std::lround(0.028 * m)), 18, 34);
    layout.textSize = std::clamp(static_cast<int>(std::lround(0.02 * m)), 14, 24);
    return layout;
}

int RingArcSegments(double sweep, int n) {
    const int k = static_cast<int>(std::ceil(n * std::fabs(sweep) / kTwoPi));
    // A quarter turn at n = 64 takes 16 segments; at n = 8 it would take 2, so the minimum of 6
    // applies.
    return std::max(k, 6);
}

std::vector<Point2f> FilledCircleTriangles(double cx, double cy, double r, int n) {
    std::vector<Point2f> points;
    if (!(r > 0.0) || n <= 0) {
        return points;
    }
    points.reserve(static_cast<size_t>(n) * 3);
    const Point2f centre{static_cast<float>(cx), static_cast<float>(cy)};
    for (int i = 0; i < n; ++i) {
        points.push_back(centre);
        points.push_back(PointAt(cx, cy, r, kTwoPi * i / n));
        // The same expression as the next triangle's first rim point, so neighbours meet without a
        // gap.
        points.push_back(PointAt(cx, cy, r, kTwoPi * (i + 1) / n));
    }
    return points;
}

std::vector<Point2f> RingArcTriangles(double cx, double cy, double r1, double r2, double start,
                                      double sweep, int n) {
    std::vector<Point2f> points;
    if (r1 >= r2 || !(sweep > 0.0)) {
        return points;
    }
    const int k = RingArcSegments(sweep, n);
    points.reserve(static_cast<size_t>(k) * 6);
    for (int i = 0; i < k; ++i) {
        const double a0 = start + sweep * i / k;
        const double a1 = start + sweep * (i + 1) / k;
        const Point2f o0 = PointAt(cx, cy, r2, a0);
        const Point2f o1 = PointAt(cx, cy, r2, a1);
        const Point2f i0 = PointAt(cx, cy, r1, a0);
        const Point2f i1 = PointAt(cx, cy, r1, a1);
        // Both triangles share the diagonal from o1 to i0.
        points.insert(points.end(), {o0, i0, o1, o1, i0, i1});
    }
    return points;
}

} // namespace loading

void DrawFilledCircle(double cx, double cy, double r, const GLColor& color, int n) {
    FillTriangleList(loading::FilledCircleTriangles(cx, cy, r, n), color);
}

void DrawRingArc(double cx, double cy, double r1, double r2, double start, double sweep,
                 const GLColor& color, int n) {
    FillTriangleList(loading::RingArcTriangles(cx, cy, r1, r2, start, sweep, n), color);
}
