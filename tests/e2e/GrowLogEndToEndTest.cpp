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
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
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
    // "Plant 1" is the selection, highlighted; the counts changed ("Plants 1").
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return screen->TreeHighlights(shot).size() == 1 &&
               screen->TreePixelsNear(shot, GrowLogScreen::kVegText) == 0 &&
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
    // The clone is highlighted below "Plant 1", which shows its Veg colour.
    const std::optional<PixelRect> plantRow = WaitForVegRowAboveTheHighlight();
    ASSERT_TRUE(plantRow);
    const PixelRect tree = screen->Tree();
    // "Plant 1" clicked: the clone shows its own colour.
    ASSERT_TRUE(screen->Window().Click(tree.left + tree.Width() / 3, CentreY(*plantRow)));
    std::optional<PixelRect> cloneRow;
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const std::vector<PixelRect> clone = screen->TreeBands(shot, GrowLogScreen::kCloneText, 1);
        if (clone.size() != 1 || screen->TreePixelsNear(shot, GrowLogScreen::kVegText) != 0) {
            return false;
        }
        cloneRow = clone[0];
        return true;
    }));
    ASSERT_TRUE(cloneRow);
    ASSERT_TRUE(screen->Window().Click(tree.left + tree.Width() / 3, CentreY(*cloneRow)));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return screen->TreePixelsNear(shot, GrowLogScreen::kCloneText) == 0 &&
               screen->TreePixelsNear(shot, GrowLogScreen::kVegText) > 20;
    }));

    // The clone is selected again: Delete takes it, and only it.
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

    EndWithF10(program);
}

// A plant clicked in the tree, then a command: its new record is the
// selection, highlighted in the tree, so the Delete that follows takes the
// new record and never the clicked plant.
TEST_F(GrowLogEndToEndTest, DeleteAfterACommandTakesItsNewRecordNotTheClickedPlant) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1"}}));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    const Rows both{{"Plant 1"}, {"Plant 2"}};
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants ORDER BY Name", both));

    // Both rows drawn (one of them may be highlighted): the upper row of
    // Veg text is Plant 1's, which stays in its place in every case below
    // until it is clicked.
    std::optional<PixelRect> clicked;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const std::vector<PixelRect> veg = screen->TreeBands(shot, GrowLogScreen::kVegText, 1);
        if (veg.empty() || veg.size() + screen->TreeHighlights(shot).size() < 2) {
            return false;
        }
        clicked = veg.front();
        return true;
    }));
    const PixelRect tree = screen->Tree();
    const int x = tree.left + tree.Width() / 3;
    const int y = CentreY(*clicked);
    const auto highlightedAt = [&](const XScreenshot& shot, int at) {
        for (const PixelRect& band : screen->TreeHighlights(shot)) {
            if (band.top <= at && at < band.bottom) {
                return true;
            }
        }
        return false;
    };

    const struct {
        GrowLogScreen::ToolbarButton button;
        const char* created;
    } cases[] = {
        {GrowLogScreen::kNewPlant, "SELECT COUNT(*) FROM Plants WHERE Name = 'Plant 3'"},
        {GrowLogScreen::kNewClone, "SELECT COUNT(*) FROM Plants WHERE Name = 'Plant 1 clone'"},
        {GrowLogScreen::kDuplicate, "SELECT COUNT(*) FROM Plants WHERE Name = 'Plant 1 copy'"},
        {GrowLogScreen::kNewStrain, "SELECT COUNT(*) FROM Strains WHERE Name = 'Strain 1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.created);
        ASSERT_TRUE(screen->Window().Click(x, y));
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) { return highlightedAt(shot, y); }))
            << "the clicked plant is not highlighted";
        ASSERT_TRUE(screen->ClickToolbarButton(c.button));
        ASSERT_TRUE(WaitForRows(c.created, {{"1"}}));
        // The highlight moved to the new record.
        EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return !highlightedAt(shot, y) && !screen->TreeHighlights(shot).empty();
        }));
        ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kDelete));
        ASSERT_TRUE(WaitForRows(c.created, {{"0"}}));
        ASSERT_EQ(Query("SELECT Name FROM Plants ORDER BY Name"), both);
        // Nothing is selected after the delete.
        ASSERT_TRUE(WaitForScreen(
            [&](const XScreenshot& shot) { return screen->TreeHighlights(shot).empty(); }));
    }
    EndWithF10(program);
}

