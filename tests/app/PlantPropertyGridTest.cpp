// The property grid of the selected strain or plant on a real grow log:
// the rows built, what each editor stores, the harvest rule and the mended
// cases (stale lists, stale stage, partial dates, unusable numbers).
#include "app/PlantPropertyGrid.h"
#include "framework/input/KeyCodes.h"
#include "store/PlantDates.h"
#include "store/RecordField.h"
#include "tests/app/GrowLogRecordsFixture.h"
#include "ui/GLWindow.h"
#include "ui/KeyRouting.h"
#include "ui/Notify.h"
#include "ui/Vextra.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextArea.h"
#include "widgets/GLTextInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class PlantPropertyGridTest : public GrowLogRecordsTest {
protected:
    void SetUp() override {
        GrowLogRecordsTest::SetUp();
        window = AddWindow(1, -1.0, 1.0, 1.0, -1.0);
        grid = window->CreateChild<GLPropertyGrid>(0, 44018u);
        grid->columnMajor = true;
        table = window->CreateChild<GLTable>(1, 44025u);
        auto model = std::make_shared<GLTableModel>();
        model->headers = {"Date", "Type", "Details"};
        model->rows = {{"2024-01-01", "Note", "x"}};
        table->SetModel(model);
        properties.Attach(grid, table);
    }

    // The window's selection of a plant, as its tree would make it.
    void Show(const Plant& plant) {
        SelectPlant(plant);
        harvestExists = store.GetHarvest(plant.UUID, selectedHarvest);
        if (!harvestExists) {
            selectedHarvest.PlantUUID = plant.UUID;
            selectedHarvest.HarvestDate = selectedPlant.HarvestDate;
        }
        properties.BuildProperties();
    }
    void Show(const Strain& strain) {
        ASSERT_TRUE(store.GetStrain(strain.ID, selectedStrain));
        ASSERT_TRUE(store.GetStrainSummary(strain.ID, strainSummary));
        plantSelected = false;
        strainSelected = true;
        properties.BuildProperties();
    }
    Strain AddStrain(const std::string& name, int weeks = 0) {
        Strain strain;
        strain.Name = name;
        strain.FloweringWeeks = weeks;
        EXPECT_TRUE(store.AddStrain(strain));
        ReloadLists();
        return strain;
    }
    // The user types the whole text into the keyed editor, which takes the
    // focus.
    void Type(const std::string& key, const std::string& text) {
        ASSERT_TRUE(properties.propertyEditors.count(key)) << key;
        properties.propertyEditors.at(key)->TakeFocus(false);
        properties.propertyEditors.at(key)->SetText(text, true);
    }
    // The user types the whole text into the field and leaves it.
    static void Enter(GLTextInput* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        field->TakeFocus(false);
        field->SetText(text, true);
        field->ReleaseFocus();
    }
    static void Choose(GLDropdown* list, const std::string& item) {
        ASSERT_NE(list, nullptr);
        const std::vector<std::string>& items = list->GetItems();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] == item) {
                list->SetSelectedIndex(static_cast<int>(i), true);
                return;
            }
        }
        FAIL() << "no item " << item;
    }
    static std::string Shown(const GLDropdown* list) {
        const std::string* item = list != nullptr ? list->GetItem(list->selectedIndex) : nullptr;
        return item != nullptr ? *item : "";
    }
    Names Labels() const {
        Names labels;
        for (const PropertyGridRow& row : grid->rows) {
            labels.push_back(row.label->text);
        }
        return labels;
    }
    // The value of a read-only row, empty when the grid has no such row.
    std::string Value(const std::string& label) const { return GridValue(*grid, label); }
    // The stored mother's UUID of the plant of that name.
    std::string MotherOf(const std::string& name) {
        return Sql("SELECT IFNULL(m.UUID, '') FROM Plants p LEFT JOIN Plants m ON "
                   "p.MotherPlantID = m.ID WHERE p.Name = '" +
                   name + "'");
    }
    int64_t Harvests() {
        return QueryInt(database.Handle(), "SELECT COUNT(*) FROM HarvestRecords");
    }

    PlantPropertyGrid properties{records, actions};
    GLWindow* window = nullptr;
    GLPropertyGrid* grid = nullptr;
    GLTable* table = nullptr;
};

} // namespace

TEST_F(PlantPropertyGridTest, NothingSelectedShowsTheHint) {
    properties.BuildProperties();
    EXPECT_EQ(grid->columnPairs, 1);
    ASSERT_EQ(grid->rows.size(), 1u);
    EXPECT_EQ(Labels(), (Names{"Plant"}));
    EXPECT_EQ(Value("Plant"), "Select a plant or strain from the tree.");
    EXPECT_TRUE(properties.propertyEditors.empty());
    properties.SaveProperties(false);
    EXPECT_TRUE(statusTexts.empty());
}

TEST_F(PlantPropertyGridTest, StrainRowsShowTheStrainAndItsSummary) {
    const Strain haze = AddStrain("Haze", 9);
    Plant flower = AddPlant("F", "Haze");
    flower.Stage = PlantStage::Flower;
    ASSERT_TRUE(flower.Save(store));
    AddPlant("V", "Haze");
    Show(haze);
    EXPECT_EQ(grid->columnPairs, 2);
    for (const auto& [key, editor] : properties.propertyEditors) {
        EXPECT_NE(ColumnNamed<Strain>(key), nullptr) << key;
    }
    EXPECT_EQ(Labels(), (Names{"Strain Name", "Breeder", "Flowering Weeks", "Notes", "Total Plants",
                               "Stages", "Later Stages", "Completed Harvests", "Average Dry Weight",
                               "Average Quality"}));
    EXPECT_EQ(properties.GetPropertyText("Name"), "Haze");
    EXPECT_EQ(properties.GetPropertyText("FloweringWeeks"), "9");
    EXPECT_EQ(properties.GetPropertyText("Unknown"), "");
    EXPECT_EQ(properties.notesArea->id, 44040u);
    EXPECT_EQ(properties.notesArea->placeholder, "Strain notes");
    EXPECT_EQ(Value("Total Plants"), "2");
    EXPECT_EQ(Value("Stages"), "Seed 0 | Clone 0 | Veg 1 | Flower 1");
    EXPECT_EQ(Value("Later Stages"), "Dry 0 | Cure 0 | Harvested 0 | Archived 0");
    EXPECT_EQ(Value("Average Dry Weight"), "0.0 g");
    EXPECT_EQ(Value("Average Quality"), "0.0 / 10");
}

