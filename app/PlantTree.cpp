/*
 * Decides which plants a stage and date choice let through, groups them under strains and mothers,
 * and keeps a tree view showing those groups. There are two ways to bring the tree up to date:
 * GroupPlants and FillPlantTree build it from nothing, while FollowPlantInTree and
 * FollowStrainInTree carry one changed record into the nodes already there. Both must end in the
 * same tree, so they share GroupOf for the group and the plant list's order for the place. Nodes
 * are found by text keys, which ParseTreeKey turns back into a plant's UUID or a strain's ID. The
 * following functions expect the list already changed and sorted, with the old record passed
 * beside it, and return false when the tree does not match what they expect.
 */
#include "app/PlantTree.h"

#include "app/GrowLogLists.h"
#include "framework/FrameDemand.h"
#include "store/PlantDates.h"
#include "store/PlantEnums.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLTreeView.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

struct DateChoice {
    const char* text;
    int months;
};

// The texts are compared exactly with the date choice handed in, so a text changed here must
// change wherever the choices are offered, or it stops limiting anything.
constexpr std::array<DateChoice, 8> kDateChoices{{{"Last Month", 1},
                                                  {"Last 3 Months", 3},
                                                  {"Last 6 Months", 6},
                                                  {"Last Year", 12},
                                                  {"Last 2 Years", 24},
                                                  {"Last 3 Years", 36},
                                                  {"Last 4 Years", 48},
                                                  {"Last 10 Years", 120}}};

const std::string& FirstNonEmpty(const std::string& first, const std::string& second) {
    return first.empty() ? second : first;
}

// A text shorter than the prefix is simply no match: compare clips the length to what is there,
// and the clipped text then differs from the prefix.
bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// A text that is not in the table gives 0, which PlantFilter takes as no date limit.
int FilterMonths(const std::string& dateChoice) {
    for (const DateChoice& choice : kDateChoices) {
        if (dateChoice == choice.text) {
            return choice.months;
        }
    }
    return 0;
}

// The date by which a plant is judged depends on the chosen stage, not on the plant's own. Veg
// falls back from the transplant date to the seed date and then to the clone date, so a plant
// never transplanted can still be found by its start. Flower and the stages from Dry on have no
// fallback. An unknown choice gives an empty date.
std::string FilterDateOf(const Plant& plant, const std::string& stageChoice) {
    if (stageChoice == kAllStages) {
        return FirstNonEmpty(plant.SeedDate, plant.CloneDate);
    }
    if (stageChoice == "Seed") {
        return plant.SeedDate;
    }
    if (stageChoice == "Clone") {
        return plant.CloneDate;
    }
    if (stageChoice == "Veg") {
        return FirstNonEmpty(plant.TransplantDate, FirstNonEmpty(plant.SeedDate, plant.CloneDate));
    }
    if (stageChoice == "Flower") {
        return plant.FlipDate;
    }
    if (stageChoice == "Dry" || stageChoice == "Cure" || stageChoice == "Harvested" ||
        stageChoice == "Archived") {
        return plant.HarvestDate;
    }
    return {};
}

// Takes its own copy of now, since mktime rewrites the fields it is given. January less 3 months
// is month -3, which mktime turns into October of the year before. A day the target month lacks
// runs over into the next one: 31 March less 1 month is 31 February, which becomes 3 March, or 2
// March in a leap year.
std::string FilterCutoffDate(int months, std::tm now) {
    now.tm_mon -= months;
    // The daylight saving flag of now may not hold months earlier. With -1 mktime works it out for
    // that date; a stale flag could shift the time by an hour and, close to midnight, change the
    // day.
    now.tm_isdst = -1;
    std::mktime(&now);
    char buffer[32];
    const size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &now);
    return std::string(buffer, length);
}

// The cutoff and today are fixed here, so a filter kept past midnight still judges by the day it
// was made. Without a date limit the cutoff stays empty, and Passes returns before it would read
// it.
PlantFilter::PlantFilter(std::string stageChoice, const std::string& dateChoice, const std::tm& now,
                         std::string today)
    : stage_(std::move(stageChoice)), months_(FilterMonths(dateChoice)), today_(std::move(today)) {
    if (months_ > 0) {
        cutoff_ = FilterCutoffDate(months_, now);
    }
}

