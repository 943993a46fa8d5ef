/*
 * Checks the plant tree from the filter that picks plants, through grouping by strain and by
 * mother, to the nodes shown, along with the sorted lists and the texts around it. GroupPlants
 * makes a layout, FillPlantTree turns it into nodes, and after one record changes a follow call
 * patches those nodes in place. A patch is judged by filling a second tree from the changed lists
 * and comparing the two dumps. The list must change first and the tree second, because the follow
 * calls take the old record, the new list and the record's new index. Dates are measured from a
 * fixed day, so results do not depend on the clock.
 */
#include "app/PlantTree.h"
#include "app/GrowLogLists.h"
#include "app/RhizodeskText.h"
#include "store/PlantEnums.h"
#include "tests/app/TreeDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <utility>
#include <vector>

namespace {

// 2024-03-31 12:00 local time: one month back normalises into March.
std::tm Now() {
    // Zeroed first, so that the fields not set below hold no garbage when the date arithmetic
    // reads them. Years count from 1900 and months from 0, which makes 2 March.
    std::tm now{};
    now.tm_year = 2024 - 1900;
    now.tm_mon = 2;
    now.tm_mday = 31;
    now.tm_hour = 12;
    // A negative value lets mktime work out whether summer time applies. A fixed 0 or 1 could
    // shift the hour in zones where the month counted back to has the other setting.
    now.tm_isdst = -1;
    return now;
}

PlantFilter Filter(const std::string& stage, const std::string& dates) {
    // The last argument is today as text and must name the same day as Now(): it is the upper end
    // of the date range, as the cutoff counted back from Now() is the lower.
    return PlantFilter(stage, dates, Now(), "2024-03-31");
}

// A plant refers to its strain by name but to its mother by UUID, which is why renaming a strain
// touches its plants and renaming a mother does not. The dates stay empty, so such a plant fails a
// filter that has a cutoff until a test sets one.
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

// The group holds pointers, not copies, so the plants it was made from must still be alive when
// this reads their names. The order is kept, as the tests compare it too.
std::vector<std::string> GroupNames(const PlantTreeGroup& group) {
    std::vector<std::string> names;
    for (const Plant* plant : group.plants) {
        names.push_back(plant->Name);
    }
    return names;
}

} // namespace

TEST(PlantTreeTest, FilterMonthsAndCutoffs) {
    // The choice must match exactly, case included. Any text tested here that is not a known
    // choice, such as "last month" or an empty one, gives 0, the same as "All Dates", and so sets
    // no limit.
    EXPECT_EQ(FilterMonths("All Dates"), 0);
    EXPECT_EQ(FilterMonths("Last Month"), 1);
    EXPECT_EQ(FilterMonths("Last Year"), 12);
    EXPECT_EQ(FilterMonths("Last 10 Years"), 120);
    EXPECT_EQ(FilterMonths("last month"), 0);
    EXPECT_EQ(FilterMonths(""), 0);
    // mktime carries 2024-02-31 into March.
    EXPECT_EQ(FilterCutoffDate(1, Now()), "2024-03-02");
    // The same day exists in the target month here, so nothing is carried: 12 months back from
    // 2024-03-31 is 2023-03-31.
    EXPECT_EQ(FilterCutoffDate(12, Now()), "2023-03-31");
    EXPECT_EQ(FilterCutoffDate(120, Now()), "2014-03-31");
    // Counting back crosses the year: month 2 less 3 is -1, which normalises to December 2023, and
    // that month has a 31st.
    EXPECT_EQ(Filter("Clone", "Last 3 Months").Cutoff(), "2023-12-31");
    EXPECT_TRUE(Filter("Clone", "All Dates").Cutoff().empty());
}

