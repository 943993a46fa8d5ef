/*
 * Fills a database with a varied grow log and turns a database into plain values that can be
 * compared. A test calls PopulateLog on the fixture's own store, moves the log elsewhere, for
 * instance into the second database from OpenOther, and compares both sides through RowsIdsAside.
 * The plants stay in the fixture's members, so a test can find them again by UUID. TearDown also
 * checks the second database if a test opened one.
 */
#include "tests/store/BackupTest.h"

#include <algorithm>

TableRows RowsIdsAside(sqlite3* db) {
    // The joins turn row ids into values that mean the same in another database: a mother's id
    // becomes her UUID, a mirror's id becomes the event's text. LEFT JOIN keeps plants without a
    // mother and records without a mirror. A mirror that belongs to another plant fails the
    // PlantUUID condition and shows as 'no mirror', so a wrong link makes the comparison fail.
    const std::map<std::string, std::string> queries = {
        {"Strains", "SELECT Name,Breeder,FloweringWeeks,Notes FROM Strains"},
        {"Plants", "SELECT p.UUID,p.Name,p.Strain,COALESCE(m.UUID,''),p.Stage,p.Sex,p.Tent,"
                   "p.PotSize,p.Medium,p.SeedDate,p.FlipHeightCm,p.FinalHeightCm,p.CloneDate,"
                   "p.TransplantDate,p.FlipDate,p.HarvestDate,p.Notes FROM Plants p "
                   "LEFT JOIN Plants m ON m.ID=p.MotherPlantID"},
        {"PlantEvents", "SELECT PlantUUID,EventDate,EventType,Details FROM PlantEvents"},
        {"PlantCareEntries",
         "SELECT c.PlantUUID,c.CareDate,c.Action,c.Product,c.AmountMl,c.EC,c.PH,c.RunoffMl,"
         "c.Notes,COALESCE(e.EventDate||' '||e.EventType||' '||e.Details,'no mirror') "
         "FROM PlantCareEntries c LEFT JOIN PlantEvents e ON e.ID=c.TimelineEventID "
         "AND e.PlantUUID=c.PlantUUID"},
        {"HarvestRecords",
         "SELECT h.PlantUUID,h.HarvestDate,h.WetWeightG,h.DryWeightG,h.QualityRating,"
         "h.SeedYield,h.CureOutcome,h.Notes,"
         "COALESCE(e.EventDate||' '||e.EventType||' '||e.Details,'no mirror') "
         "FROM HarvestRecords h LEFT JOIN PlantEvents e ON e.ID=h.TimelineEventID "
         "AND e.PlantUUID=h.PlantUUID"},
        {"PlantPhotos", "SELECT UUID,PlantUUID,PhotoDate,FilePath,Caption FROM PlantPhotos"},
        {"PlantHealthObservations", "SELECT PlantUUID,ObservationDate,Issue,Severity,Treatment,"
                                    "Notes FROM PlantHealthObservations"},
        {"PlantJournalEntries", "SELECT PlantUUID,EntryDate,Type,Details FROM PlantJournalEntries"},
    };
    TableRows tables;
    for (const auto& [table, sql] : queries) {
        auto rows = QueryRows(db, sql + ";");
        // The queries have no ORDER BY, and two databases may hold the same rows in a different
        // order.
        std::sort(rows.begin(), rows.end());
        tables[table] = std::move(rows);
    }
    return tables;
}

void BackupTest::TearDown() {
    // otherDatabase stays null in tests that don't call OpenOther.
    if (otherDatabase && otherDatabase->IsOpen()) {
        ExpectDatabaseSound(otherDatabase->Handle());
    }
    StoreTest::TearDown();
}

PlantStore& BackupTest::OpenOther() {
    otherDatabase = std::make_unique<PlantDatabase>();
    std::string error;
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_TRUE(otherDatabase->Open((dir / "other" / "plants.sqlite").string(), &error)) << error;
    otherStore = std::make_unique<PlantStore>(*otherDatabase);
    return *otherStore;
}

std::string BackupTest::BackupPath(const std::string& name) const {
    return (dir / "backups" / name).string();
}

