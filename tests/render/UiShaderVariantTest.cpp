/*
 * Checks two decisions taken for a draw: which shader variant it gets, and whether it may skip
 * blending because it fully replaces what is under it. Both are static functions of the draw's
 * inputs, so the tests need no window or graphics context.
 */
#include "render/ModernRenderer.h"

#include <SDL_opengl.h>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(UiShaderVariantChoiceTest, EachDrawGetsTheVariantTheWholeProgramWouldBranchTo) {
    struct Case {
        unsigned int texture;
        float sigma;
        UiShaderVariant expected;
    };
    // Without a texture, sigma does not matter, not even NaN. With one, 0.0001 itself is still
    // unblurred and blur starts above it. NaN must choose blur, which a plain "sigma > 0.0001"
    // would get wrong, since comparisons with NaN are false.
    const Case cases[] = {
        {0, 0.0f, UiShaderVariant::ColourOnly},       {0, 3.0f, UiShaderVariant::ColourOnly},
        {0, kNaN, UiShaderVariant::ColourOnly},       {7, 0.0f, UiShaderVariant::Textured},
        {7, -1.0f, UiShaderVariant::Textured},        {7, 0.0001f, UiShaderVariant::Textured},
        {7, 0.00011f, UiShaderVariant::TexturedBlur}, {7, 0.5f, UiShaderVariant::TexturedBlur},
        {7, kInf, UiShaderVariant::TexturedBlur},     {7, kNaN, UiShaderVariant::TexturedBlur},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModernRenderer::VariantFor(c.texture, c.sigma), c.expected)
            << "texture " << c.texture << ", sigma " << c.sigma;
    }
}

TEST(UiShaderVariantChoiceTest, OnlyOpaqueUntexturedTrianglesGoWithoutBlending) {
    // Only the last vertex gets the given alpha, so a check that looked at the first vertices
    // alone would take the translucent and NaN cases for opaque.
    const auto quad = [](float lastAlpha) {
        std::vector<UiVertex> v(4);
        v[3].a = lastAlpha;
        return v;
    };
    struct Case {
        const char* name;
        unsigned int mode;
        std::vector<UiVertex> vertices;
        unsigned int texture;
        bool expected;
    };
    const Case cases[] = {
        {"opaque triangles", GL_TRIANGLES, quad(1.0f), 0, true},
        {"alpha above 1 clamps to opaque", GL_TRIANGLES, quad(1.5f), 0, true},
        {"one vertex translucent", GL_TRIANGLES, quad(0.999f), 0, false},
        {"NaN alpha", GL_TRIANGLES, quad(kNaN), 0, false},
        {"lines are smoothed into alpha", GL_LINES, quad(1.0f), 0, false},
        {"the texel's alpha counts", GL_TRIANGLES, quad(1.0f), 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModernRenderer::ReplacesDestination(
                      c.mode, c.vertices.data(), static_cast<int>(c.vertices.size()), c.texture),
                  c.expected)
            << c.name;
    }
}

} // namespace
