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

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

int FilterMonths(const std::string& dateChoice) {
    for (const DateChoice& choice : kDateChoices) {
        if (dateChoice == choice.text) {
            return choice.months;
        }
    }
    return 0;
}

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

std::string FilterCutoffDate(int months, std::tm now) {
    now.tm_mon -= months;
    now.tm_isdst = -1;
    std::mktime(&now);
    char buffer[32];
    const size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &now);
    return std::string(buffer, length);
}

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

PlantTreeLayout GroupPlants(const std::vector<Plant>& plants, const std::vector<Strain>& strains,
                            const PlantFilter& filter) {
    PlantTreeLayout layout;
    layout.strainGroups.reserve(strains.size());
    std::unordered_map<std::string_view, size_t> groupOfStrain;
    groupOfStrain.reserve(strains.size());
    for (const Strain& strain : strains) {
        // Names are unique in the store; should two match, the first takes the plants.
        groupOfStrain.emplace(strain.Name, layout.strainGroups.size());
        layout.strainGroups.push_back({strain.Name, "strain:" + std::to_string(strain.ID), {}});
    }
    layout.unassigned = {"Unassigned", "strain:0", {}};

    std::unordered_map<std::string_view, const Plant*> plantOfUuid;
    plantOfUuid.reserve(plants.size());
    std::unordered_map<std::string_view, size_t> groupOfMother;
    for (const Plant& plant : plants) {
        plantOfUuid.emplace(plant.UUID, &plant);
    }
    for (const Plant& plant : plants) {
        if (!filter.Passes(plant)) {
            continue;
        }
        if (plant.Stage == PlantStage::Clone) {
            auto [it, added] = groupOfMother.emplace(plant.MotherUUID, layout.motherGroups.size());
            if (added) {
                auto mother = plantOfUuid.find(plant.MotherUUID);
                layout.motherGroups.push_back(
                    {mother != plantOfUuid.end() ? mother->second->Name : "Unassigned source",
                     "source:" + plant.MotherUUID,
                     {}});
            }
            layout.motherGroups[it->second].plants.push_back(&plant);
            continue;
        }
        auto group = plant.Strain.empty() ? groupOfStrain.end() : groupOfStrain.find(plant.Strain);
        if (group == groupOfStrain.end()) {
            layout.hasUnassigned = true;
            layout.unassigned.plants.push_back(&plant);
        } else {
            layout.strainGroups[group->second].plants.push_back(&plant);
        }
    }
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
        node->selectable = SelectsRecord(group.key);
    }
    tree.SetExpanded(node, true, true);
    AddPlantNodes(tree, node, group);
}

} // namespace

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
        case PlantStage::Dry:
        case PlantStage::Cure:
        case PlantStage::Archived:
            return {0.72f, 0.72f, 0.6f, 1.0f};
        case PlantStage::Harvested:
            return {0.66f, 0.69f, 0.73f, 1.0f};
    }
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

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
        target.strainId = (error == std::errc() && end == last) ? id : 0;
    }
    return target;
}

bool SelectsRecord(const std::string& key) {
    const TreeKeyTarget target = ParseTreeKey(key);
    return target.kind == TreeKeyTarget::Kind::Plant ||
           (target.kind == TreeKeyTarget::Kind::Strain && target.strainId != 0);
}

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

constexpr std::string_view kSourcePrefix = "source:";
constexpr const char* kUnassignedKey = "strain:0";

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
    GLTreeView::Node* parent = group->parent;
    tree.RemoveNode(group);
    if (parent != nullptr && parent->key == "propagation" && parent->children.empty()) {
        tree.RemoveNode(parent);
    }
}

// How many plants of the group come before plants[at] in the list: its
// node's place among the group's nodes. A strain's plants lie together in
// the list, so only they are looked at; the other groups gather plants from
// the whole list.
size_t PlaceInGroup(const std::vector<Plant>& plants, size_t at, const std::string& groupKey,
                    const std::vector<Strain>& strains, const PlantFilter& filter) {
    const Plant& plant = plants[at];
    size_t count = 0;
    if (IsSourceKey(groupKey)) {
        for (size_t j = 0; j < at; ++j) {
            const Plant& other = plants[j];
            count += other.Stage == PlantStage::Clone && other.MotherUUID == plant.MotherUUID &&
                             filter.Passes(other)
                         ? 1
                         : 0;
        }
        return count;
    }
    if (groupKey == kUnassignedKey) {
        std::unordered_set<std::string_view> named;
        for (const Strain& strain : strains) {
            named.insert(strain.Name);
        }
        for (size_t j = 0; j < at; ++j) {
            const Plant& other = plants[j];
            count += other.Stage != PlantStage::Clone &&
                             (other.Strain.empty() || named.count(other.Strain) == 0) &&
                             filter.Passes(other)
                         ? 1
                         : 0;
        }
        return count;
    }
    for (size_t j = at; j-- > 0;) {
        const Plant& other = plants[j];
        if (CompareNoCase(other.Strain, plant.Strain) != 0) {
            break;
        }
        count +=
            other.Strain == plant.Strain && other.Stage != PlantStage::Clone && filter.Passes(other)
                ? 1
                : 0;
    }
    return count;
}