TEST_F(PlantPropertyGridTest, StrainEditsAreStoredAtOnce) {
    const Strain haze = AddStrain("Haze", 9);
    AddStrain("Kush");
    Show(haze);
    Type("Breeder", "Sensi");
    properties.notesArea->SetText("tall", true);
    EXPECT_EQ(
        Sql("SELECT Breeder || '|' || Notes FROM Strains WHERE ID = " + std::to_string(haze.ID)),
        "Sensi|tall");
    EXPECT_EQ(statusUpdates, 2);
    // Once left, the whole number that begins the text is stored ("10
    // weeks" is 10); a text that begins with none keeps the stored weeks;
    // an empty one stores none.
    const struct {
        const char* typed;
        const char* stored;
    } weeks[] = {{"0", "0"},  {"-3", "0"},        {"12", "12"},        {"abc", "12"},
                 {"8x", "8"}, {"10 weeks", "10"}, {" 10 ", "10"},      {"9.5", "9"},
                 {"", "0"},   {"7", "7"},         {"99999999999", "7"}};
    for (const auto& w : weeks) {
        Type("FloweringWeeks", w.typed);
        properties.propertyEditors.at("FloweringWeeks")->ReleaseFocus();
        EXPECT_EQ(Sql("SELECT FloweringWeeks FROM Strains WHERE ID = " + std::to_string(haze.ID)),
                  w.stored)
            << w.typed;
    }

    // An empty or taken name is refused on every change until it is free.
    Type("Name", "");
    EXPECT_EQ(LastStatus(), "Could not save strain. A strain needs a name.");
    Type("Name", "Kush");
    EXPECT_EQ(LastStatus(), "Could not save strain. Names must be unique.");
    statusTexts.clear();
    Type("Name", "Haze 2");
    EXPECT_TRUE(statusTexts.empty());
    EXPECT_EQ(Sql("SELECT Name FROM Strains WHERE ID = " + std::to_string(haze.ID)), "Haze 2");
}

TEST_F(PlantPropertyGridTest, ARenamedStrainKeepsItsPlants) {
    const Strain haze = AddStrain("Haze", 9);
    const Plant plant = AddPlant("P", "Haze");
    Show(haze);
    Type("Name", "Haze 2");
    EXPECT_EQ(strains[0].Name, "Haze 2");
    EXPECT_EQ(plants[0].Strain, "Haze 2");
    // Without a tree to follow the one strain, the tree is built again.
    EXPECT_GE(treeRebuilds, 1);

    // The user then picks the plant: its strain is shown and kept.
    Show(plant);
    EXPECT_EQ(Shown(properties.strainDropdown), "Haze 2");
    Type("Tent", "North");
    EXPECT_EQ(Sql("SELECT Strain || '|' || Tent FROM Plants"), "Haze 2|North");
}

TEST_F(PlantPropertyGridTest, PlantRowsAndTheirIds) {
    AddStrain("Haze", 9);
    Plant plant = AddPlant("P", "Haze");
    plant.SeedDate = "2024-01-01";
    plant.FlipDate = "2024-02-01";
    ASSERT_TRUE(plant.Save(store));
    Show(plant);
    EXPECT_EQ(Labels(), (Names{"Name",
                               "Strain",
                               "Stage",
                               "Sex",
                               "Mother Plant",
                               "Tent",
                               "Pot Size",
                               "Medium",
                               "Seed Date",
                               "Flip Height (cm)",
                               "Final Height (cm)",
                               "Clone Date",
                               "Transplant Date",
                               "Flip Date",
                               "Notes",
                               "Harvest Date",
                               "Current Age",
                               "Flower Day",
                               "Estimated Harvest",
                               "Dry Weight (g)",
                               "Quality (0-10)",
                               "Seed Yield (count)",
                               "Harvest Notes"}));
    // A key is its column's name: a save finds by it what the file holds.
    for (const auto& [key, editor] : properties.propertyEditors) {
        EXPECT_NE(ColumnNamed<Plant>(key), nullptr) << key;
    }
    EXPECT_EQ(properties.propertyEditors.at("SeedDate")->id, 45004u);
    EXPECT_EQ(properties.propertyEditors.at("CloneDate")->id, 45007u);
    EXPECT_EQ(properties.propertyEditors.at("TransplantDate")->id, 45008u);
    EXPECT_EQ(properties.propertyEditors.at("FlipDate")->id, 45009u);
    EXPECT_EQ(properties.propertyEditors.at("HarvestDate")->id, 45010u);
    EXPECT_EQ(properties.propertyEditors.at("SeedDate")->placeholder, "YYYY-MM-DD");
    EXPECT_EQ(properties.dryWeightInput->id, 44050u);
    EXPECT_EQ(properties.qualityInput->id, 44051u);
    EXPECT_EQ(properties.seedYieldInput->id, 44052u);
    EXPECT_EQ(properties.strainDropdown->id, 44043u);
    EXPECT_EQ(properties.stageDropdown->id, 44041u);
    EXPECT_EQ(properties.sexDropdown->id, 44065u);
    EXPECT_EQ(properties.motherDropdown->id, 44042u);
    EXPECT_EQ(properties.strainDropdown->visibleRows, 8);
    EXPECT_FALSE(properties.stageDropdown->saveSelection);
    EXPECT_EQ(properties.stageDropdown->GetItems(),
              (Names{"Seed", "Clone", "Veg", "Flower", "Dry", "Cure", "Harvested", "Archived"}));
    EXPECT_EQ(properties.sexDropdown->GetItems(),
              (Names{"Unknown", "Female", "Male", "Hermaphrodite"}));
    EXPECT_EQ(Shown(properties.strainDropdown), "Haze");
    EXPECT_EQ(Shown(properties.stageDropdown), "Veg");
    EXPECT_EQ(Shown(properties.motherDropdown), "None");
    EXPECT_EQ(Value("Current Age"),
              std::to_string(AgeInDays("2024-01-01", "", "")) + " days (seed)");
    const HarvestEstimate estimate = EstimateHarvest("2024-02-01", 9, "");
    EXPECT_EQ(Value("Flower Day"), std::to_string(estimate.FlowerDay));
    EXPECT_EQ(Value("Estimated Harvest"), "2024-04-04");

    // A clone without seed date; no flip date, no estimate rows.
    Plant clone = AddPlant("C");
    clone.CloneDate = "2024-03-01";
    ASSERT_TRUE(clone.Save(store));
    Show(clone);
    EXPECT_EQ(Value("Current Age"),
              std::to_string(AgeInDays("", "2024-03-01", "")) + " days (clone)");
    EXPECT_EQ(Value("Flower Day"), "");
    EXPECT_EQ(Value("Estimated Harvest"), "");
    EXPECT_EQ(Shown(properties.strainDropdown), "Unassigned");

    // Neither date: no age row.
    Show(AddPlant("N"));
    Names labels = Labels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Current Age"), 0);
}

