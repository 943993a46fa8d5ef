/*
 * Works out in bytes what drawing a colour, plain or source-alpha blended, leaves in a pixel, so
 * that the answer can be written without blending.
 */
#include "render/PixelBlend.h"

#include <cmath>

namespace {

// x * y / 255 as the rasteriser's 8-bit multiply rounds it.
int MulByte(int x, int y) {
    // For 128 * 128 the product is 16384; adding 64 and 128 gives 16576, whose high byte is 64,
    // while 255 * 255 still gives 255.
    const int product = x * y;
    return (product + (product >> 8) + 128) >> 8;
}

uint8_t BlendByte(int src, int alpha, int dst) {
    const int sum = MulByte(src, alpha) + MulByte(dst, 255 - alpha);
    return static_cast<uint8_t>(sum > 255 ? 255 : sum);
}

} // namespace

uint8_t UnormByte(float value) {
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    return static_cast<uint8_t>(std::floor(value * 255.0f + 0.5f));
}

Rgba8 UnormColour(const GLColor& color) {
    return {UnormByte(color.r), UnormByte(color.g), UnormByte(color.b), UnormByte(color.a)};
}

GLColor ColourOf(const Rgba8& pixel) {
    return GLColor(pixel.r / 255.0f, pixel.g / 255.0f, pixel.b / 255.0f, pixel.a / 255.0f);
}

Rgba8 BlendOver(const GLColor& color, const Rgba8& dst) {
    const Rgba8 src = UnormColour(color);
    return {BlendByte(src.r, src.a, dst.r), BlendByte(src.g, src.a, dst.g),
            BlendByte(src.b, src.a, dst.b), BlendByte(src.a, src.a, dst.a)};
}