TEST(PlantTreeTest, FilterDateFollowsTheStageChoice) {
    // The plant's own stage is left alone, because the date is picked by the stage chosen in the
    // filter. Five different dates show which field was read.
    Plant plant;
    plant.SeedDate = "2024-01-01";
    plant.CloneDate = "2024-01-02";
    plant.TransplantDate = "2024-01-03";
    plant.FlipDate = "2024-01-04";
    plant.HarvestDate = "2024-01-05";
    // The four stages from Dry on share the harvest date, "All Stages" starts from the seed date,
    // and a stage the filter does not know gives no date at all.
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
    // With dates taken away one by one the fallbacks show: Veg goes from transplant to seed to
    // clone date, and "All Stages" from seed to clone date.
    plant.TransplantDate.clear();
    EXPECT_EQ(FilterDateOf(plant, "Veg"), "2024-01-01");
    plant.SeedDate.clear();
    EXPECT_EQ(FilterDateOf(plant, "Veg"), "2024-01-02");
    EXPECT_EQ(FilterDateOf(plant, "All Stages"), "2024-01-02");
}

TEST(PlantTreeTest, StageAndDateFilters) {
    // UUID and name play no part in the filter, so each case only gives a stage and the two dates
    // that its choice may read.
    const auto withDates = [](PlantStage stage, const std::string& seed, const std::string& clone) {
        Plant plant = MakePlant("u", "p", stage);
        plant.SeedDate = seed;
        plant.CloneDate = clone;
        return plant;
    };
    // Both ends of the range count as inside: for "Last Month" that is 2024-03-02 to 2024-03-31,
    // so 03-01 and tomorrow fail. An undated plant fails once there is a cutoff, and "2024-3-10"
    // fails for its missing zero although the day is in range. "Nonsense" gives 0 months and thus
    // no cutoff, so even an undated plant passes.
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
    // "Empty" has no plants, and one plant below names a strain that is not here, so the records
    // and the names used by plants differ in both directions.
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
    // A default filter lets all these plants through, so what is checked is where each one goes.
    // Clones go by mother even when they have a strain: Clone A is of Amnesia but is listed under
    // m1 alone.
    const PlantTreeLayout layout = GroupPlants(plants, strains, PlantFilter());
    // The sizes are asserted rather than expected, since indexing a shorter vector below would be
    // undefined behaviour.
    ASSERT_EQ(layout.strainGroups.size(), 2u);
    EXPECT_EQ(layout.strainGroups[0].key, "strain:1");
    EXPECT_EQ(GroupNames(layout.strainGroups[0]), std::vector<std::string>{"Mother"});
    EXPECT_EQ(layout.strainGroups[1].label, "Empty");
    // A strain without plants keeps its group, so its record can still be picked in the tree.
    EXPECT_TRUE(layout.strainGroups[1].plants.empty());
    ASSERT_TRUE(layout.hasUnassigned);
    EXPECT_EQ(layout.unassigned.key, "strain:0");
    // A plant with no strain and one whose strain has no record end up together, in list order.
    // Both clones without a listed mother stay out of here, having groups of their own.
    EXPECT_EQ(GroupNames(layout.unassigned), (std::vector<std::string>{"Loose", "Ghost strain"}));
    ASSERT_EQ(layout.motherGroups.size(), 3u);
    EXPECT_EQ(layout.motherGroups[0].label, "Mother");
    EXPECT_EQ(layout.motherGroups[0].key, "source:m1");
    EXPECT_EQ(GroupNames(layout.motherGroups[0]), (std::vector<std::string>{"Clone A", "Clone B"}));
    // Mothers that are not listed come after those that are, by key.
    EXPECT_EQ(layout.motherGroups[1].key, "source:");
    EXPECT_EQ(layout.motherGroups[1].label, "Unassigned source");
    EXPECT_EQ(layout.motherGroups[2].key, "source:gone");
    EXPECT_EQ(layout.motherGroups[2].label, "Unassigned source");

    // A mother filtered out still names her clones' group.
    const PlantTreeLayout clones = GroupPlants(plants, strains, Filter("Clone", "All Dates"));
    // The strain groups stay when the filter empties them, while the unassigned group exists only
    // if a plant falls into it: Loose and Ghost strain are no clones, so here it is gone.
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
    // Serves as the queue of a breadth-first walk: roots first, then their children, then the
    // level below. The expected orders rest on this, with "strain:0" coming before the mother
    // groups and all four plants last.
    std::vector<const GLTreeView::Node*> nodes;
    for (const auto& root : tree.roots) {
        nodes.push_back(root.get());
    }
    // An index is used because the loop appends to the vector it walks, and growth would
    // invalidate an iterator. The size is read afresh on each turn, so nodes added on the way are
    // visited too.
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
    // A value outside the named stages must still give a usable colour, as a cast or a stored
    // number could bring one in; its green is then full.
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
    // 0 is the number of the unassigned group and also what a bad number turns into. The whole
    // rest of the key must be a number that fits: "4x" is not read as 4, and twenty digits
    // overflow to 0 as well.
    EXPECT_EQ(ParseTreeKey("strain:0").strainId, 0);
    EXPECT_EQ(ParseTreeKey("strain:4x").strainId, 0);
    EXPECT_EQ(ParseTreeKey("strain:99999999999999999999").strainId, 0);
    // "plan:x" comes close to a plant's key, so it shows that the prefix must match in full. The
    // mother groups have well-formed keys but stand for no record, hence None.
    for (const char* key : {"root", "propagation", "source:m1", "", "plan:x"}) {
        EXPECT_EQ(ParseTreeKey(key).kind, TreeKeyTarget::Kind::None) << key;
        EXPECT_FALSE(SelectsRecord(key)) << key;
    }
    EXPECT_TRUE(SelectsRecord("plant:abc-1"));
    EXPECT_TRUE(SelectsRecord("strain:42"));
    // The key parses as a strain, yet 0 is no record, so the kind alone does not decide whether a
    // row can be selected.
    EXPECT_FALSE(SelectsRecord("strain:0"));
    EXPECT_FALSE(SelectsRecord("strain:4x"));
}

