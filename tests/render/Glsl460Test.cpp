// Tests that need Mesa's 4.6 contexts: Mesa reads its GL version override
// once a process, so they share a program with no test of the default
// context.
#include "framework/log/Log.h"
#include "render/ModernRenderer.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "tests/render/ShaderContext.h"
#include "tests/support/RenderFixture.h"

#include <SDL_opengl.h>

#include <string>

namespace {

TEST(ShaderVersionTest, Version460ProgramOnA46Context) {
    ShaderContext context(true);
    KELVARA_REQUIRE_GL(*context.window);
    ASSERT_GE(context.GlslVersion(), 460) << "the Mesa override did not apply";
    ModernRenderer m;
    ASSERT_TRUE(m.Build());
    EXPECT_EQ(m.shaderVersion, "#version 460 core");
    EXPECT_EQ(LogCount("Rend shader compile failed"), 0u);
    EXPECT_EQ(LogCount("OpenGL 4.6 core shader"), 1u);
    m.Destroy();
    ExpectDrawsGreen(*context.window);
}

// Sources that break one variant at one "#version" line: a compile error,
// or a fragment input nothing writes (a link error).
std::string BreakTexturedAt460(const char* version, UiShaderVariant variant) {
    // The version is compared as a std::string, since == on two char pointers would compare
    // addresses. Other variants, and this one at 330, keep their ordinary source.
    if (variant == UiShaderVariant::Textured && std::string(version) == "#version 460 core") {
        return std::string(version) + "\nvoid main() { this is not GLSL }\n";
    }
    return ModernRenderer::FragmentSource(version, variant);
}

std::string UnlinkedColourAt460(const char* version, UiShaderVariant variant) {
    // This source compiles, because declaring an input is legal. It fails only at linking, where
    // the input is read but no vertex output supplies it.
    if (variant == UiShaderVariant::ColourOnly && std::string(version) == "#version 460 core") {
        return std::string(version) + "\nin vec4 vNobodyWrites;\nout vec4 FragColor;\n"
                                      "void main() { FragColor = vNobodyWrites; }\n";
    }
    return ModernRenderer::FragmentSource(version, variant);
}

// Broken at every version, so the fallback fails as well.
std::string BreakTexturedEverywhere(const char* version, UiShaderVariant variant) {
    if (variant == UiShaderVariant::Textured) {
        return std::string(version) + "\nvoid main() { this is not GLSL }\n";
    }
    return ModernRenderer::FragmentSource(version, variant);
}

// On a context that compiles 460, so that only the forced failure falls back.
class ForcedVariantFailureTest : private GlslVersionOverride, public RenderFixture {
protected:
    // GlslVersionOverride is the first base, so it is constructed before RenderFixture and
    // destroyed after it. Swapping the bases could let a context be made before the override is
    // set.
    ForcedVariantFailureTest() : GlslVersionOverride(true) {}
    void SetUp() override {
        RenderFixture::SetUp();
        // A failed ASSERT in the base SetUp() leaves only that function, so without this check the
        // code below would go on with a half-made fixture.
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
        // A missing line gives -1, which would also pass as "earlier" in EXPECT_LT. Callers
        // therefore check first that the line is there.
        return -1;
    }
};

// One broken variant moves the whole renderer to 330, since a single shaderVersion serves all
// variants. The failure is logged before the line about the fallback, and the result must still
// draw.
TEST_F(ForcedVariantFailureTest, AVariantThatDoesNotBuildFallsBackTo330AsTheProgramDid) {
    struct Case {
        const char* name;
        std::string (*source)(const char*, UiShaderVariant);
        const char* failureLine;
    };
    // A compile error names the fragment shader, a link error the program, so the two failure
    // lines differ.
    const Case cases[] = {
        {"compile error", &BreakTexturedAt460, "(WW) Rend shader compile failed (modern_ui.fs): "},
        {"link error", &UnlinkedColourAt460, "(WW) Rend shader link failed (modern_ui): "},
    };
    const GLColor red(1.0f, 0.0f, 0.0f, 1.0f);
    for (const Case& c : cases) {
        Log::ClearHistory();
        R().modern = std::make_unique<ModernRenderer>();
        // The source function has to be set before Build(), which takes the fragment sources from
        // it.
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
        // The three draws keep to separate parts of the frame: the red square ends at x = 100, the
        // label starts at x = 110, and the atlas fills the rows from 150 down. Each check below
        // can thus see only its own draw.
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
                // The red square does not reach these columns, so a bright red channel here comes
                // from the white text.
                text += At(px, x, y).r > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(text, 50) << c.name << ": the label shows";
        int green = 0;
        for (int x = 0; x < 256; ++x) {
            // Any green above zero counts, as blurring spreads the glyphs thin.
            green += At(px, x, 200).g > 0 ? 1 : 0;
        }
        EXPECT_GT(green, 10) << c.name << ": the blurred atlas shows";
    }
}

TEST_F(ForcedVariantFailureTest, AVariantThatBuildsNowhereLeavesNothingDrawn) {
    R().modern->fragmentSource = &BreakTexturedEverywhere;
    EXPECT_FALSE(R().modern->Build());
    EXPECT_FALSE(R().IsModernRendererAvailable());
    // A handle other than 0 would pass for a usable program although Build() failed.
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
    // The rectangle spans the whole frame in normalized device coordinates, so a draw that got
    // through would light pixels. The call reports false instead.
    EXPECT_FALSE(R().FillRect(-1, 1, 1, -1, GLColor(1, 0, 0, 1)));
    EXPECT_EQ(LitCount(Read()), 0);
}

} // namespace
