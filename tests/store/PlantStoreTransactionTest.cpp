/*
 * Checks that a write of the store takes effect whole or not at all, whether the store opens the
 * transaction or runs inside one of the caller's. Failures come from triggers that refuse a chosen
 * statement, or from a second connection that holds the write lock. Database dumps from before and
 * after show whether anything was left behind, and sqlite3_get_autocommit tells whether a
 * transaction is still open.
 */
#include "tests/store/StoreTest.h"

#include <functional>
#include <sqlite3.h>

namespace {

class TransactionTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        plant = MakePlant("Mango", "Alpha");
    }

    // Makes every statement of the kind fail from inside the engine.
    void Refuse(const std::string& name, const std::string& when) {
        // RAISE(ABORT) takes back only the statement that fired the trigger; what earlier
        // statements of the transaction wrote stays until it is rolled back. So a half-done write
        // shows unless the store undoes it.
        ExecSql(Db(), "CREATE TRIGGER " + name + " " + when +
                          " BEGIN SELECT RAISE(ABORT,'refused'); END;");
    }

    Plant plant;
};

TEST_F(TransactionTest, AFailureMidwayRollsTheWholeWriteBack) {
    CareEntry stored = MakeCare(plant, CareAction::Feed, "2024-05-01", 100);
    HarvestRecord harvest;
    harvest.HarvestDate = "2024-06-01";
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    // plant already has its harvest, so the case that inserts a new one needs a second plant.
    Plant unharvested = MakePlant("Unharvested");

    struct Case {
        std::string name;
        std::string trigger; // fires after the first statement has written
        std::function<bool()> write;
    };
    // Each case has to leave the database unchanged, so stored and harvest still match it when the
    // next one runs.
    const std::vector<Case> cases = {
        {"add care", "BEFORE INSERT ON PlantCareEntries",
         [&] {
             CareEntry entry;
             entry.PlantUUID = plant.UUID;
             entry.AmountMl = 5;
             return store.AddCareEntry(entry);
         }},
        {"update care", "BEFORE UPDATE ON PlantCareEntries",
         [&] {
             CareEntry entry = stored;
             entry.Action = CareAction::Water;
             entry.AmountMl = 999;
             return store.UpdateCareEntry(entry);
         }},
        {"update care, lost mirror", "BEFORE UPDATE ON PlantCareEntries",
         [&] {
             CareEntry entry = stored;
             // With link 0 the store has to insert a new mirror, and that insert must go when the
             // update of the entry is refused.
             entry.TimelineEventID = 0;
             return store.UpdateCareEntry(entry);
         }},
        {"delete care", "BEFORE DELETE ON PlantEvents",
         [&] { return store.DeleteCareEntry(stored.ID); }},
        {"save new harvest", "BEFORE UPDATE ON Plants",
         [&] {
             HarvestRecord fresh;
             return store.SaveHarvest(unharvested, fresh);
         }},
        {"save stored harvest", "BEFORE UPDATE ON Plants",
         [&] {
             Plant copy = plant;
             HarvestRecord changed = harvest;
             changed.DryWeightG = 77;
             changed.HarvestDate = "2024-06-09";
             const bool ok = store.SaveHarvest(copy, changed);
             // A refused save must leave the caller's plant alone too: it keeps 2024-06-01 and
             // does not take 2024-06-09.
             EXPECT_EQ(copy.HarvestDate, plant.HarvestDate);
             return ok;
         }},
        {"delete harvest", "BEFORE DELETE ON PlantEvents",
         [&] { return store.DeleteHarvest(plant.UUID); }},
        {"rename strain", "BEFORE UPDATE ON Plants",
         [&] {
             std::vector<Strain> strains;
             EXPECT_TRUE(store.ListStrains(strains));
             Strain renamed = strains.at(0);
             renamed.Name = "Renamed";
             return store.UpdateStrain(renamed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger is created before the dump, so that the schema is the same in both dumps.
        Refuse("Refuse", c.trigger);
        const std::string before = DumpDatabase(Db());
        EXPECT_FALSE(c.write());
        EXPECT_EQ(DumpDatabase(Db()), before);
        // Non-zero means autocommit mode, that is, no open transaction.
        EXPECT_NE(sqlite3_get_autocommit(Db()), 0) << "transaction left open";
        ExecSql(Db(), "DROP TRIGGER Refuse;");
    }
}

TEST_F(TransactionTest, WritesNestAsSavepointsInsideACallersTransaction) {
    ExecSql(Db(), "BEGIN IMMEDIATE;");
    CareEntry kept = MakeCare(plant, CareAction::Feed, "2024-05-01", 100);
    // 0 shows that the caller's transaction is still open: the store's write did not commit it.
    EXPECT_EQ(sqlite3_get_autocommit(Db()), 0);

    // A failing write undoes only its own part; the outer work goes on.
    Refuse("Refuse", "BEFORE INSERT ON PlantCareEntries WHEN NEW.AmountMl=13");
    CareEntry refused;
    refused.PlantUUID = plant.UUID;
    refused.AmountMl = 13;
    EXPECT_FALSE(store.AddCareEntry(refused));
    EXPECT_EQ(sqlite3_get_autocommit(Db()), 0);
    // This is the mirror of kept; the mirror of the refused entry was undone with the rest of that
    // write.
    EXPECT_EQ(Count("PlantEvents"), 1);

    HarvestRecord harvest;
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    Strain strain;
    ASSERT_TRUE(store.GetStrain(1, strain));
    strain.Name = "Beta";
    ASSERT_TRUE(store.UpdateStrain(strain));
    ExecSql(Db(), "DROP TRIGGER Refuse;");
    ExecSql(Db(), "COMMIT;");

    EXPECT_NE(sqlite3_get_autocommit(Db()), 0);
    EXPECT_EQ(Count("PlantCareEntries"), 1);
    EXPECT_EQ(Count("PlantEvents"), 2);
    Plant read;
    ASSERT_TRUE(store.FindPlant(plant.UUID, read));
    // The new strain name also reached the row of the plant that carries it.
    EXPECT_EQ(read.Strain, "Beta");
    EXPECT_EQ(read.Stage, PlantStage::Harvested);

    // The caller's rollback takes back everything the store wrote in it.
    const std::string before = DumpDatabase(Db());
    ExecSql(Db(), "BEGIN;");
    MakeCare(plant, CareAction::Water, "2024-05-02", 200);
    ASSERT_TRUE(store.DeleteCareEntry(kept.ID));
    ASSERT_TRUE(store.DeleteHarvest(plant.UUID));
    ExecSql(Db(), "ROLLBACK;");
    EXPECT_EQ(DumpDatabase(Db()), before);
}

TEST_F(TransactionTest, ALockHeldElsewhereFailsTheWriteCleanly) {
    // A second connection holds the write lock; after the busy timeout the
    // store's transaction cannot begin and nothing is written.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, without waiting for a first write.
    ExecSql(other, "BEGIN IMMEDIATE;");
    sqlite3_busy_timeout(Db(), 50); // keep the test quick
    CareEntry entry;
    entry.PlantUUID = plant.UUID;
    EXPECT_FALSE(store.AddCareEntry(entry));
    // The ID stays 0 on failure, so the same record can be added again once the lock is released.
    EXPECT_EQ(entry.ID, 0);
    ExecSql(other, "ROLLBACK;");
    sqlite3_close(other);
    EXPECT_EQ(Count("PlantCareEntries"), 0);
    EXPECT_TRUE(store.AddCareEntry(entry));
}

} // namespace
