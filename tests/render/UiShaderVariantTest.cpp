#include "framework/log/Log.h"
#include "render/ModernRenderer.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "tests/support/RenderFixture.h"

#include <SDL_opengl.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(UiShaderVariantChoiceTest, EachDrawGetsTheVariantTheWholeProgramWouldBranchTo) {
    struct Case {
        unsigned int texture;
        float sigma;
        UiShaderVariant expected;
    };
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

const GLColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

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

INSTANTIATE_TEST_SUITE_P(GlslVersions, UiVariantTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Glsl460") : std::string("Glsl330");
                         });

// Sources that break one variant at one "#version" line: a compile error,
// or a fragment input nothing writes (a link error).
std::string BreakTexturedAt460(const char* version, UiShaderVariant variant) {
    if (variant == UiShaderVariant::Textured && std::string(version) == "#version 460 core") {
        return std::string(version) + "\nvoid main() { this is not GLSL }\n";
    }
    return ModernRenderer::FragmentSource(version, variant);
}

std::string UnlinkedColourAt460(const char* version, UiShaderVariant variant) {
    if (variant == UiShaderVariant::ColourOnly && std::string(version) == "#version 460 core") {
        return std::string(version) + "\nin vec4 vNobodyWrites;\nout vec4 FragColor;\n"
                                      "void main() { FragColor = vNobodyWrites; }\n";
    }
    return ModernRenderer::FragmentSource(version, variant);
}

std::string BreakTexturedEverywhere(const char* version, UiShaderVariant variant) {
    if (variant == UiShaderVariant::Textured) {
        return std::string(version) + "\nvoid main() { this is not GLSL }\n";
    }
    return ModernRenderer::FragmentSource(version, variant);
}

// On a context that compiles 460, so that only the forced failure falls back.
class ForcedVariantFailureTest : private GlslVersionOverride, public RenderFixture {
protected:
    ForcedVariantFailureTest() : GlslVersionOverride(true) {}
    void SetUp() override {
        RenderFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_GE(ContextGlslVersion(), 460) << "the Mesa override did not apply";
        LoadFont();
    }
    // The index of the first log line containing text, or -1.
    long FirstLine(const std::string& text) const {
        const auto history = Log::GetHistory();
        for (size_t i = 0; i < history.size(); ++i) {
            if (history[i].message.find(text) != std::string::npos) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }
};

TEST_F(ForcedVariantFailureTest, AVariantThatDoesNotBuildFallsBackTo330AsTheProgramDid) {
    struct Case {
        const char* name;
        std::string (*source)(const char*, UiShaderVariant);
        const char* failureLine;
    };
    const Case cases[] = {
        {"compile error", &BreakTexturedAt460, "(WW) Rend shader compile failed (modern_ui.fs): "},
        {"link error", &UnlinkedColourAt460, "(WW) Rend shader link failed (modern_ui): "},
    };
    const GLColor red(1.0f, 0.0f, 0.0f, 1.0f);
    for (const Case& c : cases) {
        Log::ClearHistory();
        R().modern = std::make_unique<ModernRenderer>();
        R().modern->fragmentSource = c.source;
        ASSERT_TRUE(R().modern->Build()) << c.name;
        EXPECT_EQ(R().modern->shaderVersion, "#version 330 core") << c.name;
        EXPECT_EQ(LogLinesWith(c.failureLine).size(), 1u) << c.name;
        EXPECT_EQ(LogLinesWith("Rend shader").size(), 1u) << c.name << ": one failure line";
        const std::string fallback = "Rend modern renderer initialized: GLSL 3.30 core shader "
                                     "(\"#version 460 core\" did not build on this context), "
                                     "VAO/VBO/EBO, glDrawElements path.";
        EXPECT_EQ(LogLinesWith(fallback).size(), 1u) << c.name;
        EXPECT_LT(FirstLine(c.failureLine), FirstLine(fallback)) << c.name;
        EXPECT_TRUE(LogLinesWith("OpenGL 4.6 core shader").empty()) << c.name;

        // A picture through every variant.
        Clear();
        ASSERT_TRUE(R().BeginDraw());
        EXPECT_TRUE(R().FillRect(X(0), Y(0), X(100), Y(100), red));
        R().font->DrawText("Kelvara", X(110), Y(40), 0.0f, 32, GLColor(1, 1, 1, 1));
        const GLuint texture = R().font->GetAtlas(32).texture;
        EXPECT_TRUE(R().DrawTexturedRect(texture, X(0), Y(150), X(256), Y(256), 0, 0, 1, 1,
                                         GLColor(0, 1, 0, 1), 0.7f, false));
        R().EndDraw();
        const auto px = Read();
        EXPECT_EQ(At(px, 50, 50), (RGBA{255, 0, 0, 255})) << c.name;
        int text = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 110; x < 256; ++x) {
                text += At(px, x, y).r > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(text, 50) << c.name << ": the label shows";
        int green = 0;
        for (int x = 0; x < 256; ++x) {
            green += At(px, x, 200).g > 0 ? 1 : 0;
        }
        EXPECT_GT(green, 10) << c.name << ": the blurred atlas shows";
    }
}

TEST_F(ForcedVariantFailureTest, AVariantThatBuildsNowhereLeavesNothingDrawn) {
    R().modern->fragmentSource = &BreakTexturedEverywhere;
    EXPECT_FALSE(R().modern->Build());
    EXPECT_FALSE(R().IsModernRendererAvailable());
    for (const UiProgram& p : R().modern->programs) {
        EXPECT_EQ(p.program, 0u) << "the variants that built are released";
    }
    EXPECT_EQ(LogLinesWith("(WW) Rend shader compile failed (modern_ui.fs): ").size(), 2u)
        << "once per version";
    EXPECT_EQ(LogLinesWith("<Error> Rend modern renderer: no shader program could be built "
                           "(tried \"#version 460 core\" and \"#version 330 core\"); nothing "
                           "will be drawn.")
                  .size(),
              1u);
    EXPECT_FALSE(R().FillRect(-1, 1, 1, -1, GLColor(1, 0, 0, 1)));
    EXPECT_EQ(LitCount(Read()), 0);
}

} // namespace
