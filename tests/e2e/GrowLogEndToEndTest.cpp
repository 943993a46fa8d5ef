#include "tests/e2e/GrowLogEndToEndFixture.h"
#include "tests/e2e/GrowLogScreen.h"
#include "tests/e2e/KelvaraProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/XScreenshot.h"
#include "tests/support/XdoWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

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
