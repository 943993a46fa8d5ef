/*
 * Translates the grow log's enumerations into names and back. Four of them share two templates:
 * NameOf indexes a name table by the value, and ValueOf searches the same table and returns the
 * position found, so one table serves both directions. CareAction, with two values, is compared
 * directly. Neither direction reports a failure: the original text or number cannot be recovered
 * once the fallback has replaced it.
 */
#include "store/PlantEnums.h"

#include <array>

namespace {

// Each name must stand at its enumerator's number ("Flower" at 3, as PlantStage::Flower). Swapping
// two would make stored rows read as the other stage, and one name too few still compiles, leaving
// a null pointer at the end.
constexpr std::array<const char*, kPlantStageCount> kStageNames = {
    "Seed", "Clone", "Veg", "Flower", "Dry", "Cure", "Harvested", "Archived"};
constexpr std::array<const char*, kPlantSexCount> kSexNames = {"Unknown", "Female", "Male",
                                                               "Hermaphrodite"};
constexpr std::array<const char*, kPlantEventTypeCount> kEventTypeNames = {
    "Clone", "Transplant", "Flip",   "Harvest",    "Feed",
    "Water", "Stage",      "Topped", "Defoliated", "Note"};
constexpr std::array<const char*, kJournalEntryTypeCount> kJournalTypeNames = {
    "Observation", "Training", "Pruning", "Topping", "Defoliation", "Milestone"};

// The value as an index into names, or fallback when out of range; the
// unsigned comparison sends negative values to the fallback as well.
template <typename Enum, size_t N>
const char* NameOf(Enum value, const std::array<const char*, N>& names, Enum fallback) {
    // -1 becomes 4294967295 here, past the end of each table.
    const auto index = static_cast<uint32_t>(static_cast<int32_t>(value));
    if (index >= N) {
        return names[static_cast<uint32_t>(fallback)];
    }
    return names[index];
}

template <typename Enum, size_t N>
Enum ValueOf(std::string_view text, const std::array<const char*, N>& names, Enum fallback) {
    for (size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            return static_cast<Enum>(static_cast<int32_t>(i));
        }
    }
    return fallback;
}

} // namespace

const char* StageName(PlantStage stage) {
    return NameOf(stage, kStageNames, PlantStage::Veg);
}

const char* SexName(PlantSex sex) {
    return NameOf(sex, kSexNames, PlantSex::Unknown);
}

const char* EventTypeName(PlantEventType type) {
    return NameOf(type, kEventTypeNames, PlantEventType::Note);
}

const char* CareActionName(CareAction action) {
    return action == CareAction::Feed ? "Feed" : "Water";
}

const char* JournalTypeName(JournalEntryType type) {
    return NameOf(type, kJournalTypeNames, JournalEntryType::Observation);
}

PlantStage ParseStage(std::string_view text) {
    return ValueOf(text, kStageNames, PlantStage::Veg);
}

PlantSex ParseSex(std::string_view text) {
    return ValueOf(text, kSexNames, PlantSex::Unknown);
}

PlantEventType ParseEventType(std::string_view text) {
    return ValueOf(text, kEventTypeNames, PlantEventType::Note);
}

// No table to search: "feed" in lower case already gives Water.
CareAction ParseCareAction(std::string_view text) {
    return text == "Feed" ? CareAction::Feed : CareAction::Water;
}

JournalEntryType ParseJournalType(std::string_view text) {
    return ValueOf(text, kJournalTypeNames, JournalEntryType::Observation);
}