bool SameColor(const GLColor& a, const GLColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

std::string PlantGroupKey(const Plant& plant, const std::vector<Strain>& strains,
                          const PlantFilter& filter) {
    if (!filter.Passes(plant)) {
        return {};
    }
    if (plant.Stage == PlantStage::Clone) {
        return std::string(kSourcePrefix) + plant.MotherUUID;
    }
    if (!plant.Strain.empty()) {
        for (const Strain& strain : strains) {
            if (strain.Name == plant.Strain) {
                return "strain:" + std::to_string(strain.ID);
            }
        }
    }
    return kUnassignedKey;
}

PlantNodeChange PlantNodeChangeOf(const Plant& before, const std::string& groupBefore,
                                  const Plant& after, const std::string& groupAfter) {
    PlantNodeChange change;
    change.relabel = before.Name != after.Name;
    change.recolour = !SameColor(StageNodeColor(before.Stage), StageNodeColor(after.Stage));
    change.move = groupBefore != groupAfter;
    return change;
}

bool FollowPlantInTree(GLTreeView& tree, const Plant& before, const std::vector<Plant>& plants,
                       size_t at, const std::vector<Strain>& strains, const PlantFilter& filter) {
    const Plant& after = plants[at];
    const std::string groupBefore = PlantGroupKey(before, strains, filter);
    const std::string groupAfter = PlantGroupKey(after, strains, filter);
    const PlantNodeChange change = PlantNodeChangeOf(before, groupBefore, after, groupAfter);
    if (!change.Any()) {
        return true;
    }
    const std::string key = "plant:" + after.UUID;
    GLTreeView::Node* node = nullptr;
    if (!groupBefore.empty()) {
        node = tree.selected != nullptr && tree.selected->key == key
                   ? tree.selected
                   : ChildWithKey(ChildWithKey(GroupParent(tree, groupBefore), groupBefore), key);
        if (node == nullptr || node->parent == nullptr || node->parent->key != groupBefore) {
            return false;
        }
    }
    if (change.relabel) {
        // The plant names the group of its clones.
        const std::string source = std::string(kSourcePrefix) + after.UUID;
        if (GLTreeView::Node* clones = ChildWithKey(RootWithKey(tree, "propagation"), source)) {
            clones->label = after.Name;
        }
    }
    if (groupAfter.empty()) {
        if (node != nullptr) {
            GLTreeView::Node* group = node->parent;
            tree.RemoveNode(node);
            DropIfEmpty(tree, group);
        }
        return true;
    }
    GLTreeView::Node* group = ChildWithKey(GroupParent(tree, groupAfter), groupAfter);
    if (group == nullptr && (group = MakeGroup(tree, groupAfter, plants)) == nullptr) {
        return false;
    }
    if (node == nullptr) {
        node = tree.AddChildNode(group, after.Name, key, key);
        node->useOwnColor = true;
    }
    const size_t place = PlaceInGroup(plants, at, groupAfter, strains, filter);
    GLTreeView::Node* left = node->parent;
    if (left != group || IndexAmongSiblings(tree, node) != place) {
        tree.MoveNode(node, group, place);
        if (left != group) {
            DropIfEmpty(tree, left);
        }
    }
    node->label = after.Name;
    node->color = StageNodeColor(after.Stage);
    Redraws().Request();
    return true;
}

bool FollowStrainInTree(GLTreeView& tree, const Strain& before, const std::vector<Strain>& strains,
                        size_t at) {
    const Strain& after = strains[at];
    GLTreeView::Node* root = RootWithKey(tree, "root");
    GLTreeView::Node* group = ChildWithKey(root, "strain:" + std::to_string(after.ID));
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
