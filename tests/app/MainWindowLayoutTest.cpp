#include "app/MainWindowLayout.h"
#include "tests/app/ExpectPlacement.h"

#include <gtest/gtest.h>

#include <vector>

// A pane 1000 px wide: a need of n pixels takes (n + 2) / 1000. The picker
// grows to hold its date; the heading gives the room first, then the list,
// then the two buttons, none below its own need.
TEST(MainWindowLayout, TheTimelineRowGivesTheDatePickerWhatItsDateNeeds) {
    // Needs of 148 px for the date, 50 for the heading, 70 for the list and
    // 98 for each button (each with its two spare pixels).
    const auto needs = [](double date) { return TimelineRowNeeds{48, date, 68, 96, 96}; };
    TimelineRowPlaces row = LayOutTimelineRow(1000, {needs(148)});
    ExpectPlace(row.heading, {0.025, 0.03, 0.265, 0.16}, "heading");
    ExpectPlace(row.datePicker, {0.275, 0.045, 0.425, 0.145}, "picker");
    ExpectPlace(row.typeList, {0.435, 0.045, 0.665, 0.145}, "list");
    ExpectPlace(row.addButton, {0.675, 0.045, 0.825, 0.145}, "add");
    ExpectPlace(row.deleteButton, {0.835, 0.045, 0.985, 0.145}, "delete");
    // 0.2 for the date: 0.05 from the heading.
    row = LayOutTimelineRow(1000, {needs(198)});
    ExpectPlace(row.heading, {0.025, 0.03, 0.215, 0.16}, "a narrower heading");
    ExpectPlace(row.datePicker, {0.225, 0.045, 0.425, 0.145}, "a wider picker");
    ExpectPlace(row.typeList, {0.435, 0.045, 0.665, 0.145}, "the list as it was");
    // 0.4: the heading down to 0.05, then the list down to 0.07.
    row = LayOutTimelineRow(1000, {needs(398)});
    ExpectPlace(row.heading, {0.025, 0.03, 0.075, 0.16}, "the heading at its least");
    ExpectPlace(row.datePicker, {0.085, 0.045, 0.485, 0.145}, "the picker");
    ExpectPlace(row.typeList, {0.495, 0.045, 0.665, 0.145}, "the list narrower");
    // 0.6: then the buttons alike, 0.1 each; nothing passes the pane's
    // right margin.
    row = LayOutTimelineRow(1000, {needs(598)});
    ExpectPlace(row.typeList, {0.695, 0.045, 0.765, 0.145}, "the list at its least");
    EXPECT_NEAR(row.addButton.x2 - row.addButton.x1, 0.1, 1e-12);
    EXPECT_NEAR(row.deleteButton.x2 - row.deleteButton.x1, 0.1, 1e-12);
    EXPECT_NEAR(row.deleteButton.x2, 0.985, 1e-12);
}

// A button narrower than its caption needs takes the room as the picker
// does; where a choice leaves no room, the next one (a smaller date, the
// heading on two lines) is laid out; where none does, the last, in
// proportion to its needs.
TEST(MainWindowLayout, TheTimelineRowTakesTheFirstChoiceThatHolds) {
    TimelineRowPlaces row = LayOutTimelineRow(1000, {{48, 148, 68, 96, 198}});
    ExpectPlace(row.heading, {0.025, 0.03, 0.215, 0.16}, "the heading gives");
    EXPECT_NEAR(row.deleteButton.x2 - row.deleteButton.x1, 0.2, 1e-12);
    EXPECT_NEAR(row.deleteButton.x2, 0.985, 1e-12);
    // 460 px: 0.92 less the gaps, 423 px, for the needs of 450 and then of
    // 420 (with their spares).
    const std::vector<TimelineRowNeeds> choices = {{120, 100, 58, 78, 84}, {72, 98, 58, 78, 84}};
    row = LayOutTimelineRow(460, choices);
    EXPECT_NEAR((row.heading.x2 - row.heading.x1) * 460, 74, 1e-9) << "the second choice";
    EXPECT_NEAR((row.datePicker.x2 - row.datePicker.x1) * 460, 100, 1e-9);
    EXPECT_NEAR((row.deleteButton.x2 - row.deleteButton.x1) * 460, 86, 1e-9);
    EXPECT_LE(row.deleteButton.x2, 0.985 + 1e-12);
    EXPECT_EQ(row.choice, 1u);
    // 300 px holds neither: the last, 2 px apart, in proportion.
    row = LayOutTimelineRow(300, choices);
    EXPECT_NEAR((row.heading.x2 - row.heading.x1) / (row.addButton.x2 - row.addButton.x1),
                74.0 / 80.0, 1e-9);
    EXPECT_NEAR(row.deleteButton.x2, 1.0 - 2.0 / 300.0, 1e-12);
}

