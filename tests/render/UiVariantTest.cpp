// The UI program's shader variants drawn on a context of one GLSL version;
// built into two programs, each with the version it instantiates.
#include "framework/log/Log.h"
#include "render/ModernRenderer.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "tests/support/RenderFixture.h"

#include <SDL_opengl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A fixture on a context of the parameter's GLSL version: true builds the
// "#version 460 core" program, false Mesa's default context and the 3.30
// fallback. The override comes first, so the fixture's window gets it.
class UiVariantTest : private GlslVersionOverride,
                      public RenderFixture,
                      public ::testing::WithParamInterface<bool> {
protected:
    UiVariantTest() : GlslVersionOverride(GetParam()) {}

    void SetUp() override {
        RenderFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        LoadFont();
        R().SetBlend(true); // smooth lines, as Rend::Init leaves them
        ASSERT_TRUE(R().BeginDraw());
        R().EndDraw();
        const int glsl = ContextGlslVersion();
        if (GetParam()) {
            ASSERT_GE(glsl, 460) << "the Mesa override did not apply";
            ASSERT_EQ(R().modern->shaderVersion, "#version 460 core");
        } else if (glsl >= 460) {
            GTEST_SKIP() << "this context compiles 460 itself";
        } else {
            ASSERT_EQ(R().modern->shaderVersion, "#version 330 core");
        }
    }
    // 8 x 8 texels of varied colour and alpha, smoothly filtered, so that
    // the image, the tint and the blur all show in the pixels.
    GLuint Picture() {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 36), static_cast<uint8_t>(y * 36),
                                         static_cast<uint8_t>((x + y) % 2 == 0 ? 250 : 20),
                                         static_cast<uint8_t>(x < 4 ? 255 : 60 + y * 20)});
            }
        }
        return MakeTexture(8, 8, rgba, true);
    }
};

// One case: what it draws (in one scope, as a window does), the variant and
// the number of draws it should take, how many of them go without blending.
struct PrimitiveCase {
    const char* name;
    std::function<void(Rend&, GLuint picture)> draw;
    UiShaderVariant variant;
    uint64_t variantDraws;
    uint64_t unblended;
};

std::vector<PrimitiveCase> PrimitiveCases() {
    const auto X = [](double px) { return static_cast<float>(-1.0 + 2.0 * px / 256.0); };
    const auto Y = [](double py) { return static_cast<float>(1.0 - 2.0 * py / 256.0); };
    const GLColor red(1.0f, 0.0f, 0.0f, 1.0f);
    const GLColor halfGreen(0.0f, 1.0f, 0.2f, 0.5f);
    const GLColor tint(1.0f, 0.7f, 0.4f, 0.8f);
    return {
        {"opaque rectangle",
         [=](Rend& r, GLuint) { r.FillRect(X(10.3), Y(20.6), X(200.2), Y(90.7), red); },
         UiShaderVariant::ColourOnly, 1, 1},
        {"translucent rectangle",
         [=](Rend& r, GLuint) { r.FillRect(X(5), Y(5), X(250), Y(250), halfGreen); },
         UiShaderVariant::ColourOnly, 1, 0},
        {"opaque triangles",
         [=](Rend& r, GLuint) {
             const Point2f points[] = {{X(3), Y(3)}, {X(240), Y(30)}, {X(60), Y(230)}};
             r.FillTriangles(points, GLColor(0.2f, 0.4f, 1.0f, 1.0f));
         },
         UiShaderVariant::ColourOnly, 1, 1},
        {"smooth lines",
         [=](Rend& r, GLuint) {
             r.DrawLine(X(10), Y(10), X(240), Y(200), kWhite, 1.0f);
             const Point2f square[] = {
                 {X(30.5), Y(30.5)}, {X(220.5), Y(40.5)}, {X(200.5), Y(220.5)}};
             r.DrawPolyline(square, GLColor(1.0f, 0.5f, 0.0f, 1.0f), 3.0f, true);
         },
         UiShaderVariant::ColourOnly, 2, 0},
        {"text",
         [=](Rend& r, GLuint) {
             r.font->DrawText("Plant 42 - Veg 3", X(8), Y(60), 0.0f, 14, kWhite);
             r.font->DrawText("Harvest", X(8), Y(140), 0.0f, 32, GLColor(0.9f, 0.8f, 0.1f, 0.7f));
         },
         UiShaderVariant::Textured, 2, 0},
        {"image",
         [=](Rend& r, GLuint picture) {
             r.DrawTexturedRect(picture, X(0), Y(0), X(256), Y(256), 0, 0, 1, 1, kWhite, 0.0f,
                                false);
         },
         UiShaderVariant::Textured, 1, 0},
        {"tinted image at the blur threshold",
         [=](Rend& r, GLuint picture) {
             r.DrawTexturedRect(picture, X(20), Y(30), X(230), Y(200), 0.1f, 0.9f, 0.8f, 0.2f, tint,
                                0.0001f, false);
         },
         UiShaderVariant::Textured, 1, 0},
        {"additive image",
         [=](Rend& r, GLuint picture) {
             r.DrawTexturedRect(picture, X(0), Y(0), X(256), Y(256), 0, 0, 1, 1, tint, 0.0f, true);
         },
         UiShaderVariant::Textured, 1, 0},
        {"blurred image",
         [=](Rend& r, GLuint picture) {
             r.DrawTexturedRect(picture, X(0), Y(0), X(256), Y(256), 0, 0, 1, 1, tint, 0.8f, false);
         },
         UiShaderVariant::TexturedBlur, 1, 0},
        {"blurred additive image",
         [=](Rend& r, GLuint picture) {
             r.DrawTexturedRect(picture, X(10), Y(10), X(200), Y(240), 0, 0, 1, 1, kWhite, 2.5f,
                                true);
         },
         UiShaderVariant::TexturedBlur, 1, 0},
    };
}

