/*
 * Finds windows that need no drawing by walking them from front to back and collecting the
 * rectangles of those that occlude. Each window is cut by the rectangles collected so far, and the
 * area of the remaining pieces decides whether its id is reported. The result depends on the input
 * order, as a window is compared only with those listed before it.
 */
#include "render/WindowCulling.h"

#include <algorithm>

double OcclusionArea(const OcclusionRect& rect) {
    if (rect.left < rect.right && rect.bottom < rect.top) {
        return (rect.right - rect.left) * (rect.top - rect.bottom);
    }
    return 0.0;
}

namespace {

// Appends the parts of piece outside cut: above, below, left, right.
void Subtract(const OcclusionRect& piece, const OcclusionRect& cut,
              std::vector<OcclusionRect>& out) {
    const double il = std::max(piece.left, cut.left);
    const double ir = std::min(piece.right, cut.right);
    const double it = std::min(piece.top, cut.top);
    const double ib = std::max(piece.bottom, cut.bottom);
    // Rectangles that merely touch have no overlap, so the piece survives whole.
    if (!(ir > il && it > ib)) {
        out.push_back(piece);
        return;
    }
    // The upper and lower strips take the full width and the side parts only the height of the
    // overlap, so no area counts twice. Cutting a centred 1 x 1 square from a 2 x 2 piece leaves 1
    // + 1 + 0.5 + 0.5 = 3.
    const OcclusionRect parts[4] = {
        {piece.left, piece.top, piece.right, it},
        {piece.left, ib, piece.right, piece.bottom},
        {piece.left, it, il, ib},
        {ir, it, piece.right, ib},
    };
    for (const OcclusionRect& p : parts) {
        if (p.right - p.left > 0.0 && p.top - p.bottom > 0.0) {
            out.push_back(p);
        }
    }
}

} // namespace

double VisibleArea(const OcclusionRect& rect, const std::vector<OcclusionRect>& occluders) {
    std::vector<OcclusionRect> pieces{rect};
    std::vector<OcclusionRect> next;
    for (const OcclusionRect& occluder : occluders) {
        next.clear();
        for (const OcclusionRect& piece : pieces) {
            Subtract(piece, occluder, next);
        }
        pieces.swap(next);
        if (pieces.empty()) {
            return 0.0;
        }
    }
    double area = 0.0;
    for (const OcclusionRect& piece : pieces) {
        area += OcclusionArea(piece);
    }
    return area;
}

std::vector<uint32_t> CullWindows(const std::vector<CullCandidate>& frontToBack) {
    std::vector<uint32_t> culled;
    std::vector<OcclusionRect> occluders;
    for (const CullCandidate& window : frontToBack) {
        if (OcclusionArea(window.rect) <= kCoveredArea ||
            VisibleArea(window.rect, occluders) <= kCoveredArea) {
            culled.push_back(window.id);
        }
        // A skipped window still hides what lies behind it.
        if (window.occludes) {
            // Added after the window's own test, or it would hide itself.
            occluders.push_back(window.rect);
        }
    }
    return culled;
}
