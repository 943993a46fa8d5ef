// What guards the grow log in the main window: one program writes a data
// folder, a damaged page turns writes off wherever it is met, and a save
// that meets a lock or a full disk says why and keeps what was typed.
#include "app/GLRhizodesk.h"
#include "app/RhizodeskText.h"

#include "framework/input/KeyCodes.h"
#include "framework/log/Log.h"
#include "tests/app/GrowLogFixture.h"
#include "tests/store/StoreTest.h"
#include "tests/support/FullDisk.h"
#include "ui/Notify.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLSplitter.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

class GrowLogGuardTest : public GrowLogTest {
protected:
    GLRhizodesk* OpenWindow(uint32_t key) { return OpenMainWindow(key); }
    static void Press(GLButton* button) {
        ASSERT_NE(button, nullptr);
        NotifyListeners("GLButton::onClick", button->onClick);
    }
    // A click on Refresh and the frame that runs its reload.
    static void Refresh(GLRhizodesk* window) {
        Press(window->refreshButton);
        window->MouseProcessing();
    }
    static void ExpectWritesOn(GLRhizodesk* window, bool on) {
        for (GLButton* button :
             {window->newPlantButton, window->newCloneButton, window->newStrainButton,
              window->deleteButton, window->duplicateButton, window->photosButton}) {
            EXPECT_EQ(button->active, on) << button->caption;
        }
        EXPECT_TRUE(window->refreshButton->active);
        EXPECT_EQ(window->rightSplitter->First()->active, on);
        EXPECT_EQ(window->rightSplitter->Second()->active, on);
    }
    // The plant with an event and a photo, chosen in a new main window
    // with the photo window open.
    void ShowAnEventAndAPhoto(const Plant& plant, GLRhizodesk*& window) {
        AddEvent(plant, "2024-01-01", PlantEventType::Note, "early");
        PlantPhoto photo;
        photo.PlantUUID = plant.UUID;
        photo.PhotoDate = "2024-05-01";
        photo.FilePath = "/nowhere/bud.jpg";
        ASSERT_TRUE(photo.Save(store));
        window = OpenWindow(1);
        Choose(window, "plant:" + plant.UUID);
        window->OpenPhotos();
        ASSERT_EQ(window->photoWindow.Photos().size(), 1u);
    }
    static void Choose(GLRhizodesk* window, const std::string& key) {
        for (const GLTreeView::VisibleRow& row : window->plantTree->GetVisibleRows()) {
            if (row.node->key == key) {
                window->plantTree->SelectNode(row.node, true);
                return;
            }
        }
        ADD_FAILURE() << "no tree node " << key;
    }
    static GLTextInput* Field(GLRhizodesk* window, const std::string& key) {
        return window->properties->propertyEditors.at(key);
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "rhizodesk")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Stored(const std::string& sql) { return QueryText(database.Handle(), sql); }
};

} // namespace

// Two programs on one data folder: the second one (here a second main
// window) finds the folder's lock taken, shows the grow log read-only and
// says which folder and why; however its commands and saves are reached,
// the file keeps every byte. It reads what the first one stores, and once
// the first has gone, Refresh takes the folder and writes come back.
TEST_F(GrowLogGuardTest, ASecondProgramOnTheDataFolderWritesNothing) {
    Plant plant;
    plant.Name = "base-0";
    plant.Strain = "S0";
    ASSERT_TRUE(plant.Save(store));
    GLRhizodesk* first = OpenWindow(1);
    ASSERT_TRUE(first->CanWrite());
    GLRhizodesk* second = OpenWindow(2);
    const std::string inUse = FolderInUseText(dir.Path().string());
    EXPECT_EQ(inUse, "Another Kelvara has the data folder '" + dir.Path().string() +
                         "' open; this one shows its grow log and saves nothing until Refresh "
                         "finds the other closed.");
    EXPECT_EQ(second->statusText, inUse);
    EXPECT_TRUE(second->database.IsReadOnly());
    EXPECT_FALSE(second->CanWrite());
    ExpectWritesOn(second, false);
    EXPECT_EQ(LogMessagesContaining(inUse), std::vector<std::string>{"(WW) " + inUse});

    const std::vector<std::string> files = Files();
    const std::string bytes = ReadFileBytes(databasePath);
    second->NewPlant();
    second->NewStrain();
    Choose(second, "plant:" + plant.UUID);
    EXPECT_EQ(second->properties->GetPropertyText("Name"), "base-0");
    Field(second, "Tent")->SetText("tentB", true);
    second->DeleteSelected();
    second->DuplicatePlant();
    second->MouseProcessing();
    EXPECT_TRUE(ReadFileBytes(databasePath) == bytes) << "the second program changed the file";
    EXPECT_EQ(Files(), files);

    // What the first stores, the second reads at its Refresh.
    Choose(first, "plant:" + plant.UUID);
    Field(first, "Name")->SetText("base-0-renamedA", true);
    EXPECT_EQ(Stored("SELECT Name || '|' || Strain || '|' || Tent FROM Plants"),
              "base-0-renamedA|S0|");
    // The Tent it could not store stays, shown as typed, over the Refresh.
    Refresh(second);
    EXPECT_EQ(second->properties->GetPropertyText("Name"), "base-0-renamedA");
    EXPECT_EQ(second->properties->GetPropertyText("Tent"), "tentB");
    EXPECT_EQ(second->statusText, inUse);
    ExpectWritesOn(second, false);

    // The first one ends: the folder is free for the second, whose Refresh
    // stores what it kept.
    Shell().CreateWindow<GLWindow>(1, 1);
    Refresh(second);
    EXPECT_FALSE(second->database.IsReadOnly());
    ExpectWritesOn(second, true);
    EXPECT_THAT(second->statusText, testing::StartsWith("Plants 1 | Veg 1"));
    EXPECT_EQ(Stored("SELECT Name || '|' || Strain || '|' || Tent FROM Plants"),
              "base-0-renamedA|S0|tentB");
}

