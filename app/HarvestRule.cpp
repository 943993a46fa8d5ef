/*
 * Reads harvest texts into an entry, decides whether that entry is worth storing and copies it
 * into the record. HarvestNeedsSave has to run before ApplyHarvestEntry: once the entry is copied,
 * the two match and no change is seen. Nothing here touches the store.
 */
#include "app/HarvestRule.h"

#include "app/GrowLogNumbers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMaxQuality = 10.0;
// Weights and ratings that differ by no more than this count as equal, so 12.50005 against a
// stored 12.5 asks for no save.
constexpr double kSameValue = 1e-4;

bool HasHarvestValues(const HarvestRecord& record, const HarvestEntry& entry) {
    // The wet weight comes from the record because the entry carries none.
    return entry.qualityRating > 0.0 || entry.dryWeightG > 0.0 || record.WetWeightG > 0.0 ||
           entry.seedYield > 0 || !entry.notes.empty();
}

} // namespace

double ReadDryWeight(const std::string& text) {
    return ParsePositiveNumber(text);
}

double ReadQuality(const std::string& text) {
    // Only the upper end needs a limit, as the parser already gives 0 for negatives: "11" becomes
    // 10.
    return std::min(ParsePositiveNumber(text), kMaxQuality);
}

int32_t ReadSeedYield(const std::string& text) {
    return RoundedCount(ParsePositiveNumber(text));
}

HarvestEntry ReadHarvestEntry(const std::string& dryText, const std::string& qualityText,
                              const std::string& seedYieldText, const std::string& notes) {
    HarvestEntry entry;
    entry.dryWeightG = ReadDryWeight(dryText);
    entry.qualityRating = ReadQuality(qualityText);
    entry.seedYield = ReadSeedYield(seedYieldText);
    entry.notes = notes;
    return entry;
}

bool HarvestNeedsSave(const HarvestRecord& record, bool stored, const std::string& plantHarvestDate,
                      const HarvestEntry& entry) {
    const bool values = HasHarvestValues(record, entry);
    // Tested before stored, so an undated harvest with nothing left in it is not saved even when a
    // record exists.
    if (plantHarvestDate.empty() && !values) {
        return false;
    }
    if (!stored) {
        return true;
    }
    return record.HarvestDate != plantHarvestDate ||
           std::fabs(entry.dryWeightG - record.DryWeightG) > kSameValue ||
           std::fabs(entry.qualityRating - record.QualityRating) > kSameValue ||
           entry.seedYield != record.SeedYield || entry.notes != record.Notes;
}

bool KeepsHarvestDate(const std::string& text, const std::string& storedDate, bool harvested) {
    return text.empty() && harvested && !storedDate.empty();
}

void ApplyHarvestEntry(HarvestRecord& record, const Plant& plant, const HarvestEntry& entry) {
    record.PlantUUID = plant.UUID;
    record.HarvestDate = plant.HarvestDate;
    record.DryWeightG = entry.dryWeightG;
    record.QualityRating = entry.qualityRating;
    record.SeedYield = entry.seedYield;
    record.Notes = entry.notes;
}