// A failed ASSERT leaves only this function, not the test that called it. Each mother is saved
// before her clone takes over her UUID.
void BackupTest::PopulateLog() {
    Strain alpha{0, "Alpha", "Seedhouse", 9, "sticky"};
    Strain unicode{0, "Zürich Haze", "Gärtnerei", 10, "süß – “quoted”"};
    // No plant grows this strain, so it reaches a copy through the strain list alone.
    Strain unused{0, "Unused", "", 0, ""};
    for (Strain* strain : {&alpha, &unicode, &unused}) {
        ASSERT_TRUE(store.AddStrain(*strain));
    }

    mother.Name = "Mother";
    mother.Strain = "Alpha";
    mother.Stage = PlantStage::Veg;
    mother.Sex = PlantSex::Female;
    mother.Tent = "Tent 1";
    mother.PotSize = "11 l";
    mother.Medium = "Soil";
    mother.SeedDate = "2024-01-02";
    mother.FlipHeightCm = 42.5;
    // 0.1 has no exact binary form, so it shows whether a number keeps its precision on the way
    // through text.
    mother.FinalHeightCm = 0.1;
    mother.TransplantDate = "2024-02-01";
    mother.Notes = "line one\nline two";
    ASSERT_TRUE(mother.Save(store));

    clone.Name = "Clone A";
    clone.Strain = "Alpha";
    clone.MotherUUID = mother.UUID;
    clone.Stage = PlantStage::Flower;
    clone.CloneDate = "2024-03-01";
    clone.FlipDate = "2024-04-01";
    ASSERT_TRUE(clone.Save(store));

    grandClone.Name = "Clone B";
    grandClone.Strain = "Zürich Haze";
    grandClone.MotherUUID = clone.UUID;
    grandClone.Sex = PlantSex::Hermaphrodite;
    ASSERT_TRUE(grandClone.Save(store));

    archived.Name = "Old Timer";
    archived.Strain = "Alpha";
    ASSERT_TRUE(archived.Save(store));

    loner.Name = "Loner"; // no strain
    loner.Stage = PlantStage::Seed;
    ASSERT_TRUE(loner.Save(store));

    PlantEvent topped{0, mother.UUID, "2024-02-10", PlantEventType::Topped, "topped at node 5"};
    PlantEvent note{0, mother.UUID, "2024-02-11", PlantEventType::Note, ""};
    PlantEvent flip{0, clone.UUID, "2024-04-01", PlantEventType::Flip, "12/12"};
    for (PlantEvent* event : {&topped, &note, &flip}) {
        ASSERT_TRUE(event->Save(store));
    }

    CareEntry feed{0,      0,   mother.UUID, "2024-02-12", CareAction::Feed, "Bloom A+B",
                   1500.0, 1.4, 6.2,         150.0,        "half strength"};
    CareEntry water{0, 0, mother.UUID, "2024-02-13", CareAction::Water, "", 2000.0, 0, 0, 0, ""};
    CareEntry cloneWater{0, 0, clone.UUID, "2024-04-02", CareAction::Water, "", 0.5, 0, 6.0, 0, ""};
    for (CareEntry* entry : {&feed, &water, &cloneWater}) {
        ASSERT_TRUE(entry->Save(store));
    }

    PlantPhoto leaf{0, "", mother.UUID, "2024-02-14", "/photos/leaf.jpg", "first leaf"};
    PlantPhoto bud{0, "", grandClone.UUID, "2024-05-14", "/photos/bud ü.jpg", ""};
    for (PlantPhoto* photo : {&leaf, &bud}) {
        ASSERT_TRUE(photo->Save(store));
    }

    HarvestRecord grandHarvest{0,     0,   "", "2024-06-01", 412.5,
                               98.25, 8.5, 3,  "Smooth",     "dried 10 days"};
    ASSERT_TRUE(store.SaveHarvest(grandClone, grandHarvest));
    HarvestRecord oldHarvest{0, 0, "", "2023-09-09", 0, 0, 0, 0, "", ""};
    ASSERT_TRUE(store.SaveHarvest(archived, oldHarvest));
    // The stage is set after the harvest is stored, so the plant ends up archived whatever saving
    // a harvest does to its stage.
    archived.Stage = PlantStage::Archived;
    ASSERT_TRUE(archived.Save(store));

    HealthObservation mites{0, mother.UUID, "2024-02-15", "Spider mites", 3, "neem", ""};
    ASSERT_TRUE(store.AddHealthObservation(mites));
    JournalEntry journal{0, clone.UUID, "2024-04-03", JournalEntryType::Training, "LST"};
    ASSERT_TRUE(store.AddJournalEntry(journal));
}