// A damaged page is met by whichever query reads it: the strain summary
// (the index on the plants' strains, which the lists do not read), the
// timeline (a page of the events). Writes go off as for a list that cannot
// be read, naming the file and the engine's words, and the file keeps every
// byte; Refresh keeps them off while a page is damaged and brings them back
// once a sound copy is put back, even one with the same change counter.
TEST_F(GrowLogGuardTest, ADamagedPageTurnsWritesOffWhereverItIsMet) {
    Strain strain;
    strain.Name = "S1";
    ASSERT_TRUE(store.AddStrain(strain));
    for (const char* name : {"Mango", "Kiwi"}) {
        Plant plant;
        plant.Name = name;
        plant.Strain = "S1";
        ASSERT_TRUE(plant.Save(store));
        PlantEvent event;
        event.PlantUUID = plant.UUID;
        event.EventDate = "2024-03-01";
        event.Details = std::string(name) + " topped";
        ASSERT_TRUE(event.Save(store));
    }
    const std::string mango = Stored("SELECT UUID FROM Plants WHERE Name='Mango'");
    database.Close();
    const std::string sound = ReadFileBytes(databasePath);
    const std::string text =
        "Could not read plant database. " + databasePath + ": database disk image is malformed";
    struct Case {
        std::string name;
        std::string damaged;
        std::string select;
    };
    const std::vector<Case> cases = {
        {"the strain summary", "PlantsByStrain", "strain:" + std::to_string(strain.ID)},
        {"the timeline", "PlantEvents", "plant:" + mango},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearHistory();
        WriteFileBytes(databasePath, sound);
        DamageTablePage(databasePath, c.damaged);
        const std::string damaged = ReadFileBytes(databasePath);
        GLRhizodesk* window = OpenWindow(1);
        ASSERT_TRUE(window->CanWrite());
        Choose(window, c.select);
        window->MouseProcessing();
        EXPECT_EQ(window->statusText, text);
        EXPECT_FALSE(window->CanWrite());
        ExpectWritesOn(window, false);
        EXPECT_THAT(LogMessagesContaining(text), testing::ElementsAre("<Error> " + text));
        Press(window->newStrainButton);
        window->MouseProcessing();
        window->NewPlant();
        Strain added;
        added.Name = "Strain 9";
        EXPECT_FALSE(window->plantStore->AddStrain(added));
        EXPECT_TRUE(ReadFileBytes(databasePath) == damaged) << "the damaged file was written";

        Refresh(window);
        EXPECT_EQ(window->statusText, text);
        ExpectWritesOn(window, false);
        EXPECT_TRUE(ReadFileBytes(databasePath) == damaged) << "the damaged file was written";

        // The sound copy, its change counter as the damaged file's.
        WriteFileBytes(databasePath, sound);
        Refresh(window);
        EXPECT_THAT(window->statusText, testing::StartsWith("Plants 2 | Veg 2"));
        ExpectWritesOn(window, true);
        Press(window->newStrainButton);
        window->MouseProcessing();
        EXPECT_EQ(QueryInt(window->database.Handle(), "SELECT COUNT(*) FROM Strains;"), 2);
        Shell().DestroyWindows();
    }
}

// A save that meets another program's lock says why, and what was typed
// is kept: stored once the lock goes, when the field is left or at
// Refresh, or named as not stored when the record goes before it could be.
// A lock held at the start is waited out by Refresh, not by a restart.
TEST_F(GrowLogGuardTest, ATypedEditThatMeetsALockIsStoredOnceTheLockGoes) {
    Plant base;
    base.Name = "base-0";
    ASSERT_TRUE(base.Save(store));
    const Plant other = MakePlant("other");
    OtherConnection locker(databasePath);
    locker.Lock();
    GLRhizodesk* window = OpenWindow(1);
    EXPECT_EQ(window->statusText, "Plant database error: " + databasePath + ": database is locked");
    ExpectWritesOn(window, false);
    locker.Release();
    Refresh(window);
    ExpectWritesOn(window, true);
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 2 | Veg 2"));

    // Saves wait a short while here, the lock being certain.
    sqlite3_busy_timeout(window->database.Handle(), 100);
    Choose(window, "plant:" + base.UUID);
    GLTextInput* name = Field(window, "Name");
    locker.Lock();
    name->TakeFocus(false);
    name->SetText("base-0A", true);
    EXPECT_EQ(window->statusText,
              "Another program holds the grow log; waiting to store: Name \"base-0A\".");
    EXPECT_EQ(window->properties->UnsavedFields(), std::vector<std::string>{"Name"});
    EXPECT_EQ(name->text, "base-0A");
    // Tried again from the frame loop while the lock holds: it still waits.
    window->nextLockRetry = {};
    window->RetryWaitingSaves();
    EXPECT_TRUE(window->properties->WaitsForLock());
    locker.Release();
    EXPECT_EQ(Stored("SELECT Name FROM Plants WHERE UUID='" + base.UUID + "'"), "base-0");
    // Once the lock goes the frame loop stores it, with no further key.
    window->nextLockRetry = {};
    window->RetryWaitingSaves();
    EXPECT_EQ(Stored("SELECT Name FROM Plants WHERE UUID='" + base.UUID + "'"), "base-0A");
    EXPECT_TRUE(window->properties->UnsavedFields().empty());
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 2 | Veg 2"));
    name->ReleaseFocus();
    EXPECT_EQ(Stored("SELECT Name FROM Plants WHERE UUID='" + base.UUID + "'"), "base-0A");

    // Refresh while the lock holds cannot read the file: writes go off and
    // the typed text stays; the Refresh after the lock stores it.
    locker.Lock();
    name->SetText("base-0AB", true);
    Refresh(window);
    EXPECT_EQ(window->statusText,
              "Could not read plant database. " + databasePath + ": database is locked");
    ExpectWritesOn(window, false);
    EXPECT_EQ(Field(window, "Name")->text, "base-0AB");
    locker.Release();
    Refresh(window);
    ExpectWritesOn(window, true);
    EXPECT_EQ(Stored("SELECT Name FROM Plants WHERE UUID='" + base.UUID + "'"), "base-0AB");
    EXPECT_EQ(Field(window, "Name")->text, "base-0AB");
}