void PlantFilter::KeepShown(std::string uuid) {
    kept_ = std::move(uuid);
}

// The kept plant passes whatever its stage and dates are. For the others the stage is checked
// first, then the date, with both the cutoff day and today included, so a plant dated in the
// future fails under any date limit.
bool PlantFilter::Passes(const Plant& plant) const {
    if (!kept_.empty() && plant.UUID == kept_) {
        return true;
    }
    if (stage_ != kAllStages && stage_ != StageName(plant.Stage)) {
        return false;
    }
    if (months_ == 0) {
        return true;
    }
    const std::string date = FilterDateOf(plant, stage_);
    // The range check below compares texts, which follows the calendar only for year-month-day
    // dates with leading zeros. A date in another form could fall inside the range by accident, so
    // it is turned away first.
    if (!GLDatePicker::IsValidDate(date)) {
        return false;
    }
    return cutoff_ <= date && date <= today_;
}

PlantFilter CurrentPlantFilter(const std::string& stageChoice, const std::string& dateChoice) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return PlantFilter(stageChoice, dateChoice, local, TodayDate());
}

namespace {

constexpr std::string_view kSourcePrefix = "source:";
// It looks like a strain key with ID 0. ParseTreeKey therefore gives strain ID 0 for it, and
// SelectsRecord uses that to keep the heading from being selected.
constexpr std::string_view kUnassignedKey = "strain:0";

// The strain groups' keys by the strains' names. Names are unique in the
// store; should two match, the first takes the plants.
using StrainKeys = std::unordered_map<std::string_view, std::string>;

// The map's keys are views of the names inside strains, so it must not outlive that vector or be
// used after a name in it changes.
StrainKeys StrainKeysOf(const std::vector<Strain>& strains) {
    StrainKeys keys;
    keys.reserve(strains.size());
    for (const Strain& strain : strains) {
        keys.emplace(strain.Name, "strain:" + std::to_string(strain.ID));
    }
    return keys;
}

// The group a plant's node sits under, told without building its key: the
// key is prefix + rest, where rest points into the plant (a mother's UUID)
// or into the strains' keys.
struct PlantGroupRef {
    // False means the filter keeps the plant out. Is then matches no key and Key gives an empty
    // text, which the callers read as "no node".
    bool shown = false;
    std::string_view prefix;
    std::string_view rest;
    // The size test makes prefix and rest cover the key exactly, without overlap or a gap between
    // them. It lets CountInGroup test many plants without building a string for each.
    bool Is(std::string_view key) const {
        return shown && key.size() == prefix.size() + rest.size() && key.starts_with(prefix) &&
               key.ends_with(rest);
    }
    std::string Key() const { return shown ? std::string(prefix).append(rest) : std::string(); }
};

// The one rule of where a plant's node sits: a passing clone under its
// mother's group, any other passing plant under the group of its strain
// record, else under "Unassigned"; none when the filter keeps it out.
// A fresh fill and a followed change both place by it.
PlantGroupRef GroupOf(const Plant& plant, const StrainKeys& strains, const PlantFilter& filter) {
    if (!filter.Passes(plant)) {
        return {};
    }
    // The stage wins over the strain: a clone goes to its mother's group even when its strain has
    // a record. A clone without a mother's UUID gets the bare key "source:".
    if (plant.Stage == PlantStage::Clone) {
        return {true, kSourcePrefix, plant.MotherUUID};
    }
    const auto found = plant.Strain.empty() ? strains.end() : strains.find(plant.Strain);
    // The strain's name must match exactly, including case. An empty name, or one with no strain
    // record, ends up under the unassigned key.
    return {true, {}, found != strains.end() ? std::string_view(found->second) : kUnassignedKey};
}

std::string GroupKeyOf(const Plant& plant, const StrainKeys& strains, const PlantFilter& filter) {
    return GroupOf(plant, strains, filter).Key();
}

// Where a mother's group stands under "Propagation": in her place in the
// plant list (the store's order), and the groups of mothers that are not
// listed ("Unassigned source") after all of them, by key. Renaming a clone
// or changing its strain never moves a group; a mother passing another in
// the list does, and so does a group made.
struct MotherGroupRank {
    size_t place;
    std::string key;
    bool operator<(const MotherGroupRank& other) const {
        return place != other.place ? place < other.place : key < other.key;
    }
};

using PlaceOfUuid = std::unordered_map<std::string_view, size_t>;

// Views of the plants' UUIDs, valid only while the list stays as it is. Should a UUID occur twice,
// the first place counts.
PlaceOfUuid PlacesOf(const std::vector<Plant>& plants) {
    PlaceOfUuid places;
    places.reserve(plants.size());
    for (size_t i = 0; i < plants.size(); ++i) {
        places.emplace(plants[i].UUID, i);
    }
    return places;
}

// The key must begin with the source prefix, whose length is cut off unchecked. An unlisted mother
// gets places.size(), one more than the last index, so her group sorts behind every listed one.
MotherGroupRank RankOf(const std::string& groupKey, const PlaceOfUuid& places) {
    const auto found = places.find(std::string_view(groupKey).substr(kSourcePrefix.size()));
    return {found != places.end() ? found->second : places.size(), groupKey};
}

} // namespace

