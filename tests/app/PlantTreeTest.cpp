#include "app/PlantTree.h"
#include "app/RhizodeskText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 2024-03-31 12:00 local time: one month back normalises into March.
std::tm Now() {
    std::tm now{};
    now.tm_year = 2024 - 1900;
    now.tm_mon = 2;
    now.tm_mday = 31;
    now.tm_hour = 12;
    now.tm_isdst = -1;
    return now;
}

PlantFilter Filter(const std::string& stage, const std::string& dates) {
    return PlantFilter(stage, dates, Now(), "2024-03-31");
}

Plant MakePlant(const std::string& uuid, const std::string& name, PlantStage stage,
                const std::string& strain = "", const std::string& mother = "") {
    Plant plant;
    plant.UUID = uuid;
    plant.Name = name;
    plant.Stage = stage;
    plant.Strain = strain;
    plant.MotherUUID = mother;
    return plant;
}

std::vector<std::string> GroupNames(const PlantTreeGroup& group) {
    std::vector<std::string> names;
    for (const Plant* plant : group.plants) {
        names.push_back(plant->Name);
    }
    return names;
}

} // namespace

TEST(PlantTreeTest, FilterMonthsAndCutoffs) {
    EXPECT_EQ(FilterMonths("All Dates"), 0);
    EXPECT_EQ(FilterMonths("Last Month"), 1);
    EXPECT_EQ(FilterMonths("Last Year"), 12);
    EXPECT_EQ(FilterMonths("Last 10 Years"), 120);
    EXPECT_EQ(FilterMonths("last month"), 0);
    EXPECT_EQ(FilterMonths(""), 0);
    // mktime carries 2024-02-31 into March.
    EXPECT_EQ(FilterCutoffDate(1, Now()), "2024-03-02");
    EXPECT_EQ(FilterCutoffDate(12, Now()), "2023-03-31");
    EXPECT_EQ(FilterCutoffDate(120, Now()), "2014-03-31");
    EXPECT_EQ(Filter("Clone", "Last 3 Months").Cutoff(), "2023-12-31");
    EXPECT_TRUE(Filter("Clone", "All Dates").Cutoff().empty());
}

