// The size rule of texts drawn smaller rather than cut, with a made-up font
// whose cells grow with the size.
#include "render/TextFit.h"

#include <gtest/gtest.h>

namespace {

int CellWidth(int size) {
    return size * 3 / 5;
}
int CellHeight(int size) {
    return size + size / 5;
}

struct FitCase {
    const char* what;
    int size;
    size_t cells;
    double widthPx, heightPx;
    int expected;
};

} // namespace

TEST(TextFitTest, SmallestReadableSizeIsTwoThirdsAndNotBelowEleven) {
    const int cases[][2] = {{18, 12}, {22, 15}, {30, 20}, {16, 11}, {14, 11}, {11, 11}, {9, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(SmallestReadableSize(c[0]), c[1]) << c[0];
    }
}

TEST(TextFitTest, ReadableFontSizeShrinksOnlyWhatDoesNotFit) {
    const FitCase cases[] = {
        {"fits: the size asked for", 18, 10, 200.0, 40.0, 18},
        {"exactly fits", 18, 20, 200.0, 40.0, 18},
        {"too wide: the largest size that fits", 18, 20, 180.0, 40.0, 16},
        {"far too wide: two thirds", 18, 20, 50.0, 40.0, 12},
        {"small size: not below 11", 12, 20, 10.0, 40.0, 11},
        {"below 11: never grown", 9, 20, 10.0, 40.0, 9},
        {"too low: the largest size whose cell fits", 18, 5, 200.0, 18.0, 15},
        {"far too low: two thirds", 18, 5, 200.0, 5.0, 12},
        {"empty text", 18, 0, 0.0, 0.0, 18},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(ReadableFontSize(c.size, c.cells, c.widthPx, c.heightPx, CellWidth, CellHeight),
                  c.expected)
            << c.what;
    }
}

TEST(TextFitTest, LargestFittingSizeFindsTheLargestSizeThatFits) {
    struct Case {
        const char* what;
        int size, smallest, fitsUpTo, expected;
    };
    const Case cases[] = {
        {"fits at its size", 22, 15, 40, 22},
        {"fits a few sizes lower", 22, 15, 17, 17},
        {"fits only at the smallest", 22, 15, 15, 15},
        {"fits at none: the smallest", 22, 15, 3, 15},
        {"one size below", 22, 15, 21, 21},
        {"no smaller size allowed", 11, 11, 3, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LargestFittingSize(c.size, c.smallest, [&](int s) { return s <= c.fitsUpTo; }),
                  c.expected)
            << c.what;
    }
}
