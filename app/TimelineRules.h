#pragma once

#include "store/PlantRecords.h"

#include <array>
#include <string>
#include <vector>

// Oldest first: event dates compared byte by byte, equal dates by ID; stable.
void SortEventsOldestFirst(std::vector<PlantEvent>& events);

// One choice of the "Add Event" list and what it stores.
struct TimelineChoice {
    const char* text;
    PlantEventType type;
    const char* details;
    // Also sets the plant's stage to Flower (and an empty flip date).
    bool flipsToFlower;
};
inline constexpr int kTimelineChoiceCount = 9;
const std::array<TimelineChoice, kTimelineChoiceCount>& TimelineChoices();
// The choice of that text; "Note" for any other.
const TimelineChoice& FindTimelineChoice(const std::string& text);
// The texts of the choices, in list order, for the drop-down.
std::vector<std::string> TimelineChoiceTexts();
// The ten event type names in their order, for the inline type list.
std::vector<std::string> EventTypeNames();

// What the status line says when a paste ran past the timeline's rows
// (a paste only rewrites events, it adds none): how many lines were not
// stored and how many rows there are.
std::string UnpastedLinesText(int lines, size_t rows);

// The placement (fractions of the parent's rectangle, y down from the
// top) that lays a child exactly over a cell; each clamped into 0..1. False
// for an empty parent. Rectangles are left, top, right, bottom in
// normalised coordinates.
struct CellPlacement {
    double sx1 = 0.0, sy1 = 0.0, sx2 = 0.0, sy2 = 0.0;
};
bool PlaceOverCell(double cellLeft, double cellTop, double cellRight, double cellBottom,
                   double parentLeft, double parentTop, double parentRight, double parentBottom,
                   CellPlacement& out);