TEST(PlantTreeTest, FilterDateFollowsTheStageChoice) {
    Plant plant;
    plant.SeedDate = "2024-01-01";
    plant.CloneDate = "2024-01-02";
    plant.TransplantDate = "2024-01-03";
    plant.FlipDate = "2024-01-04";
    plant.HarvestDate = "2024-01-05";
    const struct {
        const char* stage;
        const char* date;
    } cases[] = {{"Seed", "2024-01-01"},       {"Clone", "2024-01-02"},
                 {"Veg", "2024-01-03"},        {"Flower", "2024-01-04"},
                 {"Dry", "2024-01-05"},        {"Cure", "2024-01-05"},
                 {"Harvested", "2024-01-05"},  {"Archived", "2024-01-05"},
                 {"All Stages", "2024-01-01"}, {"Other", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(FilterDateOf(plant, c.stage), c.date) << c.stage;
    }
    plant.TransplantDate.clear();
    EXPECT_EQ(FilterDateOf(plant, "Veg"), "2024-01-01");
    plant.SeedDate.clear();
    EXPECT_EQ(FilterDateOf(plant, "Veg"), "2024-01-02");
    EXPECT_EQ(FilterDateOf(plant, "All Stages"), "2024-01-02");
}

TEST(PlantTreeTest, StageAndDateFilters) {
    const auto withDates = [](PlantStage stage, const std::string& seed, const std::string& clone) {
        Plant plant = MakePlant("u", "p", stage);
        plant.SeedDate = seed;
        plant.CloneDate = clone;
        return plant;
    };
    const struct {
        const char* stage;
        const char* dates;
        Plant plant;
        bool passes;
    } cases[] = {
        {"All Stages", "All Dates", withDates(PlantStage::Flower, "", ""), true},
        {"Flower", "All Dates", withDates(PlantStage::Flower, "", ""), true},
        {"Veg", "All Dates", withDates(PlantStage::Flower, "", ""), false},
        {"Clone", "Last Month", withDates(PlantStage::Clone, "", "2024-03-02"), true},
        {"Clone", "Last Month", withDates(PlantStage::Clone, "", "2024-03-31"), true},
        {"Clone", "Last Month", withDates(PlantStage::Clone, "", "2024-03-01"), false},
        {"Clone", "Last Month", withDates(PlantStage::Clone, "", "2024-04-01"), false}, // tomorrow
        {"Clone", "Last Month", withDates(PlantStage::Clone, "", ""), false},
        {"Clone", "Last Month", withDates(PlantStage::Clone, "", "2024-3-10"), false},
        {"Clone", "Last Month", withDates(PlantStage::Clone, "", "2024-02-30"), false},
        {"All Stages", "Last Year", withDates(PlantStage::Veg, "2023-03-31", ""), true},
        {"All Stages", "Last Year", withDates(PlantStage::Veg, "2023-03-30", ""), false},
        {"All Stages", "Last Year", withDates(PlantStage::Veg, "", "2023-06-01"), true},
        {"All Stages", "Nonsense", withDates(PlantStage::Veg, "", ""), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Filter(c.stage, c.dates).Passes(c.plant), c.passes)
            << c.stage << " / " << c.dates << " seed " << c.plant.SeedDate << " clone "
            << c.plant.CloneDate;
    }
}

TEST(PlantTreeTest, GroupsByStrainWithUnassignedAndPropagation) {
    const std::vector<Strain> strains = {{1, "Amnesia", "", 9, ""}, {2, "Empty", "", 8, ""}};
    const std::vector<Plant> plants = {
        MakePlant("m1", "Mother", PlantStage::Veg, "Amnesia"),
        MakePlant("p2", "Loose", PlantStage::Flower),
        MakePlant("p3", "Ghost strain", PlantStage::Veg, "Deleted meanwhile"),
        MakePlant("c1", "Clone A", PlantStage::Clone, "Amnesia", "m1"),
        MakePlant("c2", "Orphan", PlantStage::Clone, "", "gone"),
        MakePlant("c3", "Clone B", PlantStage::Clone, "Amnesia", "m1"),
        MakePlant("c4", "Sourceless", PlantStage::Clone),
    };
    const PlantTreeLayout layout = GroupPlants(plants, strains, PlantFilter());
    ASSERT_EQ(layout.strainGroups.size(), 2u);
    EXPECT_EQ(layout.strainGroups[0].key, "strain:1");
    EXPECT_EQ(GroupNames(layout.strainGroups[0]), std::vector<std::string>{"Mother"});
    EXPECT_EQ(layout.strainGroups[1].label, "Empty");
    EXPECT_TRUE(layout.strainGroups[1].plants.empty());
    ASSERT_TRUE(layout.hasUnassigned);
    EXPECT_EQ(layout.unassigned.key, "strain:0");
    EXPECT_EQ(GroupNames(layout.unassigned), (std::vector<std::string>{"Loose", "Ghost strain"}));
    ASSERT_EQ(layout.motherGroups.size(), 3u);
    EXPECT_EQ(layout.motherGroups[0].label, "Mother");
    EXPECT_EQ(layout.motherGroups[0].key, "source:m1");
    EXPECT_EQ(GroupNames(layout.motherGroups[0]), (std::vector<std::string>{"Clone A", "Clone B"}));
    EXPECT_EQ(layout.motherGroups[1].label, "Unassigned source");
    EXPECT_EQ(layout.motherGroups[2].key, "source:");
    EXPECT_EQ(layout.motherGroups[2].label, "Unassigned source");

    // A mother filtered out still names her clones' group.
    const PlantTreeLayout clones = GroupPlants(plants, strains, Filter("Clone", "All Dates"));
    EXPECT_TRUE(clones.strainGroups[0].plants.empty());
    EXPECT_FALSE(clones.hasUnassigned);
    ASSERT_EQ(clones.motherGroups.size(), 3u);
    EXPECT_EQ(clones.motherGroups[0].label, "Mother");

    const PlantTreeLayout none = GroupPlants({}, {}, PlantFilter());
    EXPECT_TRUE(none.strainGroups.empty());
    EXPECT_FALSE(none.hasUnassigned);
    EXPECT_TRUE(none.motherGroups.empty());
}

// Only the rows of plants and strains can take the highlight: "Plants",
// "Unassigned", "Propagation" and the mother groups stand for no record.
TEST(PlantTreeTest, OnlyPlantsAndStrainsAreSelectable) {
    const std::vector<Strain> strains = {{1, "Amnesia", "", 9, ""}};
    const std::vector<Plant> plants = {
        MakePlant("m1", "Mother", PlantStage::Veg, "Amnesia"),
        MakePlant("p2", "Loose", PlantStage::Flower),
        MakePlant("c1", "Clone A", PlantStage::Clone, "Amnesia", "m1"),
        MakePlant("c2", "Sourceless", PlantStage::Clone),
    };
    GLTreeView tree(44013);
    FillPlantTree(tree, GroupPlants(plants, strains, PlantFilter()));
    std::vector<std::string> selectable;
    std::vector<std::string> headings;
    std::vector<const GLTreeView::Node*> nodes;
    for (const auto& root : tree.roots) {
        nodes.push_back(root.get());
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        (nodes[i]->selectable ? selectable : headings).push_back(nodes[i]->key);
        for (const auto& child : nodes[i]->children) {
            nodes.push_back(child.get());
        }
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"root", "propagation", "strain:0", "source:m1",
                                                  "source:"}));
    EXPECT_EQ(selectable, (std::vector<std::string>{"strain:1", "plant:m1", "plant:p2", "plant:c1",
                                                    "plant:c2"}));
}

