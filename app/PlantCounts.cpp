/*
 * Counts plants by stage, one at a time or over a whole list; a plant in a stage without a counter
 * of its own changes only total.
 */
#include "app/PlantCounts.h"

namespace {

void StepCount(size_t& count, int by) {
    // The counts are unsigned: a plant may be counted out only after it was counted in, as 0 would
    // wrap.
    count = by < 0 ? count - 1 : count + 1;
}

} // namespace

void PlantCounts::Add(const Plant& plant, int by) {
    StepCount(total, by);
    if (plant.Stage == PlantStage::Veg) {
        StepCount(veg, by);
    } else if (plant.Stage == PlantStage::Flower) {
        StepCount(flower, by);
    } else if (plant.Stage == PlantStage::Harvested) {
        StepCount(harvested, by);
    }
}

PlantCounts CountPlants(const std::vector<Plant>& plants) {
    PlantCounts counts;
    for (const Plant& plant : plants) {
        counts.Add(plant, 1);
    }
    return counts;
}
