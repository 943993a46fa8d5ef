/*
 * Checks, without a GL context, the arithmetic that works out on the CPU what a frame holds: a
 * float channel stored as a byte, a colour blended over a stored pixel, the pixels a rectangle
 * covers, and the flat colour last painted under a box. Pixel boxes are half-open, with x1 and y1
 * one past the last pixel. FrameColours depends on the order of its calls, so its tests paint,
 * touch and ask step by step on one object.
 */
#include "render/FrameColours.h"
#include "render/PixelBlend.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const Rgba8 kGrey{40, 40, 40, 255};
const Rgba8 kBlue{10, 20, 200, 255};

TEST(UnormByte, RoundsToTheNearestStepAndClamps) {
    const struct {
        float value;
        int byte;
    } cases[] = {
        {0.0f, 0},
        {1.0f, 255},
        {-0.5f, 0},
        {7.0f, 255},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
        {0.5f, 128},            // 127.5 rounds up
        {0.1f, 26},             // 25.500000x
        {100.0f / 255.0f, 100}, // every step stores itself
        {99.49f / 255.0f, 99},
    };
    // NaN has a row of its own because it fails every comparison, so a plain clamp can pass it on
    // to the integer conversion, which is undefined for it.
    for (const auto& c : cases) {
        EXPECT_EQ(UnormByte(c.value), c.byte) << c.value;
    }
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(UnormColour(ColourOf(Rgba8{uint8_t(k), uint8_t(k), uint8_t(k), uint8_t(k)})),
                  (Rgba8{uint8_t(k), uint8_t(k), uint8_t(k), uint8_t(k)}));
    }
}

TEST(BlendOver, OpaqueReplacesClearKeepsAndAlphaBlendsToo) {
    // The opaque source is stored as it is: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    EXPECT_EQ(BlendOver(GLColor(0.2f, 0.4f, 0.6f, 1.0f), kBlue), (Rgba8{51, 102, 153, 255}));
    EXPECT_EQ(BlendOver(GLColor(0.2f, 0.4f, 0.6f, 0.0f), kBlue), kBlue);
    // Alpha blends by the same factors: 0.5 * 0.5 + 1 * 0.5 of 255.
    const Rgba8 half = BlendOver(GLColor(1.0f, 1.0f, 1.0f, 0.5f), Rgba8{0, 0, 0, 255});
    // White at half alpha over black gives 127.5, which rounds up to 128.
    EXPECT_EQ(half.r, 128);
    EXPECT_EQ(half.a, 191);
}

TEST(PixelsWithin, SurelyAndMaybeCoveredPixels) {
    // A 100 x 100 frame: x pixel edges at ndc -1 + 0.02 i.
    const auto ndc = [](double px) { return static_cast<float>(-1.0 + 2.0 * px / 100.0); };
    // A pixel counts by its centre. With edges at 10.5 and 20.5 the centres of pixels 10 and 20
    // lie on the edges, so the sure range is 11 to 20 and the possible one 10 to 21. From 10.6 to
    // 10.9 there is no centre, and both ranges are empty at 11.
    const struct {
        const char* name;
        double left, right;
        int sureFirst, sureEnd, mayFirst, mayEnd;
    } cases[] = {
        {"pixel edges", 10, 20, 10, 20, 10, 20},
        {"centres inside by a margin", 10.3, 19.7, 10, 20, 10, 20},
        {"edge on a centre", 10.5, 20.5, 11, 20, 10, 21},
        {"nothing", 10.6, 10.9, 11, 11, 11, 11},
        {"past the frame", -30, 130, 0, 100, 0, 100},
    };
    for (const auto& c : cases) {
        // The corners go in right to left here and left to right below, so the result must not
        // depend on their order. Positive slack narrows the range, negative slack widens it.
        const PixelBounds sure =
            PixelsWithin(ndc(c.right), -1.0f, ndc(c.left), 1.0f, 100, 100, kEdgeSlackPx);
        const PixelBounds may =
            PixelsWithin(ndc(c.left), -1.0f, ndc(c.right), 1.0f, 100, 100, -kEdgeSlackPx);
        EXPECT_EQ(sure.x0, c.sureFirst) << c.name;
        EXPECT_EQ(sure.x1, c.sureEnd) << c.name;
        EXPECT_EQ(may.x0, c.mayFirst) << c.name;
        EXPECT_EQ(may.x1, c.mayEnd) << c.name;
        EXPECT_EQ(sure.y0, 0) << c.name;
        EXPECT_EQ(sure.y1, 100) << c.name;
    }
    // With a NaN edge nothing is surely covered, yet every pixel may be, so the two slacks give
    // opposite answers.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(PixelsWithin(nan, 0, 1, 1, 100, 100, kEdgeSlackPx).Empty());
    const PixelBounds anywhere = PixelsWithin(nan, 0, 1, 1, 100, 100, -kEdgeSlackPx);
    EXPECT_EQ(anywhere.x1 * anywhere.y1, 100 * 100);
    const float inf = std::numeric_limits<float>::infinity();
    const PixelBounds endless = PixelsWithin(-inf, -inf, 0, inf, 100, 100, kEdgeSlackPx);
    EXPECT_EQ(endless.x0, 0);
    EXPECT_EQ(endless.x1, 50);
    EXPECT_EQ(endless.y1, 100);
}