TEST(RhizodeskTextTest, NamesCaptionsAndCounts) {
    // The number is the count of plants plus one, with no look at the names in use, whereas the
    // strain names below skip those taken.
    EXPECT_EQ(NewPlantName(3), "Plant 4");
    EXPECT_EQ(NewStrainName({}), "Strain 1");
    // "Strain 2" was deleted: the count's next number is taken, so go on.
    EXPECT_EQ(NewStrainName({{1, "Strain 1", "", 0, ""}, {3, "Strain 3", "", 0, ""}}), "Strain 4");
    // One strain makes the search start at 2, which is taken, so it goes on to 3. In the next case
    // "strain 2" differs in case and does not count as taken, so 2 is used.
    EXPECT_EQ(NewStrainName({{2, "Strain 2", "", 0, ""}}), "Strain 3");
    EXPECT_EQ(NewStrainName({{2, "strain 2", "", 0, ""}}), "Strain 2");
    EXPECT_EQ(PlantCountsText({}, "db.sqlite"),
              "Plants 0 | Veg 0 | Flower 0 | Harvested 0 | db.sqlite");
    std::vector<Plant> plants = {
        MakePlant("a", "a", PlantStage::Veg), MakePlant("b", "b", PlantStage::Flower),
        MakePlant("c", "c", PlantStage::Seed), MakePlant("d", "d", PlantStage::Harvested)};
    PlantCounts counts = CountPlants(plants);
    // The seed plant is in the total but in none of the three stage figures, so these need not add
    // up to the total.
    EXPECT_EQ(PlantCountsText(counts, "x"), "Plants 4 | Veg 1 | Flower 1 | Harvested 1 | x");
    // A plant's change followed, as a key's save follows it, counts as the
    // changed list counted afresh.
    for (const PlantStage stage : {PlantStage::Harvested, PlantStage::Seed, PlantStage::Veg}) {
        // The steps build on each other: the plant goes from Flower to Harvested, then Seed, then
        // Veg. That covers leaving and entering counted stages as well as the uncounted Seed.
        Plant changed = plants[1];
        changed.Stage = stage;
        // Must come before the list entry is overwritten, since plants[1] is still the old record
        // here. The other way round both arguments would be equal and the counts would stay as
        // they were.
        counts.Follow(plants[1], changed);
        plants[1] = changed;
        EXPECT_EQ(counts, CountPlants(plants)) << StageName(stage);
    }
    EXPECT_EQ(DatabaseErrorText("disk I/O error"), "Plant database error: disk I/O error");
}