// The rows worked out from the dates follow an edit: a flip date typed
// shows the flower day and the estimate once its field is left (the rows
// below stay where they are while it is typed), another one changes them at
// once, a cleared one takes them away, the strain dates the estimate and a
// seed date gives the age; the rows around them and their editors stay.
TEST_F(PlantPropertyGridTest, AnEditedFlipDateShowsItsFlowerDayOnceLeft) {
    AddStrain("Haze", 9);
    const Plant plant = AddPlant("P");
    Show(plant);
    EXPECT_EQ(Value("Flower Day"), "");
    GLTextInput* flip = properties.propertyEditors.at("FlipDate");
    GLTextInput* dry = properties.dryWeightInput;
    Type("FlipDate", "2024-02-01");
    EXPECT_EQ(Value("Flower Day"), "") << "the field is still being typed into";
    Shell().ClearWindowFocus(); // left
    EXPECT_EQ(Value("Flower Day"), std::to_string(EstimateHarvest("2024-02-01", 0, "").FlowerDay));
    EXPECT_EQ(Value("Estimated Harvest"), "Set strain flowering weeks");
    Type("FlipDate", "2024-02-10");
    EXPECT_EQ(Value("Flower Day"), std::to_string(EstimateHarvest("2024-02-10", 0, "").FlowerDay));
    Type("FlipDate", "2024-02-1"); // being typed: the stored date's rows stay
    EXPECT_EQ(Value("Flower Day"), std::to_string(EstimateHarvest("2024-02-10", 0, "").FlowerDay));
    Type("FlipDate", "2024-02-10");
    Choose(properties.strainDropdown, "Haze");
    EXPECT_EQ(Value("Estimated Harvest"), "2024-04-13");
    Type("SeedDate", "2024-01-05");
    Shell().ClearWindowFocus();
    EXPECT_EQ(Value("Current Age"),
              std::to_string(AgeInDays("2024-01-05", "", "")) + " days (seed)");
    Names labels = Labels();
    EXPECT_EQ(Names(labels.begin() + 15, labels.begin() + 20),
              (Names{"Harvest Date", "Current Age", "Flower Day", "Estimated Harvest",
                     "Dry Weight (g)"}));
    Type("FlipDate", "");
    Shell().ClearWindowFocus();
    EXPECT_EQ(Value("Flower Day"), "");
    EXPECT_EQ(Value("Estimated Harvest"), "");
    labels = Labels();
    EXPECT_EQ(Names(labels.begin() + 15, labels.begin() + 18),
              (Names{"Harvest Date", "Current Age", "Dry Weight (g)"}));
    EXPECT_EQ(properties.propertyEditors.at("FlipDate"), flip);
    EXPECT_EQ(properties.dryWeightInput, dry);
    EXPECT_EQ(Sql("SELECT IFNULL(FlipDate, '') || '|' || SeedDate || '|' || Strain FROM Plants"),
              "|2024-01-05|Haze");
}

TEST_F(PlantPropertyGridTest, EstimatedHarvestAsksForFloweringWeeks) {
    AddStrain("Zero", 0);
    AddStrain("Huge", 2000000000);
    for (const char* strain : {"Zero", "Huge"}) {
        Plant plant = AddPlant(strain, strain);
        plant.FlipDate = "2024-02-01";
        ASSERT_TRUE(plant.Save(store));
        ReloadLists();
        Show(plant);
    }
    EXPECT_FALSE(Value("Estimated Harvest").empty());
    EXPECT_NE(Value("Estimated Harvest"), "Set strain flowering weeks");
    Show(plants[1]); // "Zero"
    EXPECT_EQ(Value("Estimated Harvest"), "Set strain flowering weeks");
}

TEST_F(PlantPropertyGridTest, EachPlantRowStoresItsField) {
    AddStrain("Haze");
    const Plant plant = AddPlant("P");
    Show(plant);
    struct Case {
        const char* key;
        const char* text;
        const char* column;
        const char* stored;
    };
    const Case cases[] = {
        {"Name", "Pepper", "Name", "Pepper"},
        {"Tent", "North", "Tent", "North"},
        {"PotSize", "11 l", "PotSize", "11 l"},
        {"Medium", "Coco", "Medium", "Coco"},
        {"SeedDate", "2024-01-05", "SeedDate", "2024-01-05"},
        {"FlipHeightCm", "12", "FlipHeightCm", "12.0"},
        {"FinalHeightCm", "80.25", "FinalHeightCm", "80.25"},
        // The number that begins the text is stored; what begins with none
        // keeps the stored height.
        {"FlipHeightCm", "13cm", "FlipHeightCm", "13.0"},
        {"FlipHeightCm", "12", "FlipHeightCm", "12.0"},
        {"FlipHeightCm", "abc", "FlipHeightCm", "12.0"},
        {"FinalHeightCm", "inf", "FinalHeightCm", "80.25"},
        {"FinalHeightCm", "1e999", "FinalHeightCm", "80.25"},
        {"FlipHeightCm", "", "FlipHeightCm", "0.0"},
        {"CloneDate", "2024-01-06", "CloneDate", "2024-01-06"},
        {"TransplantDate", "2024-01-07", "TransplantDate", "2024-01-07"},
        {"FlipDate", "2024-01-08", "FlipDate", "2024-01-08"},
        {"SeedDate", "", "SeedDate", ""},
    };
    for (const Case& c : cases) {
        Type(c.key, c.text);
        // Left: a number is stored only then.
        properties.propertyEditors.at(c.key)->ReleaseFocus();
        EXPECT_EQ(Sql(std::string("SELECT ") + c.column + " FROM Plants"), c.stored) << c.key;
    }
    properties.notesArea->SetText("fast", true);
    EXPECT_EQ(Sql("SELECT Notes FROM Plants"), "fast");
    Choose(properties.strainDropdown, "Haze");
    EXPECT_EQ(Sql("SELECT Strain FROM Plants"), "Haze");
    Choose(properties.strainDropdown, "Unassigned");
    EXPECT_EQ(Sql("SELECT Strain FROM Plants"), "");
    EXPECT_EQ(reloads, 0);
    Choose(properties.stageDropdown, "Flower");
    EXPECT_EQ(Sql("SELECT Stage FROM Plants"), "Flower");
    Choose(properties.sexDropdown, "Female");
    EXPECT_EQ(Sql("SELECT Sex FROM Plants"), "Female");
    EXPECT_EQ(reloads, 2) << "stage and sex reload the window";
    EXPECT_EQ(Harvests(), 0);

    // Rebuilt, the stored heights show, none as empty.
    Show(plant);
    EXPECT_EQ(properties.GetPropertyText("FlipHeightCm"), "");
    EXPECT_EQ(properties.GetPropertyText("FinalHeightCm"), "80.2");

    // An empty name is refused.
    Type("Name", "");
    EXPECT_EQ(LastStatus(), "Could not save plant. A plant needs a name.");
    EXPECT_EQ(Sql("SELECT Name FROM Plants"), "Pepper");
}

