/*
 * Opens real SDL windows with an OpenGL context and checks the window, cursor and vsync state that
 * CoreSDL exposes, along with the lines it logs. The fixture sets the window size and creates the
 * object, but each test calls Init itself, so that environment switches can be set first and calls
 * made before a window exists can be tried. The last test runs a whole Core instead, to follow the
 * window title through loading.
 */
#include "framework/platform/CoreSDL.h"
#include "framework/LaunchConfig.h"
#include "tests/support/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <utility>

namespace {

class CoreSDLTest : public ::testing::Test, public CoreFixtureBase {
protected:
    void SetUp() override {
        // Must come before Init, which opens the window at this size.
        LaunchConfig::SetWindowSize(640, 480);
        core->coreSDL = std::make_unique<CoreSDL>();
    }
    void TearDown() override {
        // A test may already have released the object, as DestroyFreesEverything does.
        if (core->coreSDL) {
            core->coreSDL->Destroy();
        }
    }
};

} // namespace

TEST_F(CoreSDLTest, InitOpensTheWindowWithAContextAndNoVsync) {
    ScopedEnv vsync("VEXTRA_VSYNC", std::nullopt);
    ScopedEnv core46("VEXTRA_GL_CORE46", "on"); // not one of the four texts
    core->SetAppName("Kelvara");
    CoreSDL& sdl = *core->coreSDL;
    ASSERT_TRUE(sdl.Init()) << "no display";
    ASSERT_NE(sdl.window, nullptr);
    ASSERT_NE(sdl.context, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl.window), "Kelvara");
    EXPECT_EQ(sdl.currentWidth, 640);
    EXPECT_EQ(sdl.currentHeight, 480);
    EXPECT_EQ(sdl.windowedWidth, 640);
    EXPECT_FALSE(sdl.fullscreen);
    EXPECT_FALSE(sdl.vsync);

    EXPECT_EQ(LogMessagesContaining("CoreSDL.Init()").size(), 1u);
    const auto context = LogMessagesContaining("OpenGL context: version=");
    ASSERT_EQ(context.size(), 1u);
    EXPECT_NE(context[0].find(" renderer="), std::string::npos);
    // With "on" the switch counts as not set, so the context line must not carry the note that "1"
    // produces in CoreProfileIsAskedForWithTheSwitch.
    EXPECT_EQ(context[0].find("VEXTRA_GL_CORE46 requested"), std::string::npos);
    EXPECT_EQ(LogMessagesContaining("CoreSDL.SetVSync(0)").size(), 1u);
    EXPECT_EQ(LogMessagesContaining("CoreSDL swap interval = 0").size(), 1u);
    // The arrow is the cursor from the start.
    EXPECT_EQ(sdl.currentCursorIndex, 0);
    EXPECT_NE(sdl.cursorCache[0], nullptr);
}

TEST_F(CoreSDLTest, CursorsAreCachedAndOutOfRangeMeansArrow) {
    CoreSDL& sdl = *core->coreSDL;
    ASSERT_TRUE(sdl.Init());
    sdl.SetCursor(9);
    EXPECT_EQ(sdl.currentCursorIndex, 9);
    SDL_Cursor* move = sdl.cursorCache[9];
    ASSERT_NE(move, nullptr);
    // Asking for the same cursor again, and leaving it and coming back, must reuse the cached
    // pointer instead of creating a second cursor.
    sdl.SetCursor(9);
    sdl.SetCursor(1);
    sdl.SetCursor(9);
    EXPECT_EQ(sdl.cursorCache[9], move);
    EXPECT_EQ(sdl.currentCursor, move);
    for (int outside : {11, -1, 1000}) {
        sdl.SetCursor(outside);
        EXPECT_EQ(sdl.currentCursorIndex, 0) << outside;
        EXPECT_EQ(sdl.currentCursor, sdl.cursorCache[0]);
    }
    // Cursors are made on first use: nothing here asked for number 10, so its slot is still empty.
    EXPECT_EQ(sdl.cursorCache[10], nullptr);
}