// The layout holds pointers into plants, so it must be used before that list changes. Each strain
// gets a group even without plants, while the unassigned group and the mothers' groups appear only
// once a plant needs them. Within a group the plants keep the order of the list.
PlantTreeLayout GroupPlants(const std::vector<Plant>& plants, const std::vector<Strain>& strains,
                            const PlantFilter& filter) {
    PlantTreeLayout layout;
    layout.strainGroups.reserve(strains.size());
    const StrainKeys keys = StrainKeysOf(strains);
    std::unordered_map<std::string, size_t> groupOfKey;
    groupOfKey.reserve(strains.size());
    for (const Strain& strain : strains) {
        std::string key = "strain:" + std::to_string(strain.ID);
        // The map copies the key here, before the next line moves it into the group. The stored
        // value is the group's index, which stays right when the vector grows.
        groupOfKey.emplace(key, layout.strainGroups.size());
        layout.strainGroups.push_back({strain.Name, std::move(key), {}});
    }
    layout.unassigned = {"Unassigned", std::string(kUnassignedKey), {}};

    const PlaceOfUuid places = PlacesOf(plants);
    std::unordered_map<std::string, size_t> groupOfMother;
    for (const Plant& plant : plants) {
        const std::string key = GroupKeyOf(plant, keys, filter);
        if (key.empty()) {
            continue;
        }
        if (key == kUnassignedKey) {
            layout.hasUnassigned = true;
            layout.unassigned.plants.push_back(&plant);
            continue;
        }
        if (const auto strain = groupOfKey.find(key); strain != groupOfKey.end()) {
            layout.strainGroups[strain->second].plants.push_back(&plant);
            continue;
        }
        // What is neither unassigned nor a strain's key is a mother's. Her first clone makes the
        // group and later ones find it through the map. Her name is looked up in the whole list,
        // so the group is labelled with it even when the filter hides her own node.
        auto [it, added] = groupOfMother.emplace(key, layout.motherGroups.size());
        if (added) {
            const auto mother = places.find(plant.MotherUUID);
            layout.motherGroups.push_back(
                {mother != places.end() ? plants[mother->second].Name : "Unassigned source",
                 key,
                 {}});
        }
        layout.motherGroups[it->second].plants.push_back(&plant);
    }
    // The groups were made in the order their first clones were met; this puts them in the order
    // of the mothers. It has to come last, since groupOfMother holds indexes that sorting makes
    // stale.
    std::stable_sort(layout.motherGroups.begin(), layout.motherGroups.end(),
                     [&](const PlantTreeGroup& a, const PlantTreeGroup& b) {
                         return RankOf(a.key, places) < RankOf(b.key, places);
                     });
    return layout;
}

