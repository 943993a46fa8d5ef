/*
 * Works out the grid rows that are computed rather than stored: an age from the seed or clone
 * date, and a flower day and harvest estimate from the flip date and the strain's flowering weeks.
 * A date that gives no result leaves its row out.
 */
#include "app/PlantDerivedRows.h"

#include "store/PlantDates.h"

#include <cstdint>

namespace {

int32_t FloweringWeeksOf(const std::vector<Strain>& strains, const std::string& name) {
    for (const Strain& strain : strains) {
        if (strain.Name == name) {
            return strain.FloweringWeeks;
        }
    }
    return 0;
}

} // namespace

std::vector<PlantValueRow> DerivedPlantRows(const Plant& plant,
                                            const std::vector<Strain>& strains) {
    std::vector<PlantValueRow> rows;
    const int age = AgeInDays(plant.SeedDate, plant.CloneDate, "");
    if (age >= 0) {
        rows.push_back({"Current Age", std::to_string(age) + " days" +
                                           (plant.SeedDate.empty() ? " (clone)" : " (seed)")});
    }
    const int32_t weeks = FloweringWeeksOf(strains, plant.Strain);
    // Without weeks the estimate can still be valid, since the flower day is shown either way;
    // only the harvest row turns into the hint.
    const HarvestEstimate estimate = EstimateHarvest(plant.FlipDate, weeks, "");
    if (estimate.Valid) {
        rows.push_back({"Flower Day", std::to_string(estimate.FlowerDay)});
        rows.push_back(
            {"Estimated Harvest", weeks < 1 ? "Set strain flowering weeks" : estimate.HarvestDate});
    }
    return rows;
}