TEST_F(PlantPropertyGridTest, DateRowsStoreOnlyWholeDates) {
    Plant plant = AddPlant("P");
    plant.SeedDate = "2024-01-01";
    ASSERT_TRUE(plant.Save(store));
    Show(plant);
    for (const char* partial : {"2", "2024-0", "2024-02-3", "2024-02-30"}) {
        Type("SeedDate", partial);
        EXPECT_EQ(Sql("SELECT SeedDate FROM Plants"), "2024-01-01") << partial;
    }
    Type("SeedDate", "2024-02-03");
    EXPECT_EQ(Sql("SELECT SeedDate FROM Plants"), "2024-02-03");

    // A harvest date being typed creates no harvest, not even once it is a
    // date: only once the grower is done with it.
    Type("HarvestDate", "2");
    Type("HarvestDate", "2024-06");
    Type("HarvestDate", "2024-06-01");
    EXPECT_EQ(Harvests(), 0);
    EXPECT_EQ(Sql("SELECT HarvestDate FROM Plants"), "");
    Shell().ClearWindowFocus(); // left
    EXPECT_EQ(Harvests(), 1);
    EXPECT_EQ(Sql("SELECT HarvestDate || ' ' || Stage FROM Plants"), "2024-06-01 Harvested");
    EXPECT_EQ(Sql("SELECT HarvestDate FROM HarvestRecords"), "2024-06-01");
}

// Emptying the Harvest Date to retype it changes nothing while it is
// typed: the plant, its harvest record and its Harvest event keep their
// date, and a harvested plant without a record gets none. Left empty, the
// field shows the stored date again and says so once; a new date, left or
// submitted, dates all three.
TEST_F(PlantPropertyGridTest, AHarvestDateBeingRetypedReDatesNothing) {
    Plant plant = AddPlant("P");
    HarvestRecord harvest;
    harvest.HarvestDate = "2026-01-15";
    harvest.WetWeightG = 300.0;
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    const auto dates = [&] {
        return Sql("SELECT p.HarvestDate || '|' || h.HarvestDate || '|' || e.EventDate FROM "
                   "Plants p, HarvestRecords h, PlantEvents e WHERE h.PlantUUID = p.UUID AND "
                   "e.ID = h.TimelineEventID");
    };
    ASSERT_EQ(dates(), "2026-01-15|2026-01-15|2026-01-15");
    Show(plant);
    GLTextInput* field = properties.propertyEditors.at("HarvestDate");
    for (const char* typed : {"2026-01-1", "2026-01", "", "2026-01-16"}) {
        Type("HarvestDate", typed);
        EXPECT_EQ(dates(), "2026-01-15|2026-01-15|2026-01-15") << typed;
    }
    EXPECT_TRUE(statusTexts.empty());
    Type("HarvestDate", "");
    Shell().ClearWindowFocus();
    EXPECT_EQ(field->text, "2026-01-15");
    EXPECT_EQ(statusTexts, Names{"A harvested plant keeps its harvest date: 2026-01-15 stays "
                                 "(type another date to change it)."});
    EXPECT_EQ(dates(), "2026-01-15|2026-01-15|2026-01-15");

    Type("HarvestDate", "2026-01-20");
    EXPECT_EQ(dates(), "2026-01-15|2026-01-15|2026-01-15");
    ASSERT_TRUE(field->EventKeyDown(kKeyReturn, false, false, false));
    EXPECT_EQ(dates(), "2026-01-20|2026-01-20|2026-01-20");
    EXPECT_EQ(Sql("SELECT Details FROM PlantEvents"), "Wet 300.0 g | Dry 0.0 g");
    Type("HarvestDate", "2026-01-22");
    Shell().ClearWindowFocus();
    EXPECT_EQ(dates(), "2026-01-22|2026-01-22|2026-01-22");

    // Harvested, with a date but no record: emptied and left, none is made.
    Plant bare = AddPlant("Bare");
    bare.Stage = PlantStage::Harvested;
    bare.HarvestDate = "2026-01-15";
    ASSERT_TRUE(store.UpdatePlant(bare));
    Show(bare);
    statusTexts.clear();
    Type("HarvestDate", "");
    Shell().ClearWindowFocus();
    EXPECT_EQ(Harvests(), 1);
    EXPECT_EQ(Sql("SELECT HarvestDate FROM Plants WHERE Name = 'Bare'"), "2026-01-15");
    EXPECT_EQ(properties.GetPropertyText("HarvestDate"), "2026-01-15");
    EXPECT_EQ(statusTexts.size(), 1u);
}

