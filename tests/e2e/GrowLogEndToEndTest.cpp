#include "tests/e2e/GrowLogScreen.h"
#include "tests/e2e/KelvaraProgram.h"
#include "tests/store/StoreTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/XScreenshot.h"
#include "tests/support/XdoWindow.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using Rows = std::vector<std::vector<std::string>>;

namespace {

constexpr auto kTakenTimeout = std::chrono::seconds(30);

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// The real program on a fresh data folder, its grow log checked through a
// connection of the test's own to the same file while it runs.
class GrowLogEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        }
    }

    sqlite3* Db() {
        if (!db) {
            sqlite3* handle = nullptr;
            const std::string path = GrowLogDatabasePath(data.Path()).string();
            EXPECT_EQ(sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr),
                      SQLITE_OK);
            db.reset(handle);
            // The program may hold the file's lock while the test reads.
            sqlite3_busy_timeout(handle, 5000);
        }
        return db.get();
    }
    Rows Query(const std::string& sql) { return QueryRows(Db(), sql); }
    // Waits until the query gives the rows; true when it did in time.
    bool WaitForRows(const std::string& sql, const Rows& expected) {
        return WaitUntil([&] { return Query(sql) == expected; }, kTakenTimeout,
                         std::chrono::milliseconds(50));
    }
    // Waits until the window shows what the probe looks for; when it does
    // not, the last screen is kept in the temporary folder to look at.
    bool WaitForScreen(const std::function<bool(const XScreenshot&)>& probe) {
        std::optional<XScreenshot> shot;
        const bool shown = WaitUntil(
            [&] {
                shot = screen->Shot();
                return shot && probe(*shot);
            },
            kTakenTimeout, std::chrono::milliseconds(100));
        if (!shown && shot) {
            const fs::path file =
                fs::temp_directory_path() /
                (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 ".ppm");
            shot->SavePpm(file);
            ADD_FAILURE() << "the screen did not show it: " << file;
        }
        return shown;
    }

    TempDir data;
    std::optional<GrowLogScreen> screen;
    std::unique_ptr<sqlite3, DatabaseCloser> db;
};

} // namespace

// Each toolbar command through a real click, its rows waited for in the
// file, and the window showing the toolbar, the tree with the plants in their
// stage colours and the counts in the status bar.
TEST_F(GrowLogEndToEndTest, ToolbarCommandsWriteTheDatabase) {
    Program program(data.Path());
    ASSERT_TRUE(program.Started());
    std::string why;
    screen = GrowLogScreen::WaitUntilReady(program, data.Path(), &why);
    ASSERT_TRUE(screen) << why;
    EXPECT_EQ(screen->Width(), 1600);
    EXPECT_EQ(screen->Height(), 1000);
    std::optional<XScreenshot> empty = screen->Shot();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(screen->ToolbarShown(*empty));
    EXPECT_TRUE(screen->TreeShown(*empty));
    EXPECT_TRUE(screen->StatusTextShown(*empty));
    EXPECT_EQ(screen->TreePixelsNear(*empty, GrowLogScreen::kVegText), 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Plants"), (Rows{{"0"}}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Strains"), (Rows{{"0"}}));

    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewStrain));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Strains", {{"Strain 1"}}))
        << testing::PrintToString(Query("SELECT Name FROM Strains"));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Plants"), (Rows{{"0"}}));

    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    ASSERT_TRUE(WaitForRows("SELECT Name, Stage, Strain FROM Plants", {{"Plant 1", "Veg", ""}}))
        << testing::PrintToString(Query("SELECT Name, Stage, Strain FROM Plants"));
    EXPECT_EQ(Query("SELECT Name FROM Strains"), (Rows{{"Strain 1"}}));
    // "Plant 1" in the Veg colour; the counts changed ("Plants 1").
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return screen->TreePixelsNear(shot, GrowLogScreen::kVegText) > 20 &&
               shot.CountDifferent(*empty, screen->StatusBar(), 40) > 20;
    }));
    const std::string mother = Query("SELECT UUID FROM Plants WHERE Name = 'Plant 1'")[0][0];

    // The new plant is selected: the clone is its.
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewClone));
    const std::string clones = "SELECT p.Name, p.Stage, m.UUID FROM Plants p JOIN Plants m ON "
                               "m.ID = p.MotherPlantID";
    ASSERT_TRUE(WaitForRows(clones, {{"Plant 1 clone", "Clone", mother}}))
        << testing::PrintToString(Query(clones));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Plants"), (Rows{{"2"}}));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return screen->TreePixelsNear(shot, GrowLogScreen::kCloneText) > 20;
    }));

    // The clone is selected now: Delete takes it, and only it.
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kDelete));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1"}}))
        << testing::PrintToString(Query("SELECT Name FROM Plants"));
    EXPECT_EQ(Query("SELECT Name FROM Strains"), (Rows{{"Strain 1"}}));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return screen->TreePixelsNear(shot, GrowLogScreen::kCloneText) == 0 &&
               screen->TreePixelsNear(shot, GrowLogScreen::kVegText) > 20;
    }));
    const std::optional<XScreenshot> last = screen->Shot();
    ASSERT_TRUE(last);
    EXPECT_TRUE(screen->ToolbarShown(*last));
    EXPECT_TRUE(screen->TreeShown(*last));
    EXPECT_TRUE(screen->StatusTextShown(*last));

    db.reset();
    EXPECT_TRUE(screen->Window().Key("F10"));
    EXPECT_EQ(program.WaitForExit(), 0);
}

// A database path that is a folder: the window still opens, without the
// grow log's widgets, the status bar says why, F10 ends the program with 0
// and the folder is left as it was.
TEST_F(GrowLogEndToEndTest, ADatabasePathThatIsAFolderStillStartsAndEnds) {
    const fs::path folder = GrowLogDatabasePath(data.Path());
    fs::create_directories(folder);
    WriteFileBytes(folder / "inside", "kept");
    Program program(data.Path());
    ASSERT_TRUE(program.Started());
    screen = GrowLogScreen::WaitForWindow(program);
    ASSERT_TRUE(screen) << "no window named Kelvara appeared";
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return screen->StatusTextShown(shot) && !screen->ToolbarShown(shot) &&
               !screen->TreeShown(shot);
    }));
    EXPECT_TRUE(screen->Window().Key("F10"));
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ReadFileBytes(folder / "inside"), "kept");
}