// The minimum size reaches the window (for its window manager) and stops a
// smaller size asked of it; a side below 1 or no window changes nothing.
TEST_F(CoreSDLTest, TheMinimumSizeBoundsTheWindow) {
    CoreSDL& sdl = *core->coreSDL;
    sdl.SetMinimumSize(720, 900); // no window yet
    ASSERT_TRUE(sdl.Init());
    int w = 0;
    int h = 0;
    SDL_GetWindowMinimumSize(sdl.window, &w, &h);
    // The earlier request for 720 by 900 was dropped, not remembered and applied by Init.
    EXPECT_LT(w, 720);
    sdl.SetMinimumSize(320, 240);
    SDL_GetWindowMinimumSize(sdl.window, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // One bad side rejects the whole pair: {0, 900} must not raise the minimum height to 900
    // either.
    for (const auto& [bw, bh] : {std::pair{0, 900}, std::pair{720, 0}, std::pair{-5, -5}}) {
        sdl.SetMinimumSize(bw, bh);
        SDL_GetWindowMinimumSize(sdl.window, &w, &h);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 240);
    }
    // Both sides are below the minimum, so 200 by 100 ends as 320 by 240.
    SDL_SetWindowSize(sdl.window, 200, 100);
    SDL_GetWindowSize(sdl.window, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

TEST_F(CoreSDLTest, CoreProfileIsAskedForWithTheSwitch) {
    ScopedEnv core46("VEXTRA_GL_CORE46", "1");
    ASSERT_TRUE(core->coreSDL->Init());
    const auto context = LogMessagesContaining("OpenGL context: version=");
    ASSERT_EQ(context.size(), 1u);
    EXPECT_NE(context[0].find(" (VEXTRA_GL_CORE46 requested)"), std::string::npos);
}

TEST_F(CoreSDLTest, DestroyFreesEverything) {
    CoreSDL& sdl = *core->coreSDL;
    ASSERT_TRUE(sdl.Init());
    // Adds a second cached cursor to the arrow that Init made, so Destroy has more than one to
    // free.
    sdl.SetCursor(5);
    sdl.Destroy();
    EXPECT_EQ(sdl.window, nullptr);
    EXPECT_EQ(sdl.context, nullptr);
    EXPECT_EQ(sdl.currentCursor, nullptr);
    // Not 0, which would mean that the arrow is showing.
    EXPECT_EQ(sdl.currentCursorIndex, -1);
    for (SDL_Cursor* cursor : sdl.cursorCache) {
        EXPECT_EQ(cursor, nullptr);
    }
    EXPECT_EQ(LogMessagesContaining("CoreSDL.Destroy()").size(), 1u);
    // Released here so that TearDown does not call Destroy a second time.
    core->coreSDL.reset();
}

namespace {

// Names itself during its Init, as the program does, and keeps the window
// title it saw then.
class NamingApp : public RecordingApp {
public:
    explicit NamingApp(bool isReady) { ready = isReady; }
    bool Init() override {
        // Naming the program in the middle of loading must not change the title yet; the next line
        // records what the window shows.
        g_core->SetAppName("Kelvara");
        titleInInit = SDL_GetWindowTitle(g_core->coreSDL->window);
        return true;
    }
    std::string titleInInit;
};

} // namespace

// The window bears the name only once loading has ended, so that a window
// found by its name takes input.
TEST(CoreWindowTitle, TheNameShowsOnlyOnceLoadingHasEnded) {
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "ready at once" : "still loading");
        CoreFixtureBase fixture;
        LaunchConfig::SetWindowSize(320, 240);
        auto owned = std::make_unique<NamingApp>(ready);
        // Ownership moves away on the next line, so this pointer is only for reading the app back,
        // and only until Destroy releases it.
        NamingApp* app = owned.get();
        SetNextTestApp(std::move(owned));
        fixture.core->SetAppName("Kelvara");
        ASSERT_TRUE(fixture.core->Init()) << "no display";
        // rfind with position 0 is a starts-with test; the percentage that follows the prefix is
        // left open.
        EXPECT_EQ(app->titleInInit.rfind("Vextra - Preparing application ", 0), 0u)
            << app->titleInInit;
        const std::string after = SDL_GetWindowTitle(fixture.core->coreSDL->window);
        if (ready) {
            EXPECT_EQ(after, "Kelvara");
        } else {
            // An app that is not ready keeps the loading title even after Init has returned.
            EXPECT_EQ(after.rfind("Vextra - Preparing application ", 0), 0u) << after;
        }
        fixture.core->Destroy();
    }
}
