// A save writes what the grower changed since the program read the record,
// never a stale copy of the rest: another connection to the same file
// commits between the program's read and its save, with and without a lock
// held across the save, and every column is checked afterwards.
#include "store/RecordField.h"
#include "tests/store/StoreTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

std::string CareEntryText(const CareEntry& e) {
    return e.CareDate + CareActionName(e.Action) + e.Product + std::to_string(e.AmountMl) +
           std::to_string(e.EC) + std::to_string(e.PH) + std::to_string(e.RunoffMl) + e.Notes;
}

std::string HarvestText(const HarvestRecord& h) {
    return h.HarvestDate + std::to_string(h.WetWeightG) + std::to_string(h.DryWeightG) +
           std::to_string(h.QualityRating) + std::to_string(h.SeedYield) + h.CureOutcome + h.Notes;
}

using Rows = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

class ChangesTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        other_ = std::make_unique<OtherConnection>(path);
        // Saves meet the other client's lock for a short while only.
        sqlite3_busy_timeout(Db(), 100);
        plant = MakePlant("base-1", "Alpha");
        plant.Tent = "tent-a";
        plant.Medium = "soil";
        plant.SeedDate = "2024-01-01";
        plant.FlipHeightCm = 30.0;
        plant.Notes = "first notes";
        ASSERT_TRUE(store.UpdatePlant(plant));
        mother = MakePlant("mother");
    }
    Rows PlantRow() const {
        return QueryRows(Db(), "SELECT ID,UUID,Name,Strain,COALESCE(MotherPlantID,''),Stage,Sex,"
                               "Tent,PotSize,Medium,SeedDate,FlipHeightCm,FinalHeightCm,"
                               "CloneDate,TransplantDate,FlipDate,HarvestDate,Notes FROM Plants "
                               "WHERE UUID='" +
                                   plant.UUID + "';");
    }
    // The plant's row as it stood at set-up with the named columns changed.
    Rows PlantRowWith(const std::vector<std::pair<int, std::string>>& columns) const {
        Rows row = {{std::to_string(plant.ID), plant.UUID, "base-1", "Alpha", "", "Veg", "Unknown",
                     "tent-a", "", "soil", "2024-01-01", "30.0", "0.0", "", "", "", "",
                     "first notes"}};
        for (const auto& [column, value] : columns) {
            row[0][static_cast<size_t>(column)] = value;
        }
        return row;
    }

    Plant plant;
    Plant mother;
    OtherConnection& Other() { return *other_; }

private:
    std::unique_ptr<OtherConnection> other_;
};

// The rule alone: unchanged by the grower, the file's value; changed by the
// grower alone, the grower's; changed by both, the file's, named; changed
// by both to the same value, that value, not named.
TEST(MergeChanges, EachFieldGoesByWhoChangedIt) {
    Plant base;
    base.UUID = "p";
    base.Name = "a";
    base.Tent = "t";
    base.Medium = "m";
    base.Notes = "n";
    base.FlipHeightCm = 1.0;
    Plant changed = base;
    changed.Name = "a-grower";
    changed.Medium = "m-both";
    changed.Notes = "n-grower";
    changed.FlipHeightCm = 2.0;
    Plant current = base;
    current.ID = 7;
    current.Tent = "t-file";
    current.Medium = "m-both";
    current.Notes = "n-file";
    Names lost;
    const Plant merged = MergeChanges<Plant>(base, changed, current, PlantFields(), lost);
    EXPECT_EQ(merged.ID, 7);
    EXPECT_EQ(merged.Name, "a-grower");
    EXPECT_EQ(merged.Tent, "t-file");
    EXPECT_EQ(merged.Medium, "m-both");
    EXPECT_EQ(merged.Notes, "n-file");
    EXPECT_EQ(merged.FlipHeightCm, 2.0);
    EXPECT_EQ(lost, Names{"Notes"});
}

