/*
 * Follows mother links upward through a map from UUID to mother's UUID, which the candidate list
 * builds once for all its walks and a single descent query builds for itself.
 */
#include "app/MotherCandidates.h"

#include <cstddef>
#include <unordered_map>

namespace {

using MotherLookup = std::unordered_map<std::string, std::string>;

MotherLookup MothersByUuid(const std::vector<Plant>& plants) {
    MotherLookup mothers;
    mothers.reserve(plants.size());
    for (const Plant& plant : plants) {
        // The first plant wins when a UUID repeats; emplace ignores later ones.
        mothers.emplace(plant.UUID, plant.MotherUUID);
    }
    return mothers;
}

bool Descends(const Plant& plant, const std::string& ancestorUuid, const MotherLookup& mothers) {
    std::string mother = plant.MotherUUID;
    // The bound ends a loop such as A to B to A when the ancestor is not in it: two plants, three
    // passes.
    for (size_t step = 0; step <= mothers.size(); ++step) {
        // Tested before the comparison, so an empty ancestorUuid never counts a motherless plant
        // as a descendant.
        if (mother.empty()) {
            return false;
        }
        if (mother == ancestorUuid) {
            return true;
        }
        const auto found = mothers.find(mother);
        if (found == mothers.end() || found->second == mother) {
            return false;
        }
        mother = found->second;
    }
    return false;
}

} // namespace

bool DescendsFrom(const Plant& plant, const std::string& ancestorUuid,
                  const std::vector<Plant>& plants) {
    return Descends(plant, ancestorUuid, MothersByUuid(plants));
}

std::vector<MotherChoice> MotherCandidates(const std::vector<Plant>& plants,
                                           const std::string& selectedUuid) {
    const MotherLookup mothers = MothersByUuid(plants);
    std::vector<MotherChoice> choices{{"", "None", 0}};
    for (const Plant& plant : plants) {
        if (plant.UUID == selectedUuid || Descends(plant, selectedUuid, mothers)) {
            continue;
        }
        std::string label = plant.Name;
        if (!plant.Strain.empty()) {
            label += " - " + plant.Strain;
        }
        // Name "Fern" with strain "Blue" gives "Fern - Blue" and 4 name bytes.
        choices.push_back({plant.UUID, std::move(label), plant.Name.size()});
    }
    return choices;
}