// A database path that is a folder: the window still opens, with every
// command that writes drawn off and Refresh on (to try again), the status
// bar says why, F10 ends the program with 0 and the folder is left as it was.
TEST_F(GrowLogEndToEndTest, ADatabasePathThatIsAFolderStillStartsAndEnds) {
    const fs::path folder = GrowLogDatabasePath(data.Path());
    fs::create_directories(folder);
    WriteFileBytes(folder / "inside", "kept");
    Program program(data.Path());
    ASSERT_TRUE(program.Started());
    screen = GrowLogScreen::WaitForWindow(program);
    ASSERT_TRUE(screen) << "no window named Kelvara appeared";
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return screen->StatusTextShown(shot) &&
               screen->ButtonShown(shot, GrowLogScreen::kNewPlant, false) &&
               screen->ButtonShown(shot, GrowLogScreen::kRefresh, true);
    }));
    EXPECT_TRUE(screen->Window().Key("F10"));
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ReadFileBytes(folder / "inside"), "kept");
}

// The program window tells the window manager the main window's minimum
// size, 720 x 900, so that its edges stop there. Made smaller anyway (here
// with no window manager to stop it), it shows the main window's top-left
// part at that size: the first toolbar button as wide and as high as on a
// window of 720 x 900, not squeezed with the rest.
TEST_F(GrowLogEndToEndTest, TheMainWindowKeepsItsMinimumSizeWhenTheWindowIsMadeSmaller) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    std::string hints;
    ASSERT_EQ(RunProgram({"xprop", "-id", window.Id(), "WM_NORMAL_HINTS"}, &hints), 0);
    EXPECT_NE(hints.find("program specified minimum size: 720 by 900"), std::string::npos) << hints;

    ASSERT_TRUE(window.Resize(600, 500));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(window.Size(width, height));
    ASSERT_EQ(width, 600);
    ASSERT_EQ(height, 500);
    // Until the program draws at the new size, the window keeps the top-left
    // part of its last frame, where its first three wide buttons fill the
    // 600 px; drawn at 720 px, the toolbar's narrower buttons show five or
    // six faces there, side by side, the last one cut by the window's edge.
    // A toolbar squeezed into the 600 px would show all seven, ending short
    // of the edge. The faces are counted along a row above their captions.
    const PixelRect toolbar = FractionRect({0, 0, 720, 900}, 0.012, 0.012, 0.988, 0.07);
    const int row = toolbar.top + static_cast<int>(0.3 * toolbar.Height());
    const auto fiveOrSixFacesToTheEdge = [&](const XScreenshot& shot) {
        int runs = 0;
        bool inFace = false;
        for (int x = 0; x < shot.Width(); ++x) {
            const bool face = shot.ColourNear(x, row, GrowLogScreen::kButtonFace, 12);
            runs += face && !inFace ? 1 : 0;
            inFace = face;
        }
        return runs >= 5 && runs <= 6 && inFace;
    };
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.Width() == 600 && fiveOrSixFacesToTheEdge(shot);
    }));
    EndWithF10(program);
}