namespace {

void AddPlantNodes(GLTreeView& tree, GLTreeView::Node* parent, const PlantTreeGroup& group) {
    for (const Plant* plant : group.plants) {
        const std::string key = "plant:" + plant->UUID;
        GLTreeView::Node* node = tree.AddChildNode(parent, plant->Name, key, key);
        if (node != nullptr) {
            node->useOwnColor = true;
            node->color = StageNodeColor(plant->Stage);
        }
    }
}

// A heading of the tree: it stands for no record, so it is never selected.
GLTreeView::Node* AddHeading(GLTreeView& tree, const char* label, const char* key,
                             const char* tag) {
    GLTreeView::Node* node = tree.AddRootNode(label, key, tag);
    node->selectable = false;
    tree.SetExpanded(node, true, true);
    return node;
}

void AddGroup(GLTreeView& tree, GLTreeView::Node* parent, const PlantTreeGroup& group) {
    GLTreeView::Node* node = tree.AddChildNode(parent, group.label, group.key, group.key);
    if (node != nullptr) {
        // Only a strain's group with a real ID can be selected; the unassigned group and the
        // mothers' groups stand for no strain record.
        node->selectable = SelectsRecord(group.key);
    }
    tree.SetExpanded(node, true, true);
    AddPlantNodes(tree, node, group);
}

} // namespace

// The strains' groups go in first and in order, so the group of strains[i] is child i of "Plants".
// FollowStrainInTree relies on that when it moves a group.
void FillPlantTree(GLTreeView& tree, const PlantTreeLayout& layout) {
    tree.Clear();
    GLTreeView::Node* root = AddHeading(tree, "Plants", "root", "plants");
    for (const PlantTreeGroup& group : layout.strainGroups) {
        AddGroup(tree, root, group);
    }
    if (layout.hasUnassigned) {
        AddGroup(tree, root, layout.unassigned);
    }
    if (!layout.motherGroups.empty()) {
        GLTreeView::Node* propagation =
            AddHeading(tree, "Propagation", "propagation", "propagation");
        for (const PlantTreeGroup& group : layout.motherGroups) {
            AddGroup(tree, propagation, group);
        }
    }
}

