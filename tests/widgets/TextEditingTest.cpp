// The rules the editable text widgets share, without a window: how far a
// one-line field's line scrolls to keep its caret in view.
#include "widgets/TextEditing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(TextEditingTest, ALineScrollsOnlyAsFarAsItsCaretNeeds) {
    struct Case {
        const char* what;
        int scroll;
        int caret;
        int line;
        double view;
        int expected;
    };
    // A box of 13.6 cells keeps 3 cells beside the caret.
    const Case cases[] = {
        {"a line that fits is drawn from its start", 0, 5, 10, 13.6, 0},
        {"also when it was scrolled before", 7, 5, 10, 13.6, 0},
        {"13 cells fit 13.6, the caret at the end too", 0, 13, 13, 13.6, 0},
        {"the caret at the end of a longer line reaches the edge", 0, 20, 20, 13.6, 7},
        {"the caret moving left within the view keeps the scroll", 7, 15, 20, 13.6, 7},
        {"near the left edge the line follows", 7, 9, 20, 13.6, 6},
        {"Home shows the start", 7, 0, 20, 13.6, 0},
        {"typing at the right edge keeps 3 cells beyond the caret", 0, 11, 30, 13.6, 1},
        {"a line cut shorter never scrolls past its end", 20, 15, 18, 13.6, 5},
        {"a box under 4 cells keeps none beside the caret", 0, 10, 20, 2.5, 8},
        {"no room at all", 3, 10, 20, 0.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineScrollCells(c.scroll, c.caret, c.line, c.view), c.expected) << c.what;
    }
}

TEST(TextEditingTest, TheCaretIsAlwaysInViewWhereverItGoes) {
    // Walked across a 40-cell line in a 10.5-cell box, one cell at a time
    // both ways and in jumps: the caret never leaves the box.
    int scroll = 0;
    const double view = 10.5;
    const int steps[] = {1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,   1,  1,   1,  1, 25, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -20, 30, -40, 17, 3, -2};
    int caret = 0;
    for (const int step : steps) {
        caret = std::max(0, std::min(40, caret + step));
        scroll = LineScrollCells(scroll, caret, 40, view);
        EXPECT_GE(caret - scroll, 0) << caret;
        EXPECT_LE(caret - scroll, view) << caret;
        EXPECT_LE(scroll, 40 - 10) << caret;
    }
}

} // namespace