TEST(PlantTreeTest, StageColours) {
    const GLColor flower = StageNodeColor(PlantStage::Flower);
    EXPECT_FLOAT_EQ(flower.r, 1.0f);
    EXPECT_FLOAT_EQ(flower.g, 0.64f);
    EXPECT_FLOAT_EQ(flower.b, 0.26f);
    EXPECT_FLOAT_EQ(StageNodeColor(PlantStage::Cure).g, 0.72f);
    EXPECT_FLOAT_EQ(StageNodeColor(PlantStage::Harvested).b, 0.73f);
    EXPECT_FLOAT_EQ(StageNodeColor(static_cast<PlantStage>(42)).g, 1.0f);
    EXPECT_FLOAT_EQ(StageNodeColor(PlantStage::Veg).a, 1.0f);
}

TEST(PlantTreeTest, TreeKeys) {
    const TreeKeyTarget plant = ParseTreeKey("plant:abc-1");
    EXPECT_EQ(plant.kind, TreeKeyTarget::Kind::Plant);
    EXPECT_EQ(plant.uuid, "abc-1");
    const TreeKeyTarget strain = ParseTreeKey("strain:42");
    EXPECT_EQ(strain.kind, TreeKeyTarget::Kind::Strain);
    EXPECT_EQ(strain.strainId, 42);
    EXPECT_EQ(ParseTreeKey("strain:0").strainId, 0);
    EXPECT_EQ(ParseTreeKey("strain:4x").strainId, 0);
    EXPECT_EQ(ParseTreeKey("strain:99999999999999999999").strainId, 0);
    for (const char* key : {"root", "propagation", "source:m1", "", "plan:x"}) {
        EXPECT_EQ(ParseTreeKey(key).kind, TreeKeyTarget::Kind::None) << key;
        EXPECT_FALSE(SelectsRecord(key)) << key;
    }
    EXPECT_TRUE(SelectsRecord("plant:abc-1"));
    EXPECT_TRUE(SelectsRecord("strain:42"));
    EXPECT_FALSE(SelectsRecord("strain:0"));
    EXPECT_FALSE(SelectsRecord("strain:4x"));
}

TEST(RhizodeskTextTest, NamesCaptionsAndCounts) {
    EXPECT_EQ(NewPlantName(3), "Plant 4");
    EXPECT_EQ(NewStrainName({}), "Strain 1");
    // "Strain 2" was deleted: the count's next number is taken, so go on.
    EXPECT_EQ(NewStrainName({{1, "Strain 1", "", 0, ""}, {3, "Strain 3", "", 0, ""}}), "Strain 4");
    EXPECT_EQ(NewStrainName({{2, "Strain 2", "", 0, ""}}), "Strain 3");
    EXPECT_EQ(NewStrainName({{2, "strain 2", "", 0, ""}}), "Strain 2");
    EXPECT_EQ(PlantCountsText({}, "db.sqlite"),
              "Plants 0 | Veg 0 | Flower 0 | Harvested 0 | db.sqlite");
    EXPECT_EQ(PlantCountsText({MakePlant("a", "a", PlantStage::Veg),
                               MakePlant("b", "b", PlantStage::Flower),
                               MakePlant("c", "c", PlantStage::Seed),
                               MakePlant("d", "d", PlantStage::Harvested)},
                              "x"),
              "Plants 4 | Veg 1 | Flower 1 | Harvested 1 | x");
    EXPECT_EQ(DatabaseErrorText("disk I/O error"), "Plant database error: disk I/O error");
}
