#include "app/GLRhizodesk.h"
#include "app/KelvaraApp.h"

#include "framework/LaunchConfig.h"
#include "framework/input/KeyChord.h"
#include "framework/input/KeyCodes.h"
#include "framework/log/Log.h"

#include "app/PlantPropertyGrid.h"
#include "store/PlantDates.h"
#include "tests/app/GrowLogFixture.h"
#include "tests/app/PhotoButtonKeys.h"
#include "tests/store/StoreTest.h"
#include "tests/support/TestImages.h"
#include "tests/support/WindowOrder.h"
#include "ui/GLWindow.h"
#include "ui/KeyRouting.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLFileDialogPanel.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <string>

namespace {

using ::testing::Contains;
using ::testing::StartsWith;

// The main window with its companion windows, on the headless core.
class RhizodeskCompanionsTest : public GrowLogTest {
protected:
    RhizodeskCompanionsTest() {
        window = Shell().CreateWindow<GLRhizodesk>(1, 1);
        PutWindowInOrder(Shell(), 1);
        window->NewPlant();
        first = window->selectedPlant;
        window->NewPlant();
        second = window->selectedPlant;
        std::filesystem::create_directories(pictures);
    }

    std::vector<PlantPhoto> Stored(const Plant& plant) {
        std::vector<PlantPhoto> list;
        EXPECT_TRUE(window->plantStore->ListPhotos(plant.UUID, list));
        return list;
    }
    // The type column of the timeline table the main window shows.
    std::vector<std::string> TimelineTypes() const {
        std::vector<std::string> types;
        for (const std::vector<std::string>& row : window->timelineModel->rows) {
            types.push_back(row.at(1));
        }
        return types;
    }

    std::filesystem::path pictures = dir / "pictures";
    GLRhizodesk* window = nullptr;
    Plant first;
    Plant second;
};

} // namespace

TEST_F(RhizodeskCompanionsTest, PhotoWindowFollowsTheMainWindowsSelection) {
    ASSERT_TRUE(window->SelectPlant(first.UUID));
    window->OpenPhotos();
    GLWindow* photos = Shell().GetWindow(PhotoWindow::kWindowId);
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(photos->title, "Plant Photos - " + first.Name);
    EXPECT_EQ(window->photoWindow.pickerFolder, LaunchConfig::GetPicturesDir());

    // Another plant selected with the window open: retitled and relisted,
    // and what "Add Photo" attaches goes to that plant.
    ASSERT_TRUE(window->SelectPlant(second.UUID));
    EXPECT_EQ(photos->title, "Plant Photos - " + second.Name);
    const auto file = pictures / "second.jpg";
    ASSERT_TRUE(WriteJpegWithExifDate(file, 16, 16, "2022:11:30 09:00:00"));
    window->photoWindow.pickerFolder = pictures.string();
    ClickButton(*photos, *window->photoWindow.Button(2));
    GLWindow* attach = Shell().GetWindow(PhotoWindow::kAttachWindowId);
    ASSERT_NE(attach, nullptr);
    auto* browser = dynamic_cast<GLFileDialogPanel*>(attach->GetChild(0));
    ASSERT_NE(browser, nullptr);
    browser->pathInput->SetText(file.string(), false);
    browser->SubmitPath(true);
    EXPECT_FALSE(attach->visible);
    ASSERT_EQ(Stored(second).size(), 1u);
    EXPECT_EQ(Stored(second)[0].PhotoDate, "2022-11-30");
    EXPECT_TRUE(Stored(first).empty());
    EXPECT_EQ(window->photosButton->caption, "Photos");

    // The file goes missing: the toolbar warns at the next refresh.
    std::filesystem::remove(file);
    window->photoWindow.Refresh();
    EXPECT_EQ(window->photosButton->caption, "Photos (!1)");
    EXPECT_EQ(photos->statusText, "Missing linked photos: 1 of 1.");
    // Back again: the warning clears at the next refresh.
    ASSERT_TRUE(WriteJpegWithExifDate(file, 16, 16, "2022:11:30 09:00:00"));
    window->photoWindow.Refresh();
    EXPECT_EQ(window->photosButton->caption, "Photos");
    std::filesystem::remove(file);
    window->photoWindow.Refresh();
    EXPECT_EQ(window->photosButton->caption, "Photos (!1)");
    ASSERT_TRUE(window->SelectPlant(first.UUID));
    EXPECT_EQ(window->photosButton->caption, "Photos");

    // The selected plant deleted: nothing selected, the window emptied.
    window->DeleteSelected();
    EXPECT_FALSE(window->plantSelected);
    EXPECT_EQ(photos->title, "Plant Photos");
    EXPECT_EQ(window->photoWindow.Table()->GetRowCount(), 0);
    window->photoWindow.AttachPhoto((pictures / "any.jpg").string());
    EXPECT_TRUE(Stored(second).size() == 1u);
}