// Each record's table names every field the grower edits: a change to all
// of them, with the file as the grower read it, is taken whole.
TEST(MergeChanges, EveryEditedFieldOfEveryRecordIsMerged) {
    const auto takesAll = [](const auto& base, const auto& changed, auto fields) {
        Names lost;
        const auto merged = MergeChanges(base, changed, base, fields, lost);
        EXPECT_TRUE(lost.empty());
        return merged;
    };
    Plant plant;
    const Plant grownPlant{0,
                           "",
                           "n",
                           "s",
                           "m",
                           PlantStage::Cure,
                           PlantSex::Male,
                           "t",
                           "p",
                           "me",
                           "2024-01-01",
                           1.5,
                           2.5,
                           "2024-01-02",
                           "2024-01-03",
                           "2024-01-04",
                           "2024-01-05",
                           "notes"};
    EXPECT_EQ(takesAll(plant, grownPlant, PlantFields()), grownPlant);
    const Strain grownStrain{0, "n", "b", 9, "notes"};
    EXPECT_EQ(takesAll(Strain{}, grownStrain, StrainFields()), grownStrain);

    const PlantEvent grownEvent{0, "", "2024-01-01", PlantEventType::Topped, "d"};
    const PlantEvent event = takesAll(PlantEvent{}, grownEvent, EventFields());
    EXPECT_EQ(event.EventDate + EventTypeName(event.EventType) + event.Details,
              "2024-01-01Toppedd");
    const CareEntry grownCare{0,   0,   "",  "2024-01-01", CareAction::Feed, "pr",
                              1.0, 2.0, 3.0, 4.0,          "notes"};
    const CareEntry care = takesAll(CareEntry{}, grownCare, CareFields());
    EXPECT_EQ(CareEntryText(care), CareEntryText(grownCare));
    const HarvestRecord grownHarvest{0, 0, "", "2024-01-01", 1.0, 2.0, 3.0, 4, "cure", "notes"};
    const HarvestRecord harvest = takesAll(HarvestRecord{}, grownHarvest, HarvestFields());
    EXPECT_EQ(HarvestText(harvest), HarvestText(grownHarvest));
    const PlantPhoto grownPhoto{0, "", "", "2024-01-01", "/a.jpg", "c"};
    const PlantPhoto photo = takesAll(PlantPhoto{}, grownPhoto, PhotoFields());
    EXPECT_EQ(photo.PhotoDate + photo.FilePath + photo.Caption, "2024-01-01/a.jpgc");
    const HealthObservation grownHealth{0, "", "2024-01-01", "i", 4, "t", "notes"};
    const HealthObservation health = takesAll(HealthObservation{}, grownHealth, HealthFields());
    EXPECT_EQ(health.ObservationDate + health.Issue + std::to_string(health.Severity) +
                  health.Treatment + health.Notes,
              "2024-01-01i4tnotes");
}

// Without a lock: the other client commits Tent and Medium after the
// program read the plant; the grower's Name is stored with them. Then both
// change the notes: the file's stay, and Notes is named.
TEST_F(ChangesTest, APlantSaveKeepsWhatAnotherClientCommittedSinceItWasRead) {
    const Plant shown = plant;
    Other().Exec("UPDATE Plants SET Tent='tent-other', Medium='coco-other' WHERE UUID='" +
                 plant.UUID + "';");
    Plant typed = shown;
    typed.Name = "base-1G";
    Names notStored{"old"};
    ASSERT_TRUE(store.SavePlantChanges(shown, typed, notStored));
    EXPECT_TRUE(notStored.empty());
    EXPECT_EQ(PlantRow(), PlantRowWith({{2, "base-1G"}, {7, "tent-other"}, {9, "coco-other"}}));
    EXPECT_EQ(typed.Tent, "tent-other");
    EXPECT_EQ(typed.Medium, "coco-other");

    const Plant shownAgain = typed;
    Other().Exec("UPDATE Plants SET Notes='notes-other', MotherPlantID=" +
                 std::to_string(mother.ID) + " WHERE UUID='" + plant.UUID + "';");
    Plant typedAgain = shownAgain;
    typedAgain.Notes = "notes-grower";
    typedAgain.Sex = PlantSex::Female;
    ASSERT_TRUE(store.SavePlantChanges(shownAgain, typedAgain, notStored));
    EXPECT_EQ(notStored, Names{"Notes"});
    EXPECT_EQ(PlantRow(), PlantRowWith({{2, "base-1G"},
                                        {4, std::to_string(mother.ID)},
                                        {6, "Female"},
                                        {7, "tent-other"},
                                        {9, "coco-other"},
                                        {17, "notes-other"}}));
    EXPECT_EQ(typedAgain.Notes, "notes-other");
    EXPECT_EQ(typedAgain.MotherUUID, mother.UUID);
}