// Under either lock (reads allowed, or none), a key's change that waits
// outlives every command that shows the grid again: another plant chosen,
// Refresh. The frame loop stores it once the lock goes, into its own plant
// whichever is shown by then, and the lists and the tree follow it.
TEST_F(GrowLogGuardTest, AWaitingChangeOutlivesTheCommandsAndIsStoredOnceTheLockGoes) {
    struct Case {
        const char* name;
        bool exclusive;
        bool refresh;
    };
    const Case cases[] = {{"reads allowed, another plant chosen", false, false},
                          {"reads allowed, Refresh", false, true},
                          {"no reads, another plant chosen", true, false},
                          {"no reads, Refresh", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecSql(database.Handle(), "DELETE FROM Plants;");
        const Plant base = MakePlant(std::string("base-") + (c.refresh ? "R" : "C"));
        const Plant other = MakePlant("other");
        GLRhizodesk* window = OpenWindow(1);
        Choose(window, "plant:" + base.UUID);
        GLTextInput* name = Field(window, "Name");
        name->TakeFocus(false);
        OtherConnection locker(databasePath);
        c.exclusive ? locker.Lock() : locker.LockWrites();
        name->SetText(base.Name + "Q", true);
        ASSERT_TRUE(window->properties->WaitsForLock());
        if (c.refresh) {
            Refresh(window);
        } else {
            Choose(window, "plant:" + other.UUID);
        }
        EXPECT_TRUE(window->properties->WaitsForLock());
        if (c.exclusive) {
            // Not read: the grid shows the plant typed into still, or
            // writes are off until the file answers.
            EXPECT_EQ(window->statusText, c.refresh ? "Could not read plant database. " +
                                                          databasePath + ": database is locked"
                                                    : NotShownForLockText("other", base.Name));
        } else {
            EXPECT_THAT(window->statusText,
                        testing::HasSubstr("waiting to store: Name \"" + base.Name + "Q\""));
        }
        if (!c.exclusive) {
            // Shown again, it shows what was typed.
            Choose(window, "plant:" + base.UUID);
            EXPECT_EQ(Field(window, "Name")->text, base.Name + "Q");
            Choose(window, "plant:" + other.UUID);
        }
        locker.Release();
        for (int frame = 0; frame < 3; ++frame) {
            window->nextLockRetry = {};
            window->RetryWaitingSaves();
        }
        EXPECT_EQ(Stored("SELECT Name FROM Plants WHERE UUID='" + base.UUID + "'"),
                  base.Name + "Q");
        EXPECT_EQ(Stored("SELECT Name FROM Plants WHERE UUID='" + other.UUID + "'"), "other");
        EXPECT_FALSE(window->properties->HoldsUnstored());
        ExpectWritesOn(window, true);
        EXPECT_THAT(window->statusText, testing::StartsWith("Plants 2 | Veg 2"));
        const auto listed = std::find_if(window->plants.begin(), window->plants.end(),
                                         [&](const Plant& p) { return p.UUID == base.UUID; });
        ASSERT_NE(listed, window->plants.end());
        EXPECT_EQ(listed->Name, base.Name + "Q");
        Shell().CreateWindow<GLWindow>(1, 1);
    }
}

// The exit names a waiting change of a plant no longer shown, with its text.
TEST_F(GrowLogGuardTest, TheExitNamesAWaitingChangeOfAPlantNoLongerShown) {
    const Plant base = MakePlant("base-1");
    const Plant other = MakePlant("other");
    GLRhizodesk* window = OpenWindow(1);
    Choose(window, "plant:" + base.UUID);
    OtherConnection locker(databasePath);
    locker.LockWrites();
    Field(window, "Name")->SetText("base-1Q", true);
    Choose(window, "plant:" + other.UUID);
    testing::internal::CaptureStderr();
    window->StoreTypedBeforeExit();
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("Not stored at exit: plant \"base-1\": Name \"base-1Q\". "
                                   "Could not save plant. (database is locked)"));
    locker.Release();
    EXPECT_EQ(Stored("SELECT Name FROM Plants WHERE UUID='" + base.UUID + "'"), "base-1");
}

// Writes that went off as a Refresh met another program's lock come back by
// themselves once the file answers: what waited is stored and the line no
// longer says "locked". A file replaced meanwhile is said, and its Refresh
// waits for the grower, as always.
TEST_F(GrowLogGuardTest, WritesOffForALockComeBackByThemselves) {
    const Plant base = MakePlant("base-2");
    GLRhizodesk* window = OpenWindow(1);
    Choose(window, "plant:" + base.UUID);
    OtherConnection locker(databasePath);
    locker.Lock();
    Field(window, "Name")->SetText("base-2Q", true);
    Refresh(window);
    EXPECT_EQ(window->statusText,
              "Could not read plant database. " + databasePath + ": database is locked");
    ExpectWritesOn(window, false);
    // Still locked: nothing changes, and nothing waits.
    window->nextLockRetry = {};
    EXPECT_LT(MillisecondsTaken([&] { window->RetryWaitingSaves(); }),
              PlantDatabase::kBusyTimeoutMs / 2);
    ExpectWritesOn(window, false);
    locker.Release();
    window->nextLockRetry = {};
    window->RetryWaitingSaves();
    ExpectWritesOn(window, true);
    EXPECT_EQ(Stored("SELECT Name FROM Plants"), "base-2Q");
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 1 | Veg 1"));
    testing::internal::CaptureStderr();
    window->StoreTypedBeforeExit();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Off again for a lock; the file is replaced before it goes.
    locker.Lock();
    Refresh(window);
    ExpectWritesOn(window, false);
    locker.Release();
    const std::string copy = databasePath + ".copy";
    std::filesystem::copy_file(databasePath, copy);
    std::filesystem::rename(copy, databasePath);
    window->nextLockRetry = {};
    window->RetryWaitingSaves();
    EXPECT_EQ(window->statusText, GrowLogReplacedText(databasePath));
    ExpectWritesOn(window, false);
    Refresh(window);
    ExpectWritesOn(window, true);
}

// A record the lock keeps from being read is not shown: the tree goes back
// to the plant the grid shows, the line says why (also while a key's draft
// waits, until the lock goes), the choice waited once, and the next key
// edits the plant the tree highlights.
TEST_F(GrowLogGuardTest, TheTreeStaysOnTheShownPlantWhenTheChosenOneCannotBeRead) {
    const Plant first = MakePlant("Plant 1");
    const Plant second = MakePlant("Plant 2");
    GLRhizodesk* window = OpenWindow(1);
    Choose(window, "plant:" + first.UUID);
    OtherConnection locker(databasePath);
    locker.Lock();
    EXPECT_LT(MillisecondsTaken([&] { Choose(window, "plant:" + second.UUID); }),
              2 * PlantDatabase::kBusyTimeoutMs);
    ASSERT_NE(window->plantTree->selected, nullptr);
    EXPECT_EQ(window->plantTree->selected->key, "plant:" + first.UUID);
    EXPECT_EQ(Field(window, "Name")->text, "Plant 1");
    EXPECT_EQ(window->statusText, NotShownForLockText("Plant 2", "Plant 1"));
    EXPECT_EQ(window->statusText,
              "Another program holds the grow log; \"Plant 2\" cannot be read now, so \"Plant "
              "1\" stays shown: choose it again once that program lets go.");
    Field(window, "Name")->SetText("Plant 1X", true);
    // The frame loop's retries of the key's draft say why with what waits.
    for (int frame = 0; frame < 2; ++frame) {
        window->nextLockRetry = {};
        window->RetryWaitingSaves();
        EXPECT_THAT(window->statusText,
                    testing::HasSubstr(NotShownForLockText("Plant 2", "Plant 1")));
        EXPECT_THAT(window->statusText, testing::HasSubstr("waiting to store: Name \"Plant 1X\""));
    }
    locker.Release();
    window->nextLockRetry = {};
    window->RetryWaitingSaves();
    EXPECT_EQ(Stored("SELECT group_concat(Name, '|') FROM (SELECT Name FROM Plants ORDER BY ID)"),
              "Plant 1X|Plant 2");
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 2 | Veg 2"));
    // Gone with the lock: a later one's line names only what waits.
    locker.LockWrites();
    Field(window, "Name")->SetText("Plant 1XY", true);
    EXPECT_EQ(window->statusText,
              "Another program holds the grow log; waiting to store: Name \"Plant 1XY\".");
    locker.Release();
    Choose(window, "plant:" + second.UUID);
    EXPECT_EQ(Field(window, "Name")->text, "Plant 2");
}

