#pragma once

#include "store/PlantRecords.h"

#include <cstddef>
#include <vector>

// What the status line counts of the plants listed: all of them, and those
// in the stages it names. Kept beside the list, so that a key's save, which
// changes one plant, follows that one instead of walking the whole list.
struct PlantCounts {
    size_t total = 0;
    size_t veg = 0;
    size_t flower = 0;
    size_t harvested = 0;

    // The plant counted in (by +1) or out (by -1).
    void Add(const Plant& plant, int by);
    // One listed plant became after (was before).
    void Follow(const Plant& before, const Plant& after) {
        Add(before, -1);
        Add(after, 1);
    }
    bool operator==(const PlantCounts&) const = default;
};

PlantCounts CountPlants(const std::vector<Plant>& plants);