TEST(FrameColours, TheNewestAreaReachingIntoABoxDecides) {
    FrameColours known;
    EXPECT_FALSE(known.ColourOver({0, 0, 10, 10})) << "nothing known at first";
    known.Paint({0, 0, 100, 100}, kGrey);
    EXPECT_EQ(known.ColourOver({10, 10, 50, 50}), kGrey);
    EXPECT_FALSE(known.ColourOver({90, 90, 110, 110})) << "reaches past the painted box";

    known.Touch({40, 40, 45, 45}); // text drawn over the middle
    EXPECT_FALSE(known.ColourOver({10, 10, 50, 50}));
    EXPECT_EQ(known.ColourOver({10, 10, 30, 30}), kGrey) << "away from the text";

    known.Paint({20, 20, 60, 60}, kBlue); // a panel over it all
    // The blue panel is newer than the text and covers both it and the box, so the colour is known
    // again.
    EXPECT_EQ(known.ColourOver({30, 30, 50, 50}), kBlue);
    EXPECT_FALSE(known.ColourOver({10, 10, 30, 30})) << "partly grey, partly blue";
    EXPECT_EQ(known.ColourOver({0, 0, 15, 15}), kGrey);
    EXPECT_FALSE(known.ColourOver({}));

    known.Forget();
    EXPECT_FALSE(known.ColourOver({0, 0, 10, 10}));
}

TEST(FrameColours, ManyAreasForgetTheOldestButNeverAnswerWrongly) {
    FrameColours known;
    known.Paint({0, 0, 1000, 1000}, kGrey);
    // Small touches all over, more than are kept.
    for (int i = 0; i < 600; ++i) {
        // Touch i marks one pixel of row 500, so the box from 0 to 10 below meets none of them and
        // only the grey paint could answer for it.
        known.Touch({i, 500, i + 1, 501});
    }
    EXPECT_LE(known.AreaCount(), 256u);
    EXPECT_FALSE(known.ColourOver({0, 0, 1000, 1000}));
    EXPECT_FALSE(known.ColourOver({590, 490, 600, 510})) << "recent touches remembered";
    EXPECT_FALSE(known.ColourOver({0, 0, 10, 10})) << "the oldest paint is forgotten, not kept";
    // Areas inside a newer one are dropped at once.
    known.Paint({0, 0, 1000, 1000}, kBlue);
    // The new paint contains every older area, so it alone is left.
    EXPECT_EQ(known.AreaCount(), 1u);
    EXPECT_EQ(known.ColourOver({0, 0, 1000, 1000}), kBlue);
}

} // namespace