GLColor StageNodeColor(PlantStage stage) {
    switch (stage) {
        case PlantStage::Seed:
            return {0.62f, 0.94f, 0.64f, 1.0f};
        case PlantStage::Clone:
            return {0.52f, 0.84f, 0.74f, 1.0f};
        case PlantStage::Veg:
            return {0.42f, 0.88f, 0.48f, 1.0f};
        case PlantStage::Flower:
            return {1.0f, 0.64f, 0.26f, 1.0f};
        // These three stages share a colour, so a change from Dry to Cure, for example, needs no
        // recolouring in PlantNodeChangeOf.
        case PlantStage::Dry:
        case PlantStage::Cure:
        case PlantStage::Archived:
            return {0.72f, 0.72f, 0.6f, 1.0f};
        case PlantStage::Harvested:
            return {0.66f, 0.69f, 0.73f, 1.0f};
    }
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

// Keys of other kinds, such as headings and mothers' groups, leave the target as it was
// constructed. A strain key whose number cannot be read keeps the kind Strain but gets ID 0.
TreeKeyTarget ParseTreeKey(const std::string& key) {
    TreeKeyTarget target;
    constexpr std::string_view kPlant = "plant:";
    constexpr std::string_view kStrain = "strain:";
    if (StartsWith(key, kPlant)) {
        target.kind = TreeKeyTarget::Kind::Plant;
        target.uuid = key.substr(kPlant.size());
    } else if (StartsWith(key, kStrain)) {
        target.kind = TreeKeyTarget::Kind::Strain;
        const char* first = key.data() + kStrain.size();
        const char* last = key.data() + key.size();
        int64_t id = 0;
        const auto [end, error] = std::from_chars(first, last, id);
        // The number must reach the end of the key: "strain:12" gives 12, while "strain:12x" and a
        // bare "strain:" give 0 rather than part of a number.
        target.strainId = (error == std::errc() && end == last) ? id : 0;
    }
    return target;
}

bool SelectsRecord(const std::string& key) {
    const TreeKeyTarget target = ParseTreeKey(key);
    return target.kind == TreeKeyTarget::Kind::Plant ||
           (target.kind == TreeKeyTarget::Kind::Strain && target.strainId != 0);
}

// A selected plant goes before a selected strain. With neither the key is empty, and FindTreeNode
// answers that with no node.
std::string SelectionTreeKey(bool plantSelected, const std::string& plantUuid, bool strainSelected,
                             int64_t strainId) {
    if (plantSelected) {
        return "plant:" + plantUuid;
    }
    if (strainSelected) {
        return "strain:" + std::to_string(strainId);
    }
    return {};
}

namespace {

// Looks depth first, each node before its children, and stops at the first match. It may walk the
// whole tree, which is why FollowPlantInTree goes through the group's key instead.
GLTreeView::Node* FindIn(const std::vector<std::unique_ptr<GLTreeView::Node>>& nodes,
                         const std::string& key) {
    for (const std::unique_ptr<GLTreeView::Node>& node : nodes) {
        if (node->key == key) {
            return node.get();
        }
        if (GLTreeView::Node* found = FindIn(node->children, key)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

GLTreeView::Node* FindTreeNode(const GLTreeView& tree, const std::string& key) {
    return key.empty() ? nullptr : FindIn(tree.roots, key);
}

namespace {

// A null parent gives null, so lookups can be chained from heading to group to plant with a single
// test at the end.
GLTreeView::Node* ChildWithKey(const GLTreeView::Node* parent, const std::string& key) {
    if (parent == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<GLTreeView::Node>& child : parent->children) {
        if (child->key == key) {
            return child.get();
        }
    }
    return nullptr;
}

GLTreeView::Node* RootWithKey(const GLTreeView& tree, const char* key) {
    for (const std::unique_ptr<GLTreeView::Node>& root : tree.roots) {
        if (root->key == key) {
            return root.get();
        }
    }
    return nullptr;
}

bool IsSourceKey(const std::string& key) {
    return StartsWith(key, kSourcePrefix);
}

// A group's heading: under "Propagation" for a mother's clones, else
// under "Plants".
GLTreeView::Node* GroupParent(const GLTreeView& tree, const std::string& groupKey) {
    return RootWithKey(tree, IsSourceKey(groupKey) ? "propagation" : "root");
}

// Returns the number of siblings, an index past the last, when the node is not among them.
size_t IndexAmongSiblings(const GLTreeView& tree, const GLTreeView::Node* node) {
    const auto& siblings = node->parent != nullptr ? node->parent->children : tree.roots;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == node) {
            return i;
        }
    }
    return siblings.size();
}

// A group that GroupPlants makes only for plants it holds: the unassigned
// group, a mother's group and "Propagation" with it. Strain groups stay.
GLTreeView::Node* MakeGroup(GLTreeView& tree, const std::string& groupKey,
                            const std::vector<Plant>& plants) {
    if (groupKey == kUnassignedKey) {
        GLTreeView::Node* root = RootWithKey(tree, "root");
        if (root == nullptr) {
            return nullptr;
        }
        GLTreeView::Node* group = tree.AddChildNode(root, "Unassigned", groupKey, groupKey);
        group->selectable = false;
        return group;
    }
    // A strain's group should already be there, as it exists even when empty. If one is missing,
    // the tree does not match the strains, and null makes FollowPlantInTree return false.
    if (!IsSourceKey(groupKey)) {
        return nullptr;
    }
    GLTreeView::Node* propagation = RootWithKey(tree, "propagation");
    if (propagation == nullptr) {
        propagation = AddHeading(tree, "Propagation", "propagation", "propagation");
    }
    const std::string mother = groupKey.substr(kSourcePrefix.size());
    const auto found = std::find_if(plants.begin(), plants.end(),
                                    [&](const Plant& plant) { return plant.UUID == mother; });
    GLTreeView::Node* group = tree.AddChildNode(
        propagation, found != plants.end() ? found->Name : "Unassigned source", groupKey, groupKey);
    group->selectable = false;
    return group;
}

// A group left without plants goes where GroupPlants would not make it.
void DropIfEmpty(GLTreeView& tree, GLTreeView::Node* group) {
    if (group == nullptr || !group->children.empty() ||
        (group->key != kUnassignedKey && !IsSourceKey(group->key))) {
        return;
    }
    // The parent is read before the group is removed. When the last mother's group goes, the
    // "Propagation" heading goes with it, because FillPlantTree does not add that heading without
    // groups.
    GLTreeView::Node* parent = group->parent;
    tree.RemoveNode(group);
    if (parent != nullptr && parent->key == "propagation" && parent->children.empty()) {
        tree.RemoveNode(parent);
    }
}

// The plants of plants[first, last) that sit in the group of key.
size_t CountInGroup(const std::vector<Plant>& plants, size_t first, size_t last,
                    const std::string& groupKey, const StrainKeys& strains,
                    const PlantFilter& filter) {
    size_t count = 0;
    for (size_t j = first; j < last; ++j) {
        count += GroupOf(plants[j], strains, filter).Is(groupKey) ? 1 : 0;
    }
    return count;
}

// How many plants of the group come before plants[at] in the list: its
// node's place among the group's nodes, as GroupPlants puts them. A
// strain's plants lie together in the list, so only they are looked at;
// the other groups gather plants from the whole list.
size_t PlaceInGroup(const std::vector<Plant>& plants, size_t at, const std::string& groupKey,
                    const StrainKeys& strains, const PlantFilter& filter) {
    size_t first = 0;
    if (!IsSourceKey(groupKey) && groupKey != kUnassignedKey) {
        first = at;
        // The run is found ignoring case, while GroupOf matches the name exactly. The run may thus
        // hold plants of another group or hidden ones, and CountInGroup leaves those out.
        while (first > 0 && CompareNoCase(plants[first - 1].Strain, plants[at].Strain) == 0) {
            --first;
        }
    }
    return CountInGroup(plants, first, at, groupKey, strains, filter);
}

// The plants that plants[at] passed in the list when it changed from
// before: the others keep their order, so they are those between its place
// then and its place now, plants[first, last). Moved towards the front, it
// now stands before them.
struct PassedPlants {
    size_t first = 0;
    size_t last = 0;
    bool forward = false;
    bool None() const { return first == last; }
};

// For example, B in A B C D becomes E, giving A C D E with at = 3. One entry sorts before the old
// B, so former is 1 and the passed plants are [1, 3), C and D. The other way, D becomes A2, giving
// A A2 B C with at = 1. Four entries sort before the old D, one of them the plant itself, so
// former is 3 and the passed plants are [2, 4), B and C, with forward set. The list must already
// be sorted by PlantSortsBefore.
PassedPlants PassedBy(const std::vector<Plant>& plants, size_t at, const Plant& before) {
    const auto below = static_cast<size_t>(
        std::lower_bound(plants.begin(), plants.end(), before, PlantSortsBefore) - plants.begin());
    // Its place then among the others: those that sort before its old record.
    const size_t former =
        below > 0 && PlantSortsBefore(plants[at], before) ? below - 1 : std::min(below, at);
    if (former <= at) {
        return {former, at, false};
    }
    return {at + 1, std::min(former + 1, plants.size()), true};
}

// A node that stays in its group keeps its place there but for the group's
// plants it passed in the list.
size_t PlaceAfterPassing(size_t place, const std::vector<Plant>& plants, const PassedPlants& passed,
                         const std::string& groupKey, const StrainKeys& strains,
                         const PlantFilter& filter) {
    const size_t count = CountInGroup(plants, passed.first, passed.last, groupKey, strains, filter);
    // Only passed plants that have a node in this group shift the place: at index 3, moving
    // forward past five plants of which two are in the group, the node goes to index 1. The min
    // keeps the unsigned subtraction from wrapping below zero.
    return passed.forward ? place - std::min(place, count) : place + count;
}

// A mother's group moves past the groups of the mothers she passed in the
// list, the others keeping their order. False when the tree does not hold
// the groups she passed before her as it should.
bool MoveMotherGroup(GLTreeView& tree, GLTreeView::Node* group, const std::vector<Plant>& plants,
                     const PassedPlants& passed) {
    GLTreeView::Node* propagation = group->parent;
    std::unordered_set<std::string_view> mothers;
    for (const std::unique_ptr<GLTreeView::Node>& other : propagation->children) {
        if (other.get() != group && IsSourceKey(other->key)) {
            mothers.insert(std::string_view(other->key).substr(kSourcePrefix.size()));
        }
    }
    size_t count = 0;
    for (size_t j = passed.first; j < passed.last; ++j) {
        // Passed plants without a group under "Propagation" count 0, so she may move far in the
        // list while her group stays where it is.
        count += mothers.count(plants[j].UUID);
    }
    if (count == 0) {
        return true;
    }
    const size_t from = IndexAmongSiblings(tree, group);
    if (passed.forward && count > from) {
        return false;
    }
    return tree.MoveNode(group, propagation, passed.forward ? from - count : from + count);
}

// The mothers' groups under "Propagation" in the order GroupPlants gives
// them, after a group was made at their end.
void RankMotherGroups(GLTreeView& tree, const std::vector<Plant>& plants) {
    GLTreeView::Node* propagation = RootWithKey(tree, "propagation");
    if (propagation == nullptr || propagation->children.size() < 2) {
        return;
    }
    const PlaceOfUuid places = PlacesOf(plants);
    std::vector<std::pair<MotherGroupRank, GLTreeView::Node*>> groups;
    for (const std::unique_ptr<GLTreeView::Node>& group : propagation->children) {
        groups.emplace_back(RankOf(group->key, places), group.get());
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Places before i are already final, so each move shifts only nodes behind it. With B C A to
    // become A B C, A moves to 0 and the other two then match. The node pointers gathered above
    // are used across these moves.
    for (size_t i = 0; i < groups.size(); ++i) {
        if (propagation->children[i].get() != groups[i].second) {
            tree.MoveNode(groups[i].second, propagation, i);
        }
    }
}

bool SameColor(const GLColor& a, const GLColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

std::string PlantGroupKey(const Plant& plant, const std::vector<Strain>& strains,
                          const PlantFilter& filter) {
    return GroupKeyOf(plant, StrainKeysOf(strains), filter);
}

// Colours are compared, not stages, because stages can share one. Reorder is set when the two
// records differ in sort order either way, even though the plant may turn out to have passed no
// other.
PlantNodeChange PlantNodeChangeOf(const Plant& before, const std::string& groupBefore,
                                  const Plant& after, const std::string& groupAfter) {
    PlantNodeChange change;
    change.relabel = before.Name != after.Name;
    change.recolour = !SameColor(StageNodeColor(before.Stage), StageNodeColor(after.Stage));
    change.move = groupBefore != groupAfter;
    change.reorder = PlantSortsBefore(before, after) || PlantSortsBefore(after, before);
    return change;
}

// Before is the old record of plants[at], and the tree must have been filled with the same filter.
// False can come after part of the tree was changed, so the tree then cannot be taken as matching
// the plants.
bool FollowPlantInTree(GLTreeView& tree, const Plant& before, const std::vector<Plant>& plants,
                       size_t at, const std::vector<Strain>& strains, const PlantFilter& filter) {
    const Plant& after = plants[at];
    const StrainKeys keys = StrainKeysOf(strains);
    const std::string groupBefore = GroupKeyOf(before, keys, filter);
    const std::string groupAfter = GroupKeyOf(after, keys, filter);
    const PlantNodeChange change = PlantNodeChangeOf(before, groupBefore, after, groupAfter);
    if (!change.Any()) {
        return true;
    }
    const std::string key = "plant:" + after.UUID;
    GLTreeView::Node* node = nullptr;
    if (!groupBefore.empty()) {
        // The changed plant is often the selected one, which saves the search among its siblings.
        // Either way the next test checks that the node sits in the group the old record gives.
        node = tree.selected != nullptr && tree.selected->key == key
                   ? tree.selected
                   : ChildWithKey(ChildWithKey(GroupParent(tree, groupBefore), groupBefore), key);
        if (node == nullptr || node->parent == nullptr || node->parent->key != groupBefore) {
            return false;
        }
    }
    const PassedPlants passed = PassedBy(plants, at, before);
    // The plant names the group of its clones, which stands where she is
    // listed among the mothers.
    const std::string source = std::string(kSourcePrefix) + after.UUID;
    // This comes before the plant's own node is dealt with, because her clones' group must follow
    // her name and place even when the filter hides her.
    if (GLTreeView::Node* clones = ChildWithKey(RootWithKey(tree, "propagation"), source)) {
        clones->label = after.Name;
        if (!passed.None() && !MoveMotherGroup(tree, clones, plants, passed)) {
            return false;
        }
    }
    if (groupAfter.empty()) {
        if (node != nullptr) {
            GLTreeView::Node* group = node->parent;
            tree.RemoveNode(node);
            DropIfEmpty(tree, group);
        }
        Redraws().Request();
        return true;
    }
    GLTreeView::Node* group = ChildWithKey(GroupParent(tree, groupAfter), groupAfter);
    const bool made = group == nullptr;
    // The new group is made before the old one is dropped. When a mother's last clone goes to
    // another mother, "Propagation" therefore never becomes empty and is not removed and made
    // again.
    if (made && (group = MakeGroup(tree, groupAfter, plants)) == nullptr) {
        return false;
    }
    GLTreeView::Node* left = node != nullptr ? node->parent : nullptr;
    // A plant staying in its group needs only a count of those it passed, starting from its
    // present index, so this must be read before any move. One that arrives from another group, or
    // was hidden, has its place counted from the list.
    const size_t place = left == group ? PlaceAfterPassing(IndexAmongSiblings(tree, node), plants,
                                                           passed, groupAfter, keys, filter)
                                       : PlaceInGroup(plants, at, groupAfter, keys, filter);
    if (node == nullptr) {
        node = tree.AddChildNode(group, after.Name, key, key);
        node->useOwnColor = true;
    }
    // A node just added has no former group, so left is null and it is always moved from where it
    // was added to its place. DropIfEmpty ignores the null. For a real former group it must run
    // after the move, once the node has left.
    if (left != group || IndexAmongSiblings(tree, node) != place) {
        tree.MoveNode(node, group, place);
        DropIfEmpty(tree, left);
    }
    node->label = after.Name;
    node->color = StageNodeColor(after.Stage);
    // Only a newly made group can stand out of order here; the plant's own clones' group was
    // already moved above.
    if (made && IsSourceKey(groupAfter)) {
        RankMotherGroups(tree, plants);
    }
    Redraws().Request();
    return true;
}

// The group is found by the strain's ID, so a new name changes its label and place but not its
// key, and the plants under it move along with it.
bool FollowStrainInTree(GLTreeView& tree, const Strain& before, const std::vector<Strain>& strains,
                        size_t at) {
    const Strain& after = strains[at];
    GLTreeView::Node* root = RootWithKey(tree, "root");
    GLTreeView::Node* group = ChildWithKey(root, "strain:" + std::to_string(after.ID));
    // Fewer children than strains means some strain has no group, and then index at would not be
    // this strain's place. A group that was found also proves that root is not null.
    if (group == nullptr || root->children.size() < strains.size()) {
        return false;
    }
    if (before.Name == after.Name) {
        return true;
    }
    group->label = after.Name;
    // The strains' groups come first, in the strains' order.
    if (IndexAmongSiblings(tree, group) != at) {
        tree.MoveNode(group, root, at);
    }
    Redraws().Request();
    return true;
}
