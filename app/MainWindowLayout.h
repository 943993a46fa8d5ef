#pragma once

#include "app/ChildPlacement.h"

#include <vector>

// The children of the timeline pane's row above its table (ChildPlacement:
// fractions of the pane's content rectangle).
struct TimelineRowPlaces {
    ChildPlacement heading, datePicker, typeList, addButton, deleteButton;
};

// The timeline pane's row above its table in a pane widthPx wide: the
// heading (0.025, 0.03, 0.265, 0.16) beside the date picker (0.275, 0.045,
// 0.425, 0.145), the type list (0.435 to 0.665), "Add Event" (0.675 to 0.825)
// and "Delete Event" (0.835 to 0.985) on the same band. Where the picker is
// narrower than its date needs (datePickerNeedPx), it is made as wide as
// that, the room taken from the heading first (down to headingMinPx), then
// from the type list (down to listMinPx), then from the two buttons alike;
// the others move along, 0.01 apart. Nothing passes 0.985.
TimelineRowPlaces LayOutTimelineRow(double widthPx, double datePickerNeedPx, double headingMinPx,
                                    double listMinPx);

// Where a toolbar button lies across the toolbar (fractions of its width).
struct ToolbarSpan {
    double x1 = 0.0, x2 = 0.0;
    bool operator==(const ToolbarSpan&) const = default;
};

// The toolbar's buttons in a toolbar widthPx wide: the given spans, where
// each holds what its caption needs (needPx, in order); else the buttons
// side by side from the first given span's start to the last one's end, as
// far apart as the first two given spans (or 2 px apart and from the ends
// where the captions need that room), each as wide as its caption needs
// and the room left shared among them alike, or, where even that is too
// little, all made narrower in proportion to what they need.
std::vector<ToolbarSpan> LayOutToolbar(double widthPx, const std::vector<double>& needPx,
                                       const std::vector<ToolbarSpan>& given);
