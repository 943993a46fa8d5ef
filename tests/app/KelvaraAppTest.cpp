#include "app/KelvaraApp.h"
#include "app/GLRhizodesk.h"
#include "framework/core/Core.h"
#include "framework/log/Log.h"
#include "render/GLColor.h"
#include "tests/support/CoreTestSupport.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

class KelvaraAppTest : public ::testing::Test, public CoreFixtureBase {
protected:
    void SetUp() override {
        core->vextra = std::make_unique<Vextra>();
        ASSERT_TRUE(core->vextra->Init());
    }
    KelvaraApp MakeApp() { return KelvaraApp(core->GetAppContext()); }
};

} // namespace

TEST_F(KelvaraAppTest, InitBuildsOneFullScreenMainWindow) {
    KelvaraApp app = MakeApp();
    EXPECT_EQ(app.GetContext().app, &app);
    EXPECT_EQ(app.GetContext().core, core.get());
    ASSERT_TRUE(app.Init());
    EXPECT_TRUE(app.IsReady());
    EXPECT_EQ(core->GetAppName(), "Kelvara");
    Vextra& shell = *core->vextra;
    EXPECT_FALSE(shell.globalStatusBarShown || shell.statusPanelShown || shell.mouseHookEnabled ||
                 shell.statusPanelResizable);
    GLWindow* window = shell.GetWindow(1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(app.MainWindow(), window);
    EXPECT_EQ(shell.windowList.front(), 1u);
    EXPECT_FALSE(window->titleBar || window->framed || window->autoHideShown || window->resizable ||
                 window->movable);
    EXPECT_TRUE(window->opaque && window->focused && window->staysAtBottom);
    EXPECT_EQ(window->backgroundColor->a, 1.0f);
    EXPECT_EQ(window->backgroundColor->g, 0.0f);
    EXPECT_EQ(shell.FindFocusedWindow(), window);

    // Whatever moved it, the next update pins it to the screen.
    shell.globalPanX = 0.3;
    window->x1 = 0.2;
    window->y2 = 0.1;
    app.Update(1.0);
    EXPECT_EQ(shell.globalPanX, 0.0);
    EXPECT_EQ(window->x1, -1.0);
    EXPECT_EQ(window->y1, 1.0);
    EXPECT_EQ(window->x2, 1.0);
    EXPECT_EQ(window->y2, -1.0);

    app.Shutdown();
    EXPECT_EQ(app.MainWindow(), nullptr);
    EXPECT_NE(shell.GetWindow(1), nullptr); // the shell still owns it
    EXPECT_TRUE(app.Destroy());
}

TEST_F(KelvaraAppTest, InitFailsWithoutAShell) {
    AppContext context = core->GetAppContext();
    context.vextra = nullptr;
    KelvaraApp app(context);
    EXPECT_FALSE(app.Init());
    app.Update(0.5); // harmless without a window
}

TEST_F(KelvaraAppTest, OnlyAFirstF10PressEndsTheLoop) {
    KelvaraApp app = MakeApp();
    EXPECT_FALSE(app.EventKeyDown(KelvaraApp::kQuitKey, false, false, false, true));
    EXPECT_TRUE(core->running);
    EXPECT_FALSE(app.EventKeyDown('q', false, false, false, false));
    EXPECT_TRUE(core->running);
    EXPECT_TRUE(app.EventKeyDown(0x40000043, false, false, false, false));
    EXPECT_FALSE(core->running);
}

TEST_F(KelvaraAppTest, FileOperationsPointToTheDatabase) {
    KelvaraApp app = MakeApp();
    std::string error = "old";
    EXPECT_FALSE(app.SaveTo("x", &error));
    EXPECT_EQ(error, "Kelvara stores records in its SQLite database.");
    error = "old";
    EXPECT_FALSE(app.LoadFrom("x", &error));
    EXPECT_EQ(error, "Kelvara stores records in its SQLite database.");
    EXPECT_TRUE(app.AutoSave(&error));
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(app.AutoSave(nullptr));
    EXPECT_FALSE(app.SaveTo("x", nullptr));
}

// Writes that a kill cut short leave their temporaries behind; the next
// start removes the old ones from the state and backups folders, and nothing
// else there.
TEST_F(KelvaraAppTest, InitRemovesStaleTemporariesOfInterruptedWrites) {
    namespace fs = std::filesystem;
    const fs::path state = dir / "state";
    const fs::path backups = dir / "rhizodesk" / "backups";
    fs::create_directories(state);
    fs::create_directories(backups);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const auto write = [](const fs::path& path, fs::file_time_type when) {
        WriteFileBytes(path, "{\"partial\": ");
        fs::last_write_time(path, when);
    };
    const auto fresh = fs::file_time_type::clock::now();
    write(state / "keybindings.json.tmp.pid.4242.3", old);
    write(state / "window-state.json.tmp.pid.4242.4", fresh);
    write(state / "keybindings.json.tmp.pid.x.3", old);
    write(backups / "plants-20240101-101010.json.tmp-4242-0", old);
    write(backups / "plants-20240101-101011.json.tmp-4242-1", old);
    write(backups / "plants-20240101-101012.json.tmp-4243-0", fresh);
    write(backups / "plants-20240101-101010.json", old);
    write(backups / "plants-20240101-101010.json.tmp", old);

    Log::ClearHistory();
    KelvaraApp app = MakeApp();
    ASSERT_TRUE(app.Init());
    EXPECT_FALSE(fs::exists(state / "keybindings.json.tmp.pid.4242.3"));
    EXPECT_FALSE(fs::exists(backups / "plants-20240101-101010.json.tmp-4242-0"));
    EXPECT_FALSE(fs::exists(backups / "plants-20240101-101011.json.tmp-4242-1"));
    for (const fs::path& kept :
         {state / "window-state.json.tmp.pid.4242.4", state / "keybindings.json.tmp.pid.x.3",
          backups / "plants-20240101-101012.json.tmp-4243-0",
          backups / "plants-20240101-101010.json", backups / "plants-20240101-101010.json.tmp"}) {
        EXPECT_TRUE(fs::exists(kept)) << kept;
    }
    EXPECT_THAT(LogMessagesContaining("stale temporary"),
                testing::ElementsAre("(II) Removed 3 stale temporary files of interrupted writes"));
}
