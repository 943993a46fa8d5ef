#include "tests/e2e/GrowLogEndToEndFixture.h"
#include "tests/e2e/GrowLogScreen.h"
#include "tests/e2e/KelvaraProgram.h"
#include "tests/store/StoreTest.h"
#include "tests/support/XScreenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// A grow log whose plants cannot be read (a damaged page): the program
// starts with the commands that write drawn off, the reason in the status
// bar, and a real click on New Strain (which would store "Strain 1") writes
// nothing; the file keeps every byte until the program has ended.
TEST_F(GrowLogEndToEndTest, AGrowLogThatCannotBeReadIsNotWrittenByAClick) {
    const fs::path path = GrowLogDatabasePath(data.Path());
    fs::create_directories(path.parent_path());
    {
        PlantDatabase database;
        ASSERT_TRUE(database.Open(path.string()));
        PlantStore store(database);
        Plant plant;
        plant.Name = "Mango";
        plant.Strain = "Northern Lights";
        ASSERT_TRUE(store.AddPlant(plant));
    }
    DamageTablePage(path.string(), "Plants");
    const std::string bytes = ReadFileBytes(path);

    Program program(data.Path());
    ASSERT_TRUE(program.Started());
    // The toolbar is drawn with Refresh alone on, the reason in the status bar.
    screen = GrowLogScreen::WaitForWindow(program);
    ASSERT_TRUE(screen) << "no window named Kelvara appeared";
    std::optional<XScreenshot> shot;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& s) {
        shot = s;
        for (const auto button :
             {GrowLogScreen::kNewPlant, GrowLogScreen::kNewClone, GrowLogScreen::kNewStrain,
              GrowLogScreen::kDelete, GrowLogScreen::kDuplicate, GrowLogScreen::kPhotos}) {
            if (!screen->ButtonShown(s, button, false)) {
                return false;
            }
        }
        return screen->ButtonShown(s, GrowLogScreen::kRefresh, true) && screen->StatusTextShown(s);
    }));

    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewStrain));
    // The stage filter's list opening shows that the click before it was handled.
    const PixelRect filter = FractionRect(screen->TreePane(), 0.025, 0.064, 0.485, 0.112);
    ASSERT_TRUE(screen->Window().Click(CentreX(filter), CentreY(filter)));
    const PixelRect below{filter.left, filter.bottom + 4, filter.right, filter.bottom + 200};
    EXPECT_TRUE(WaitForScreen(
        [&](const XScreenshot& s) { return s.CountDifferent(*shot, below, 30) > 500; }));
    EXPECT_TRUE(ReadFileBytes(path) == bytes) << "the file was changed";
    EXPECT_EQ(Query("SELECT Name FROM Strains"), (Rows{{"Northern Lights"}}));
    EndWithF10(program);
    EXPECT_TRUE(ReadFileBytes(path) == bytes) << "the file was changed";
    EXPECT_FALSE(fs::exists(path.string() + "-journal"));
}