// Which change of a plant needs a new label, a new colour or another place.
TEST(PlantTreeTest, WhatAPlantsChangeDoesToItsNode) {
    const std::vector<Strain> strains = {{1, "Amnesia", "", 9, ""}, {2, "Kush", "", 8, ""}};
    const Plant bud = MakePlant("p1", "Bud", PlantStage::Veg, "Amnesia");
    // Edits are plain function pointers, which the lambdas in the table convert to because they
    // capture nothing. Each works on a fresh copy of bud, so no case sees another's change.
    const auto changed = [&](void (*edit)(Plant&)) {
        Plant after = bud;
        edit(after);
        return after;
    };
    const struct {
        const char* what;
        Plant after;
        PlantFilter filter;
        // The key of the group the plant belongs in after the change; empty means that the filter
        // leaves it out of the tree.
        std::string groupAfter;
        // The flags are independent. Move means that the group key differs, and reorder that the
        // name or the strain, by which the list is sorted, has changed. Becoming a clone moves the
        // node without reordering, and a new name reorders without moving. A mother set on a plant
        // that is not a clone does neither.
        bool relabel, recolour, move, reorder;
    } cases[] = {
        {"nothing the tree shows", changed([](Plant& p) { p.Tent = "North"; }), PlantFilter(),
         "strain:1", false, false, false, false},
        {"a name", changed([](Plant& p) { p.Name = "Bud 2"; }), PlantFilter(), "strain:1", true,
         false, false, true},
        {"a stage of another colour", changed([](Plant& p) { p.Stage = PlantStage::Flower; }),
         PlantFilter(), "strain:1", false, true, false, false},
        {"a strain", changed([](Plant& p) { p.Strain = "Kush"; }), PlantFilter(), "strain:2", false,
         false, true, true},
        {"a strain no record has", changed([](Plant& p) { p.Strain = "Gone"; }), PlantFilter(),
         "strain:0", false, false, true, true},
        {"no strain", changed([](Plant& p) { p.Strain.clear(); }), PlantFilter(), "strain:0", false,
         false, true, true},
        {"stage Clone", changed([](Plant& p) {
             p.Stage = PlantStage::Clone;
             p.MotherUUID = "m1";
         }),
         PlantFilter(), "source:m1", false, true, true, false},
        {"a mother, not a clone", changed([](Plant& p) { p.MotherUUID = "m1"; }), PlantFilter(),
         "strain:1", false, false, false, false},
        {"out of the stage filter", changed([](Plant& p) { p.Stage = PlantStage::Flower; }),
         Filter("Veg", "All Dates"), "", false, true, true, false},
        {"out of the date filter", changed([](Plant& p) { p.SeedDate = "2020-01-01"; }),
         Filter("All Stages", "Last Month"), "", false, false, true, false},
    };
    for (const auto& c : cases) {
        Plant before = bud;
        // The date filter lets the plant in before the change.
        before.SeedDate = "2024-03-20";
        Plant after = c.after;
        // Cases that set no seed date take over the old one, so the date is no second change
        // beside the one tested. The date filter's case keeps its 2020-01-01, which lies before
        // the cutoff of 2024-03-02.
        if (after.SeedDate.empty()) {
            after.SeedDate = before.SeedDate;
        }
        // Both keys are worked out by the caller with the same filter and handed to
        // PlantNodeChangeOf, which needs them to tell whether the node moves.
        const std::string groupBefore = PlantGroupKey(before, strains, c.filter);
        ASSERT_EQ(groupBefore, "strain:1") << c.what;
        EXPECT_EQ(PlantGroupKey(after, strains, c.filter), c.groupAfter) << c.what;
        const PlantNodeChange change =
            PlantNodeChangeOf(before, groupBefore, after, PlantGroupKey(after, strains, c.filter));
        // Dry shares the colour of Cure and Archived, not of Veg.
        EXPECT_EQ(change.relabel, c.relabel) << c.what;
        EXPECT_EQ(change.recolour, c.recolour) << c.what;
        EXPECT_EQ(change.move, c.move) << c.what;
        EXPECT_EQ(change.reorder, c.reorder) << c.what;
    }
    Plant cure = MakePlant("p1", "Bud", PlantStage::Cure, "Amnesia");
    Plant archived = cure;
    archived.Stage = PlantStage::Archived;
    // The stage differs but its colour, name and group do not, so the tree has nothing to do.
    EXPECT_FALSE(PlantNodeChangeOf(cure, "strain:1", archived, "strain:1").Any());
}