// A date or number field is judged when the grower is done with it: left
// (the focus gone) or Return pressed. A text that is none then names itself
// once and the field shows the stored value; while it is typed it says
// nothing and is not stored. An empty text is taken.
TEST_F(PlantPropertyGridTest, AFieldIsJudgedWhenTheGrowerIsDoneWithIt) {
    Plant plant = AddPlant("P");
    plant.SeedDate = "2024-01-01";
    plant.FlipHeightCm = 12.0;
    ASSERT_TRUE(plant.Save(store));
    HarvestRecord harvest;
    harvest.DryWeightG = 40.0;
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    Show(plants[0]);
    ASSERT_EQ(selectedPlant.UUID, plant.UUID);
    struct Case {
        const char* what;
        GLTextInput* field;
        const char* typed;
        const char* message;
        const char* shown;
        const char* query;
    };
    const Case cases[] = {
        {"a date", properties.propertyEditors.at("SeedDate"), "2024-02-30",
         "Not a valid date: 2024-02-30 (use YYYY-MM-DD).", "2024-01-01",
         "SELECT SeedDate FROM Plants"},
        {"half a date", properties.propertyEditors.at("SeedDate"), "2024-0",
         "Not a valid date: 2024-0 (use YYYY-MM-DD).", "2024-01-01", "SELECT SeedDate FROM Plants"},
        {"a height", properties.propertyEditors.at("FlipHeightCm"), "cm",
         "Not a valid number: cm (use digits, such as 12.5).", "12.0",
         "SELECT FlipHeightCm FROM Plants"},
        {"a dry weight", properties.dryWeightInput, "abc",
         "Not a valid number: abc (use digits, such as 12.5).", "40.0",
         "SELECT DryWeightG FROM HarvestRecords"},
    };
    const auto refusals = [this] {
        Names said;
        for (const std::string& text : statusTexts) {
            if (text.rfind("Not a valid", 0) == 0) {
                said.push_back(text);
            }
        }
        return said;
    };
    for (const bool byReturn : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (byReturn ? " submitted" : " left"));
            statusTexts.clear();
            c.field->TakeFocus(false);
            std::string typed;
            for (const char ch : std::string(c.typed)) {
                typed += ch;
                c.field->SetText(typed, true);
            }
            EXPECT_EQ(Sql(c.query), c.shown);
            EXPECT_TRUE(refusals().empty());
            if (byReturn) {
                ASSERT_TRUE(c.field->EventKeyDown(kKeyReturn, false, false, false));
                EXPECT_TRUE(c.field->HasFocus());
            } else {
                c.field->ReleaseFocus();
            }
            EXPECT_EQ(refusals(), Names{c.message});
            EXPECT_EQ(c.field->text, c.shown);
            EXPECT_EQ(Sql(c.query), c.shown);
            c.field->ReleaseFocus();
            EXPECT_EQ(refusals().size(), 1u) << "named once";
        }
    }

    // Emptied, a field stores nothing and says nothing.
    statusTexts.clear();
    GLTextInput* seed = properties.propertyEditors.at("SeedDate");
    seed->TakeFocus(false);
    seed->SetText("", true);
    seed->ReleaseFocus();
    EXPECT_EQ(Sql("SELECT SeedDate FROM Plants"), "");
    EXPECT_TRUE(refusals().empty());

    // A grid rebuilt while a field is still being typed into names it.
    statusTexts.clear();
    GLTextInput* height = properties.propertyEditors.at("FlipHeightCm");
    height->TakeFocus(false);
    height->SetText("x1", true);
    properties.BuildProperties();
    EXPECT_EQ(refusals(), Names{"Not a valid number: x1 (use digits, such as 12.5)."});

    // A number followed by more is stored as the number: once left, the
    // field shows what was stored and says once what it kept of what (a
    // decimal comma among them), as the whole weeks of a strain do.
    const struct {
        const char* typed;
        const char* stored;
        const char* said;
    } partly[] = {
        {"15cm", "15.0",
         "Stored 15.0 from 15cm: what follows the number is dropped (use a point for decimals, "
         "such as 12.5)."},
        {"13,7", "13.0",
         "Stored 13.0 from 13,7: what follows the number is dropped (use a point for decimals, "
         "such as 12.5)."},
    };
    for (const auto& p : partly) {
        statusTexts.clear();
        height = properties.propertyEditors.at("FlipHeightCm");
        height->TakeFocus(false);
        const std::string before = Sql("SELECT FlipHeightCm FROM Plants");
        height->SetText(p.typed, true);
        EXPECT_EQ(Sql("SELECT FlipHeightCm FROM Plants"), before) << "stored while typed";
        EXPECT_TRUE(statusTexts.empty() || statusTexts.back() != p.said) << "said while typed";
        height->ReleaseFocus();
        EXPECT_EQ(Sql("SELECT FlipHeightCm FROM Plants"), p.stored);
        EXPECT_EQ(height->text, p.stored);
        EXPECT_EQ(LastStatus(), p.said);
        EXPECT_TRUE(refusals().empty());
        Shell().ClearWindowFocus();
        EXPECT_EQ(std::count(statusTexts.begin(), statusTexts.end(), p.said), 1) << "said once";
    }
}

TEST_F(PlantPropertyGridTest, HarvestRowsStoreTheRecordWhenItChanges) {
    const Plant plant = AddPlant("P");
    Show(plant);
    // Editing other rows stores no harvest.
    Type("Tent", "North");
    properties.harvestNotesArea->SetText("", true);
    EXPECT_EQ(Harvests(), 0);
    EXPECT_EQ(properties.qualityInput->text, "");

    Enter(properties.qualityInput, "15");
    EXPECT_EQ(Harvests(), 1);
    EXPECT_TRUE(harvestExists);
    EXPECT_EQ(Sql("SELECT QualityRating FROM HarvestRecords"), "10.0");
    EXPECT_EQ(Sql("SELECT HarvestDate FROM HarvestRecords"), TodayDate());
    Enter(properties.seedYieldInput, "2.5");
    EXPECT_EQ(Sql("SELECT SeedYield FROM HarvestRecords"), "3");
    Enter(properties.seedYieldInput, "-4");
    EXPECT_EQ(Sql("SELECT SeedYield FROM HarvestRecords"), "0");
    Enter(properties.seedYieldInput, "3000000000");
    EXPECT_EQ(Sql("SELECT SeedYield FROM HarvestRecords"), "2147483647");
    Enter(properties.dryWeightInput, "nan");
    EXPECT_EQ(Sql("SELECT DryWeightG FROM HarvestRecords"), "0.0");
    Enter(properties.dryWeightInput, "41.5");
    properties.harvestNotesArea->SetText("sticky", true);
    EXPECT_EQ(Sql("SELECT DryWeightG || '|' || Notes FROM HarvestRecords"), "41.5|sticky");
    EXPECT_EQ(QueryInt(database.Handle(), "SELECT COUNT(*) FROM PlantEvents WHERE "
                                          "EventType = 'Harvest'"),
              1);

    // Rebuilt from the stored record.
    Show(plant);
    EXPECT_EQ(properties.dryWeightInput->text, "41.5");
    EXPECT_EQ(properties.qualityInput->text, "10.0");
    EXPECT_EQ(properties.seedYieldInput->text, "2147483647");
    EXPECT_EQ(properties.harvestNotesArea->text, "sticky");

    // Only the plant's notes change: the harvest is not written.
    RefuseWrites("UPDATE", "HarvestRecords");
    statusTexts.clear();
    properties.notesArea->SetText("plant notes", true);
    EXPECT_EQ(Sql("SELECT Notes FROM Plants"), "plant notes");
    EXPECT_TRUE(statusTexts.empty());

    // A refused harvest says so, is tried again on the next change and
    // reloads nothing.
    Choose(properties.stageDropdown, "Harvested");
    Enter(properties.qualityInput, "7");
    EXPECT_EQ(LastStatus(), "Could not save harvest details.");
    Enter(properties.qualityInput, "7");
    EXPECT_EQ(statusTexts.size(), 2u);
    EXPECT_EQ(selectedHarvest.QualityRating, 10.0);
}

