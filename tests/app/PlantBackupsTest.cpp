/*
 * Exercises plant backups end to end against real databases in temporary folders: a filled log is
 * exported to a JSON file, read into a second, empty log, and both are flattened to text lines and
 * compared. Status texts and reload calls arrive through two callbacks that record them, so the
 * tests judge each outcome by the last text and the count. The path of an exported file is known
 * only from its status text, which is why the export has to succeed before a test can cut the path
 * out and import it. The remaining tests cover refused imports, a blocked folder, a missing store
 * and the import window.
 */
#include "app/PlantBackups.h"

#include "store/PlantBackupWriter.h"
#include "tests/app/GrowLogFixture.h"
#include "tests/support/TempDir.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLFileDialogPanel.h"
#include "widgets/GLTextInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ::testing::StartsWith;

class PlantBackupsTest : public GrowLogTest {
protected:
    // Members are initialised in declaration order, so reloads becomes 0 only after backups is
    // built. The callbacks capture this and must not run before then.
    PlantBackupsTest()
        : backups([this](const std::string& text) { Status(text); }, [this] { ++reloads; }) {
        backups.SetStore(&store);
    }

    // A log with a strain, a mother and a clone, an event, a care entry and
    // a photo link.
    void FillLog() {
        // The mother is saved before the clone reads her UUID, since nothing here sets one by
        // hand; the event and the care entry need the clone's UUID in the same way. A failed
        // ASSERT_TRUE returns from this helper only, so the calling test goes on with a partly
        // filled log.
        Plant mother;
        mother.Name = "Mother";
        mother.Strain = "Lemon";
        ASSERT_TRUE(mother.Save(store));
        Plant clone;
        clone.Name = "Clone";
        clone.MotherUUID = mother.UUID;
        ASSERT_TRUE(clone.Save(store));
        PlantEvent event;
        event.PlantUUID = clone.UUID;
        event.EventDate = "2024-02-02";
        event.EventType = PlantEventType::Topped;
        event.Details = "Topped above the fourth node";
        ASSERT_TRUE(event.Save(store));
        CareEntry care;
        care.PlantUUID = clone.UUID;
        care.CareDate = "2024-02-03";
        care.Action = CareAction::Feed;
        care.Product = "Bloom A";
        care.AmountMl = 500;
        ASSERT_TRUE(care.Save(store));
        PlantPhoto photo;
        photo.PlantUUID = mother.UUID;
        // Nothing here creates this picture; the link is compared as text only.
        photo.FilePath = (dir / "pictures" / "mother.jpg").string();
        photo.PhotoDate = "2024-01-09";
        ASSERT_TRUE(photo.Save(store));
    }

    // Everything a backup carries, as text, for comparing two logs.
    static std::vector<std::string> Contents(PlantStore& from) {
        // EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value.
        // Lines keep the order in which the store lists its records, so two logs match only if
        // that order matches too. A field counts in the comparison only when it is put into a line
        // below.
        std::vector<std::string> out;
        std::vector<Plant> plants;
        EXPECT_TRUE(from.ListPlants(plants));
        for (const Plant& p : plants) {
            // With both UUIDs in the line, an import that gave plants new identities or lost the
            // link to the mother would not match.
            out.push_back("plant " + p.UUID + " " + p.Name + " " + p.Strain + " " + p.MotherUUID);
            std::vector<PlantEvent> events;
            EXPECT_TRUE(from.ListEvents(p.UUID, events));
            for (const PlantEvent& e : events) {
                out.push_back(" event " + e.EventDate + " " + e.Details);
            }
            std::vector<CareEntry> care;
            EXPECT_TRUE(from.ListCareEntries(p.UUID, care));
            for (const CareEntry& c : care) {
                out.push_back(" care " + c.CareDate + " " + c.Product);
            }
            std::vector<PlantPhoto> photos;
            EXPECT_TRUE(from.ListPhotos(p.UUID, photos));
            for (const PlantPhoto& f : photos) {
                out.push_back(" photo " + f.PhotoDate + " " + f.FilePath);
            }
        }
        std::vector<Strain> strains;
        EXPECT_TRUE(from.ListStrains(strains));
        for (const Strain& s : strains) {
            out.push_back("strain " + s.Name);
        }
        return out;
    }

    PlantBackups backups;
    int reloads = 0;
};

} // namespace