// With a lock: the other client holds "BEGIN EXCLUSIVE" over the save,
// which fails and writes nothing; it then commits Name and Tent and lets
// go. The save tried again writes no field the other changed: the Name
// typed is named, the Tent the other wrote stays, the grower's pot size is
// stored.
TEST_F(ChangesTest, ASaveRetriedAfterAHeldLockKeepsTheHoldersCommit) {
    const Plant shown = plant;
    Plant typed = shown;
    typed.Name = "base-1G";
    typed.PotSize = "11 l";
    Other().Lock();
    Names notStored{"old"};
    EXPECT_FALSE(store.SavePlantChanges(shown, typed, notStored));
    EXPECT_EQ(database.EngineCode(), SQLITE_BUSY);
    EXPECT_TRUE(notStored.empty());
    EXPECT_EQ(typed.Name, "base-1G");
    Other().Exec("UPDATE Plants SET Name='base-1-other', Tent='tent-other' WHERE UUID='" +
                 plant.UUID + "';");
    Other().Release();

    ASSERT_TRUE(store.SavePlantChanges(shown, typed, notStored));
    EXPECT_EQ(notStored, Names{"Name"});
    EXPECT_EQ(PlantRow(), PlantRowWith({{2, "base-1-other"}, {7, "tent-other"}, {8, "11 l"}}));
    EXPECT_EQ(typed.Name, "base-1-other");
}

// A plant deleted elsewhere is not stored again: false, nothing written,
// and no engine error (the row is gone), which the save tells apart from
// a failure; a lock, or a rule the update breaks, is no row gone.
TEST_F(ChangesTest, ARecordGoneElsewhereIsNotWrittenAgain) {
    const Plant shown = plant;
    Plant typed = shown;
    typed.MotherUUID = typed.UUID;
    Names notStored;
    bool gone = true;
    EXPECT_FALSE(store.SavePlantChanges(shown, typed, notStored, &gone));
    EXPECT_FALSE(gone);
    typed.MotherUUID.clear();
    typed.Name = "again";
    Other().Lock();
    EXPECT_FALSE(store.SavePlantChanges(shown, typed, notStored, &gone));
    EXPECT_FALSE(gone);
    Other().Release();

    Other().Exec("DELETE FROM Plants WHERE UUID='" + plant.UUID + "';");
    EXPECT_FALSE(store.SavePlantChanges(shown, typed, notStored, &gone));
    EXPECT_TRUE(gone);
    EXPECT_EQ(database.EngineCode(), SQLITE_OK);
    EXPECT_EQ(Count("Plants"), 1);

    // The same for a strain and an event.
    Strain strain;
    strain.Name = "Haze";
    ASSERT_TRUE(store.AddStrain(strain));
    PlantEvent event;
    event.PlantUUID = mother.UUID;
    event.EventDate = "2024-01-01";
    ASSERT_TRUE(store.AddEvent(event));
    Other().Exec("DELETE FROM Strains; DELETE FROM PlantEvents;");
    Strain renamed = strain;
    renamed.Name = "Haze 2";
    gone = false;
    EXPECT_FALSE(store.SaveStrainChanges(strain, renamed, notStored, &gone));
    EXPECT_TRUE(gone);
    PlantEvent edited = event;
    edited.Details = "late";
    gone = false;
    EXPECT_FALSE(store.SaveEventChanges(event, edited, notStored, &gone));
    EXPECT_TRUE(gone);
    EXPECT_EQ(Count("Strains") + Count("PlantEvents"), 0);
}

