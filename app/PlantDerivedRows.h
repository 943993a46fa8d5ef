#pragma once

#include "store/PlantRecords.h"

#include <string>
#include <vector>

// A read-only row of a plant's property grid: its caption and its value.
struct PlantValueRow {
    std::string label;
    std::string value;

    bool operator==(const PlantValueRow&) const = default;
};

// The rows a plant's grid works out from its dates, up to today (the local
// date), in order: "Current Age" ("<n> days (seed)", or "(clone)" when the
// seed date is empty) when the age is known, then "Flower Day" and
// "Estimated Harvest" when the flip date gives an estimate. The flowering
// weeks are those of the first strain of the plant's strain name (0 for
// none), and below 1 the estimate reads "Set strain flowering weeks".
std::vector<PlantValueRow> DerivedPlantRows(const Plant& plant, const std::vector<Strain>& strains);