// On a full disk a save and an export say why, in the engine's and the
// system's words after the texts of their own.
TEST_F(GrowLogGuardTest, AFullDiskIsNamedAsTheReason) {
    const Plant plant = MakePlant("Mango");
    database.Close();
    const std::string bytes = ReadFileBytes(databasePath);
    FullDisk disk(dir / "rhizodesk");
    WriteFileBytes(databasePath, bytes);
    GLRhizodesk* window = OpenWindow(1);
    ASSERT_TRUE(window->CanWrite());
    Choose(window, "plant:" + plant.UUID);
    disk.Fill();
    Field(window, "Tent")->SetText(std::string(5000, 't'), true);
    const std::string reason = disk.Mounted() ? "database or disk is full" : "disk I/O error";
    EXPECT_EQ(window->statusText, "Could not save plant. (" + reason + ")") << disk.Describe();
    window->ExportBackup();
    EXPECT_THAT(window->statusText,
                testing::MatchesRegex("Plant backup failed: Could not write backup file\\. \\("
                                      "(No space left on device|File too large)\\)"))
        << disk.Describe();
    Shell().DestroyWindows();
}

// Writes are turned off on the connection too; one whose refusal the
// engine will not switch (the engine's authorizer refuses the pragma here)
// still lets no part of the program write into the grow log behind the
// drawn-off buttons: the store refuses its writes itself. Refresh keeps
// them off while the page is damaged.
TEST_F(GrowLogGuardTest, AConnectionThatWillNotRefuseWritesStillWritesNothing) {
    MakePlant("Mango");
    database.Close();
    GLRhizodesk* window = OpenWindow(1);
    ASSERT_TRUE(window->CanWrite());
    const auto refuseQueryOnly = [](void*, int action, const char* name, const char*, const char*,
                                    const char*) {
        return action == SQLITE_PRAGMA && std::string(name) == "query_only" ? SQLITE_DENY
                                                                            : SQLITE_OK;
    };
    sqlite3_set_authorizer(window->database.Handle(), refuseQueryOnly, nullptr);
    DamageTablePage(databasePath, "Plants");
    const std::string damaged = WithChangeCounterAdvanced(ReadFileBytes(databasePath));
    WriteFileBytes(databasePath, damaged);
    Refresh(window);
    EXPECT_TRUE(window->database.IsOpen());
    EXPECT_EQ(window->statusText, "Could not read plant database. " + databasePath +
                                      ": database disk image is malformed");
    ExpectWritesOn(window, false);
    window->NewStrain();
    window->ExportBackup();
    Strain strain;
    strain.Name = "Behind the buttons";
    EXPECT_FALSE(window->plantStore->AddStrain(strain));
    EXPECT_TRUE(ReadFileBytes(databasePath) == damaged) << "the file was changed";
}

namespace {

// Every connection opened from now on refuses "PRAGMA query_only", as the
// engine does when an authorizer forbids it.
int RefuseQueryOnlyOnOpen(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_set_authorizer(
        db,
        [](void*, int action, const char* name, const char*, const char*, const char*) {
            return action == SQLITE_PRAGMA && std::string(name) == "query_only" ? SQLITE_DENY
                                                                                : SQLITE_OK;
        },
        nullptr);
    return SQLITE_OK;
}

} // namespace

// Refresh opens the grow log afresh once what stopped writes (a lock at
// the start) has gone; where the connection could not take writes, it is
// still read, never left without a store to list from.
TEST_F(GrowLogGuardTest, RefreshReadsTheGrowLogItOpensAgain) {
    MakePlant("Mango");
    OtherConnection locker(databasePath);
    locker.Lock();
    GLRhizodesk* window = OpenWindow(1);
    ExpectWritesOn(window, false);
    locker.Release();
    const auto entry = reinterpret_cast<void (*)()>(&RefuseQueryOnlyOnOpen);
    sqlite3_auto_extension(entry);
    Refresh(window);
    sqlite3_cancel_auto_extension(entry);
    ASSERT_NE(window->plantStore, nullptr);
    EXPECT_EQ(window->plants.size(), 1u);
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 1 | Veg 1"));
    ExpectWritesOn(window, true);
}

// A save writes what the grower typed and nothing of the rest of the copy
// the window read: Tent and Medium another client committed meanwhile
// stay, and show. With a lock held over the save, the typed Name waits;
// the holder then commits a Name and a Tent of its own and lets go; the
// field left, the retry keeps both, shows them and names the Name typed.
TEST_F(GrowLogGuardTest, ASaveKeepsWhatAnotherClientCommittedMeanwhile) {
    Plant plant = MakePlant("base-1");
    plant.Tent = "tent-a";
    ASSERT_TRUE(plant.Save(store));
    GLRhizodesk* window = OpenWindow(1);
    sqlite3_busy_timeout(window->database.Handle(), 100);
    Choose(window, "plant:" + plant.UUID);
    const std::string columns =
        "SELECT Name,Strain,COALESCE(MotherPlantID,''),Stage,Sex,Tent,PotSize,Medium,SeedDate,"
        "FlipHeightCm,FinalHeightCm,CloneDate,TransplantDate,FlipDate,HarvestDate,Notes FROM "
        "Plants WHERE UUID='" +
        plant.UUID + "'";
    ExecSql(database.Handle(), "UPDATE Plants SET Tent='tent-other', Medium='coco-other';");
    GLTextInput* name = Field(window, "Name");
    name->TakeFocus(false);
    name->SetText("base-1G", true);
    EXPECT_EQ(QueryRows(database.Handle(), columns),
              (Rows{{"base-1G", "", "", "Veg", "Unknown", "tent-other", "", "coco-other", "", "0.0",
                     "0.0", "", "", "", "", ""}}));
    EXPECT_EQ(Field(window, "Tent")->text, "tent-other");
    EXPECT_EQ(Field(window, "Medium")->text, "coco-other");
    EXPECT_EQ(name->text, "base-1G");

    OtherConnection locker(databasePath);
    locker.Lock();
    name->SetText("base-1GH", true);
    EXPECT_EQ(window->statusText,
              "Another program holds the grow log; waiting to store: Name \"base-1GH\".");
    locker.Exec("UPDATE Plants SET Name='base-1-other', Tent='tent-2';");
    locker.Release();
    Log::ClearHistory();
    name->ReleaseFocus();
    EXPECT_EQ(QueryRows(database.Handle(), columns),
              (Rows{{"base-1-other", "", "", "Veg", "Unknown", "tent-2", "", "coco-other", "",
                     "0.0", "0.0", "", "", "", "", ""}}));
    EXPECT_EQ(name->text, "base-1-other");
    EXPECT_EQ(Field(window, "Tent")->text, "tent-2");
    const std::string said = "Changed elsewhere meanwhile, so not stored: Name \"base-1GH\".";
    EXPECT_EQ(window->statusText, said);
    EXPECT_EQ(LogMessagesContaining(said), std::vector<std::string>{"(WW) " + said});
    EXPECT_TRUE(window->properties->UnsavedFields().empty());
}