// The row closes up its gaps for a choice that may, before it takes one
// that asks less by a smaller date: at 449 px (the smallest window's) the
// date at the floor needs 423 px with its spares, which the row's gaps
// leave no room for but 2 px gaps do; the date at 8 px is not laid out
// (it was, beside "Note" at 16 px).
TEST(MainWindowLayout, TheTimelineRowClosesUpForTheDateBeforeItShrinksIt) {
    const TimelineRowNeeds floor{72, 100, 48, 84, 110};
    TimelineRowNeeds tight = floor;
    tight.tight = true;
    const TimelineRowNeeds smaller{72, 90, 48, 84, 110, true};
    TimelineRowPlaces row = LayOutTimelineRow(449, {floor, tight, smaller});
    EXPECT_EQ(row.choice, 1u);
    EXPECT_NEAR((row.datePicker.x2 - row.datePicker.x1) * 449, 102, 3.0) << "the date at the floor";
    EXPECT_NEAR(row.heading.x1, 2.0 / 449, 1e-12);
    EXPECT_NEAR(row.datePicker.x1 - row.heading.x2, 2.0 / 449, 1e-12);
    EXPECT_LE(row.deleteButton.x2, 1.0 - 2.0 / 449 + 1e-12);
    // Wide enough for the row's own gaps: laid out with them.
    row = LayOutTimelineRow(600, {floor, tight, smaller});
    EXPECT_EQ(row.choice, 0u);
    EXPECT_NEAR(row.heading.x1, 0.025, 1e-12);
}

// A toolbar 1000 px wide of three buttons 0.02 apart: the given spans where
// they hold their captions, else each as wide as its caption, the rest
// shared alike, or (2 px apart and from the ends) all narrower in
// proportion.
TEST(MainWindowLayout, ToolbarButtonsTakeTheRoomTheirCaptionsNeed) {
    const std::vector<ToolbarSpan> given = {{0.01, 0.33}, {0.35, 0.66}, {0.68, 0.99}};
    EXPECT_EQ(LayOutToolbar(1000, {298, 298, 298}, given), given);
    std::vector<ToolbarSpan> spans = LayOutToolbar(1000, {498, 98, 198}, given);
    ASSERT_EQ(spans.size(), 3u);
    // Room 0.94, needs 0.5 + 0.1 + 0.2: 0.0467 more each.
    EXPECT_NEAR(spans[0].x1, 0.01, 1e-12);
    EXPECT_NEAR(spans[0].x2 - spans[0].x1, 0.5 + 0.14 / 3.0, 1e-12);
    EXPECT_NEAR(spans[1].x1, spans[0].x2 + 0.02, 1e-12);
    EXPECT_NEAR(spans[2].x2, 0.99, 1e-12);
    // Needs of 0.99 in all: 2 px apart and from the ends, all of them.
    spans = LayOutToolbar(1000, {328, 328, 328}, given);
    EXPECT_NEAR(spans[0].x1, 0.002, 1e-12);
    EXPECT_NEAR(spans[1].x1 - spans[0].x2, 0.002, 1e-12);
    EXPECT_NEAR(spans[2].x2, 0.998, 1e-12);
    // More than the toolbar: in proportion.
    spans = LayOutToolbar(1000, {598, 298, 98}, given);
    EXPECT_NEAR((spans[0].x2 - spans[0].x1) / (spans[2].x2 - spans[2].x1), 6.0, 1e-9);
    EXPECT_NEAR(spans[2].x2, 0.998, 1e-12);
}

// The main splitter's range keeps each pane as wide as the smallest window
// gives it by default: on the program's screen its whole range (the tree
// pane's share 0.2..0.58), narrower on half a screen, the default alone in
// the smallest window or where the splitter is not yet laid out.
TEST(MainWindowLayout, TheMainSplittersRangeKeepsThePanesTheRoomOfTheSmallestWindow) {
    struct Case {
        double splitterPx, smallestPx;
        SplitRange expected;
    };
    // 702.5 px: the splitter's width in a 720 px window (5 px of it the bar).
    const Case cases[] = {
        {1562.0, 702.5, {0.2, 0.58}},
        {937.0, 702.5, {0.32 * 697.5 / 932.0, 1.0 - 0.68 * 697.5 / 932.0}},
        {702.5, 702.5, {0.32, 0.32}},
        {600.0, 702.5, {0.32, 0.32}},
        {0.0, 0.0, {0.32, 0.32}},
    };
    for (const Case& c : cases) {
        const SplitRange range = MainSplitRange(c.splitterPx, c.smallestPx, 5.0);
        EXPECT_NEAR(range.min, c.expected.min, 1e-9) << c.splitterPx;
        EXPECT_NEAR(range.max, c.expected.max, 1e-9) << c.splitterPx;
        EXPECT_LE(range.min, kMainSplitDefault);
        EXPECT_GE(range.max, kMainSplitDefault);
    }
}
