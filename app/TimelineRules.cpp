/*
 * Supplies the plant timeline with its event order, its fixed lists of choices and type names, the
 * placement of a child over a cell, and the message for an overlong paste. One static table backs
 * both the drop-down texts and the lookup that turns a picked text back into its entry, so the two
 * can't drift apart. The other functions keep no state.
 */
#include "app/TimelineRules.h"

#include "app/GrowLogLists.h"
#include "store/PlantEnums.h"

#include <algorithm>

void SortEventsOldestFirst(std::vector<PlantEvent>& events) {
    SortByDateThenId(events, &PlantEvent::EventDate, false);
}

const std::array<TimelineChoice, kTimelineChoiceCount>& TimelineChoices() {
    // Built once and kept until exit, so references into it stay valid. Note must stay first, as
    // the lookup falls back to the front entry. With fewer entries than kTimelineChoiceCount, the
    // rest would hold null texts, which the string comparison can't take.
    static const std::array<TimelineChoice, kTimelineChoiceCount> choices{{
        {"Note", PlantEventType::Note, "New timeline note", false},
        {"Watered", PlantEventType::Water, "", false},
        {"Fed", PlantEventType::Feed, "", false},
        {"Topped", PlantEventType::Topped, "", false},
        {"Defoliated", PlantEventType::Defoliated, "", false},
        {"Transplanted", PlantEventType::Transplant, "", false},
        {"Cloned", PlantEventType::Clone, "", false},
        {"Flip to Flower", PlantEventType::Stage, "", true},
        {"Harvested", PlantEventType::Harvest, "", false},
    }};
    return choices;
}

const TimelineChoice& FindTimelineChoice(const std::string& text) {
    for (const TimelineChoice& choice : TimelineChoices()) {
        // Compares contents exactly, case included: "watered" finds nothing and ends as Note.
        if (text == choice.text) {
            return choice;
        }
    }
    return TimelineChoices().front();
}

std::vector<std::string> TimelineChoiceTexts() {
    std::vector<std::string> texts;
    for (const TimelineChoice& choice : TimelineChoices()) {
        texts.emplace_back(choice.text);
    }
    return texts;
}

std::vector<std::string> EventTypeNames() {
    std::vector<std::string> names;
    // Relies on the enum values running from 0 without gaps.
    for (int32_t type = 0; type < kPlantEventTypeCount; ++type) {
        names.emplace_back(EventTypeName(static_cast<PlantEventType>(type)));
    }
    return names;
}

bool PlaceOverCell(double cellLeft, double cellTop, double cellRight, double cellBottom,
                   double parentLeft, double parentTop, double parentRight, double parentBottom,
                   CellPlacement& out) {
    const double width = parentRight - parentLeft;
    const double height = parentTop - parentBottom;
    // Written as negated comparisons so that NaN fails too; out is then left untouched.
    if (!(width > 0.0) || !(height > 0.0)) {
        return false;
    }
    // With a parent from -1 to 1, a cell left of -0.5 gives 0.5 / 2 = 0.25. A cell wholly outside
    // collapses to zero size at the edge.
    out.sx1 = std::clamp((cellLeft - parentLeft) / width, 0.0, 1.0);
    out.sy1 = std::clamp((parentTop - cellTop) / height, 0.0, 1.0);
    out.sx2 = std::clamp((cellRight - parentLeft) / width, 0.0, 1.0);
    out.sy2 = std::clamp((parentTop - cellBottom) / height, 0.0, 1.0);
    return true;
}

std::string UnpastedLinesText(int lines, size_t rows) {
    const std::string count =
        std::to_string(lines) + (lines == 1 ? " pasted line was" : " pasted lines were");
    const std::string held = rows == 0 ? "the timeline has no rows"
                             : rows == 1
                                 ? "the timeline has only 1 row"
                                 : "the timeline has only " + std::to_string(rows) + " rows";
    return count + " not stored: " + held + ".";
}
