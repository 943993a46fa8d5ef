#include "app/MainWindowLayout.h"
#include "tests/app/ExpectPlacement.h"

#include <gtest/gtest.h>

#include <vector>

// A pane 1000 px wide: a need of n pixels takes (n + 2) / 1000. The picker
// grows to hold its date; the heading gives the room first, then the list,
// then the two buttons.
TEST(MainWindowLayout, TheTimelineRowGivesTheDatePickerWhatItsDateNeeds) {
    TimelineRowPlaces row = LayOutTimelineRow(1000, 148, 50, 70);
    ExpectPlace(row.heading, {0.025, 0.03, 0.265, 0.16}, "heading");
    ExpectPlace(row.datePicker, {0.275, 0.045, 0.425, 0.145}, "picker");
    ExpectPlace(row.typeList, {0.435, 0.045, 0.665, 0.145}, "list");
    ExpectPlace(row.addButton, {0.675, 0.045, 0.825, 0.145}, "add");
    ExpectPlace(row.deleteButton, {0.835, 0.045, 0.985, 0.145}, "delete");
    // 0.2 for the date: 0.05 from the heading.
    row = LayOutTimelineRow(1000, 198, 50, 70);
    ExpectPlace(row.heading, {0.025, 0.03, 0.215, 0.16}, "a narrower heading");
    ExpectPlace(row.datePicker, {0.225, 0.045, 0.425, 0.145}, "a wider picker");
    ExpectPlace(row.typeList, {0.435, 0.045, 0.665, 0.145}, "the list as it was");
    // 0.4: the heading down to 0.05, then the list down to 0.07.
    row = LayOutTimelineRow(1000, 398, 50, 70);
    ExpectPlace(row.heading, {0.025, 0.03, 0.075, 0.16}, "the heading at its least");
    ExpectPlace(row.datePicker, {0.085, 0.045, 0.485, 0.145}, "the picker");
    ExpectPlace(row.typeList, {0.495, 0.045, 0.665, 0.145}, "the list narrower");
    // 0.65: then the buttons alike; nothing passes the pane's right margin.
    row = LayOutTimelineRow(1000, 648, 50, 70);
    ExpectPlace(row.typeList, {0.745, 0.045, 0.815, 0.145}, "the list at its least");
    EXPECT_NEAR(row.addButton.x2 - row.addButton.x1, 0.075, 1e-12);
    EXPECT_NEAR(row.deleteButton.x2, 0.985, 1e-12);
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