// Flip to Flower stores the plant's stage and flip date and its event in
// one transaction: from the plant as read, the file's other fields kept;
// the file's own flip date kept; nothing at all when the event cannot be
// stored, when the stage changed elsewhere meanwhile (named), or when the
// plant is gone.
TEST_F(ChangesTest, FlipToFlowerStoresThePlantAndItsEventTogether) {
    const Plant shown = plant;
    const auto eventRows = [this] {
        return QueryRows(Db(), "SELECT PlantUUID,EventDate,EventType,Details FROM PlantEvents;");
    };
    const auto flip = [&](Plant& flipped, PlantEvent& event, Names& notStored, bool& gone) {
        flipped = shown;
        event = PlantEvent{};
        event.EventDate = "2024-03-03";
        event.EventType = PlantEventType::Stage;
        return store.FlipToFlower(shown, flipped, event, notStored, &gone);
    };
    Plant flipped;
    PlantEvent event;
    Names notStored{"old"};
    bool gone = true;

    ExecSql(Db(), "CREATE TRIGGER refuseEvents BEFORE INSERT ON PlantEvents BEGIN SELECT "
                  "RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(flip(flipped, event, notStored, gone));
    EXPECT_FALSE(gone);
    EXPECT_TRUE(notStored.empty());
    EXPECT_EQ(PlantRow(), PlantRowWith({}));
    EXPECT_EQ(event.ID, 0);
    ExecSql(Db(), "DROP TRIGGER refuseEvents;");

    Other().Exec("UPDATE Plants SET Stage='Dry', Tent='tent-other';");
    EXPECT_FALSE(flip(flipped, event, notStored, gone));
    EXPECT_EQ(notStored, Names{"Stage"});
    EXPECT_EQ(PlantRow(), PlantRowWith({{5, "Dry"}, {7, "tent-other"}}));
    EXPECT_EQ(eventRows(), Rows{});

    Other().Exec("UPDATE Plants SET Stage='Veg';");
    ASSERT_TRUE(flip(flipped, event, notStored, gone));
    EXPECT_TRUE(notStored.empty());
    EXPECT_EQ(PlantRow(), PlantRowWith({{5, "Flower"}, {7, "tent-other"}, {15, "2024-03-03"}}));
    EXPECT_EQ(eventRows(), (Rows{{plant.UUID, "2024-03-03", "Stage", ""}}));
    EXPECT_NE(event.ID, 0);
    EXPECT_EQ(flipped.Tent, "tent-other");
    EXPECT_EQ(flipped.Stage, PlantStage::Flower);

    // Flower already, with a flip date of its own: both stay.
    Other().Exec("UPDATE Plants SET FlipDate='2024-02-02'; DELETE FROM PlantEvents;");
    ASSERT_TRUE(flip(flipped, event, notStored, gone));
    EXPECT_EQ(PlantRow(), PlantRowWith({{5, "Flower"}, {7, "tent-other"}, {15, "2024-02-02"}}));
    EXPECT_EQ(eventRows().size(), 1u);

    // The other connection keeps no foreign keys: its rows go by hand.
    Other().Exec("DELETE FROM PlantEvents; DELETE FROM Plants WHERE UUID='" + plant.UUID + "';");
    EXPECT_FALSE(flip(flipped, event, notStored, gone));
    EXPECT_TRUE(gone);
    EXPECT_EQ(Count("PlantEvents"), 0);
}

// The other records, each read, then one of its fields committed by the
// other client and another by the grower, then a field both change: every
// column afterwards.
TEST_F(ChangesTest, EveryRecordKindKeepsTheOtherClientsFields) {
    Strain strain;
    ASSERT_TRUE(
        store.GetStrain(QueryInt(Db(), "SELECT ID FROM Strains WHERE Name='Alpha';"), strain));
    {
        SCOPED_TRACE("strain");
        Other().Exec("UPDATE Strains SET Breeder='breeder-other' WHERE ID=" +
                     std::to_string(strain.ID) + ";");
        Strain typed = strain;
        typed.FloweringWeeks = 9;
        typed.Notes = "grower";
        Names lost;
        ASSERT_TRUE(store.SaveStrainChanges(strain, typed, lost));
        Other().Exec("UPDATE Strains SET Notes='other' WHERE ID=" + std::to_string(strain.ID) +
                     ";");
        const Strain shown = typed;
        typed.Name = "Alpha-2";
        typed.Notes = "grower-2";
        ASSERT_TRUE(store.SaveStrainChanges(shown, typed, lost));
        EXPECT_EQ(lost, Names{"Notes"});
        EXPECT_EQ(QueryRows(Db(), "SELECT Name,Breeder,FloweringWeeks,Notes FROM Strains WHERE "
                                  "ID=" +
                                      std::to_string(strain.ID)),
                  (Rows{{"Alpha-2", "breeder-other", "9", "other"}}));
        // The plants follow the strain's new name.
        EXPECT_EQ(QueryText(Db(), "SELECT Strain FROM Plants WHERE UUID='" + plant.UUID + "';"),
                  "Alpha-2");
    }
    {
        SCOPED_TRACE("event");
        PlantEvent event;
        event.PlantUUID = plant.UUID;
        event.EventDate = "2024-02-01";
        event.Details = "d";
        ASSERT_TRUE(store.AddEvent(event));
        Other().Exec("UPDATE PlantEvents SET EventType='Topped', Details='other' WHERE ID=" +
                     std::to_string(event.ID) + ";");
        PlantEvent typed = event;
        typed.EventDate = "2024-02-02";
        typed.Details = "grower";
        Names lost;
        ASSERT_TRUE(store.SaveEventChanges(event, typed, lost));
        EXPECT_EQ(lost, Names{"Details"});
        EXPECT_EQ(QueryRows(Db(), "SELECT PlantUUID,EventDate,EventType,Details FROM PlantEvents "
                                  "WHERE ID=" +
                                      std::to_string(event.ID)),
                  (Rows{{plant.UUID, "2024-02-02", "Topped", "other"}}));
    }
    {
        SCOPED_TRACE("care entry");
        const CareEntry entry = MakeCare(plant, CareAction::Feed, "2024-03-01", 250.0);
        Other().Exec("UPDATE PlantCareEntries SET Product='other', EC=1.5 WHERE ID=" +
                     std::to_string(entry.ID) + ";");
        CareEntry typed = entry;
        typed.PH = 6.2;
        typed.Product = "grower";
        Names lost;
        ASSERT_TRUE(store.SaveCareChanges(entry, typed, lost));
        EXPECT_EQ(lost, Names{"Product"});
        EXPECT_EQ(QueryRows(Db(), "SELECT TimelineEventID,CareDate,Action,Product,AmountMl,EC,PH,"
                                  "RunoffMl,Notes FROM PlantCareEntries WHERE ID=" +
                                      std::to_string(entry.ID)),
                  (Rows{{std::to_string(entry.TimelineEventID), "2024-03-01", "Feed", "other",
                         "250.0", "1.5", "6.2", "0.0", ""}}));
        // The mirror is written from the entry as stored.
        EXPECT_EQ(QueryText(Db(), "SELECT Details FROM PlantEvents WHERE ID=" +
                                      std::to_string(entry.TimelineEventID)),
                  "other | 250 ml | EC 1.50 | pH 6.20");
    }
    {
        SCOPED_TRACE("photo link");
        PlantPhoto photo;
        photo.PlantUUID = plant.UUID;
        photo.PhotoDate = "2024-04-01";
        photo.FilePath = "/photos/a.jpg";
        ASSERT_TRUE(store.AddPhoto(photo));
        Other().Exec("UPDATE PlantPhotos SET FilePath='/photos/moved.jpg' WHERE ID=" +
                     std::to_string(photo.ID) + ";");
        PlantPhoto typed = photo;
        typed.Caption = "grower";
        Names lost;
        ASSERT_TRUE(store.SavePhotoChanges(photo, typed, lost));
        EXPECT_TRUE(lost.empty());
        EXPECT_EQ(QueryRows(Db(), "SELECT UUID,PlantUUID,PhotoDate,FilePath,Caption FROM "
                                  "PlantPhotos WHERE ID=" +
                                      std::to_string(photo.ID)),
                  (Rows{{photo.UUID, plant.UUID, "2024-04-01", "/photos/moved.jpg", "grower"}}));
    }
    {
        SCOPED_TRACE("health observation");
        HealthObservation observation;
        observation.PlantUUID = plant.UUID;
        observation.ObservationDate = "2024-05-01";
        observation.Issue = "mites";
        ASSERT_TRUE(store.AddHealthObservation(observation));
        Other().Exec("UPDATE PlantHealthObservations SET Treatment='neem' WHERE ID=" +
                     std::to_string(observation.ID) + ";");
        HealthObservation typed = observation;
        typed.Severity = 9;
        Names lost;
        ASSERT_TRUE(store.SaveHealthChanges(observation, typed, lost));
        EXPECT_EQ(typed.Severity, 5);
        EXPECT_EQ(QueryRows(Db(), "SELECT ObservationDate,Issue,Severity,Treatment,Notes FROM "
                                  "PlantHealthObservations WHERE ID=" +
                                      std::to_string(observation.ID)),
                  (Rows{{"2024-05-01", "mites", "5", "neem", ""}}));
    }
}

// A harvest: the other client weighed it dry after the program read it;
// the grower's quality is stored with that weight, the mirror event and the
// plant follow the record as stored. One another client made meanwhile,
// for a plant the program read without one, is merged, not doubled.
TEST_F(ChangesTest, AHarvestSaveKeepsTheOtherClientsValues) {
    HarvestRecord harvest;
    harvest.HarvestDate = "2026-01-15";
    harvest.WetWeightG = 400.0;
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    const HarvestRecord shown = harvest;
    Other().Exec("UPDATE HarvestRecords SET DryWeightG=90 WHERE ID=" + std::to_string(harvest.ID) +
                 ";");
    HarvestRecord typed = shown;
    typed.QualityRating = 8.0;
    Names lost;
    ASSERT_TRUE(store.SaveHarvestChanges(plant, shown, typed, lost));
    EXPECT_TRUE(lost.empty());
    EXPECT_EQ(QueryRows(Db(), "SELECT TimelineEventID,PlantUUID,HarvestDate,WetWeightG,"
                              "DryWeightG,QualityRating,SeedYield,CureOutcome,Notes FROM "
                              "HarvestRecords"),
              (Rows{{std::to_string(harvest.TimelineEventID), plant.UUID, "2026-01-15", "400.0",
                     "90.0", "8.0", "0", "", ""}}));
    EXPECT_EQ(QueryRows(Db(), "SELECT EventDate,EventType,Details FROM PlantEvents"),
              (Rows{{"2026-01-15", "Harvest", "Wet 400.0 g | Dry 90.0 g | Quality 8.0/10"}}));
    EXPECT_EQ(QueryText(Db(), "SELECT HarvestDate || ' ' || Stage FROM Plants WHERE UUID='" +
                                  plant.UUID + "';"),
              "2026-01-15 Harvested");

    // The mother had none when read; the other client adds one.
    HarvestRecord none;
    none.PlantUUID = mother.UUID;
    Other().Exec("INSERT INTO HarvestRecords(PlantUUID,HarvestDate,DryWeightG) VALUES('" +
                 mother.UUID + "','2026-02-01',50);");
    HarvestRecord typedNew = none;
    typedNew.HarvestDate = "2026-02-03";
    typedNew.Notes = "grower";
    ASSERT_TRUE(store.SaveHarvestChanges(mother, none, typedNew, lost));
    EXPECT_EQ(lost, Names{"HarvestDate"});
    EXPECT_EQ(QueryRows(Db(), "SELECT HarvestDate,DryWeightG,Notes FROM HarvestRecords WHERE "
                              "PlantUUID='" +
                                  mother.UUID + "';"),
              (Rows{{"2026-02-01", "50.0", "grower"}}));
    EXPECT_EQ(mother.HarvestDate, "2026-02-01");

    // The harvest deleted elsewhere is not made again.
    Other().Exec("DELETE FROM HarvestRecords WHERE PlantUUID='" + plant.UUID + "';");
    typed.Notes = "late";
    EXPECT_FALSE(store.SaveHarvestChanges(plant, shown, typed, lost));
    EXPECT_EQ(
        QueryInt(Db(), "SELECT COUNT(*) FROM HarvestRecords WHERE PlantUUID='" + plant.UUID + "';"),
        0);
}

} // namespace