TEST_P(UiVariantTest, EachPrimitiveGivesTheSingleProgramsPixels) {
    const GLuint picture = Picture();
    ModernRenderer& m = *R().modern;
    // Every case is drawn over the same mixed background, so blending shows.
    const auto background = [&] {
        R().FillRect(X(0), Y(0), X(128), Y(256), GLColor(0.3f, 0.3f, 0.3f, 1.0f));
        R().FillRect(X(128), Y(0), X(256), Y(256), GLColor(0.9f, 0.2f, 0.6f, 0.6f));
    };
    for (const PrimitiveCase& c : PrimitiveCases()) {
        const auto frame = [&](bool single) {
            Clear();
            m.singleProgram = single;
            ASSERT_TRUE(R().BeginDraw());
            background();
            c.draw(R(), picture);
            R().EndDraw();
        };
        frame(true);
        const auto reference = Read();
        ASSERT_FALSE(HasFatalFailure());

        const auto before = m.variantDraws;
        const uint64_t unblendedBefore = m.unblendedDraws;
        frame(false);
        const auto pixels = Read();
        m.singleProgram = false;

        const size_t v = static_cast<size_t>(c.variant);
        // The background takes two colour-only draws, the first unblended.
        const uint64_t backgroundDraws = c.variant == UiShaderVariant::ColourOnly ? 2 : 0;
        EXPECT_EQ(m.variantDraws[v] - before[v], c.variantDraws + backgroundDraws) << c.name;
        EXPECT_EQ(m.unblendedDraws - unblendedBefore, c.unblended + 1) << c.name;
        size_t differing = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            differing += std::memcmp(&pixels[i], &reference[i], 4) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << c.name;
        Clear();
        background();
        EXPECT_NE(Read(), pixels) << c.name << " drew nothing";
    }
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "a scope leaves blending on";
}

TEST_P(UiVariantTest, OpaqueFillsBlendAgainWhenTrianglesAreNotFilledWhole) {
    ModernRenderer& m = *R().modern;
    const GLColor red(1.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(R().BeginDraw());
    ASSERT_TRUE(R().FillRect(X(0), Y(0), X(64), Y(64), red));
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "an opaque fill replaces what is under it";
    ASSERT_TRUE(R().FillRect(X(32), Y(32), X(96), Y(96), GLColor(0.0f, 0.0f, 1.0f, 0.5f)));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    R().EndDraw();
    const RGBA mixed = At(Read(), 40, 40);
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.b, 128, 1);

    // Wireframe triangles are smoothed lines: they keep blending, and the
    // pixels stay those of the single program.
    R().SetWireframe(true);
    const uint64_t unblended = m.unblendedDraws;
    const auto outline = [&](bool single) {
        Clear();
        m.singleProgram = single;
        EXPECT_TRUE(R().FillRect(X(20.5), Y(20.5), X(200.5), Y(150.5), red));
        return Read();
    };
    const auto reference = outline(true);
    EXPECT_EQ(outline(false), reference);
    EXPECT_GT(LitCount(reference), 0);
    EXPECT_EQ(m.unblendedDraws, unblended);
    R().SetWireframe(false);
}

// Mesa reads its GL version override once a process, so each program makes
// contexts of one version only: render_glsl460_tests the 460 case,
// render_draw_tests the 330 one.
INSTANTIATE_TEST_SUITE_P(GlslVersions, UiVariantTest,
                         ::testing::Values(KELVARA_UI_VARIANT_GLSL460 != 0),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Glsl460") : std::string("Glsl330");
                         });

} // namespace
