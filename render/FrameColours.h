#pragma once

#include "render/PixelBlend.h"

#include <cstddef>
#include <optional>
#include <vector>

// A box of window pixels, [x0, x1) x [y0, y1), rows counted from the bottom.
struct PixelBounds {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    bool Contains(const PixelBounds& other) const;
    bool Intersects(const PixelBounds& other) const;
    PixelBounds Intersect(const PixelBounds& other) const;
};

// How far the rasteriser may put an edge from where it lies exactly, in
// pixels: it snaps corners to a grid of a fraction of a pixel.
constexpr double kEdgeSlackPx = 1.0 / 64.0;

// The pixels of a width x height frame whose centres lie inside the
// rectangle (normalised device coordinates, corners in any order) when its
// edges may be off by marginPx: a positive margin keeps only the pixels a
// fill surely covers, a negative one gives every pixel it may cover. Edges
// past the frame stop at it.
PixelBounds PixelsWithin(float x1, float y1, float x2, float y2, int width, int height,
                         double marginPx);

// What a frame's pixels are known to hold since it was last forgotten: the
// boxes painted with one colour, and those drawn over with anything else,
// newest last. A box holds a colour when the newest area reaching into it
// painted it whole with that colour.
class FrameColours {
public:
    // Nothing is known.
    void Forget();
    // Every pixel of box now holds colour.
    void Paint(const PixelBounds& box, const Rgba8& colour);
    // Pixels of box may have changed to anything.
    void Touch(const PixelBounds& box);
    // The one colour every pixel of box holds; none when that is not known.
    std::optional<Rgba8> ColourOver(const PixelBounds& box) const;
    size_t AreaCount() const { return areas_.size(); }

private:
    void Add(const PixelBounds& box, bool plain, const Rgba8& colour);

    struct Area {
        PixelBounds box;
        bool plain = false;
        Rgba8 colour;
    };
    std::vector<Area> areas_;
};
