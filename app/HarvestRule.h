#pragma once

#include "store/PlantRecords.h"

#include <cstdint>
#include <string>

// The harvest values of the property grid, read from their editors: what
// the grid would store for a plant's harvest.
struct HarvestEntry {
    double dryWeightG = 0.0;
    double qualityRating = 0.0; // 0..10
    int32_t seedYield = 0;
    std::string notes;
};

// Each value from its editor's text: the dry weight through
// ParsePositiveNumber, the quality too but at most 10, the seed yield
// rounded from it (RoundedCount).
double ReadDryWeight(const std::string& text);
double ReadQuality(const std::string& text);
int32_t ReadSeedYield(const std::string& text);

// All of them at once; a missing editor's text is empty and counts as 0.
HarvestEntry ReadHarvestEntry(const std::string& dryText, const std::string& qualityText,
                              const std::string& seedYieldText, const std::string& notes);

// Whether the grid stores the harvest now. plantHarvestDate is the plant's
// harvest date as just read from the grid; stored tells whether record is
// the plant's stored harvest. Without a stored record: when any value is
// present (a dry weight, quality, seed yield, the record's wet weight, a
// harvest date) or notes were typed. With one: when the date or a value
// differs from it. Never when the harvest date is empty and no value or
// note is present, since the store would date such a harvest today.
bool HarvestNeedsSave(const HarvestRecord& record, bool stored, const std::string& plantHarvestDate,
                      const HarvestEntry& entry);

// Whether a Harvest Date the grower is done with keeps the stored date
// instead of storing the text: an empty text on a harvested plant (one with
// a harvest record, or in stage Harvested) that has a date, since the store
// would date an undated harvest today.
bool KeepsHarvestDate(const std::string& text, const std::string& storedDate, bool harvested);

// The record as the grid stores it: plant UUID and harvest date from the
// plant, the entry's values; the wet weight and the cure outcome, which no
// row shows, keep their stored values.
void ApplyHarvestEntry(HarvestRecord& record, const Plant& plant, const HarvestEntry& entry);
