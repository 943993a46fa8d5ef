#pragma once

#include "render/GLColor.h"

#include <cstdint>

// A pixel as the window stores it: 8 bits a channel.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

// The byte the rasteriser stores for a colour channel: clamped to 0..1 and
// rounded to the nearest 1/255 (NaN stores 0).
uint8_t UnormByte(float value);
Rgba8 UnormColour(const GLColor& color);
// A colour of a pixel written as it is (the channel k stores k / 255).
GLColor ColourOf(const Rgba8& pixel);

// Source-alpha blending (source alpha, one minus source alpha, on every
// channel alpha included) of color over dst, with the rasteriser's 8-bit
// arithmetic: the software renderer's own products and rounding, so that a
// pixel given the answer without blending is the pixel blending would give.
Rgba8 BlendOver(const GLColor& color, const Rgba8& dst);
