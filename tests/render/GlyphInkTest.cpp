#include "render/GlyphInk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two 4 x 6 cells side by side in an 8 x 6 coverage image.
std::vector<uint8_t> Coverage(std::initializer_list<std::pair<int, int>> inked) {
    std::vector<uint8_t> image(8 * 6, 0);
    for (const auto& [x, y] : inked) {
        image[static_cast<size_t>(y) * 8 + x] = 200;
    }
    return image;
}

TEST(GlyphInk, CellInkIsTheInkedTexelsGrownByOneAndCutToTheCell) {
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        int left;
        InkBox expected; // in texels, before the division by the image size
        bool empty;
    };
    const Case cases[] = {
        {"inside the cell", Coverage({{5, 2}, {6, 3}}), 4, {4, 1, 8, 5}, false},
        {"at the cell's corner", Coverage({{4, 0}}), 4, {4, 0, 6, 2}, false},
        {"ink of the neighbour is not its own", Coverage({{3, 5}}), 4, {}, true},
        {"the neighbour's ink only", Coverage({{3, 5}}), 0, {2, 4, 4, 6}, false},
        {"no ink", Coverage({}), 0, {}, true},
    };
    for (const Case& c : cases) {
        const InkBox ink = CellInk(c.image, 8, 6, c.left, 0, 4, 6);
        EXPECT_EQ(ink.Empty(), c.empty) << c.name;
        if (!c.empty) {
            EXPECT_FLOAT_EQ(ink.u1, c.expected.u1 / 8) << c.name;
            EXPECT_FLOAT_EQ(ink.v1, c.expected.v1 / 6) << c.name;
            EXPECT_FLOAT_EQ(ink.u2, c.expected.u2 / 8) << c.name;
            EXPECT_FLOAT_EQ(ink.v2, c.expected.v2 / 6) << c.name;
        }
    }
}

TEST(GlyphInk, ATrimmedQuadKeepsTheMappingOfTheCell) {
    // The atlas's way: the lower edge (y1) takes the cell's bottom row (v2).
    const TexturedQuad cell{0.0f, -1.0f, 1.0f, 1.0f, 0.25f, 0.75f, 0.5f, 0.25f};
    TexturedQuad q = cell;
    ASSERT_TRUE(TrimQuadToInk(q, {0.3f, 0.4f, 0.45f, 0.5f}));
    EXPECT_FLOAT_EQ(q.u1, 0.3f);
    EXPECT_FLOAT_EQ(q.u2, 0.45f);
    EXPECT_FLOAT_EQ(q.x1, 0.2f);
    EXPECT_FLOAT_EQ(q.x2, 0.8f);
    // v runs down from 0.75 at y = -1 to 0.25 at y = 1.
    EXPECT_FLOAT_EQ(q.v1, 0.5f);
    EXPECT_FLOAT_EQ(q.v2, 0.4f);
    EXPECT_FLOAT_EQ(q.y1, -0.0f);
    EXPECT_FLOAT_EQ(q.y2, 0.4f);
    // Any point of it maps to the texture coordinate it had in the cell.
    for (const float s : {0.0f, 0.3f, 1.0f}) {
        const float x = q.x1 + (q.x2 - q.x1) * s;
        const float u = q.u1 + (q.u2 - q.u1) * s;
        EXPECT_NEAR(u, cell.u1 + (cell.u2 - cell.u1) * (x - cell.x1) / (cell.x2 - cell.x1), 1e-6);
    }

    // Ink over the cell's edge keeps the cell's edge.
    q = cell;
    ASSERT_TRUE(TrimQuadToInk(q, {0.0f, 0.0f, 0.3f, 1.0f}));
    EXPECT_FLOAT_EQ(q.x1, 0.0f);
    EXPECT_FLOAT_EQ(q.u1, 0.25f);
    EXPECT_FLOAT_EQ(q.y1, -1.0f);
    EXPECT_FLOAT_EQ(q.y2, 1.0f);

    // No ink, or ink only outside the cell: nothing to draw.
    q = cell;
    EXPECT_FALSE(TrimQuadToInk(q, {}));
    EXPECT_FALSE(TrimQuadToInk(q, {0.6f, 0.3f, 0.7f, 0.4f}));
}

} // namespace