// A duplicate of a harvested plant carries its stage and harvest date but
// no harvest record: what the grower types into its other rows stores no
// harvest and no Harvest event; a harvest field typed into does.
TEST_F(PlantPropertyGridTest, OnlyAHarvestFieldStoresTheHarvest) {
    Plant source = AddPlant("P");
    HarvestRecord harvest;
    harvest.DryWeightG = 12.0;
    ASSERT_TRUE(store.SaveHarvest(source, harvest));
    Plant copy;
    ASSERT_TRUE(store.DuplicatePlant(source, copy));
    ReloadLists();
    Show(copy);
    const std::string events = "SELECT COUNT(*) FROM PlantEvents WHERE PlantUUID = '" + copy.UUID +
                               "' AND EventType = 'Harvest'";
    const std::string records =
        "SELECT COUNT(*) FROM HarvestRecords WHERE PlantUUID = '" + copy.UUID + "'";
    Type("Name", "P copyZ");
    Type("Tent", "North");
    Choose(properties.sexDropdown, "Female");
    properties.notesArea->SetText("plant notes", true);
    EXPECT_EQ(Sql("SELECT Name || '|' || Tent || '|' || Sex || '|' || Stage || '|' || "
                  "HarvestDate FROM Plants WHERE UUID = '" +
                  copy.UUID + "'"),
              "P copyZ|North|Female|Harvested|" + TodayDate());
    EXPECT_EQ(QueryInt(database.Handle(), records), 0);
    EXPECT_EQ(QueryInt(database.Handle(), events), 0);

    Enter(properties.dryWeightInput, "3");
    EXPECT_EQ(QueryInt(database.Handle(), records), 1);
    EXPECT_EQ(QueryInt(database.Handle(), events), 1);
    EXPECT_EQ(Sql("SELECT DryWeightG || '|' || HarvestDate FROM HarvestRecords WHERE PlantUUID "
                  "= '" +
                  copy.UUID + "'"),
              "3.0|" + TodayDate());
    // A rename after it rewrites neither the harvest nor its event.
    const std::string event =
        Sql("SELECT ID || '|' || Details FROM PlantEvents WHERE PlantUUID = '" + copy.UUID +
            "' AND EventType = 'Harvest'");
    RefuseWrites("UPDATE", "HarvestRecords");
    statusTexts.clear();
    Type("Name", "P copyZZ");
    EXPECT_EQ(Sql("SELECT Name FROM Plants WHERE UUID = '" + copy.UUID + "'"), "P copyZZ");
    EXPECT_TRUE(statusTexts.empty());
    EXPECT_EQ(Sql("SELECT ID || '|' || Details FROM PlantEvents WHERE PlantUUID = '" + copy.UUID +
                  "' AND EventType = 'Harvest'"),
              event);
}

// A harvest the file refuses is named at exit with what its draft holds:
// the number typed and the plant's harvest date, which the save dates the
// harvest by though nobody typed it there (here another program moved the
// plant's).
TEST_F(PlantPropertyGridTest, ARefusedHarvestNamesThePlantsDateAndWhatWasTyped) {
    Plant plant = AddPlant("P");
    HarvestRecord harvest;
    harvest.HarvestDate = "2024-01-01";
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    ExecSql(database.Handle(), "UPDATE Plants SET HarvestDate = '2024-02-01';");
    Show(plant);
    RefuseWrites("UPDATE", "HarvestRecords");
    Enter(properties.qualityInput, "7");
    EXPECT_EQ(LastStatus(), "Could not save harvest details.");
    std::vector<std::string> lines;
    properties.StoreBeforeExit(lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Not stored at exit: harvest of plant \"P\": "
                                              "Harvest Date \"2024-02-01\", Quality (0-10) "
                                              "\"7\". Could not save harvest details."});
    EXPECT_EQ(Sql("SELECT HarvestDate || '|' || QualityRating FROM HarvestRecords"),
              "2024-01-01|0.0");
}

TEST_F(PlantPropertyGridTest, AHarvestSaveKeepsTheCureOutcome) {
    Plant plant = AddPlant("P");
    HarvestRecord harvest;
    harvest.DryWeightG = 30.0;
    harvest.WetWeightG = 120.0;
    harvest.CureOutcome = "smooth";
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    Show(plant);
    Enter(properties.dryWeightInput, "31");
    EXPECT_EQ(Sql("SELECT DryWeightG || '|' || WetWeightG || '|' || CureOutcome FROM "
                  "HarvestRecords"),
              "31.0|120.0|smooth");
}

TEST_F(PlantPropertyGridTest, AfterAHarvestTheStageShowsHarvested) {
    const Plant plant = AddPlant("P");
    Show(plant);
    EXPECT_EQ(Shown(properties.stageDropdown), "Veg");
    Enter(properties.dryWeightInput, "40");
    EXPECT_EQ(Sql("SELECT Stage FROM Plants"), "Harvested");
    EXPECT_EQ(Shown(properties.stageDropdown), "Harvested");
    EXPECT_EQ(properties.GetPropertyText("HarvestDate"), TodayDate());
    EXPECT_EQ(reloads, 0) << "set without notification";
    Type("Name", "Pepper");
    EXPECT_EQ(Sql("SELECT Stage || ' ' || HarvestDate FROM Plants"), "Harvested " + TodayDate());
    EXPECT_EQ(plants[0].Stage, PlantStage::Harvested);
}