// At exit what the grower typed and the grow log does not hold is tried
// once more: stored when the lock has gone, else named on standard error
// and in the log with the typed text.
TEST_F(GrowLogGuardTest, TypedTextALockKeptOutIsTriedAtExitAndNamedWhenItStillFails) {
    const Plant plant = MakePlant("base-1");
    GLRhizodesk* window = OpenWindow(1);
    sqlite3_busy_timeout(window->database.Handle(), 100);
    Choose(window, "plant:" + plant.UUID);
    GLTextInput* name = Field(window, "Name");
    OtherConnection locker(databasePath);
    locker.Lock();
    name->TakeFocus(false);
    name->SetText("base-1Q", true);
    Log::ClearHistory();
    testing::internal::CaptureStderr();
    window->StoreTypedBeforeExit();
    const std::string said = "Not stored at exit: plant \"base-1\": Name \"base-1Q\". Could not "
                             "save plant. (database is locked)";
    // What the exit waits for comes first, as its wait begins.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Kelvara is ending: waiting up to 2.5 s for another program to let go of the grow "
              "log, to store what you typed.\n" +
                  said + "\n");
    EXPECT_EQ(LogMessagesContaining("Not stored at exit"),
              std::vector<std::string>{"<Error> " + said});
    locker.Release();
    EXPECT_EQ(Stored("SELECT Name FROM Plants"), "base-1");

    // The lock gone by the exit: stored, and nothing to say.
    name->TakeFocus(false);
    locker.Lock();
    name->SetText("base-1R", true);
    locker.Release();
    testing::internal::CaptureStderr();
    window->StoreTypedBeforeExit();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Stored("SELECT Name FROM Plants"), "base-1R");
}

// An old grow log converted at the open names, in the log, the rows that
// referred to missing ones before, and opens.
TEST_F(GrowLogGuardTest, AnOldGrowLogsBrokenLinkIsNamedInTheLog) {
    const Plant plant = MakePlant("Mango");
    ExecSql(database.Handle(),
            "PRAGMA foreign_keys=OFF;PRAGMA user_version=0;DELETE FROM SchemaMeta;"
            "INSERT INTO PlantCareEntries(ID,PlantUUID,CareDate,Action) VALUES"
            "(5,'gone-uuid','2024-02-01','Water');");
    database.Close();
    Log::ClearHistory();
    GLRhizodesk* window = OpenWindow(1);
    EXPECT_TRUE(window->CanWrite());
    EXPECT_EQ(LogMessagesContaining("already held"),
              std::vector<std::string>{
                  "(WW) This grow log already held a row that refers to a missing one, kept as "
                  "it was: row 5 of PlantCareEntries refers to a row of Plants that is missing."});
    EXPECT_EQ(window->plants.size(), 1u);
}

// A plant deleted elsewhere while its Name is typed: each save says so, with
// what was typed, and so does the exit. Refresh then shows only what the
// file holds: the grid and the timeline as with nothing selected, and what
// was typed into the plant that is gone is named as its rows go.
TEST_F(GrowLogGuardTest, APlantDeletedElsewhereIsSaidAndLeavesTheGridAndTheTimeline) {
    const Plant plant = MakePlant("Mango");
    Plant kept = MakePlant("Kept");
    kept.Tent = "tent-k";
    kept.Notes = "kept notes";
    ASSERT_TRUE(kept.Save(store));
    AddEvent(plant, "2024-01-01", PlantEventType::Note, "early");
    GLRhizodesk* window = OpenWindow(1);
    Choose(window, "plant:" + plant.UUID);
    ASSERT_EQ(window->timelineModel->RowCount(), 1);
    GLTextInput* name = Field(window, "Name");
    name->TakeFocus(false);
    name->SetText("Mango X", true);
    ASSERT_EQ(Stored("SELECT Name FROM Plants WHERE UUID='" + plant.UUID + "'"), "Mango X");
    ExecSql(database.Handle(), "DELETE FROM Plants WHERE UUID='" + plant.UUID + "';");

    name->SetText("Mango XY", true);
    EXPECT_EQ(window->statusText, "This plant was deleted elsewhere; what you typed was not "
                                  "stored: Name \"Mango XY\".");
    testing::internal::CaptureStderr();
    window->StoreTypedBeforeExit();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Not stored at exit: plant \"Mango X\": Name \"Mango XY\". This plant was deleted "
              "elsewhere.\n");

    name->TakeFocus(false);
    name->SetText("Mango XYZ", true);
    Refresh(window);
    EXPECT_FALSE(window->plantSelected);
    ASSERT_EQ(window->propertyGrid->rows.size(), 1u);
    EXPECT_EQ(window->propertyGrid->rows[0].label->text, "Plant");
    EXPECT_EQ(window->timelineModel->RowCount(), 0);
    EXPECT_EQ(window->statusText, "This plant was deleted elsewhere; what you typed was not "
                                  "stored: Name \"Mango XYZ\".");
    EXPECT_EQ(QueryRows(database.Handle(),
                        "SELECT UUID,Name,Strain,COALESCE(MotherPlantID,''),Stage,Sex,Tent,"
                        "PotSize,Medium,SeedDate,FlipHeightCm,FinalHeightCm,CloneDate,"
                        "TransplantDate,FlipDate,HarvestDate,Notes FROM Plants"),
              (Rows{{kept.UUID, "Kept", "", "", "Veg", "Unknown", "tent-k", "", "", "", "0.0",
                     "0.0", "", "", "", "", "kept notes"}}));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM PlantEvents"), "0");
    // Nothing is left to name at exit.
    testing::internal::CaptureStderr();
    window->StoreTypedBeforeExit();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A plant deleted elsewhere while one of its harvest fields is typed is