// One plant's change made to the tree of the lists gives the tree that
// filling it afresh from the changed lists gives, and keeps the node.
TEST(PlantTreeTest, OneNodeFollowsAChangeAsAFreshTreeShowsIt) {
    const std::vector<Strain> strains = {{1, "Amnesia", "", 9, ""}, {2, "Kush", "", 8, ""}};
    // In the store's order: no strain, then by strain ("Gone" has no
    // record), then by name. Charlie's clones are Bud and Cub, Bravo's
    // Clone, Ghost's Cyan; Orphan's mother is not listed.
    const std::vector<Plant> listed = {
        MakePlant("u1", "Loose", PlantStage::Veg),
        MakePlant("u2", "Moss", PlantStage::Veg),
        MakePlant("p1", "Alpha", PlantStage::Veg, "Amnesia"),
        MakePlant("p2", "Bravo", PlantStage::Flower, "Amnesia"),
        MakePlant("c0", "Bud", PlantStage::Clone, "Amnesia", "p3"),
        MakePlant("p3", "Charlie", PlantStage::Veg, "Amnesia"),
        MakePlant("c1", "Clone", PlantStage::Clone, "Amnesia", "p2"),
        MakePlant("c2", "Cub", PlantStage::Clone, "Amnesia", "p3"),
        MakePlant("c3", "Cyan", PlantStage::Clone, "Amnesia", "g1"),
        MakePlant("o1", "Orphan", PlantStage::Clone, "Amnesia", "gone"),
        MakePlant("g1", "Ghost", PlantStage::Veg, "Gone"),
        MakePlant("p4", "Delta", PlantStage::Seed, "Kush"),
    };
    // One edit can reach several places. A mother's name is on her own row and on her clones'
    // group, and the groups follow the mothers' order in the list: Bravo renamed Zora passes
    // Charlie, so source:p2 must move behind source:p3. Clones keep list order within a group, and
    // a group appears or goes with its first or last clone.
    const struct {
        const char* what;
        const char* uuid;
        void (*edit)(Plant&);
        PlantFilter filter;
    } cases[] = {
        {"renamed in place", "p3", [](Plant& p) { p.Name = "Charlie 2"; }, PlantFilter()},
        {"renamed past its neighbours", "p1", [](Plant& p) { p.Name = "Zulu"; }, PlantFilter()},
        {"a mother renamed", "p2", [](Plant& p) { p.Name = "Big Mother"; }, PlantFilter()},
        {"a mother renamed past the other", "p2", [](Plant& p) { p.Name = "Zora"; }, PlantFilter()},
        {"a mother renamed before the other", "p3", [](Plant& p) { p.Name = "Aaron"; },
         PlantFilter()},
        {"a mother to a strain after the other's", "p2", [](Plant& p) { p.Strain = "Kush"; },
         PlantFilter()},
        {"a mother to a strain before the other's", "p3", [](Plant& p) { p.Strain.clear(); },
         PlantFilter()},
        {"a clone renamed past the other mother's", "c0", [](Plant& p) { p.Name = "Zed"; },
         PlantFilter()},
        {"a clone renamed past its mother's other clone", "c0", [](Plant& p) { p.Name = "Dune"; },
         PlantFilter()},
        {"a clone renamed before its mother's other clone", "c2", [](Plant& p) { p.Name = "Abe"; },
         PlantFilter()},
        {"a clone of an unlisted mother renamed", "o1", [](Plant& p) { p.Name = "Aa"; },
         PlantFilter()},
        {"an unassigned plant renamed past another", "u1", [](Plant& p) { p.Name = "Zed"; },
         PlantFilter()},
        {"a strain no record has to no strain", "g1", [](Plant& p) { p.Strain.clear(); },
         PlantFilter()},
        {"a mother to a strain no record has, before the others", "g1",
         [](Plant& p) { p.Strain = "Aardvark"; }, PlantFilter()},
        {"a clone to no strain", "c0", [](Plant& p) { p.Strain.clear(); }, PlantFilter()},
        {"a clone renamed within the stage filter", "c0", [](Plant& p) { p.Name = "Dune"; },
         Filter("Clone", "All Dates")},
        {"a clone to another strain", "c0", [](Plant& p) { p.Strain = "Kush"; }, PlantFilter()},
        {"a clone to the other mother", "c0", [](Plant& p) { p.MotherUUID = "p2"; }, PlantFilter()},
        {"recoloured", "p1", [](Plant& p) { p.Stage = PlantStage::Harvested; }, PlantFilter()},
        {"to another strain", "p1", [](Plant& p) { p.Strain = "Kush"; }, PlantFilter()},
        {"to no strain", "p4", [](Plant& p) { p.Strain.clear(); }, PlantFilter()},
        {"to a clone", "p3",
         [](Plant& p) {
             // Charlie becomes a clone while still being the mother of Bud and Cub. Delta had no
             // clones, so a group source:p4 has to be made, and source:p3 must remain.
             p.Stage = PlantStage::Clone;
             p.MotherUUID = "p4";
         },
         PlantFilter()},
        {"the last clone grown up", "c1", [](Plant& p) { p.Stage = PlantStage::Veg; },
         PlantFilter()},
        {"out of the filter", "p2", [](Plant& p) { p.Stage = PlantStage::Veg; },
         Filter("Flower", "All Dates")},
        {"into the filter", "p1", [](Plant& p) { p.Stage = PlantStage::Flower; },
         Filter("Flower", "All Dates")},
    };
    for (const auto& c : cases) {
        // Each case starts from the untouched list, because the replacement below reorders it.
        std::vector<Plant> plants = listed;
        GLTreeView tree(44013);
        FillPlantTree(tree, GroupPlants(plants, strains, c.filter));
        // The record passed has only the right UUID, with no name or strain to find its sorted
        // place by, so the lookup has to go by UUID.
        const size_t at = FindPlantIndex(plants, c.uuid, MakePlant(c.uuid, "", PlantStage::Veg));
        ASSERT_LT(at, plants.size()) << c.what;
        // Null when the filter hides the plant at first, as for p1 in "into the filter", which is
        // Veg under a Flower filter.
        GLTreeView::Node* shown = FindTreeNode(tree, std::string("plant:") + c.uuid);
        tree.SelectNode(shown, false);
        // A copy, not a reference: the replacement overwrites this entry and may shift others into
        // its place, and the follow call needs the old values.
        const Plant before = plants[at];
        Plant after = before;
        c.edit(after);
        // Returns where the record ends up in the sorted list, which may not be where it was:
        // Alpha renamed Zulu goes from index 2 to 9, behind Orphan. The tree must be given this
        // new index.
        const size_t now = ReplacePlant(plants, at, after);

        ASSERT_TRUE(FollowPlantInTree(tree, before, plants, now, strains, c.filter)) << c.what;
        GLTreeView fresh(44013);
        FillPlantTree(fresh, GroupPlants(plants, strains, c.filter));
        EXPECT_EQ(DumpTree(tree), DumpTree(fresh)) << c.what;
        EXPECT_EQ(tree.GetVisibleRowCount(), fresh.GetVisibleRowCount()) << c.what;
        GLTreeView::Node* node = FindTreeNode(tree, std::string("plant:") + c.uuid);
        // Either node is missing when the plant enters or leaves the filter. In the other cases
        // the pointer must be the same, as a node made anew would lose the selection and leave
        // pointers to the old one dangling.
        if (shown != nullptr && node != nullptr) {
            EXPECT_EQ(node, shown) << c.what << ": the same node, moved";
            EXPECT_EQ(tree.selected, shown) << c.what;
        }
    }
}

