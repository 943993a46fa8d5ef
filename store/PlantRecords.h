#pragma once

#include "store/PlantEnums.h"

#include <cstdint>
#include <string>

class PlantStore;

// Plain records of the grow log, one per table row, fields in column order.
// ID 0 means "not stored yet"; dates are "YYYY-MM-DD" texts, empty when
// unset; child records point to their plant by its UUID.

struct Plant {
    int64_t ID = 0;
    std::string UUID;
    std::string Name;
    std::string Strain;     // the strain's name; empty for none
    std::string MotherUUID; // empty for none
    PlantStage Stage = PlantStage::Veg;
    PlantSex Sex = PlantSex::Unknown;
    std::string Tent;
    std::string PotSize;
    std::string Medium;
    std::string SeedDate;
    double FlipHeightCm = 0.0;
    double FinalHeightCm = 0.0;
    std::string CloneDate;
    std::string TransplantDate;
    std::string FlipDate;
    std::string HarvestDate;
    std::string Notes;

    // Fills this record with the stored plant of uuid; false, and this record
    // unchanged, when there is none.
    bool Load(PlantStore& store, const std::string& uuid);
    // ID 0 inserts (sets ID, and UUID when empty); any other ID updates the
    // row of this UUID. False when the store refuses.
    bool Save(PlantStore& store);
    // Field by field.
    bool operator==(const Plant&) const = default;
    // Deletes the plant of this UUID with all its rows; its clones keep no mother.
    bool Delete(PlantStore& store) const;
    // A stored copy named "<name> copy" with a new UUID and no mother; its ID
    // is 0 when the insert failed.
    Plant Duplicate(PlantStore& store) const;
};

struct Strain {
    int64_t ID = 0;
    std::string Name;
    std::string Breeder;
    int32_t FloweringWeeks = 0;
    std::string Notes;

    bool operator==(const Strain&) const = default;
};

struct PlantEvent {
    int64_t ID = 0;
    std::string PlantUUID;
    std::string EventDate;
    PlantEventType EventType = PlantEventType::Note;
    std::string Details;

    bool operator==(const PlantEvent&) const = default;

    // ID 0 inserts (needs PlantUUID, sets ID); else updates date, type and
    // details of this ID and plant.
    bool Save(PlantStore& store);
    // Deletes by ID; a care entry or harvest mirrored by it loses the link.
    bool Delete(PlantStore& store) const;
};

struct CareEntry {
    int64_t ID = 0;
    int64_t TimelineEventID = 0; // the mirroring "Feed"/"Water" event; 0 = none
    std::string PlantUUID;
    std::string CareDate;
    CareAction Action = CareAction::Water;
    std::string Product;
    double AmountMl = 0.0;
    double EC = 0.0;
    double PH = 0.0;
    double RunoffMl = 0.0;
    std::string Notes;

    bool operator==(const CareEntry&) const = default;

    // ID 0 inserts the entry with its mirror event; else rewrites both
    // (a new mirror when the old one is gone). Sets ID and TimelineEventID.
    bool Save(PlantStore& store);
    // Deletes the entry and its mirror event together.
    bool Delete(PlantStore& store) const;
};

struct HarvestRecord {
    int64_t ID = 0;
    int64_t TimelineEventID = 0; // the mirroring "Harvest" event; 0 = none
    std::string PlantUUID;
    std::string HarvestDate;
    double WetWeightG = 0.0;
    double DryWeightG = 0.0;
    double QualityRating = 0.0; // 0..10, 0 = not rated
    int32_t SeedYield = 0;
    std::string CureOutcome;
    std::string Notes;

    bool operator==(const HarvestRecord&) const = default;
};

struct PlantPhoto {
    int64_t ID = 0;
    std::string UUID;
    std::string PlantUUID;
    std::string PhotoDate;
    std::string FilePath; // the linked image file, never copied or deleted
    std::string Caption;

    bool operator==(const PlantPhoto&) const = default;

    // ID 0 inserts (needs PlantUUID and FilePath, gives an empty UUID a new
    // one, sets ID); else updates date, path and caption of this UUID and plant.
    bool Save(PlantStore& store);
    // Removes the link by UUID; the image file stays.
    bool Delete(PlantStore& store) const;
};

struct HealthObservation {
    int64_t ID = 0;
    std::string PlantUUID;
    std::string ObservationDate;
    std::string Issue;
    int32_t Severity = 1; // 1 (mild) to 5 (severe)
    std::string Treatment;
    std::string Notes;

    bool operator==(const HealthObservation&) const = default;
};

struct JournalEntry {
    int64_t ID = 0;
    std::string PlantUUID;
    std::string EntryDate;
    JournalEntryType Type = JournalEntryType::Observation;
    std::string Details;

    bool operator==(const JournalEntry&) const = default;
};

// One strain over its plants and their harvests; computed, never stored.
struct StrainSummary {
    int64_t StrainID = 0;
    std::string Name;
    int32_t PlantCount = 0;
    int32_t SeedCount = 0;
    int32_t CloneCount = 0;
    int32_t VegCount = 0;
    int32_t FlowerCount = 0;
    int32_t DryCount = 0;
    int32_t CureCount = 0;
    int32_t HarvestedCount = 0;
    int32_t ArchivedCount = 0;
    int32_t HarvestCount = 0;
    double AvgDryWeightG = 0.0;    // zero weights left out; 0 when none
    double AvgQualityRating = 0.0; // zero ratings left out; 0 when none
};

struct HarvestEstimate {
    bool Valid = false;
    int32_t FlowerDay = 0;   // whole days from the flip date, never below 0
    std::string HarvestDate; // flip date plus the flowering weeks
};
