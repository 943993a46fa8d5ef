/*
 * Keeps the in-memory plant and strain lists in one case-blind order without sorting them whole
 * after each edit. The comparators define that order, the lookups turn an identity into an index,
 * and the replace functions overwrite one record and slide it to its new place. The binary
 * searches hold only while the list is already sorted by these comparators.
 */
#include "app/GrowLogLists.h"

#include <algorithm>
#include <iterator>

namespace {

// Only ASCII letters fold; the bytes of other UTF-8 characters compare as they are and, being
// unsigned, sort after ASCII.
unsigned char Folded(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Moves the entry at to its place by before, the rest of the list in order.
template <typename Record, typename Before>
size_t Resort(std::vector<Record>& list, size_t at, Before before) {
    const auto first = list.begin();
    const auto it = first + static_cast<std::ptrdiff_t>(at);
    if (at > 0 && before(*it, *(it - 1))) {
        const auto to = std::upper_bound(first, it, *it, before);
        std::rotate(to, it, it + 1);
        return static_cast<size_t>(to - first);
    }
    if (it + 1 != list.end() && before(*(it + 1), *it)) {
        // With D, B, C, E and at 0, the bound is index 3 and the rotation gives B, C, D, E; the
        // entry's own removal shifts the bound back one, so it ends at index 2.
        const auto to = std::lower_bound(it + 1, list.end(), *it, before);
        std::rotate(it, it + 1, to);
        return static_cast<size_t>(to - first) - 1;
    }
    return at;
}

// Looks at the strain alone, the first key of PlantSortsBefore, so a binary search on a sorted
// plant list finds all case variants of a strain as one run.
bool StrainBefore(const Plant& a, const Plant& b) {
    return CompareNoCase(a.Strain, b.Strain) < 0;
}

} // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = Folded(a[i]);
        const unsigned char y = Folded(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool PlantSortsBefore(const Plant& a, const Plant& b) {
    const int strain = CompareNoCase(a.Strain, b.Strain);
    if (strain != 0) {
        return strain < 0;
    }
    const int name = CompareNoCase(a.Name, b.Name);
    return name != 0 ? name < 0 : a.ID < b.ID;
}

bool StrainSortsBefore(const Strain& a, const Strain& b) {
    const int name = CompareNoCase(a.Name, b.Name);
    return name != 0 ? name < 0 : a.ID < b.ID;
}

size_t FindPlantIndex(const std::vector<Plant>& plants, const std::string& uuid,
                      const Plant& hint) {
    // The hint narrows the search to plants that sort equal to it; one that no longer matches the
    // list falls through to the full scan, which gives plants.size() when the UUID is absent.
    const auto [low, high] = std::equal_range(plants.begin(), plants.end(), hint, PlantSortsBefore);
    for (auto it = low; it != high; ++it) {
        if (it->UUID == uuid) {
            return static_cast<size_t>(it - plants.begin());
        }
    }
    const auto found = std::find_if(plants.begin(), plants.end(),
                                    [&](const Plant& plant) { return plant.UUID == uuid; });
    return static_cast<size_t>(found - plants.begin());
}

size_t FindStrainIndex(const std::vector<Strain>& strains, int64_t id) {
    const auto found = std::find_if(strains.begin(), strains.end(),
                                    [&](const Strain& strain) { return strain.ID == id; });
    return static_cast<size_t>(found - strains.begin());
}

size_t ReplacePlant(std::vector<Plant>& plants, size_t at, Plant stored) {
    plants[at] = std::move(stored);
    return Resort(plants, at, PlantSortsBefore);
}

size_t ReplaceStrain(std::vector<Strain>& strains, size_t at, Strain stored) {
    strains[at] = std::move(stored);
    return Resort(strains, at, StrainSortsBefore);
}

bool RenamePlantsStrain(std::vector<Plant>& plants, const std::string& from,
                        const std::string& to) {
    if (from == to) {
        return true;
    }
    Plant key;
    key.Strain = to;
    const auto [toLow, toHigh] = std::equal_range(plants.begin(), plants.end(), key, StrainBefore);
    // Settled before anything moves, since the erase below invalidates these iterators; the result
    // is false only when some plant already had exactly the new spelling.
    const bool joined = std::any_of(toLow, toHigh, [&](const Plant& p) { return p.Strain == to; });
    // Plants of a strain spelled alike but for case mix with the renamed
    // ones: the whole list is put in order again.
    const bool mixes = toLow != toHigh;
    key.Strain = from;
    const auto [low, high] = std::equal_range(plants.begin(), plants.end(), key, StrainBefore);
    // The renamed plants, in their order, go where their new strain sorts.
    const auto renamed =
        std::stable_partition(low, high, [&](const Plant& p) { return p.Strain != from; });
    std::vector<Plant> moving(std::make_move_iterator(renamed), std::make_move_iterator(high));
    plants.erase(renamed, high);
    for (Plant& plant : moving) {
        plant.Strain = to;
    }
    if (moving.empty()) {
        return !joined;
    }
    const auto at = std::lower_bound(plants.begin(), plants.end(), moving.front(), StrainBefore);
    plants.insert(at, std::make_move_iterator(moving.begin()),
                  std::make_move_iterator(moving.end()));
    // The moved plants went in as one block ahead of those already there, so names A and C placed
    // before a B need this sort to interleave.
    if (mixes) {
        std::stable_sort(plants.begin(), plants.end(), PlantSortsBefore);
    }
    return !joined;
}