TEST_F(PlantBackupsTest, ExportThenImportIntoAFreshLogReproducesIt) {
    FillLog();
    backups.ExportBackup();
    const std::string prefix = "Plant backup exported: ";
    // This has to stop the test on a mismatch: substr throws when the text is shorter than the
    // prefix.
    ASSERT_THAT(LastStatus(), StartsWith(prefix));
    const std::string path = LastStatus().substr(prefix.size());
    EXPECT_EQ(std::filesystem::path(path).parent_path(),
              std::filesystem::path(PlantBackups::BackupsFolder()));
    EXPECT_EQ(std::filesystem::path(PlantBackups::BackupsFolder()),
              dir.Path() / "rhizodesk" / "backups");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));

    // Locals are destroyed in reverse order, so the store goes before the database it was built
    // on, and the database before the folder holding its file.
    TempDir other;
    PlantDatabase freshDatabase;
    ASSERT_TRUE(freshDatabase.Open((other / "plants.sqlite").string()));
    PlantStore fresh(freshDatabase);
    // It shares the counter with backups, so the 1 expected below also shows that the export
    // before it asked for no reload.
    PlantBackups importer([this](const std::string& text) { Status(text); }, [this] { ++reloads; });
    importer.SetStore(&fresh);
    importer.ImportBackup(path);
    EXPECT_EQ(LastStatus(), "Plant backup imported: " + path);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(Contents(fresh), Contents(store));
    // The fixed count keeps the comparison above from passing on two empty lists.
    EXPECT_EQ(Contents(fresh).size(), 7u);

    // A second export of the same log goes to a file of its own.
    backups.ExportBackup();
    ASSERT_THAT(LastStatus(), StartsWith(prefix));
    EXPECT_NE(LastStatus().substr(prefix.size()), path);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(PlantBackupsTest, FailuresAreReportedAndChangeNothing) {
    FillLog();
    const std::vector<std::string> before = Contents(store);

    const auto foreign = dir / "other.json";
    // This is valid JSON, so the refusal comes from its content and not from parsing.
    WriteFileBytes(foreign, R"({"format": "someone-else", "version": 1, "plants": []})");
    backups.ImportBackup(foreign.string());
    EXPECT_EQ(LastStatus(), "Plant import failed: Unsupported plant backup format.");

    backups.ImportBackup((dir / "missing.json").string());
    EXPECT_THAT(LastStatus(), StartsWith("Plant import failed: "));
    // The reason's wording is left open, but some reason must follow the prefix.
    EXPECT_GT(LastStatus().size(), std::string("Plant import failed: ").size());
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(Contents(store), before);

    // The backups folder cannot be made where a file stands.
    std::filesystem::create_directories(dir / "rhizodesk");
    // No export has succeeded earlier in this test, so the name is still free for a plain file.
    WriteFileBytes(dir / "rhizodesk" / "backups", "not a folder");
    backups.ExportBackup();
    EXPECT_THAT(LastStatus(), StartsWith("Plant backup failed: "));
    EXPECT_GT(LastStatus().size(), std::string("Plant backup failed: ").size());
}

TEST_F(PlantBackupsTest, WithoutAStoreOrPathNothingHappens) {
    // The store is still set here, so the empty path alone has to stop the import.
    backups.ImportBackup("");
    backups.SetStore(nullptr);
    backups.ExportBackup();
    backups.ImportBackup((dir / "any.json").string());
    EXPECT_TRUE(statusTexts.empty());
    EXPECT_EQ(reloads, 0);
    EXPECT_FALSE(std::filesystem::exists(PlantBackups::BackupsFolder()));
}

TEST_F(PlantBackupsTest, ImporterOpensInTheBackupsFolderAndHidesOnceAFileIsChosen) {
    FillLog();
    backups.ExportBackup();
    const std::string path = LastStatus().substr(std::string("Plant backup exported: ").size());
    // A fresh log to import into.
    TempDir other;
    PlantDatabase freshDatabase;
    ASSERT_TRUE(freshDatabase.Open((other / "plants.sqlite").string()));
    PlantStore fresh(freshDatabase);
    // From here backups writes to the fresh log, while store keeps the original for the
    // comparison.
    backups.SetStore(&fresh);

    backups.OpenBackupImporter();
    EXPECT_EQ(LastStatus(), "Choose a Rhizodesk JSON backup to import.");
    GLWindow* window = Shell().GetWindow(PlantBackups::kWindowId);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, "Import Plant Backup");
    EXPECT_TRUE(window->visible && window->statusBarOn);
    // A text sized from the bar's height, in a bar tall enough for it.
    EXPECT_EQ(window->statusFontPx, 0);
    EXPECT_EQ(window->statusHeightPx, 30.0);
    EXPECT_EQ(window->statusTextMarginPx, 5.0);
    EXPECT_EQ(window->minWidthPx, 680.0);
    EXPECT_EQ(Shell().WindowList().front(), PlantBackups::kWindowId);
    // The cast gives null if the first child is of another type, which the next line catches.
    auto* browser = dynamic_cast<GLFileDialogPanel*>(window->GetChild(0));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->currentDirectory, PlantBackups::BackupsFolder());

    // The exported file typed into the location field and submitted.
    browser->pathInput->SetText(path, false);
    browser->SubmitPath(true);
    EXPECT_EQ(LastStatus(), "Plant backup imported: " + path);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(Contents(fresh), Contents(store));
    EXPECT_FALSE(window->visible) << "the importer hides once a file is chosen";
    // The browser's own message shows in the importer's status bar.
    EXPECT_EQ(window->statusText, "Selected " + std::filesystem::path(path).filename().string());

    // Opened again: the same window and browser.
    backups.OpenBackupImporter();
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(Shell().GetWindow(PlantBackups::kWindowId), window);
    // Comparing pointers shows that hiding the window did not destroy it and that reopening built
    // no second browser.
    EXPECT_EQ(window->GetChild(0), browser);
}

TEST(PlantBackupsWithoutShell, ImporterCannotOpen) {
    std::vector<std::string> texts;
    // This test uses no fixture, hence has no shell. The reload callback is left empty, so the
    // refusal has to finish without needing one.
    PlantBackups backups([&texts](const std::string& text) { texts.push_back(text); }, {});
    backups.OpenBackupImporter();
    EXPECT_EQ(texts, (std::vector<std::string>{"Could not open plant backup importer."}));
    EXPECT_EQ(backups.EnsureBackupImportDialog(), nullptr);
}
