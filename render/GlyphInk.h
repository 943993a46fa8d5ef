#pragma once

#include "render/Rend.h"

#include <cstdint>
#include <span>

// The part of a glyph cell that can colour a pixel, in atlas texture
// coordinates (v grows downwards, as the atlas rows do). A glyph quad drawn
// as the whole cell spends the rasteriser's time on texels of no coverage,
// which blend to the pixel that was there: only this box needs drawing.
struct InkBox {
    float u1 = 0.0f, v1 = 0.0f, u2 = 0.0f, v2 = 0.0f;
    bool Empty() const { return !(u1 < u2) || !(v1 < v2); }
};

// The ink of the cell at (left, top) of width x height texels in a coverage
// image of imageWidth x imageHeight: the texels of non-zero coverage, grown
// by one texel each way for the reach of a bilinear sample, cut to the cell
// and given in coordinates of the image. Empty when the cell has no ink.
InkBox CellInk(std::span<const uint8_t> coverage, int imageWidth, int imageHeight, int left,
               int top, int width, int height);

// Cuts quad (its corners x1/y1 and x2/y2 mapped to u1/v1 and u2/v2) to the
// part whose texture coordinates lie in ink, keeping the mapping, so that each
// pixel left inside samples the texture where it did. False when nothing of
// the quad is left.
bool TrimQuadToInk(TexturedQuad& quad, const InkBox& ink);
