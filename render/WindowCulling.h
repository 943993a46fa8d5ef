#pragma once

#include <cstdint>
#include <vector>

// The rectangle a window covers on screen, in normalised device coordinates
// (y grows upwards, so top > bottom for a proper rectangle).
struct OcclusionRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// Width x height when the rectangle is proper, else 0.
double OcclusionArea(const OcclusionRect& rect);

// The area of rect that none of the occluders covers (rect minus each
// occluder in turn, as up to four pieces per overlap).
double VisibleArea(const OcclusionRect& rect, const std::vector<OcclusionRect>& occluders);

// One window of the culling pass, front (topmost) first.
struct CullCandidate {
    uint32_t id = 0;
    OcclusionRect rect;
    // Opaque flag, or a background alpha of at least 0.95.
    bool occludes = false;
};

// Visible areas below this (about a thousandth of a pixel) count as covered.
constexpr double kCoveredArea = 1e-9;

// The ids of the windows to skip, in front-to-back order: a window is skipped
// only when it has no area or the windows in front of it cover it completely;
// a window that shows even a little is drawn.
std::vector<uint32_t> CullWindows(const std::vector<CullCandidate>& frontToBack);