// A tree that does not show what the lists held is left to be filled again.
TEST(PlantTreeTest, ATreeThatDoesNotShowTheListsIsNotFollowed) {
    const std::vector<Strain> strains = {{1, "Amnesia", "", 9, ""}};
    std::vector<Plant> plants = {MakePlant("p1", "Alpha", PlantStage::Veg, "Amnesia")};
    GLTreeView empty(44013);
    const Plant before = plants[0];
    plants[0].Name = "Beta";
    // The tree has no node for the plant, so there is nothing to patch. False tells the caller to
    // fill the tree afresh, and a strain's change is answered in the same way below.
    EXPECT_FALSE(FollowPlantInTree(empty, before, plants, 0, strains, PlantFilter()));
    Strain renamed = strains[0];
    renamed.Name = "Haze";
    EXPECT_FALSE(FollowStrainInTree(empty, strains[0], {renamed}, 0));
}

TEST(PlantTreeTest, ARenamedStrainsGroupTakesItsNameAndPlace) {
    std::vector<Strain> strains = {{1, "Amnesia", "", 9, ""}, {2, "Kush", "", 8, ""}};
    std::vector<Plant> plants = {MakePlant("p1", "Alpha", PlantStage::Veg, "Amnesia"),
                                 MakePlant("p2", "Bravo", PlantStage::Veg, "Kush"),
                                 MakePlant("p3", "Loose", PlantStage::Veg)};
    GLTreeView tree(44013);
    FillPlantTree(tree, GroupPlants(plants, strains, PlantFilter()));
    const Strain before = strains[0];
    Strain after = before;
    after.Name = "Zkittlez";
    // Zkittlez sorts behind Kush, so the record goes from index 0 to 1. Its id stays 1, and with
    // it the group's key "strain:1", by which the group can still be found after the rename.
    const size_t now = ReplaceStrain(strains, 0, after);
    EXPECT_EQ(now, 1u);
    // Plants hold the strain's name, so they must be renamed as well. Otherwise the fresh tree
    // would put Alpha under "Unassigned" and differ from the followed one.
    ASSERT_TRUE(RenamePlantsStrain(plants, "Amnesia", "Zkittlez"));
    ASSERT_TRUE(FollowStrainInTree(tree, before, strains, now));
    GLTreeView fresh(44013);
    FillPlantTree(fresh, GroupPlants(plants, strains, PlantFilter()));
    EXPECT_EQ(DumpTree(tree), DumpTree(fresh));
}