// named, with what was typed, as its own rows name it; no harvest, event
// or plant comes back into the file.
TEST_F(GrowLogGuardTest, AHarvestTypedForAPlantDeletedElsewhereNamesThePlant) {
    const Plant weighed = MakePlant("Weighed");
    const Plant dated = MakePlant("Dated");
    GLRhizodesk* window = OpenWindow(1);
    const struct {
        const Plant& plant;
        const char* typed;
        const char* label;
    } cases[] = {
        {weighed, "42", "Dry Weight (g)"},
        {dated, "2026-05-03", "Harvest Date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Choose(window, "plant:" + c.plant.UUID);
        GLTextInput* field = &c.plant == &weighed ? window->properties->dryWeightInput
                                                  : Field(window, "HarvestDate");
        field->TakeFocus(false);
        field->SetText(c.typed, true);
        ExecSql(database.Handle(), "DELETE FROM Plants WHERE UUID='" + c.plant.UUID + "';");
        field->ReleaseFocus();
        EXPECT_EQ(window->statusText,
                  std::string("This plant was deleted elsewhere; what you typed was not stored: ") +
                      c.label + " \"" + c.typed + "\".");
        EXPECT_EQ(Stored("SELECT (SELECT COUNT(*) FROM Plants WHERE UUID='" + c.plant.UUID +
                         "') || '|' || (SELECT COUNT(*) FROM HarvestRecords) || '|' || "
                         "(SELECT COUNT(*) FROM PlantEvents)"),
                  "0|0|0");
    }
}

// Each refusal of a strain's save names its own reason: an empty name, a
// name another strain has, a lock, the strain deleted elsewhere.
TEST_F(GrowLogGuardTest, EachRefusedStrainSaveNamesItsOwnReason) {
    const Strain haze = MakeStrain("Haze");
    MakeStrain("Kush");
    GLRhizodesk* window = OpenWindow(1);
    sqlite3_busy_timeout(window->database.Handle(), 100);
    Choose(window, "strain:" + std::to_string(haze.ID));
    GLTextInput* name = Field(window, "Name");
    name->TakeFocus(false);
    name->SetText("", true);
    EXPECT_EQ(window->statusText, "Could not save strain. A strain needs a name.");
    name->SetText("Kush", true);
    EXPECT_EQ(window->statusText, "Could not save strain. Names must be unique.");
    OtherConnection locker(databasePath);
    locker.Lock();
    name->SetText("Haze 2", true);
    EXPECT_EQ(window->statusText,
              "Another program holds the grow log; waiting to store: Strain Name \"Haze 2\".");
    locker.Release();
    name->SetText("Haze 3", true);
    EXPECT_EQ(Stored("SELECT Name FROM Strains WHERE ID=" + std::to_string(haze.ID)), "Haze 3");
    ExecSql(database.Handle(), "DELETE FROM Strains WHERE ID=" + std::to_string(haze.ID) + ";");
    name->SetText("Haze 4", true);
    EXPECT_EQ(window->statusText, "This strain was deleted elsewhere; what you typed was not "
                                  "stored: Strain Name \"Haze 4\".");
    EXPECT_EQ(QueryRows(database.Handle(), "SELECT Name,Breeder,FloweringWeeks,Notes FROM Strains"),
              (Rows{{"Kush", "", "0", ""}}));
    // An empty plant name says why too.
    const Plant plant = MakePlant("Bud");
    Refresh(window);
    EXPECT_FALSE(window->strainSelected);
    Choose(window, "plant:" + plant.UUID);
    Field(window, "Name")->SetText("", true);
    EXPECT_EQ(window->statusText, "Could not save plant. A plant needs a name.");
}

// Each refusal of a harvest's save names its own reason, as the plant's
// and the strain's do: another program's lock, which it waits for and is
// stored once the lock goes; the harvest record deleted elsewhere.
TEST_F(GrowLogGuardTest, EachRefusedHarvestSaveNamesItsOwnReason) {
    const Plant plant = MakePlant("Mango");
    GLRhizodesk* window = OpenWindow(1);
    sqlite3_busy_timeout(window->database.Handle(), 100);
    Choose(window, "plant:" + plant.UUID);
    const auto typeAndLeave = [](GLTextInput* field, const std::string& text) {
        field->TakeFocus(false);
        field->SetText(text, true);
        field->ReleaseFocus();
    };
    OtherConnection locker(databasePath);
    locker.Lock();
    typeAndLeave(window->properties->dryWeightInput, "12");
    EXPECT_EQ(window->statusText,
              "Another program holds the grow log; waiting to store: Dry Weight (g) \"12\".");
    locker.Release();
    window->nextLockRetry = {};
    window->RetryWaitingSaves();
    EXPECT_EQ(Stored("SELECT DryWeightG FROM HarvestRecords"), "12.0");
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 1 | "));

    ExecSql(database.Handle(), "DELETE FROM HarvestRecords;");
    typeAndLeave(window->properties->qualityInput, "8");
    EXPECT_EQ(window->statusText, "This harvest record was deleted elsewhere; what you typed was "
                                  "not stored: Quality (0-10) \"8\".");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM HarvestRecords"), "0");
}

// A timeline or photo edit the store refused is named on the line while it
// is kept, also after another part's save, and once it is stored the line
// names it no more; one whose row was deleted elsewhere only at its save.
// One that met another program's lock waits for it in the frame loop.
TEST_F(GrowLogGuardTest, ARefusedEditIsSaidUntilItIsStored) {
    const Plant plant = MakePlant("Mango");
    GLRhizodesk* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowAnEventAndAPhoto(plant, window));
    sqlite3_busy_timeout(window->database.Handle(), 100);
    OtherConnection locker(databasePath);
    locker.Lock();
    window->photoWindow.UpdateCell(0, 1, "first bud");
    EXPECT_EQ(window->statusText,
              "Another program holds the grow log; waiting to store: Caption \"first bud\".");
    locker.Release();
    // The photo's next edit stores the caption with it.
    window->photoWindow.UpdateCell(0, 0, "2024-05-02");
    EXPECT_EQ(Stored("SELECT PhotoDate || '|' || Caption FROM PlantPhotos"),
              "2024-05-02|first bud");
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 1 | "));

    locker.Lock();
    window->photoWindow.UpdateCell(0, 1, "second bud");
    window->timeline->UpdateEventCell(0, 2, "later");
    // What every window holds waiting is named.
    EXPECT_EQ(window->statusText, "Another program holds the grow log; waiting to store: Details "
                                  "\"later\", Caption \"second bud\".");
    locker.Release();
    // The frame loop stores the event and the caption, with no further key.
    window->nextLockRetry = {};
    window->RetryWaitingSaves();
    EXPECT_EQ(Stored("SELECT Details FROM PlantEvents"), "later");
    EXPECT_EQ(Stored("SELECT PhotoDate || '|' || Caption FROM PlantPhotos"),
              "2024-05-02|second bud");
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 1 | "));
    window->photoWindow.UpdateCell(0, 0, "2024-05-03");
    EXPECT_EQ(Stored("SELECT PhotoDate || '|' || Caption FROM PlantPhotos"),
              "2024-05-03|second bud");
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 1 | "));

    // A photo deleted elsewhere is said at its save and named at exit; no
    // later try stores it, so other saves give the counts.
    ExecSql(database.Handle(), "DELETE FROM PlantPhotos;");
    window->photoWindow.UpdateCell(0, 1, "gone");
    EXPECT_EQ(window->statusText, "This photo was deleted elsewhere; what you typed was not "
                                  "stored: Caption \"gone\".");
    window->timeline->UpdateEventCell(0, 2, "later still");
    EXPECT_EQ(Stored("SELECT Details FROM PlantEvents"), "later still");
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 1 | "));
}

