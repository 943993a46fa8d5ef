#include "tests/e2e/GrowLogEndToEndFixture.h"
#include "tests/e2e/GrowLogScreen.h"
#include "tests/e2e/KelvaraProgram.h"
#include "tests/store/StoreTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every file of the folder with its bytes.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadFileBytes(entry.path());
    }
    return files;
}

} // namespace

// A grower who starts Kelvara twice on one data folder: the second program
// finds the folder taken, names it on standard error and says so on its
// status line, draws every command that writes off, and writes nothing (a
// real click on New Plant included): the grow log's folder keeps every
// file and byte. The first one writes on as before.
TEST_F(GrowLogEndToEndTest, ASecondProgramOnTheDataFolderWritesNothing) {
    Program first(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(first));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewStrain));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Strains", {{"Strain 1"}}));
    db.reset();
    const fs::path folder = GrowLogDatabasePath(data.Path()).parent_path();
    const auto before = FolderBytes(folder);

    TempDir output;
    Launch launch;
    launch.errorFile = (output / "stderr.txt").string();
    Program second(data.Path(), launch);
    ASSERT_TRUE(second.Started());
    std::optional<GrowLogScreen> firstScreen = std::move(screen);
    screen = GrowLogScreen::WaitForWindow(second);
    ASSERT_TRUE(screen) << "no window of the second program appeared";
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return screen->StatusTextShown(shot) &&
               screen->ButtonShown(shot, GrowLogScreen::kNewPlant, false) &&
               screen->ButtonShown(shot, GrowLogScreen::kRefresh, true);
    }));
    // Where the pointer is not yet: a click there moves it.
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    // F10 after the click: once it has ended, the click was handled.
    EndWithF10(second);
    EXPECT_TRUE(FolderBytes(folder) == before) << "the second program changed the grow log";
    EXPECT_NE(ReadFileBytes(output / "stderr.txt")
                  .find("Another Kelvara has the data folder '" + data.Path().string() + "' open"),
              std::string::npos)
        << ReadFileBytes(output / "stderr.txt");

    screen = std::move(firstScreen);
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewStrain));
    ASSERT_TRUE(
        WaitForRows("SELECT Name FROM Strains ORDER BY Name", {{"Strain 1"}, {"Strain 2"}}));
    EndWithF10(first);
}