TEST(GrowLogListsTest, TheStoresCaseBlindOrder) {
    // "_" sorts before "A" as well as "a", which shows that letters are folded to lower case: its
    // code lies between the two. The last case needs bytes compared as unsigned, since 0xc3 as a
    // signed char would be negative and come before "z".
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {{"abc", "ABC", 0}, {"Abc", "abd", -1}, {"ab", "abc", -1}, {"", "a", -1},
                 {"b", "A", 1},     {"_", "a", -1},     {"_", "A", -1},    {"z", "\xc3\xa4", -1}};
    for (const auto& c : cases) {
        const int order = CompareNoCase(c.a, c.b);
        // Only the sign is compared, reduced to -1, 0 or 1, because the size of the result means
        // nothing.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " " << c.b;
        // Swapping the arguments must flip the sign, or sorting with this comparison would be
        // undefined.
        const int back = CompareNoCase(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.order) << c.b << " " << c.a;
    }
}

TEST(GrowLogListsTest, AStoredRecordTakesItsPlaceInTheList) {
    std::vector<Plant> plants = {MakePlant("p1", "alpha", PlantStage::Veg, ""),
                                 MakePlant("p2", "Bravo", PlantStage::Veg, "Haze"),
                                 MakePlant("p3", "charlie", PlantStage::Veg, "Haze"),
                                 MakePlant("p4", "Delta", PlantStage::Veg, "kush")};
    // Captures the list by reference, so each call shows the order at that moment.
    const auto order = [&] {
        std::string uuids;
        for (const Plant& plant : plants) {
            uuids += plant.UUID + " ";
        }
        return uuids;
    };
    // Found from the record as the list holds it, or, stale, by its UUID.
    EXPECT_EQ(FindPlantIndex(plants, "p3", plants[2]), 2u);
    EXPECT_EQ(FindPlantIndex(plants, "p3", MakePlant("p3", "Other", PlantStage::Veg)), 2u);
    // A UUID that is not in the list gives the list's size, here 4, even though the record passed
    // along matches an entry. Callers must compare the result with the size before they use it.
    EXPECT_EQ(FindPlantIndex(plants, "p9", plants[2]), 4u);

    // Within Haze "Able" comes before "Bravo", so p3 goes up one place from index 2 to 1.
    Plant renamed = plants[2];
    renamed.Name = "Able";
    EXPECT_EQ(ReplacePlant(plants, 2, renamed), 1u);
    EXPECT_EQ(order(), "p1 p3 p2 p4 ");
    // "Kush" and "kush" count as the same strain, so the names decide and alpha comes before
    // Delta. The index returned is that in the finished list: 2, not the 3 it would be with the
    // old entry still in front.
    Plant moved = plants[0];
    moved.Strain = "Kush";
    EXPECT_EQ(ReplacePlant(plants, 0, moved), 2u);
    EXPECT_EQ(order(), "p3 p2 p1 p4 ");
    // The tent is no part of the sort order, so the entry keeps its index, but the new record must
    // still be stored.
    Plant same = plants[1];
    same.Tent = "North";
    EXPECT_EQ(ReplacePlant(plants, 1, same), 1u);
    EXPECT_EQ(plants[1].Tent, "North");

    std::vector<Strain> strains = {{1, "Amnesia", "", 9, ""}, {2, "haze", "", 8, ""}};
    Strain strain = strains[0];
    strain.Name = "Zkittlez";
    EXPECT_EQ(ReplaceStrain(strains, FindStrainIndex(strains, 1), strain), 1u);
    EXPECT_EQ(strains[0].Name, "haze");
    // A missing id gives the size as well, the same rule as for plants.
    EXPECT_EQ(FindStrainIndex(strains, 7), 2u);
}