TEST_F(RhizodeskCompanionsTest, HealthWindowOpensForTheSelectedPlant) {
    window->DeleteSelected();
    window->OpenHealth();
    EXPECT_EQ(Shell().GetWindow(HealthWindow::kWindowId), nullptr);
    ASSERT_TRUE(window->SelectPlant(first.UUID));
    window->OpenHealth();
    GLWindow* health = Shell().GetWindow(HealthWindow::kWindowId);
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->title, "Plant Health - " + first.Name);
    window->healthWindow.AddObservation();
    std::vector<HealthObservation> stored;
    ASSERT_TRUE(window->plantStore->ListHealthObservations(first.UUID, stored));
    EXPECT_EQ(stored.size(), 1u);
}

// A rename typed into the grid retitles the open companion windows at
// once, and so does their next opening.
TEST_F(RhizodeskCompanionsTest, CompanionTitlesFollowARename) {
    ASSERT_TRUE(window->SelectPlant(first.UUID));
    window->OpenPhotos();
    window->OpenHealth();
    GLWindow* photos = Shell().GetWindow(PhotoWindow::kWindowId);
    GLWindow* health = Shell().GetWindow(HealthWindow::kWindowId);
    ASSERT_NE(photos, nullptr);
    ASSERT_NE(health, nullptr);
    window->properties->propertyEditors.at("Name")->SetText("Zinnia", true);
    ASSERT_EQ(QueryText(window->database.Handle(),
                        "SELECT Name FROM Plants WHERE UUID = '" + first.UUID + "'"),
              "Zinnia");
    EXPECT_EQ(photos->title, "Plant Photos - Zinnia");
    EXPECT_EQ(health->title, "Plant Health - Zinnia");
    photos->visible = false;
    window->OpenPhotos();
    EXPECT_EQ(photos->title, "Plant Photos - Zinnia");
}

TEST_F(RhizodeskCompanionsTest, CareEntriesAppearInTheTimelineAndVanishWithTheirEntry) {
    ASSERT_TRUE(window->SelectPlant(first.UUID));
    const std::vector<std::string> before = TimelineTypes();
    window->AddCareEntry();
    ASSERT_EQ(window->careLog.Entries().size(), 1u);
    EXPECT_THAT(TimelineTypes(), Contains("Water"));
    window->UpdateCareCell(0, 1, "Feed");
    EXPECT_THAT(TimelineTypes(), Contains("Feed"));
    EXPECT_EQ(TimelineTypes().size(), before.size() + 1);

    // Without a care table nothing is deleted; with one, the current row.
    window->DeleteSelectedCareEntry();
    EXPECT_EQ(window->careLog.Entries().size(), 1u);
    GLTable table(1);
    table.Init();
    auto model = std::make_shared<GLTableModel>();
    table.SetModel(model);
    window->careLog.Attach(&table, model);
    window->LoadCareLog();
    table.selectedRow = 0;
    window->DeleteSelectedCareEntry();
    EXPECT_TRUE(window->careLog.Entries().empty());
    EXPECT_EQ(TimelineTypes(), before);
    window->careLog.Attach(nullptr, nullptr);
    table.Destroy();

    // Selecting another plant loads its (empty) log.
    window->AddCareEntry();
    ASSERT_TRUE(window->SelectPlant(second.UUID));
    EXPECT_TRUE(window->careLog.Entries().empty());
}

TEST_F(RhizodeskCompanionsTest, BackupTextsShowOnTheMainWindow) {
    Log::ClearHistory();
    window->ExportBackup();
    EXPECT_THAT(window->statusText, StartsWith("Plant backup exported: "));
    const std::string path =
        window->statusText.substr(std::string("Plant backup exported: ").size());
    window->ImportBackup(path);
    EXPECT_EQ(window->statusText, "Plant backup imported: " + path);
    window->OpenBackupImporter();
    EXPECT_EQ(window->statusText, "Choose a Rhizodesk JSON backup to import.");
    EXPECT_TRUE(Shell().GetWindow(PlantBackups::kWindowId)->visible);
    // What went right is no warning; a failure is.
    EXPECT_TRUE(LogMessagesContaining("Plant backup").empty());
    EXPECT_TRUE(LogMessagesContaining("Choose a Rhizodesk").empty());
    window->ImportBackup((pictures / "none.json").string());
    EXPECT_THAT(window->statusText, StartsWith("Plant import failed: "));
    EXPECT_EQ(LogMessagesContaining("Plant import failed: "),
              std::vector<std::string>{"(WW) " + window->statusText});
}

