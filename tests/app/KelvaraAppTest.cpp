#include "app/KelvaraApp.h"
#include "app/GLRhizodesk.h"
#include "framework/core/Core.h"
#include "framework/log/Log.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "store/PlantStore.h"
#include "tests/store/StoreTest.h"
#include "tests/support/CoreTestSupport.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLTextInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;
// The grow log's busy timeout, in milliseconds.
constexpr int kBusyTimeoutMs = 2500;
// What F10 says when its store waits for another program's lock.
constexpr const char* kExitWaitText = "Kelvara is ending: waiting up to 2.5 s for another "
                                      "program to let go of the grow log, to store what you "
                                      "typed.";

// The Core with a shell and a platform layer whose drawing area is the
// program's 1600 x 1000 (no SDL window).
class KelvaraAppTest : public ::testing::Test, public CoreFixtureBase {
protected:
    void SetUp() override {
        core->vextra = std::make_unique<Vextra>();
        ASSERT_TRUE(core->vextra->Init());
        core->coreSDL = std::make_unique<CoreSDL>();
        ScreenOf(1600, 1000);
    }
    void ScreenOf(int width, int height) {
        core->coreSDL->currentWidth = width;
        core->coreSDL->currentHeight = height;
    }
    KelvaraApp MakeApp() { return KelvaraApp(core->GetAppContext()); }
    // The app started, its main window showing a new plant (null when
    // either fails).
    static GLRhizodesk* StartWithANewPlant(KelvaraApp& app) {
        if (!app.Init()) {
            return nullptr;
        }
        GLRhizodesk* window = app.MainWindow();
        window->NewPlant();
        window->ReloadIfPending();
        return window->plantSelected ? window : nullptr;
    }
    // The edits made while another program holds the lock: their saves
    // fail soon, and the exit after waits as the program does.
    static void KeptOutByTheLock(GLRhizodesk& window, const std::function<void()>& edits) {
        sqlite3* db = window.database.Handle();
        sqlite3_busy_timeout(db, 50);
        edits();
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
    }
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
    EXPECT_EQ(shell.WindowList().front(), 1u);
    EXPECT_FALSE(window->titleBar || window->framed || window->autoHideShown || window->resizable ||
                 window->movable);
    EXPECT_TRUE(window->opaque && window->HasFocus() && window->staysAtBottom);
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

// On a program window smaller than 720 x 900 the main window keeps that
// size, from the window's top-left corner, so that its rows and items keep
// their room; on a larger one it covers the window.
TEST_F(KelvaraAppTest, TheMainWindowKeepsItsMinimumSizeOnASmallerScreen) {
    KelvaraApp app = MakeApp();
    ASSERT_TRUE(app.Init());
    GLRhizodesk* window = app.MainWindow();
    ASSERT_NE(window, nullptr);
    struct Case {
        int width, height;
        double x2, y2;
    };
    for (const Case& c :
         {Case{1600, 1000, 1.0, -1.0}, Case{720, 900, 1.0, -1.0},
          Case{600, 500, -1.0 + 1440.0 / 600, 1.0 - 1800.0 / 500},
          Case{700, 1000, -1.0 + 1440.0 / 700, -1.0}, Case{1600, 800, 1.0, 1.0 - 1800.0 / 800}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ScreenOf(c.width, c.height);
        app.Update(1.0);
        EXPECT_EQ(window->x1, -1.0);
        EXPECT_EQ(window->y1, 1.0);
        EXPECT_NEAR(window->x2, c.x2, 1e-12);
        EXPECT_NEAR(window->y2, c.y2, 1e-12);
    }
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

namespace {

// The temporaries of interrupted writes in the state and backups folders:
// those a start takes for stale (two hours old) and those it leaves (fresh,
// another writer's names, the backups themselves).
struct Temporaries {
    std::vector<std::filesystem::path> stale;
    std::vector<std::filesystem::path> kept;
};

Temporaries WriteTemporaries(const std::filesystem::path& data) {
    namespace fs = std::filesystem;
    const fs::path state = data / "state";
    const fs::path backups = data / "rhizodesk" / "backups";
    fs::create_directories(state);
    fs::create_directories(backups);
    const Temporaries files{
        {state / "keybindings.json.tmp.pid.4242.3",
         backups / "plants-20240101-101010.json.tmp-4242-0",
         backups / "plants-20240101-101011.json.tmp-4242-1"},
        {state / "window-state.json.tmp.pid.4242.4", state / "keybindings.json.tmp.pid.x.3",
         backups / "plants-20240101-101012.json.tmp-4243-0",
         backups / "plants-20240101-101010.json", backups / "plants-20240101-101010.json.tmp"}};
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const auto& group : {files.stale, files.kept}) {
        for (const fs::path& path : group) {
            WriteFileBytes(path, "{\"partial\": ");
            fs::last_write_time(path, old);
        }
    }
    // The fresh ones.
    fs::last_write_time(files.kept[0], fs::file_time_type::clock::now());
    fs::last_write_time(files.kept[2], fs::file_time_type::clock::now());
    return files;
}

} // namespace

// Writes that a kill cut short leave their temporaries behind; the next
// start removes the old ones from the state and backups folders, and nothing
// else there.
TEST_F(KelvaraAppTest, InitRemovesStaleTemporariesOfInterruptedWrites) {
    const Temporaries files = WriteTemporaries(dir.Path());
    Log::ClearHistory();
    KelvaraApp app = MakeApp();
    ASSERT_TRUE(app.Init());
    for (const std::filesystem::path& stale : files.stale) {
        EXPECT_FALSE(std::filesystem::exists(stale)) << stale;
    }
    for (const std::filesystem::path& kept : files.kept) {
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    }
    EXPECT_THAT(LogMessagesContaining("stale temporary"),
                testing::ElementsAre("(II) Removed 3 stale temporary files of interrupted writes"));
}

// A second program, kept from writing by the data folder's lock, tidies
// nothing there: the stale temporaries of the folder the first one holds
// (its export may be under way) stay.
TEST_F(KelvaraAppTest, ASecondProgramOnTheDataFolderRemovesNothing) {
    const Temporaries files = WriteTemporaries(dir.Path());
    DataFolderLock first;
    ASSERT_EQ(first.Take(dir.Path().string()), DataFolderLock::State::Held);
    Log::ClearHistory();
    KelvaraApp app = MakeApp();
    ASSERT_TRUE(app.Init());
    ASSERT_EQ(app.MainWindow()->folderLock.GetState(), DataFolderLock::State::HeldByAnother);
    for (const auto& group : {files.stale, files.kept}) {
        for (const std::filesystem::path& path : group) {
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
        }
    }
    EXPECT_TRUE(LogMessagesContaining("stale temporary").empty());
}

// A reload a handler asked for (a stage chosen by a key) comes with the
// next frame's update, whether or not the pointer moves.
TEST_F(KelvaraAppTest, AReloadAskedForComesWithTheNextUpdate) {
    KelvaraApp app = MakeApp();
    ASSERT_TRUE(app.Init());
    GLRhizodesk* window = app.MainWindow();
    ASSERT_NE(window, nullptr);
    window->NewPlant();
    ASSERT_EQ(window->plants.size(), 1u);
    // Stored past the window: only a reload shows it.
    Plant stored;
    stored.Name = "Stored elsewhere";
    ASSERT_TRUE(window->plantStore->AddPlant(stored));
    const auto listed = [&] {
        return std::any_of(window->plants.begin(), window->plants.end(),
                           [&](const Plant& plant) { return plant.UUID == stored.UUID; });
    };
    window->RequestReload();
    ASSERT_TRUE(window->reloadPending);
    EXPECT_FALSE(listed());
    app.Update(1.0);
    EXPECT_FALSE(window->reloadPending);
    EXPECT_TRUE(listed());
    EXPECT_EQ(window->plants.size(), 2u);
    app.Shutdown();
    app.Destroy();
}

// F10 while another program holds the grow log's lock, with a typed name
// and two event edits the lock kept out: before the exit waits, the frame
// drawn shows why on the status line, and standard error says it too. The
// update after waits for the lock once, all the tries together within the
// busy timeout, then names what still is not stored and ends the loop.
TEST_F(KelvaraAppTest, F10WhileTheGrowLogIsLockedSaysWhatItWaitsForWithinTheBusyTimeout) {
    KelvaraApp app = MakeApp();
    GLRhizodesk* window = StartWithANewPlant(app);
    ASSERT_NE(window, nullptr);
    for (const char* details : {"first", "second"}) {
        PlantEvent event;
        event.PlantUUID = window->selectedPlant.UUID;
        event.EventDate = "2024-05-01";
        event.Details = details;
        ASSERT_TRUE(event.Save(*window->plantStore));
    }
    window->LoadTimeline();
    ASSERT_EQ(window->timeline->Events().size(), 2u);
    sqlite3* db = window->database.Handle();
    OtherConnection other(window->database.Path());
    other.Lock();
    KeptOutByTheLock(*window, [&] {
        GLTextInput* name = window->properties->propertyEditors.at("Name");
        name->TakeFocus(false);
        name->SetText("Plant 1X", true);
        window->timeline->UpdateEventCell(0, 2, "first edit");
        window->timeline->UpdateEventCell(1, 2, "second edit");
    });

    testing::internal::CaptureStderr();
    const std::string waiting = kExitWaitText;
    EXPECT_TRUE(app.EventKeyDown(KelvaraApp::kQuitKey, false, false, false, false));
    EXPECT_TRUE(core->running);
    EXPECT_EQ(window->statusText, waiting);
    const auto start = std::chrono::steady_clock::now();
    app.Update(1.0);
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    app.Shutdown();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(core->running);
    // One busy timeout, and well short of one for each try.
    EXPECT_LT(waited, 1.6 * kBusyTimeoutMs / 1000.0);
    EXPECT_EQ(said.find(waiting), 0u) << said;
    EXPECT_EQ(said.find(waiting, 1), std::string::npos) << said;
    for (const char* typed :
         {"Name \"Plant 1X\"", "Details \"first edit\"", "Details \"second edit\""}) {
        EXPECT_NE(said.find(typed), std::string::npos) << typed << " in " << said;
    }
    other.Release();
    EXPECT_EQ(QueryRows(db, "SELECT Name FROM Plants"), (Rows{{"Plant 1"}}));
    app.Destroy();
}

// A photo caption the lock kept out is what was typed too: with nothing
// else unstored, F10 still says what it waits for before it waits, and
// names the caption once the wait is over.
TEST_F(KelvaraAppTest, F10WithAPhotoEditKeptOutSaysWhatItWaitsFor) {
    KelvaraApp app = MakeApp();
    GLRhizodesk* window = StartWithANewPlant(app);
    ASSERT_NE(window, nullptr);
    PlantPhoto photo;
    photo.PlantUUID = window->selectedPlant.UUID;
    photo.PhotoDate = "2024-05-01";
    photo.FilePath = "/nowhere/bud.jpg";
    ASSERT_TRUE(photo.Save(*window->plantStore));
    window->OpenPhotos();
    ASSERT_EQ(window->photoWindow.Photos().size(), 1u);
    EXPECT_FALSE(window->HoldsUnstored());
    sqlite3* db = window->database.Handle();
    OtherConnection other(window->database.Path());
    other.Lock();
    KeptOutByTheLock(*window, [&] { window->photoWindow.UpdateCell(0, 1, "first bud"); });
    EXPECT_TRUE(window->HoldsUnstored());

    testing::internal::CaptureStderr();
    EXPECT_TRUE(app.EventKeyDown(KelvaraApp::kQuitKey, false, false, false, false));
    EXPECT_TRUE(core->running) << "the exit waited before it said why";
    EXPECT_EQ(window->statusText, kExitWaitText);
    app.Update(1.0);
    app.Shutdown();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(core->running);
    EXPECT_NE(said.find("Not stored at exit: photo \"bud.jpg\": Caption \"first bud\"."),
              std::string::npos)
        << said;
    other.Release();
    EXPECT_EQ(QueryRows(db, "SELECT Caption FROM PlantPhotos"), (Rows{{""}}));
    app.Destroy();
}

// Without a lock, F10 stores what was typed at once and ends the loop.
TEST_F(KelvaraAppTest, F10StoresWhatWasTypedAndEndsTheLoop) {
    KelvaraApp app = MakeApp();
    GLRhizodesk* window = StartWithANewPlant(app);
    ASSERT_NE(window, nullptr);
    GLTextInput* name = window->properties->propertyEditors.at("Name");
    name->TakeFocus(false);
    name->SetText("Plant 1Y", true);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(app.EventKeyDown(KelvaraApp::kQuitKey, false, false, false, false));
    EXPECT_FALSE(core->running);
    app.Shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(QueryRows(window->database.Handle(), "SELECT Name FROM Plants"),
              (Rows{{"Plant 1Y"}}));
    app.Destroy();
}