TEST(GrowLogListsTest, AStrainsPlantsFollowItsName) {
    std::vector<Plant> plants = {MakePlant("p1", "A", PlantStage::Veg, "Amnesia"),
                                 MakePlant("p2", "B", PlantStage::Veg, "Amnesia"),
                                 MakePlant("p3", "C", PlantStage::Veg, "Haze")};
    // Renaming also restores the order: Haze now sorts before the new name, so p3 comes first, and
    // the two renamed plants keep their order between them.
    ASSERT_TRUE(RenamePlantsStrain(plants, "Amnesia", "Zkittlez"));
    std::vector<std::string> seen;
    for (const Plant& plant : plants) {
        seen.push_back(plant.UUID + ":" + plant.Strain);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"p3:Haze", "p1:Zkittlez", "p2:Zkittlez"}));
    // Plants that named a strain no record had join the renamed one.
    EXPECT_FALSE(RenamePlantsStrain(plants, "Haze", "Zkittlez"));
    // False does not mean that nothing was done. The list is renamed and sorted all the same, but
    // it now mixes the plants that already had the name with those that joined them.
    EXPECT_TRUE(std::is_sorted(plants.begin(), plants.end(), PlantSortsBefore));
    EXPECT_EQ(plants[0].Strain, "Zkittlez");
}