// The file browsers open with the keys in their list: Escape closes them
// at once, without a click into them first, each time they open. They
// opened framed with nothing in them holding the keys.
TEST_F(RhizodeskCompanionsTest, TheFileBrowsersOpenWithTheKeysInTheirList) {
    ASSERT_TRUE(window->SelectPlant(first.UUID));
    window->OpenPhotos();
    GLWindow* photos = Shell().GetWindow(PhotoWindow::kWindowId);
    ASSERT_NE(photos, nullptr);
    const struct {
        const char* what;
        uint32_t id;
        std::function<void()> open;
    } cases[] = {
        {"Attach Plant Photo", PhotoWindow::kAttachWindowId,
         [&] { ClickButton(*photos, *window->photoWindow.Button(kAdd)); }},
        {"Import Plant Backup", PlantBackups::kWindowId, [&] { window->OpenBackupImporter(); }},
    };
    for (const auto& c : cases) {
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(std::string(c.what) + ", opened " + std::to_string(time));
            c.open();
            GLWindow* browser = Shell().GetWindow(c.id);
            ASSERT_NE(browser, nullptr);
            ASSERT_TRUE(browser->visible);
            EXPECT_EQ(browser->title, c.what);
            RouteKeyDown(&Shell(), MakeKeyChord(kKeyEscape, 0, 0, false), nullptr);
            EXPECT_FALSE(browser->visible) << "Escape did not close it";
        }
    }
}

namespace {

// The main window as the application sets it up (pinned to the screen,
// under the windows it opens), with two plants.
class MainWindowUnderCompanionsTest : public GrowLogTest {
protected:
    MainWindowUnderCompanionsTest() : app(core->GetAppContext()) {
        EXPECT_TRUE(app.Init());
        app.Update(0.0);
        window = app.MainWindow();
        window->NewPlant();
        first = window->selectedPlant;
        window->NewPlant();
        second = window->selectedPlant;
    }

    // The main window's widgets laid out by a pass of the pointer, which
    // lies over it.
    void LayOut() {
        MoveTo(-0.99, 0.0);
        Pass();
    }
    // A point of the plant's row in the tree, at x.
    double TreeRowY(const Plant& plant, double x) {
        LayOut();
        const GLTreeView* tree = window->plantTree;
        const double step = tree->GetRowHeight() / 4.0;
        for (double y = tree->y1 - step; y > tree->y2; y -= step) {
            const int row = tree->GetRowAt(x, y);
            if (row >= 0 && tree->GetVisibleRows()[static_cast<size_t>(row)].node->key ==
                                "plant:" + plant.UUID) {
                return y;
            }
        }
        ADD_FAILURE() << "no row of " << plant.Name;
        return 0.0;
    }

    KelvaraApp app;
    GLRhizodesk* window = nullptr;
    Plant first;
    Plant second;
};

} // namespace

// A press in the tree beside the photo window selects the plant there and
// focuses the tree, while the photo window stays in front and follows the
// selection; the keys then still reach the tree.
TEST_F(MainWindowUnderCompanionsTest, APressInTheTreeLeavesThePhotoWindowInFront) {
    window->OpenPhotos();
    GLWindow* photos = Shell().GetWindow(PhotoWindow::kWindowId);
    ASSERT_NE(photos, nullptr);
    ASSERT_EQ(photos->title, "Plant Photos - " + second.Name);
    LayOut();
    const double x = (window->plantTree->x1 + photos->x1) / 2.0;
    ASSERT_LT(x, photos->x1);
    ASSERT_GT(x, window->plantTree->x1);

    Click(x, TreeRowY(first, x));
    EXPECT_EQ(window->selectedPlant.UUID, first.UUID);
    EXPECT_EQ(photos->title, "Plant Photos - " + first.Name);
    EXPECT_EQ(Shell().WindowList(), (std::list<uint32_t>{PhotoWindow::kWindowId, 1}));
    EXPECT_TRUE(window->plantTree->HasFocus());
    EXPECT_FALSE(photos->HasFocus());

    RouteKeyDown(&Shell(), MakeKeyChord(kKeyDown, 81, 0, false), nullptr);
    Pass();
    EXPECT_EQ(window->selectedPlant.UUID, second.UUID);
    EXPECT_EQ(photos->title, "Plant Photos - " + second.Name);
    EXPECT_EQ(Shell().WindowList().front(), PhotoWindow::kWindowId);
}
