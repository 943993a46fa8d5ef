/*
 * Cuts glyph quads down to the part of their cell that holds ink. CellInk scans a cell of the
 * coverage image and returns its ink box in texture coordinates; TrimQuadToInk then moves the
 * corners and texture coordinates of a quad together, so the glyph keeps its place and scale.
 */
#include "render/GlyphInk.h"

#include <algorithm>
#include <cstddef>

InkBox CellInk(std::span<const uint8_t> coverage, int imageWidth, int imageHeight, int left,
               int top, int width, int height) {
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, imageWidth);
    const int y1 = std::min(top + height, imageHeight);
    // Starts inside out, so a cell without ink leaves maxX below minX.
    int minX = x1, maxX = x0 - 1, minY = y1, maxY = y0 - 1;
    for (int y = y0; y < y1; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(imageWidth);
        for (int x = x0; x < x1; ++x) {
            if (row + static_cast<size_t>(x) < coverage.size() && coverage[row + x] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // Also keeps the divisions below from a zero size.
    if (maxX < minX || imageWidth <= 0 || imageHeight <= 0) {
        return {};
    }
    const auto w = static_cast<float>(imageWidth);
    const auto h = static_cast<float>(imageHeight);
    // Adds one pixel around the ink, kept within the cell. Ink in columns 5 to 7 of a cell
    // spanning 0 to 16 gives 4 to 9, the end being exclusive.
    return {static_cast<float>(std::max(minX - 1, x0)) / w,
            static_cast<float>(std::max(minY - 1, y0)) / h,
            static_cast<float>(std::min(maxX + 2, x1)) / w,
            static_cast<float>(std::min(maxY + 2, y1)) / h};
}

namespace {

// The part [lo, hi] of the unit interval along which a coordinate running
// from a to b lies within [from, to]; false when none does.
bool Span(float a, float b, float from, float to, float& lo, float& hi) {
    if (a == b) {
        lo = 0.0f;
        hi = 1.0f;
        return a >= from && a <= to;
    }
    const float s = (from - a) / (b - a);
    const float t = (to - a) / (b - a);
    // Ordering s and t lets a mirrored quad work: a = 0.5, b = 0 and ink 0.125 to 0.25 give s =
    // 0.75, t = 0.5, so 0.5 to 0.75.
    lo = std::max(std::min(s, t), 0.0f);
    hi = std::min(std::max(s, t), 1.0f);
    return lo < hi;
}

} // namespace

bool TrimQuadToInk(TexturedQuad& quad, const InkBox& ink) {
    if (ink.Empty()) {
        return false;
    }
    float xLo = 0.0f, xHi = 1.0f, yLo = 0.0f, yHi = 1.0f;
    if (!Span(quad.u1, quad.u2, ink.u1, ink.u2, xLo, xHi) ||
        !Span(quad.v1, quad.v2, ink.v1, ink.v2, yLo, yHi)) {
        return false;
    }
    const auto at = [](float a, float b, float s) { return a + (b - a) * s; };
    // Each new corner is computed from the old pair, so the originals must outlive the first
    // assignment.
    const TexturedQuad cell = quad;
    quad.x1 = at(cell.x1, cell.x2, xLo);
    quad.x2 = at(cell.x1, cell.x2, xHi);
    quad.u1 = at(cell.u1, cell.u2, xLo);
    quad.u2 = at(cell.u1, cell.u2, xHi);
    quad.y1 = at(cell.y1, cell.y2, yLo);
    quad.y2 = at(cell.y1, cell.y2, yHi);
    quad.v1 = at(cell.v1, cell.v2, yLo);
    quad.v2 = at(cell.v1, cell.v2, yHi);
    return true;
}
