/*
 * Evaluates a cubic curve from its four control points and draws it as connected straight pieces.
 * Sample and PolylinePoints both step t through Evaluate, the first stopping short of the far end
 * and the second reaching it. Draw overwrites p0 and p3 from the renderer's frame values before it
 * samples, so values set there by a caller last only until the next Draw, while p1 and p2 stay as
 * set.
 */
#include "render/BezierCurve.h"

#include "framework/core/CoreAccess.h"
#include "render/Rend.h"

#include <cstddef>

Point3d BezierCurve::Evaluate(float t) const {
    const double u = t;
    const double s = 1.0 - u;
    // The four weights add up to 1 for each t; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const double b0 = s * s * s;
    const double b1 = 3.0 * s * s * u;
    const double b2 = 3.0 * s * u * u;
    const double b3 = u * u * u;
    return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
            b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y,
            b0 * p0.z + b1 * p1.z + b2 * p2.z + b3 * p3.z};
}

std::vector<Point3d> BezierCurve::Sample() const {
    std::vector<Point3d> points;
    if (segments <= 0) {
        return points;
    }
    points.reserve(static_cast<size_t>(segments));
    const float step = 1.0f / static_cast<float>(segments);
    float t = 0.0f;
    for (int i = 0; i < segments; ++i) {
        points.push_back(Evaluate(t));
        t += step;
    }
    return points;
}

std::vector<Point3d> BezierCurve::PolylinePoints() const {
    std::vector<Point3d> points;
    points.push_back(Evaluate(0.0f));
    if (segments <= 0) {
        return points;
    }
    points.reserve(static_cast<size_t>(segments) + 1);
    const float step = 1.0f / static_cast<float>(segments);
    float t = 0.0f;
    for (int i = 1; i <= segments; ++i) {
        // Rounding adds up in t, so the last point may miss p3 by a tiny amount.
        t += step;
        points.push_back(Evaluate(t));
    }
    return points;
}

void BezierCurve::Draw() {
    Rend* rend = CoreRenderer();
    const float sine = rend != nullptr ? rend->frameSin : 0.0f;
    const float cosine = rend != nullptr ? rend->frameCos : 1.0f;
    // This comes before the null check, so without a renderer both end points still move, to x = 0
    // and y = 1.
    p0 = {-2.0 * sine, cosine, 0.0};
    p3 = {2.0 * sine, cosine, 0.0};
    if (rend == nullptr) {
        return;
    }
    const GLColor white(1.0f, 1.0f, 1.0f, 1.0f);
    if (showHandles && rend->BeginDraw()) {
        for (const Point3d* p : {&p0, &p1, &p2, &p3}) {
            const float x = static_cast<float>(p->x);
            const float y = static_cast<float>(p->y);
            rend->FillRect(x - 0.01f, y + 0.01f, x + 0.01f, y - 0.01f, white);
        }
        rend->EndDraw();
    }
    std::vector<Point2f> points;
    for (const Point3d& p : PolylinePoints()) {
        points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    if (rend->BeginDraw()) {
        rend->DrawPolyline(points, white, 1.0f, false);
        rend->EndDraw();
    }
}
