#pragma once

#include "store/PlantRecords.h"

#include <cstddef>
#include <string>
#include <vector>

// One choice of the Mother Plant list: the UUID stored, the text shown, and
// how many of its first bytes are the plant's name (which gets the room
// first where the list shortens the text).
struct MotherChoice {
    std::string uuid;
    std::string label;
    size_t nameBytes = 0;
};

// Whether the chain of mothers of plant leads to ancestorUuid. Ends at an
// empty or unknown mother, at a plant that is its own mother, and after as
// many steps as there are plants (a loop of imported links).
bool DescendsFrom(const Plant& plant, const std::string& ancestorUuid,
                  const std::vector<Plant>& plants);

// "None" (no mother) first, then every plant in list order except the
// selected one and its descendants, shown as "<name> - <strain>" (the name
// alone without a strain). So no plant gets itself or one of its clones as
// its mother.
std::vector<MotherChoice> MotherCandidates(const std::vector<Plant>& plants,
                                           const std::string& selectedUuid);