TEST_F(PlantPropertyGridTest, MotherPlantListLeavesOutTheFamilyBelow) {
    const Plant a = AddPlant("A", "", "");
    const Plant b = AddPlant("B", "", a.UUID);
    const Plant c = AddPlant("C", "", b.UUID);
    const Plant d = AddPlant("D", "", "");
    Show(a);
    EXPECT_EQ(properties.motherChoices, (Names{"", d.UUID}));
    EXPECT_EQ(properties.motherDropdown->GetItems(), (Names{"None", "D"}));
    Show(c);
    EXPECT_EQ(Shown(properties.motherDropdown), "B");
    Choose(properties.motherDropdown, "D");
    EXPECT_EQ(MotherOf("C"), d.UUID);

    // D is now C's mother: C is no longer offered to D.
    Show(d);
    EXPECT_EQ(properties.motherChoices, (Names{"", a.UUID, b.UUID}));
    Choose(properties.motherDropdown, "A");
    EXPECT_TRUE(statusTexts.empty());
    EXPECT_EQ(MotherOf("D"), a.UUID);
    Choose(properties.motherDropdown, "None");
    EXPECT_EQ(MotherOf("D"), "");

    // A mother that is no candidate shows "None" and is cleared.
    Plant e = AddPlant("E");
    e.MotherUUID = c.UUID;
    ASSERT_TRUE(e.Save(store));
    ReloadLists();
    selectedPlant = e;
    Show(a);
    EXPECT_EQ(Shown(properties.motherDropdown), "None");
    Type("Tent", "x");
    EXPECT_EQ(MotherOf("A"), "");
}

TEST_F(PlantPropertyGridTest, ASaveCommitsTheTimelineEditFirst) {
    std::vector<std::string> committed;
    table->onCellCommitted.push_back(
        [&committed](int, int, std::string text) { committed.push_back(text); });
    const Plant plant = AddPlant("P");
    Show(plant);
    table->BeginEdit(0, 2);
    table->editBuffer = "typed";
    Type("Tent", "x");
    EXPECT_FALSE(table->editing);
    EXPECT_EQ(committed, (Names{"typed"}));
}

TEST_F(PlantPropertyGridTest, WithoutAStoreNothingIsStored) {
    const Plant plant = AddPlant("P");
    SelectPlant(plant);
    GrowLogRecords noStore = records;
    noStore.store = nullptr;
    PlantPropertyGrid bare(noStore, actions);
    bare.Attach(grid, nullptr);
    bare.BuildProperties();
    bare.propertyEditors.at("Name")->SetText("Q", true);
    EXPECT_EQ(Sql("SELECT Name FROM Plants"), "P");
    EXPECT_TRUE(statusTexts.empty());
}

// A strain or mother another client gave the plant after the grid was
// built is no item of its lists: the grid's next saves keep it, since the
// grower chose nothing there; a choice the grower makes is stored.
TEST_F(PlantPropertyGridTest, AListTheGrowerDidNotChooseFromKeepsAValueMadeElsewhere) {
    AddStrain("Haze");
    const Plant plant = AddPlant("P", "Haze");
    Show(plant);
    ExecSql(database.Handle(), "INSERT INTO Strains(Name) VALUES('Zkittlez');"
                               "INSERT INTO Plants(UUID,Name) VALUES('m-uuid','Made elsewhere');"
                               "UPDATE Plants SET Strain='Zkittlez',MotherPlantID=(SELECT ID FROM "
                               "Plants WHERE UUID='m-uuid') WHERE UUID='" +
                                   plant.UUID + "';");
    const std::string row = "SELECT Tent || '|' || Strain || '|' || COALESCE(MotherPlantID,'') "
                            "FROM Plants WHERE UUID='" +
                            plant.UUID + "'";
    const std::string mother = Sql("SELECT ID FROM Plants WHERE UUID='m-uuid'");
    Type("Tent", "N");
    Type("Tent", "North");
    EXPECT_EQ(Sql(row), "North|Zkittlez|" + mother);
    EXPECT_EQ(Shown(properties.strainDropdown), "Unassigned");
    Choose(properties.strainDropdown, "Haze");
    EXPECT_EQ(Sql(row), "North|Haze|" + mother);
    // Built again, the lists offer them.
    ReloadLists();
    Show(plant);
    EXPECT_EQ(Shown(properties.motherDropdown), "Made elsewhere");
    Choose(properties.motherDropdown, "None");
    EXPECT_EQ(Sql(row), "North|Haze|");
}

namespace {

// A grid whose window's status line is kept as the main window keeps it:
// each save shows the counts, over what stood.
class PropertyGridStatusTest : public PlantPropertyGridTest {
protected:
    void SetUp() override {
        PlantPropertyGridTest::SetUp();
        GrowLogActions shown = actions;
        shown.updateStatus = [this] { Status("counts"); };
        typing.emplace(records, shown);
        typing->Attach(grid, table);
    }
    void Show(const Plant& plant) {
        SelectPlant(plant);
        typing->BuildProperties();
    }
    // Each byte typed into the focused field as the keys type it.
    static void Keys(GLTextInput* field, const std::string& bytes) {
        for (const char c : bytes) {
            ASSERT_TRUE(field->EventChar(static_cast<unsigned char>(c)));
        }
    }
    // Each byte as the window's keys bring it, to whoever holds them.
    void ShellKeys(const std::string& bytes) {
        for (const char c : bytes) {
            RouteChar(&Shell(), static_cast<unsigned char>(c));
        }
    }
    GLTextInput* Field(const std::string& key) { return typing->propertyEditors.at(key); }

    std::optional<PlantPropertyGrid> typing;
};

} // namespace

// Another program stores the field being typed into: the field shows the
// file's value and lets go of the keys, so that the keys that follow reach
// no field and nothing the two wrote is stored mixed. The line names what
// was typed, whole, until the grower enters the field again; the next keys
// there edit the file's value, the caret at its end. The notes likewise.
TEST_F(PropertyGridStatusTest, AFieldChangedElsewhereWhileTypedLetsGoOfTheKeys) {
    const Plant plant = AddPlant("P");
    Show(plant);
    GLTextInput* tent = Field("Tent");
    tent->TakeFocus(false);
    ShellKeys("Tent A");
    EXPECT_EQ(Sql("SELECT Tent FROM Plants"), "Tent A");
    ExecSql(database.Handle(), "UPDATE Plants SET Tent='Tent B (outside)';");
    ShellKeys(" ");
    const std::string said = "Changed elsewhere meanwhile, so not stored: Tent \"Tent A \".";
    EXPECT_EQ(tent->text, "Tent B (outside)");
    EXPECT_FALSE(tent->HasFocus());
    EXPECT_EQ(LastStatus(), said);
    ShellKeys("corner");
    EXPECT_EQ(Sql("SELECT Tent FROM Plants"), "Tent B (outside)");
    EXPECT_EQ(tent->text, "Tent B (outside)");
    // Another field's save leaves the line naming it.
    GLTextInput* medium = Field("Medium");
    medium->TakeFocus(false);
    ShellKeys("Coco");
    EXPECT_EQ(Sql("SELECT Medium FROM Plants"), "Coco");
    EXPECT_EQ(LastStatus(), said);
    medium->ReleaseFocus();
    EXPECT_EQ(LastStatus(), said);

    tent->TakeFocus(false);
    EXPECT_EQ(LastStatus(), "counts") << "entered again, the field edits the file's value";
    EXPECT_EQ(tent->cursor, 16);
    ShellKeys(" corner");
    EXPECT_EQ(Sql("SELECT Tent FROM Plants"), "Tent B (outside) corner");

    GLTextArea* notes = typing->notesArea;
    notes->TakeFocus(false);
    ShellKeys("first");
    ExecSql(database.Handle(), "UPDATE Plants SET Notes='theirs';");
    ShellKeys("x");
    EXPECT_EQ(notes->text, "theirs");
    EXPECT_FALSE(notes->HasFocus());
    EXPECT_EQ(LastStatus(), "Changed elsewhere meanwhile, so not stored: Notes \"firstx\".");
    ShellKeys("!");
    EXPECT_EQ(Sql("SELECT Notes FROM Plants"), "theirs");
    notes->TakeFocus(false);
    EXPECT_EQ(LastStatus(), "counts");
    ShellKeys("!");
    EXPECT_EQ(Sql("SELECT Notes FROM Plants"), "theirs!");
}

