#include "framework/LaunchConfig.h"
#include "framework/core/Core.h"
#include "framework/log/Log.h"
#include "framework/platform/CoreSDL.h"
#include "render/Rend.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <SDL_opengl.h>

namespace {

// The console commands that switch renderer and platform state, against a
// real OpenGL context and a Core holding a Rend and a CoreSDL.
class ConsoleRendererTest : public testing::Test {
protected:
    void SetUp() override {
        LaunchConfig::SetOverrideRoots((dir / "app").string(), (dir / "app" / "assets").string(),
                                       (dir / "data").string());
        core = std::make_unique<Core>();
        g_core = core.get();
        core->rend = std::make_unique<Rend>();
        core->coreSDL = std::make_unique<CoreSDL>();
    }
    void TearDown() override {
        g_core = nullptr;
        core.reset(); // before the window, while its context is current
        LaunchConfig::SetOverrideRoots("", "", "");
    }

    // The last entry a command line wrote.
    std::string Last(const std::string& line) {
        EXPECT_TRUE(Log::ExecuteCommand(line)) << line;
        const auto history = Log::GetHistory();
        return history.empty() ? "" : history.back().message;
    }

    // Fills a square over the middle of the window and reads its centre: the
    // quad's colour when polygons fill, the clear colour when only edges draw.
    RGBA CentreOfFilledQuad() {
        window.Clear(0.0f, 0.0f, 1.0f, 1.0f);
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(-0.5f, -0.5f);
        glVertex2f(0.5f, -0.5f);
        glVertex2f(0.5f, 0.5f);
        glVertex2f(-0.5f, 0.5f);
        glEnd();
        return window.Pixel(window.Width() / 2, window.Height() / 2);
    }

    GLTestWindow window;
    TempDir dir;
    std::unique_ptr<Core> core;
};

const RGBA kRed{255, 0, 0, 255};
const RGBA kBlue{0, 0, 255, 255};

TEST_F(ConsoleRendererTest, WireframeSwitchWords) {
    KELVARA_REQUIRE_GL(window);
    ASSERT_EQ(CentreOfFilledQuad(), kRed);

    struct Case {
        const char* line;
        bool on;
    };
    for (const Case& c : {Case{"  wireframe   ON  ", true}, Case{"wireframe On", true},
                          Case{"wireframe yes", false}, Case{"wireframe toggle", true},
                          Case{"wireframe 0 1", false}, Case{"WIREFRAME", true},
                          Case{"wireframe off", false}, Case{"wireframe true", true}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Last(c.line), c.on ? "wireframe=1" : "wireframe=0");
        EXPECT_EQ(core->rend->wireframe, c.on);
        EXPECT_EQ(CentreOfFilledQuad(), c.on ? kBlue : kRed);
    }
}

TEST_F(ConsoleRendererTest, VsyncReportsTheIntervalReached) {
    KELVARA_REQUIRE_GL(window);
    const std::string on = Last("vsync on");
    EXPECT_EQ(on, SDL_GL_GetSwapInterval() > 0 ? "vsync=1" : "vsync=0");
    EXPECT_EQ(core->coreSDL->vsync, SDL_GL_GetSwapInterval() > 0);
    EXPECT_EQ(Last("vsync OFF"), "vsync=0");
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
}

TEST_F(ConsoleRendererTest, ReloadsAndRendererState) {
    KELVARA_REQUIRE_GL(window);
    const std::string shaders = Last("reload_shaders");
    EXPECT_EQ(shaders, core->rend->IsModernRendererAvailable() ? "Shaders reloaded"
                                                               : "Shader reload failed");
    EXPECT_EQ(Log::GetHistory().back().category, "Shaders");

    // No image files under the temporary roots: the reload fails but the
    // command still counts as run.
    EXPECT_EQ(Last("reload_textures"), "Renderer texture reload failed");
    EXPECT_EQ(Log::GetHistory().back().level, Level::Error);
    EXPECT_EQ(Log::GetHistory().back().category, "Textures");

    core->rend->blend = false;
    core->rend->uiSeconds = 0.25;
    core->rend->swapSeconds = 0.0000016;
    Last("wireframe on");
    const std::string modern = core->rend->IsModernRendererAvailable() ? "1" : "0";
    EXPECT_EQ(Last("renderer"), "renderer_active=1 modern=" + modern +
                                    " wireframe=1 blend=0 depth=1 ui=0.250000 submit=0.000000 "
                                    "swap=0.000002");
}

} // namespace
