/*
 * Takes the renderer through its set-up, shader reload, image loading and release, and through the
 * failures on the way, judging the outcome by return values, GL state, log lines and pixels. The
 * fixture writes small images and points the launch configuration at them. MissingEntryPoint
 * disables one GL function for a scope to provoke failures that a working driver would not give.
 * The loader's table is shared by the whole process, so tests that change it have to put it back.
 */
#include "framework/LaunchConfig.h"
#include "framework/log/Log.h"
#include "render/GLLoader.h"
#include "render/ModernRenderer.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "tests/render/ShaderContext.h"
#include "tests/support/RenderFixture.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>

namespace {

class RendLifecycleTest : public RenderFixture {
protected:
    // Writes a small BMP (which the image decoder reads) and answers its path.
    std::string WriteImage(const char* name) {
        // The caller of SDL owns the surface, so it is freed once the file is written. The file
        // itself lies in the fixture's temporary folder.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
        const std::string path = (temp_.Path() / name).string();
        SDL_SaveBMP(s, path.c_str());
        SDL_FreeSurface(s);
        return path;
    }
    // Points the launch configuration at the given image files.
    void UseImages(const std::string& runtime, const std::string& demo) {
        // The overrides are members so that they outlast this call. On a second call emplace
        // destroys the held override before it makes the new one, so the two never overlap.
        runtimeEnv_.emplace("VEXTRA_RUNTIME_IMAGE_FILE", runtime);
        demoEnv_.emplace("VEXTRA_DEMO_IMAGE_FILE", demo);
        const std::string root = temp_.Path().string();
        LaunchConfig::SetOverrideRoots(root, root + "/assets", root);
    }
    std::optional<ScopedEnv> runtimeEnv_;
    std::optional<ScopedEnv> demoEnv_;
};

// The driver's log of a rejected shader ends in a line break of its own; the
// info log still gets one stamped line for it and no bare line after it.
TEST_F(RendLifecycleTest, ARejectedShaderIsStampedLinesOfTheInfoLog) {
    const char* broken = "#version 330 core\nvoid main() { no_such_function(); }\n";
    EXPECT_EQ(Rend::CompileShader(GL_FRAGMENT_SHADER, broken, "broken.fs"), 0u);
    // The log is read back through the file system, so text still in the stream's buffer has to be
    // written out first.
    std::fflush(C().infoLog);
    const std::string text = ReadFileBytes(LaunchConfig::GetInfoLogFile());
    size_t failures = 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // The whole line has to match: a bracketed stamp with nine decimals, a space and at least
        // one more character. An empty or unstamped line, such as a stray break in the driver's
        // text would leave, fails.
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(\[ *\d+\.\d{9}\] .+)")))
            << "'" << line << "'";
        failures += line.find("(WW) Rend shader compile failed (broken.fs): ") != std::string::npos;
        // A last line without a break makes find answer npos. Adding 1 to that would wrap to 0 and
        // start the loop over, so the end of the text is taken instead.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    EXPECT_EQ(failures, 1u);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(RendLifecycleTest, InitLoadsFontAndRendererAndReportsProgress) {
    EXPECT_TRUE(R().Init());
    ASSERT_TRUE(R().font);
    EXPECT_EQ(R().font->baseSize, 32);
    EXPECT_EQ(R().font->widthReference, 16);
    EXPECT_TRUE(R().IsModernRendererAvailable());
    EXPECT_EQ(R().windowWidth, kWidth);
    EXPECT_EQ(C().loadingText, "Loading renderer");
    // Init leaves the loading progress aimed at 0.95 and not at 1.
    EXPECT_DOUBLE_EQ(C().loadingTarget, 0.95);
    EXPECT_EQ(LogLinesWith("Rend.Init()").size(), 1u);
    EXPECT_EQ(LogLinesWith("Rend.SetBlend(1)").size(), 1u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Destroy lets go of font and renderer, and a later fill answers false and does not build the
    // renderer again.
    R().Destroy();
    EXPECT_FALSE(R().font);
    EXPECT_FALSE(R().IsModernRendererAvailable());
    EXPECT_FALSE(R().FillRect(-1, 1, 1, -1, kGreen)) << "a released renderer draws nothing";
    EXPECT_EQ(LogLinesWith("Rend.Destroy()").size(), 1u);
}

TEST_F(RendLifecycleTest, StateSwitchesLogAndApply) {
    R().SetDepthTest(true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    R().SetDepthTest(false);
    EXPECT_FALSE(R().depthTest);
    R().SetBlend(false);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    R().SetWireframe(true);
    // In a compatibility profile the query writes two values, for front and back faces, so a
    // single integer would be overrun.
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    R().SetWireframe(false);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    // The switches log the new value as 0 or 1, so turning a state on and turning it off leave
    // different lines, each counted once.
    EXPECT_EQ(LogLinesWith("Rend.SetWireframe(1)").size(), 1u);
    EXPECT_EQ(LogLinesWith("Rend.SetDepthTest(0)").size(), 1u);
    EXPECT_EQ(LogLinesWith("Rend.SetBlend(0)").size(), 1u);
}

TEST_F(RendLifecycleTest, ReloadShadersBuildsAFreshRenderer) {
    // A successful BeginDraw makes sure a renderer exists. With none, the pointer comparison below
    // would pass without proving a replacement.
    ASSERT_TRUE(R().BeginDraw());
    R().EndDraw();
    // Used for comparison only. After the reload the object it pointed to may be gone, so it must
    // not be dereferenced.
    const ModernRenderer* before = R().modern.get();
    EXPECT_TRUE(R().ReloadShaders());
    EXPECT_NE(R().modern.get(), before);
    EXPECT_TRUE(R().FillRect(-1, 1, 1, -1, kGreen));
    EXPECT_EQ(At(Read(), 5, 5), (RGBA{0, 255, 0, 255}));
}

TEST_F(RendLifecycleTest, ImageFallsBackToTheDemoImage) {
    const std::string missing = (temp_.Path() / "missing.png").string();
    // The runtime image does not exist, so a texture can come only from the demo image. A
    // successful fallback logs no failure.
    UseImages(missing, WriteImage("demo.bmp"));
    R().LoadImage();
    EXPECT_NE(R().imageTexture, 0u);
    EXPECT_TRUE(LogLinesWith("Rend::LoadImage() failed").empty());
    EXPECT_TRUE(R().ReloadTexture());
    glDeleteTextures(1, &R().imageTexture);
}

TEST_F(RendLifecycleTest, MissingImagesWarnWithTheRuntimePath) {
    const std::string missing = (temp_.Path() / "missing.png").string();
    for (const std::string& demo : {missing, std::string()}) {
        UseImages(missing, demo);
        R().LoadImage();
        EXPECT_EQ(R().imageTexture, 0u);
    }
    // Both rounds fail and each logs its own line. The text names the runtime image's path
    // whatever the demo path was.
    const auto lines = LogLinesWith("(WW) Rend::LoadImage() failed: " + missing + " (");
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(R().ReloadTexture());
}

// Clears one loader entry for the life of the object.
class MissingEntryPoint {
public:
    template <typename Fn>
    explicit MissingEntryPoint(Fn& slot) : restore_([&slot, saved = slot] { slot = saved; }) {
        // The saved pointer was copied in the initialiser list, before this body runs, so the slot
        // can be cleared now. The slot is held by reference and must outlive the object.
        slot = nullptr;
    }
    // Restoring in the destructor also covers a test that leaves early at a failed ASSERT, so
    // later tests find the loader intact.
    ~MissingEntryPoint() { restore_(); }

private:
    std::function<void()> restore_;
};

TEST_F(RendLifecycleTest, NoShaderProgramMeansNothingIsDrawnAndOneErrorLine) {
    // With the entry cleared, creating a shader answers 0, so no program can be built until this
    // object goes out of scope.
    MissingEntryPoint noShaders(GLLoader::Table().CreateShader);
    EXPECT_FALSE(R().ReloadShaders());
    EXPECT_FALSE(R().IsModernRendererAvailable());
    EXPECT_FALSE(R().FillRect(-1, 1, 1, -1, kGreen));
    EXPECT_FALSE(R().BeginDraw());
    const auto errors = LogLinesWith("nothing will be drawn");
    // The reload, the fill and BeginDraw all fail, yet one error line is logged: a failed build is
    // not reported again at each draw.
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(errors[0].rfind("<Error> ", 0), 0u);
    // Clips still discard what follows, as a failed clip must.
    glEnable(GL_STENCIL_TEST);
    R().BeginClip(-1, 1, 1, -1);
    R().EndClip();
    EXPECT_EQ(LitCount(Read()), 0);
}

TEST(GLLoaderTest, MissingEntryPointsAnswerTheirDefaults) {
    GLTestWindow window;
    KELVARA_REQUIRE_GL(window);
    // This is a reference to the live table, so the assignments below change what the loader's
    // functions call.
    GLLoader::EntryPoints& t = GLLoader::Table();
    EXPECT_NE(t.CreateShader, nullptr);
    EXPECT_NE(t.GenVertexArrays, nullptr);
    EXPECT_NE(t.MapBuffer, nullptr);
    for (const char* name : GLLoader::kEntryPointNames) {
        EXPECT_NE(SDL_GL_GetProcAddress(name), nullptr) << name;
    }

    const GLLoader::EntryPoints saved = t;
    // With an empty table the wrappers have to answer fixed defaults and not call through null.
    // Until the table is restored only EXPECT checks are used, as a failed ASSERT would leave the
    // function with the table still empty.
    t = GLLoader::EntryPoints{};
    EXPECT_EQ(GLLoader::glCreateShader(GL_VERTEX_SHADER), 0u);
    EXPECT_EQ(GLLoader::glCreateProgram(), 0u);
    EXPECT_EQ(GLLoader::glGetUniformLocation(1, "uTex"), -1);
    EXPECT_EQ(GLLoader::glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY), nullptr);
    EXPECT_EQ(GLLoader::glUnmapBuffer(GL_PIXEL_PACK_BUFFER), GL_FALSE);
    // The value 7 is a marker: a wrapper that wrote any default would change it.
    GLint status = 7;
    GLLoader::glGetShaderiv(1, GL_COMPILE_STATUS, &status);
    EXPECT_EQ(status, 7) << "out-parameters stay as the caller set them";
    GLuint names[2] = {0, 0};
    GLLoader::glGenBuffers(2, names);
    EXPECT_EQ(names[0], 0u);
    GLLoader::glBindVertexArray(3); // does nothing
    t = saved;

    // Real buffer names, which are not 0, show that the table works again.
    GLLoader::glGenBuffers(2, names);
    EXPECT_NE(names[0], 0u);
    GLLoader::glDeleteBuffers(2, names);
}

TEST(ShaderVersionTest, Version330ProgramWhen460DoesNotCompile) {
    ShaderContext context(false);
    KELVARA_REQUIRE_GL(*context.window);
    ModernRenderer m;
    // Build has to succeed whichever version the context takes. What follows concerns the fallback
    // alone and is skipped where 460 compiles.
    ASSERT_TRUE(m.Build());
    if (context.GlslVersion() >= 460) {
        GTEST_SKIP() << "this context compiles 460 itself";
    }
    EXPECT_EQ(m.shaderVersion, "#version 330 core");
    // Mesa may fail the 460 program at compile or at link time.
    EXPECT_EQ(LogCount("(WW) Rend shader compile failed (modern_ui.vs)") +
                  LogCount("(WW) Rend shader link failed (modern_ui)"),
              1u);
    EXPECT_EQ(LogCount("GLSL 3.30 core shader"), 1u);
    // Falling back to 330 is a warning and not an error, so the line for a renderer that cannot
    // draw must be absent.
    EXPECT_EQ(LogCount("nothing will be drawn"), 0u);
    m.Destroy();
    EXPECT_FALSE(m.Build()) << "a released renderer is not built again";
    // This draws with a new renderer of its own, so the release of the one above must not have
    // harmed the context.
    ExpectDrawsGreen(*context.window);
}

} // namespace
