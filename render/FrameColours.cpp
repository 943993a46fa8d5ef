#include "render/FrameColours.h"

#include <algorithm>
#include <cmath>

namespace {

// Past this many areas the oldest half is forgotten: what lies beneath them
// becomes unknown, which only costs a later blend its short cut.
constexpr size_t kMaxAreas = 256;

} // namespace

bool PixelBounds::Contains(const PixelBounds& other) const {
    return x0 <= other.x0 && y0 <= other.y0 && other.x1 <= x1 && other.y1 <= y1;
}

bool PixelBounds::Intersects(const PixelBounds& other) const {
    return !Empty() && !other.Empty() && x0 < other.x1 && other.x0 < x1 && y0 < other.y1 &&
           other.y0 < y1;
}

PixelBounds PixelBounds::Intersect(const PixelBounds& other) const {
    return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
            std::min(y1, other.y1)};
}

PixelBounds PixelsWithin(float x1, float y1, float x2, float y2, int width, int height,
                         double marginPx) {
    // Pixel i is covered when its centre i + 0.5 lies in [a, b).
    const auto edges = [marginPx](float p, float q, int size, int& first, int& end) {
        const double a = (std::min(p, q) + 1.0) * size / 2.0 + marginPx;
        const double b = (std::max(p, q) + 1.0) * size / 2.0 - marginPx;
        const auto pixel = [size](double v) {
            return static_cast<int>(std::clamp(std::ceil(v - 0.5), 0.0, static_cast<double>(size)));
        };
        first = pixel(a);
        end = pixel(b);
    };
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) {
        // A corner that is no number: nothing surely, anything maybe.
        return marginPx > 0.0 ? PixelBounds{} : PixelBounds{0, 0, width, height};
    }
    PixelBounds box;
    edges(x1, x2, width, box.x0, box.x1);
    edges(y1, y2, height, box.y0, box.y1);
    return box;
}

void FrameColours::Forget() {
    areas_.clear();
}

void FrameColours::Paint(const PixelBounds& box, const Rgba8& colour) {
    Add(box, true, colour);
}

void FrameColours::Touch(const PixelBounds& box) {
    Add(box, false, {});
}

void FrameColours::Add(const PixelBounds& box, bool plain, const Rgba8& colour) {
    if (box.Empty()) {
        return;
    }
    // An older area inside the new box can no longer be the newest one
    // reaching into any box.
    std::erase_if(areas_, [&](const Area& area) { return box.Contains(area.box); });
    if (areas_.size() >= kMaxAreas) {
        areas_.erase(areas_.begin(), areas_.begin() + static_cast<long>(kMaxAreas / 2));
    }
    areas_.push_back({box, plain, colour});
}

std::optional<Rgba8> FrameColours::ColourOver(const PixelBounds& box) const {
    if (box.Empty()) {
        return std::nullopt;
    }
    for (auto it = areas_.rbegin(); it != areas_.rend(); ++it) {
        if (!it->box.Intersects(box)) {
            continue;
        }
        if (it->plain && it->box.Contains(box)) {
            return it->colour;
        }
        return std::nullopt;
    }
    return std::nullopt;
}
