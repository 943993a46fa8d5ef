#pragma once

#include "render/GLColor.h"
#include "store/PlantRecords.h"
#include "widgets/GLTreeView.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The plant tree of the main window: which plants the stage and date filters
// let through, how they group under their strains and under their mothers,
// and the tree nodes built from that. Everything but FillPlantTree is pure.

inline constexpr const char* kAllStages = "All Stages";
inline constexpr const char* kAllDates = "All Dates";

// The months a date-filter choice looks back ("Last Month" 1 ... "Last 10
// Years" 120); 0 for "All Dates" and any other text.
int FilterMonths(const std::string& dateChoice);

// The date the date filter tests for a plant under a stage-filter choice:
// seed, clone, flip or harvest date by stage; for "Veg" the transplant date,
// else the seed date, else the clone date; for "All Stages" the seed date,
// else the clone date; empty for any other choice.
std::string FilterDateOf(const Plant& plant, const std::string& stageChoice);

// now with its month field reduced by months and normalised by mktime (day
// 31 minus one month may land in the next month), as "YYYY-MM-DD".
std::string FilterCutoffDate(int months, std::tm now);

// The two filter choices with the dates they compare against, worked out
// once per rebuild of the tree.
class PlantFilter {
public:
    // Passes everything.
    PlantFilter() = default;
    // The choices as the drop-down lists show them, the local time now and
    // today's date ("YYYY-MM-DD").
    PlantFilter(std::string stageChoice, const std::string& dateChoice, const std::tm& now,
                std::string today);
    // The stage matches (unless "All Stages") and, with a date filter, the
    // plant's filter date is a valid date from the cut-off to today; the
    // plant kept shown passes whatever the choices.
    bool Passes(const Plant& plant) const;
    // The plant of that UUID (none for an empty one) passes: the selected
    // plant, whose row the tree keeps highlighted until another record is
    // selected, so that it never shows a record that is not the one the
    // commands act on.
    void KeepShown(std::string uuid);

    const std::string& StageChoice() const { return stage_; }
    int Months() const { return months_; }
    const std::string& Cutoff() const { return cutoff_; }

private:
    std::string stage_ = kAllStages;
    int months_ = 0;
    std::string cutoff_;
    std::string today_;
    std::string kept_;
};

// The filters as chosen now (local time, today's date).
PlantFilter CurrentPlantFilter(const std::string& stageChoice, const std::string& dateChoice);

// One group node of the tree and the plants listed under it, in the order of
// the plant list.
struct PlantTreeGroup {
    std::string label;
    std::string key;
    std::vector<const Plant*> plants;
};

// What the tree shows: a group per strain record (empty ones too), the
// unassigned group for plants without a known strain, and per mother UUID
// the clones that passed the filters.
struct PlantTreeLayout {
    std::vector<PlantTreeGroup> strainGroups;
    bool hasUnassigned = false;
    PlantTreeGroup unassigned;
    std::vector<PlantTreeGroup> motherGroups;
};

// Groups the passing plants in one pass over each list. A passing plant in
// stage Clone goes under its mother (labelled with the mother's name even
// when the mother is filtered out, else "Unassigned source"); any other
// goes under its strain, or under "Unassigned" when its strain name is
// empty or names no strain record. Every group lists its plants in the
// list's order (the store's); the mothers' groups stand in the order of
// the mothers in the list, those of mothers not listed after them by key.
// A tree that follows one change (FollowPlantInTree) places by the same
// rule, so it always equals a fresh fill. The plants are pointed to, not
// copied: the lists must outlive the layout.
PlantTreeLayout GroupPlants(const std::vector<Plant>& plants, const std::vector<Strain>& strains,
                            const PlantFilter& filter);

// Clears the tree and builds "Plants" (and "Propagation" when there are
// clones) from the layout; every node is expanded. Only the nodes of plants
// and strains are selectable (SelectsRecord): a click on any other row
// leaves the highlight on the record the window shows.
void FillPlantTree(GLTreeView& tree, const PlantTreeLayout& layout);

// The colour of a plant node by its stage.
GLColor StageNodeColor(PlantStage stage);

// The key of the group node a plant's node sits under, as GroupPlants
// places it: "source:<mother UUID>" for a clone, "strain:<id>" of the strain
// record its strain names, else "strain:0"; empty when the filter keeps it
// out of the tree.
std::string PlantGroupKey(const Plant& plant, const std::vector<Strain>& strains,
                          const PlantFilter& filter);

// What a stored change of one plant changes in the tree: its node's label
// (a new name, which also labels the group of its clones), its colour (a
// stage of another colour) or its group (another strain group, mother or
// stage Clone, or the filter takes it out or lets it in: the node moves,
// goes or comes). A new place in the list's order (a name, a strain) can
// also move the node among its group's plants, which keep that order, and
// a mother's group among the mothers' groups.
struct PlantNodeChange {
    bool relabel = false;
    bool recolour = false;
    bool move = false;
    bool reorder = false;
    bool Any() const { return relabel || recolour || move || reorder; }
};
PlantNodeChange PlantNodeChangeOf(const Plant& before, const std::string& groupBefore,
                                  const Plant& after, const std::string& groupAfter);

// The tree follows the change of plants[at] from before (the record the
// tree was built from) to what plants[at] holds now, in the list's order:
// its one node relabelled, recoloured or moved (a group made or dropped as
// GroupPlants would have it), the node object kept, so a selection on it
// stays. The list must be in the store's order (as ReplacePlant keeps it):
// the work is that of the plants the change passed in it, not of all.
// False, when the tree does not hold what before would have given it,
// leaves the tree to be filled afresh.
bool FollowPlantInTree(GLTreeView& tree, const Plant& before, const std::vector<Plant>& plants,
                       size_t at, const std::vector<Strain>& strains, const PlantFilter& filter);

// The group of strains[at], renamed from before: relabelled and moved to
// the strain's place among the groups. False as above.
bool FollowStrainInTree(GLTreeView& tree, const Strain& before, const std::vector<Strain>& strains,
                        size_t at);

// What a tree node's key selects.
struct TreeKeyTarget {
    enum class Kind { None, Plant, Strain };
    Kind kind = Kind::None;
    std::string uuid;     // Kind::Plant
    int64_t strainId = 0; // Kind::Strain; 0 for "strain:0" and unreadable ids
};
// "plant:<uuid>" a plant, "strain:<decimal id>" a strain; every other key
// ("root", "propagation", "source:...") nothing.
TreeKeyTarget ParseTreeKey(const std::string& key);
// The key selects a plant or a strain: every key but "root", "propagation",
// "source:..." and "strain:0".
bool SelectsRecord(const std::string& key);

// The key of the node that shows the window's selection: "plant:<uuid>" for
// a selected plant, "strain:<id>" for a selected strain, else empty.
std::string SelectionTreeKey(bool plantSelected, const std::string& plantUuid, bool strainSelected,
                             int64_t strainId);

// The first node of the tree, depth first, whose key is key; null for an
// empty key or none.
GLTreeView::Node* FindTreeNode(const GLTreeView& tree, const std::string& key);
