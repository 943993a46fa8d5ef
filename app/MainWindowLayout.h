#pragma once

#include "app/ChildPlacement.h"

#include <cstddef>
#include <vector>

// The children of the timeline pane's row above its table (ChildPlacement:
// fractions of the pane's content rectangle).
struct TimelineRowPlaces {
    ChildPlacement heading, datePicker, typeList, addButton, deleteButton;
    // The needs laid out (their index).
    size_t choice = 0;
};

// What each child of the timeline pane's row needs across, in pixels, and
// whether the row may close up its gaps for it (tight).
struct TimelineRowNeeds {
    double heading = 0.0, datePicker = 0.0, typeList = 0.0, addButton = 0.0, deleteButton = 0.0;
    bool tight = false;
    bool operator==(const TimelineRowNeeds&) const = default;
};

// The timeline pane's row above its table in a pane widthPx wide: the
// heading (0.025, 0.03, 0.265, 0.16) beside the date picker (0.275, 0.045,
// 0.425, 0.145), the type list (0.435 to 0.665), "Add Event" (0.675 to 0.825)
// and "Delete Event" (0.835 to 0.985) on the same band. A child narrower
// than it needs (a pixel spare each side) is made as wide as that, the room
// taken from the heading first, then from the type list, then from the two
// buttons alike, none below its own need; the others move along, 0.01
// apart; tight needs are laid out instead as LayOutToolbar lays out a
// toolbar short of room, 2 px apart. The first of needs (each asking less
// than the one before: the date smaller, the heading on two lines, the
// gaps closed up) for which that room is there is laid out; where it is
// for none, the last is laid out as LayOutToolbar lays it out.
TimelineRowPlaces LayOutTimelineRow(double widthPx, const std::vector<TimelineRowNeeds>& needs);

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

// The main splitter's ratio (the tree pane's share) by default, and the
// widest range it may have.
inline constexpr double kMainSplitDefault = 0.32;
inline constexpr double kMainSplitLeast = 0.2;
inline constexpr double kMainSplitMost = 0.58;

// What the main splitter's ratio may be.
struct SplitRange {
    double min = 0.0, max = 0.0;
    bool operator==(const SplitRange&) const = default;
};

// The main splitter's range where it is splitterPx across (less its bar of
// barPx) and would be smallestPx across in the smallest window: within
// kMainSplitLeast..kMainSplitMost, each pane kept at least as wide as the
// smallest window gives it at kMainSplitDefault, the width every text of the panes was
// fitted to read whole in (shrunk before it is cut, a date never cut);
// the default ratio alone where the splitter is no wider than that.
SplitRange MainSplitRange(double splitterPx, double smallestPx, double barPx);