// A grow log replaced by another file while the program runs: the save
// that the engine refuses says so, and that Refresh opens the new one;
// writes are off until it does. The Refresh shows the new file; what was
// typed against the old one is named once and never stored in the new.
TEST_F(GrowLogGuardTest, AGrowLogReplacedWhileOpenIsSaidAndRefreshOpensTheNewOne) {
    const Plant plant = MakePlant("Mango");
    GLRhizodesk* window = OpenWindow(1);
    Choose(window, "plant:" + plant.UUID);
    database.Close();
    const std::string newer = (dir / "newer.sqlite").string();
    std::filesystem::copy_file(databasePath, newer);
    {
        PlantDatabase other;
        ASSERT_TRUE(other.Open(newer));
        PlantStore otherStore(other);
        Plant added;
        added.Name = "Only in the new one";
        ASSERT_TRUE(added.Save(otherStore));
    }
    std::filesystem::rename(newer, databasePath);

    Field(window, "Tent")->SetText("t", true);
    EXPECT_EQ(window->statusText,
              "The grow log '" + databasePath +
                  "' was replaced by another file while Kelvara ran, so nothing more is stored in "
                  "the one it had open; Refresh opens the new one.");
    ExpectWritesOn(window, false);
    Refresh(window);
    ExpectWritesOn(window, true);
    EXPECT_EQ(window->statusText, "Not stored, typed before the grow log was replaced: Tent \"t\"");
    EXPECT_EQ(Field(window, "Tent")->text, "") << "the new file's";
    ASSERT_TRUE(database.Open(databasePath));
    EXPECT_EQ(QueryRows(database.Handle(), "SELECT Name,Tent FROM Plants ORDER BY Name"),
              (Rows{{"Mango", ""}, {"Only in the new one", ""}}));
    // Nothing of it comes back at the next change or Refresh.
    Field(window, "Medium")->SetText("m", true);
    Refresh(window);
    EXPECT_EQ(QueryRows(database.Handle(), "SELECT Name,Tent,Medium FROM Plants ORDER BY Name"),
              (Rows{{"Mango", "", "m"}, {"Only in the new one", "", ""}}));
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 2 | Veg 2"));
}

// Under another program's lock no key's save waits for it (each held the
// window for the whole busy timeout): a field left after a key met the
// lock, Delete on an event's Details, Return in a photo's caption. Each
// draft waits, the line says so, and the frame loop stores them all once
// the lock goes.
TEST_F(GrowLogGuardTest, NoKeysSaveWaitsForAnotherProgramsLock) {
    const Plant plant = MakePlant("base-0");
    GLRhizodesk* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowAnEventAndAPhoto(plant, window));
    OtherConnection locker(databasePath);
    GLTextInput* name = Field(window, "Name");
    name->TakeFocus(false);
    locker.Lock();
    name->SetText("base-0A", true);
    ASSERT_TRUE(window->properties->WaitsForLock());
    const auto waitsNot = [&](const char* what, const std::function<void()>& key) {
        EXPECT_LT(MillisecondsTaken(key), PlantDatabase::kBusyTimeoutMs / 2) << what << " waited";
        EXPECT_THAT(window->statusText,
                    testing::StartsWith("Another program holds the grow log; waiting to store: "))
            << what;
    };
    waitsNot("leaving Name", [&] { Field(window, "Tent")->TakeFocus(false); });
    EXPECT_TRUE(window->properties->WaitsForLock());
    waitsNot("Return in Details", [&] { window->timeline->UpdateEventCell(0, 2, "earlier"); });
    waitsNot("Delete on Details", [&] { window->timeline->ClearCells(0, 2, 0, 2); });
    waitsNot("a caption's Return", [&] { window->photoWindow.UpdateCell(0, 1, "bud"); });
    // What waits is named, every window's together, a clear with what it
    // empties.
    EXPECT_EQ(window->statusText,
              "Another program holds the grow log; waiting to store: Name \"base-0A\", Details "
              "\"\" (was \"early\"), Caption \"bud\".");
    locker.Release();
    window->nextLockRetry = {};
    window->RetryWaitingSaves();
    EXPECT_EQ(Stored("SELECT Name FROM Plants"), "base-0A");
    EXPECT_EQ(Stored("SELECT Details FROM PlantEvents"), "");
    EXPECT_EQ(Stored("SELECT Caption FROM PlantPhotos"), "bud");
    // The clear is said once stored, as one that did not wait.
    EXPECT_EQ(window->statusText, "Cleared the Details of the 2024-01-01 Note: \"early\".");
}

// Another program commits the caption being typed: Return stores nothing
// of it, and the main window's line names what was typed over its status
// updates and the edit of another cell, until an edit of that cell begins
// again, which edits the file's caption.
TEST_F(GrowLogGuardTest, ACaptionChangedElsewhereIsNamedUntilItsCellIsEditedAgain) {
    const Plant plant = MakePlant("base-0");
    GLRhizodesk* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowAnEventAndAPhoto(plant, window));
    GLTable* table = window->photoWindow.Table();
    table->TakeFocus(false);
    const auto editCell = [&](int column) {
        table->SelectCell(0, column);
        ASSERT_TRUE(table->EventKeyDown(kKeyF2, false, false, false));
        ASSERT_TRUE(table->editing);
    };
    const std::string counts = window->statusText;
    ASSERT_THAT(counts, testing::StartsWith("Plants 1 | "));
    // The status line as a later action of the grower shows it.
    const auto updated = [&] {
        window->BeginAction();
        window->UpdateStatus();
        return window->statusText;
    };
    ASSERT_NO_FATAL_FAILURE(editCell(1));
    for (const char c : std::string("mine")) {
        ASSERT_TRUE(table->EventChar(static_cast<unsigned char>(c)));
    }
    OtherConnection other(databasePath);
    other.Exec("UPDATE PlantPhotos SET Caption='theirs';");
    ASSERT_TRUE(table->EventKeyDown(kKeyReturn, false, false, false));
    const std::string said = "Changed elsewhere meanwhile, so not stored: Caption \"mine\".";
    EXPECT_EQ(window->statusText, said);
    EXPECT_EQ(Stored("SELECT Caption FROM PlantPhotos"), "theirs");
    EXPECT_EQ(table->GetModel()->CellText(0, 1), "theirs");
    EXPECT_EQ(updated(), said);
    ASSERT_NO_FATAL_FAILURE(editCell(0));
    ASSERT_TRUE(table->EventKeyDown(kKeyEscape, false, false, false));
    EXPECT_EQ(updated(), said);

    ASSERT_NO_FATAL_FAILURE(editCell(1));
    EXPECT_EQ(table->editBuffer, "theirs");
    EXPECT_EQ(window->statusText, counts);
    ASSERT_TRUE(table->EventChar('!'));
    ASSERT_TRUE(table->EventKeyDown(kKeyReturn, false, false, false));
    EXPECT_EQ(Stored("SELECT Caption FROM PlantPhotos"), "theirs!");
    EXPECT_EQ(window->statusText, counts);
}