// The file's value that replaces what the grower types may be longer than
// the field lets the grower type: it shows whole, the caret at its end, so
// that entered again the next key edits it there and the save stores it
// uncut.
TEST_F(PropertyGridStatusTest, AFilesValueLongerThanTheFieldTakesShowsWholeWithTheCaretAtItsEnd) {
    const Plant plant = AddPlant("P");
    Show(plant);
    GLTextInput* tent = Field("Tent");
    tent->TakeFocus(false);
    ShellKeys("Tent A");
    const std::string theirs(300, 'T');
    ExecSql(database.Handle(), "UPDATE Plants SET Tent='" + theirs + "';");
    ShellKeys(" ");
    EXPECT_EQ(tent->text, theirs);
    EXPECT_EQ(LastStatus(), "Changed elsewhere meanwhile, so not stored: Tent \"Tent A \".");
    tent->TakeFocus(false);
    EXPECT_EQ(tent->cursor, 300);
    ASSERT_TRUE(tent->EventKeyDown(kKeyBackspace, false, false, false));
    EXPECT_EQ(Sql("SELECT Tent FROM Plants"), std::string(299, 'T'));
    EXPECT_EQ(Sql("SELECT Name FROM Plants"), "P");
}

// A number field stores nothing while it is typed, as a date field does:
// each number on the way ("1", "12e99") would be stored. It is judged when
// left or on Return; a text that is no number, or a height or weight below 0,
// keeps the stored number, which the field shows again, and says why once.
TEST_F(PropertyGridStatusTest, ANumberIsStoredOnlyOnceTheGrowerIsDoneWithIt) {
    Plant plant = AddPlant("P");
    Show(plant);
    const auto stored = [this](const std::string& column) {
        return Sql("SELECT " + column + " FROM Plants");
    };
    GLTextInput* flip = Field("FlipHeightCm");
    flip->TakeFocus(false);
    Keys(flip, "12");
    EXPECT_EQ(stored("FlipHeightCm"), "0.0");
    flip->ReleaseFocus();
    EXPECT_EQ(stored("FlipHeightCm"), "12.0");

    flip->TakeFocus(false);
    ASSERT_TRUE(flip->EventKeyDown(kKeyEnd, false, false, false));
    Keys(flip, "e99");
    EXPECT_EQ(stored("FlipHeightCm"), "12.0") << "12e99 is a number, typed on the way";
    Keys(flip, "9");
    flip->ReleaseFocus();
    EXPECT_EQ(stored("FlipHeightCm"), "12.0");
    EXPECT_EQ(flip->text, "12.0");
    EXPECT_EQ(LastStatus(), "Not a valid number: 12e999 (use digits, such as 12.5).");

    // Below 0: refused with a word, on Return as when left.
    struct Case {
        GLTextInput* field;
        const char* typed;
        const char* query;
        const char* kept;
    };
    HarvestRecord harvest;
    harvest.DryWeightG = 40.0;
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    harvestExists = true;
    ASSERT_TRUE(store.GetHarvest(plant.UUID, selectedHarvest));
    Show(plant);
    const Case cases[] = {
        {Field("FlipHeightCm"), "-4", "SELECT FlipHeightCm FROM Plants", "12.0"},
        {Field("FinalHeightCm"), "-0.5cm", "SELECT FinalHeightCm FROM Plants", "0.0"},
        {typing->dryWeightInput, "-5", "SELECT DryWeightG FROM HarvestRecords", "40.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        c.field->TakeFocus(false);
        ASSERT_TRUE(c.field->EventKeyDown('a', false, true, false));
        Keys(c.field, c.typed);
        ASSERT_TRUE(c.field->EventKeyDown(kKeyReturn, false, false, false));
        EXPECT_EQ(Sql(c.query), c.kept);
        EXPECT_EQ(LastStatus(), std::string("Not a valid number: ") + c.typed +
                                    " (a height or weight cannot be below 0).");
        c.field->ReleaseFocus();
        EXPECT_EQ(Sql(c.query), c.kept);
    }
    EXPECT_EQ(typing->propertyEditors.at("FinalHeightCm")->text, "");

    // The harvest's numbers and a strain's weeks wait too.
    GLTextInput* quality = typing->qualityInput;
    quality->TakeFocus(false);
    Keys(quality, "7.5");
    EXPECT_EQ(Sql("SELECT QualityRating FROM HarvestRecords"), "0.0");
    ASSERT_TRUE(quality->EventKeyDown(kKeyReturn, false, false, false));
    EXPECT_EQ(Sql("SELECT QualityRating FROM HarvestRecords"), "7.5");
    quality->ReleaseFocus();

    const Strain haze = AddStrain("Haze");
    ASSERT_TRUE(store.GetStrain(haze.ID, selectedStrain));
    plantSelected = false;
    strainSelected = true;
    typing->BuildProperties();
    GLTextInput* weeks = Field("FloweringWeeks");
    weeks->TakeFocus(false);
    ASSERT_TRUE(weeks->EventKeyDown('a', false, true, false));
    Keys(weeks, "10");
    EXPECT_EQ(Sql("SELECT FloweringWeeks FROM Strains"), "0");
    weeks->ReleaseFocus();
    EXPECT_EQ(Sql("SELECT FloweringWeeks FROM Strains"), "10");
}
