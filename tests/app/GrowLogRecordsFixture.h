#pragma once

#include "app/GrowLogRecords.h"
#include "tests/app/GrowLogFixture.h"
#include "tests/store/StoreTest.h"

#include <string>
#include <vector>

// The main window's side of the property grid and the timeline on a fresh
// grow log: the records the window would hold, and actions that note what
// the helpers asked for (status texts, reloads, tree rebuilds).
class GrowLogRecordsTest : public GrowLogTest {
protected:
    GrowLogRecordsTest() {
        actions.setStatus = [this](const std::string& text) {
            Status(text);
            statusLine = text;
        };
        actions.updateStatus = [this] {
            ++statusUpdates;
            statusLine = kCountsLine;
        };
        actions.reload = [this] { ++reloads; };
        actions.rebuildTree = [this] { ++treeRebuilds; };
    }
    void TearDown() override { ExpectDatabaseSound(database.Handle()); }

    // Stores a plant and reloads the lists.
    Plant AddPlant(const std::string& name, const std::string& strain = "",
                   const std::string& mother = "") {
        Plant plant;
        plant.Name = name;
        plant.Strain = strain;
        plant.MotherUUID = mother;
        EXPECT_TRUE(plant.Save(store)) << name;
        ReloadLists();
        return plant;
    }
    void ReloadLists() {
        EXPECT_TRUE(store.ListPlants(plants));
        EXPECT_TRUE(store.ListStrains(strains));
    }
    void SelectPlant(const Plant& plant) {
        ASSERT_TRUE(selectedPlant.Load(store, plant.UUID));
        plantSelected = true;
        strainSelected = false;
    }
    // A trigger that makes every statement of that kind on the table fail.
    void RefuseWrites(const std::string& what, const std::string& table) {
        ExecSql(database.Handle(), "CREATE TRIGGER refuse_" + what + "_" + table + " BEFORE " +
                                       what + " ON " + table +
                                       " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    std::string Sql(const std::string& query) { return QueryText(database.Handle(), query); }

    std::vector<Plant> plants;
    std::vector<Strain> strains;
    Plant selectedPlant;
    Strain selectedStrain;
    StrainSummary strainSummary;
    HarvestRecord selectedHarvest;
    bool plantSelected = false;
    bool strainSelected = false;
    bool harvestExists = false;
    GrowLogRecords records{&store,         plants,        strains,         selectedPlant,
                           selectedStrain, strainSummary, selectedHarvest, plantSelected,
                           strainSelected, harvestExists};
    GrowLogActions actions;
    int statusUpdates = 0;
    // What the window's status line shows: the last text set, or the counts
    // that updateStatus puts there.
    static constexpr const char* kCountsLine = "(the counts)";
    std::string statusLine;
    int reloads = 0;
    int treeRebuilds = 0;
};