// A plant clicked in the tree, then clicks on the rows that are no record
// ("Plants", "Unassigned", "Propagation", the mother's group): the
// highlight stays on the plant, the expander of "Unassigned" still folds and
// unfolds it, and Delete takes exactly the highlighted plant.
TEST_F(GrowLogEndToEndTest, ARowThatIsNoRecordLeavesTheHighlightAndDeleteTakesThePlant) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1"}}));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewClone));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM Plants", {{"2"}}));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    const Rows all{{"Plant 1"}, {"Plant 1 clone"}, {"Plant 3"}};
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants ORDER BY Name", all));

    // The rows: "Plants", "Unassigned", Plant 1, Plant 3 (highlighted, the
    // new plant), "Propagation", the group "Plant 1", the clone. The two
    // plants' rows give the rows' pitch once Plant 3 is clicked away from.
    const PixelRect tree = screen->Tree();
    const int x = tree.left + tree.Width() / 3;
    const std::optional<PixelRect> plant1 = WaitForVegRowAboveTheHighlight();
    ASSERT_TRUE(plant1) << "Plant 3 is not highlighted below Plant 1";
    const auto highlightedOnlyAt = [&](const XScreenshot& shot, int y) {
        const std::vector<PixelRect> lit = screen->TreeHighlights(shot);
        return lit.size() == 1 && lit[0].top <= y && y < lit[0].bottom;
    };
    ASSERT_TRUE(screen->Window().Click(x, CentreY(*plant1)));
    std::optional<PixelRect> plant3;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const std::vector<PixelRect> veg = screen->TreeBands(shot, GrowLogScreen::kVegText, 1);
        if (veg.size() != 1 || veg[0].top <= plant1->bottom) {
            return false;
        }
        plant3 = veg[0];
        return highlightedOnlyAt(shot, CentreY(*plant1));
    })) << "Plant 1 is not highlighted above Plant 3";
    const int pitch = CentreY(*plant3) - CentreY(*plant1);
    ASSERT_GT(pitch, 10);
    const int plants = CentreY(*plant1) - 2 * pitch;
    const int unassigned = CentreY(*plant1) - pitch;
    const int propagation = CentreY(*plant3) + pitch;
    const int group = CentreY(*plant3) + 2 * pitch;

    // Plant 3 is the one pointed at.
    ASSERT_TRUE(screen->Window().Click(x, CentreY(*plant3)));
    ASSERT_TRUE(WaitForScreen(
        [&](const XScreenshot& shot) { return highlightedOnlyAt(shot, CentreY(*plant3)); }));
    for (const int y : {plants, unassigned, propagation, group}) {
        ASSERT_TRUE(screen->Window().Click(x, y));
    }
    // The expander of "Unassigned" (its yellow box at the row's start)
    // folds it: the plants' rows go, with the highlight. The clicks before
    // were taken by then.
    const std::optional<XScreenshot> before = screen->Shot();
    ASSERT_TRUE(before);
    int expanderX = -1;
    for (int px = tree.left; px < tree.left + tree.Width() / 3 && expanderX < 0; ++px) {
        if (before->ColourNear(px, unassigned, {250, 219, 61}, 40)) {
            expanderX = px + 4;
        }
    }
    ASSERT_GE(expanderX, 0) << "no expander on the row of Unassigned";
    EXPECT_TRUE(highlightedOnlyAt(*before, CentreY(*plant3)));
    ASSERT_TRUE(screen->Window().Click(expanderX, unassigned));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return screen->TreePixelsNear(shot, GrowLogScreen::kVegText) == 0 &&
               screen->TreeHighlights(shot).empty();
    })) << "Unassigned did not fold";
    ASSERT_TRUE(screen->Window().Click(expanderX, unassigned));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return highlightedOnlyAt(shot, CentreY(*plant3));
    })) << "the highlight did not stay on Plant 3";

    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kDelete));
    ASSERT_TRUE(
        WaitForRows("SELECT Name FROM Plants ORDER BY Name", {{"Plant 1"}, {"Plant 1 clone"}}))
        << testing::PrintToString(Query("SELECT Name FROM Plants ORDER BY Name"));
    EndWithF10(program);
}