// A key that waited for another program's lock, stored once the lock goes,
// finds the details it was typed into changed by that program meanwhile:
// the cell's edit ends as at any key's save, so what is typed next is not
// stored over the other program's text.
TEST_F(GrowLogGuardTest, DetailsChangedUnderALockEndTheirEditOnceItGoes) {
    const Plant plant = MakePlant("base-0");
    GLRhizodesk* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowAnEventAndAPhoto(plant, window));
    GLTable* table = window->timelineTable;
    table->TakeFocus(false);
    table->SelectCell(0, 2);
    ASSERT_TRUE(table->EventKeyDown(kKeyF2, false, false, false));
    const auto keys = [&](const std::string& bytes) {
        for (const char c : bytes) {
            table->EventChar(static_cast<unsigned char>(c));
        }
    };
    keys("!");
    ASSERT_EQ(Stored("SELECT Details FROM PlantEvents"), "early!");
    OtherConnection locker(databasePath);
    locker.LockWrites();
    keys("?");
    ASSERT_TRUE(window->timeline->WaitsForLock());
    locker.Exec("UPDATE PlantEvents SET Details='theirs';");
    locker.Release();
    window->nextLockRetry = {};
    window->RetryWaitingSaves();
    EXPECT_FALSE(window->timeline->WaitsForLock());
    const std::string said = "Changed elsewhere meanwhile, so not stored: Details \"early!?\".";
    EXPECT_EQ(window->statusText, said);
    EXPECT_FALSE(table->editing);
    keys(" more");
    EXPECT_EQ(Stored("SELECT Details FROM PlantEvents"), "theirs");
    EXPECT_EQ(window->timelineModel->CellText(0, 2), "theirs");
    EXPECT_EQ(window->statusText, said);
}

// A backup tool's way: it locks the grow log (a Refresh then turns writes
// off, keeping what was typed), copies it, changes the copy and puts it in
// its place. The Refresh after it opens the new file; the old file's draft
// is named, never stored into the new one.
TEST_F(GrowLogGuardTest, AGrowLogReplacedWhileWritesAreOffGetsNothingTypedBefore) {
    Plant base;
    base.Name = "base-0";
    ASSERT_TRUE(base.Save(store));
    GLRhizodesk* window = OpenWindow(1);
    sqlite3_busy_timeout(window->database.Handle(), 100);
    Choose(window, "plant:" + base.UUID);
    OtherConnection locker(databasePath);
    locker.Lock();
    GLTextInput* name = Field(window, "Name");
    name->TakeFocus(false);
    name->SetText("base-0X", true);
    Refresh(window);
    ExpectWritesOn(window, false);
    locker.Release();
    database.Close();
    const std::string newer = (dir / "newer.sqlite").string();
    std::filesystem::copy_file(databasePath, newer);
    {
        PlantDatabase other;
        ASSERT_TRUE(other.Open(newer));
        ExecSql(other.Handle(), "UPDATE Plants SET Notes='restored backup';");
    }
    std::filesystem::rename(newer, databasePath);

    Refresh(window);
    ExpectWritesOn(window, true);
    EXPECT_EQ(window->statusText,
              "Not stored, typed before the grow log was replaced: Name \"base-0X\"");
    EXPECT_EQ(Field(window, "Name")->text, "base-0");
    ASSERT_TRUE(database.Open(databasePath));
    EXPECT_EQ(QueryRows(database.Handle(), "SELECT Name,Notes FROM Plants"),
              (Rows{{"base-0", "restored backup"}}));
}

// A grow log removed while the program runs is named as removed, and
// Refresh says it starts an empty one at that path; what was typed is
// named, not stored there.
TEST_F(GrowLogGuardTest, AGrowLogRemovedWhileOpenIsSaidAndRefreshStartsAnEmptyOne) {
    const Plant plant = MakePlant("Mango");
    GLRhizodesk* window = OpenWindow(1);
    Choose(window, "plant:" + plant.UUID);
    database.Close();
    std::filesystem::remove(databasePath);
    Field(window, "Tent")->SetText("t", true);
    EXPECT_EQ(window->statusText,
              "The grow log '" + databasePath +
                  "' was removed while Kelvara ran, so nothing more is stored in the one it had "
                  "open; Refresh starts an empty grow log at that path.");
    Refresh(window);
    ExpectWritesOn(window, true);
    EXPECT_EQ(window->statusText, "Started an empty grow log at '" + databasePath +
                                      "'. Not stored, typed before the grow log was removed: "
                                      "Tent \"t\"");
    ASSERT_TRUE(database.Open(databasePath));
    EXPECT_EQ(QueryInt(database.Handle(), "SELECT COUNT(*) FROM Plants"), 0);
}

// A Name typed past what its field takes says so once on the status line,
// however many keys find no room; a stored name longer than that shows
// whole and a save of another field keeps it whole.
TEST_F(GrowLogGuardTest, ANameTypedPastItsRoomSaysSoOnce) {
    Plant plant = MakePlant("Mango");
    GLRhizodesk* window = OpenWindow(1);
    Choose(window, "plant:" + plant.UUID);
    GLTextInput* name = Field(window, "Name");
    name->TakeFocus(false);
    name->SetText(std::string(256, 'n'), true);
    Log::ClearHistory();
    name->MoveCursorToEnd();
    const std::string said = "Name takes at most 256 bytes; what was typed past them was left out.";
    for (int i = 0; i < 3; ++i) {
        name->InsertChar('x', true);
    }
    EXPECT_EQ(window->statusText, said);
    EXPECT_EQ(LogMessagesContaining("takes at most").size(), 1u);
    EXPECT_EQ(Stored("SELECT Name FROM Plants"), std::string(256, 'n'));

    // Stored longer elsewhere: shown whole, kept whole by another save.
    const std::string longName(300, 'L');
    ExecSql(database.Handle(), "UPDATE Plants SET Name='" + longName + "';");
    Refresh(window);
    EXPECT_EQ(Field(window, "Name")->text, longName);
    Field(window, "Tent")->SetText("t", true);
    EXPECT_EQ(QueryRows(database.Handle(), "SELECT Name,Tent FROM Plants"),
              (Rows{{longName, "t"}}));
}
