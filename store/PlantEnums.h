#pragma once

#include <cstdint>
#include <string_view>

// The five enumerations of the grow log. In memory they are 32-bit values
// numbered from 0; the database and the backups hold their names.

enum class PlantStage : int32_t { Seed, Clone, Veg, Flower, Dry, Cure, Harvested, Archived };
enum class PlantSex : int32_t { Unknown, Female, Male, Hermaphrodite };
enum class PlantEventType : int32_t {
    Clone,
    Transplant,
    Flip,
    Harvest,
    Feed,
    Water,
    Stage,
    Topped,
    Defoliated,
    Note
};
enum class CareAction : int32_t { Feed, Water };
enum class JournalEntryType : int32_t {
    Observation,
    Training,
    Pruning,
    Topping,
    Defoliation,
    Milestone
};

// Number of values of each enumeration, for callers that list every name.
inline constexpr int32_t kPlantStageCount = 8;
inline constexpr int32_t kPlantSexCount = 4;
inline constexpr int32_t kPlantEventTypeCount = 10;
inline constexpr int32_t kCareActionCount = 2;
inline constexpr int32_t kJournalEntryTypeCount = 6;

// Value to name: a static text, never null or empty. A value outside the
// enumeration gives the fallback name ("Veg", "Unknown", "Note", "Water",
// "Observation"); every care action other than Feed is "Water".
const char* StageName(PlantStage stage);
const char* SexName(PlantSex sex);
const char* EventTypeName(PlantEventType type);
const char* CareActionName(CareAction action);
const char* JournalTypeName(JournalEntryType type);

// Name to value: exact, case-sensitive match of the whole text; anything
// else gives the fallback value (Veg, Unknown, Note, Water, Observation).
PlantStage ParseStage(std::string_view text);
PlantSex ParseSex(std::string_view text);
PlantEventType ParseEventType(std::string_view text);
CareAction ParseCareAction(std::string_view text);
JournalEntryType ParseJournalType(std::string_view text);
