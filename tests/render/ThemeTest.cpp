/*
 * Checks the pixel scaling helpers and the theme's colours. A base scale and a zoom, both
 * process-wide, multiply a size before it is rounded and limited; ScaledPx leaves the zoom out.
 * The scaling tests share a fixture because a scale left behind would change the results of later
 * ones.
 */
#include "render/Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Restores the process-wide scale after each case.
class UiScaleTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetUiZoom(1.0);
        SetBaseUiScale(1.0);
    }
};

struct ScaleCase {
    double zoom;
    int px, min, max;
    int font;  // ScaledFontPx
    int plain; // ScaledPx (no zoom)
};

TEST_F(UiScaleTest, ScaledPixelSizesRoundAndClamp) {
    // The base scale stays 1 here, so the last column shows rounding and limits alone. At zoom 3,
    // 200 becomes 600 and is cut to 256, while the plain size stays 200; at zoom 0.2, 20 becomes 4
    // and is raised to 8.
    const ScaleCase cases[] = {
        {1.0, 13, 0, 0, 1, 1},     // min 0 gives 1, max 0 is raised to it
        {1.5, 13, 8, 64, 20, 13},  // 19.5 rounds away from zero
        {1.0, 10, 12, 8, 12, 12},  // max below min is raised to min
        {1.0, 14, 1, 256, 14, 14}, // min below 2 counts as 1
        {3.0, 200, 8, 256, 256, 200},
        {0.2, 20, 8, 64, 8, 20},
        {1.0, -5, 8, 64, 8, 8},
        {1.0, std::numeric_limits<int>::max(), 8, 64, 64, 64}, // no overflow on the way
    };
    for (const ScaleCase& c : cases) {
        SetUiZoom(c.zoom);
        EXPECT_EQ(ScaledFontPx(c.px, c.min, c.max), c.font)
            << "zoom " << c.zoom << " px " << c.px << " [" << c.min << "," << c.max << "]";
        EXPECT_EQ(ScaledPx(c.px, c.min, c.max), c.plain)
            << "zoom " << c.zoom << " px " << c.px << " [" << c.min << "," << c.max << "]";
    }
}

TEST_F(UiScaleTest, SettersClampToTheirRanges) {
    SetUiZoom(5.0);
    EXPECT_DOUBLE_EQ(GetUiZoom(), 3.0);
    SetUiZoom(0.1);
    EXPECT_DOUBLE_EQ(GetUiZoom(), 0.2);
    SetUiZoom(1.3);
    EXPECT_DOUBLE_EQ(GetUiZoom(), 1.3);
    // This setter returns the value it stored after limiting, so a caller can see that 10 became
    // 4.
    EXPECT_DOUBLE_EQ(SetBaseUiScale(10.0), 4.0);
    EXPECT_DOUBLE_EQ(SetBaseUiScale(0.0), 0.25);
    EXPECT_DOUBLE_EQ(GetBaseUiScale(), 0.25);
}

TEST_F(UiScaleTest, BaseScaleAppliesToBothPixelHelpers) {
    SetBaseUiScale(2.0);
    SetUiZoom(1.5);
    // Both scales multiply here: 10 x 2 x 1.5 = 30. Without the zoom, 10 x 2 = 20.
    EXPECT_EQ(ScaledFontPx(10, 1, 100), 30);
    EXPECT_EQ(ScaledPx(10, 1, 100), 20);
}

TEST_F(UiScaleTest, ZoomScaledAndClampRange) {
    EXPECT_DOUBLE_EQ(ZoomScaled(0.5, 0.2, 0.1), 0.2); // hi raised to lo
    SetUiZoom(2.0);
    EXPECT_DOUBLE_EQ(ZoomScaled(3.0, 1.0, 128.0), 6.0);
    EXPECT_DOUBLE_EQ(ZoomScaled(100.0, 1.0, 128.0), 128.0);
    EXPECT_DOUBLE_EQ(ClampRange(-1.0, 0.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(ClampRange(0.5, 0.0, 1.0), 0.5);
    // With the bounds reversed the lower one wins: hi is raised to 1, and 2 is cut to it.
    EXPECT_DOUBLE_EQ(ClampRange(2.0, 1.0, 0.0), 1.0);
}

void ExpectColor(const GLColor& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST(ThemeTest, KindColorsFillInPlaceWithNeutralFallback) {
    // One object serves all the calls, and each overwrites it, so a colour must be checked before
    // the next call. Kinds 0, 9 and 77 have no colour of their own and get the fallback.
    GLColor c;
    EXPECT_EQ(&ThemeKindColor(c, 1), &c);
    ExpectColor(c, 0.42f, 0.82f, 0.98f, 1.0f);
    ExpectColor(ThemeKindColor(c, 4), 1.0f, 0.44f, 0.44f, 1.0f);
    ExpectColor(ThemeKindColor(c, 0), 0.7f, 0.76f, 0.9f, 1.0f);
    ExpectColor(ThemeKindColor(c, 9), 0.7f, 0.76f, 0.9f, 1.0f);
    ExpectColor(ThemeKindBackgroundColor(c, 2), 0.08f, 0.16f, 0.12f, 0.98f);
    ExpectColor(ThemeKindBackgroundColor(c, 77), 0.16f, 0.2f, 0.3f, 0.98f);
}

TEST(ThemeTest, SharedColorsAreSingletons) {
    // Equal addresses show that two calls return the same object, not equal copies.
    EXPECT_EQ(&ThemeTextColor(), &ThemeTextColor());
    ExpectColor(ThemeFocusColor(), 1.0f, 1.0f, 0.0f, 1.0f);
    ExpectColor(ThemeBorderColor(), 0.7f, 0.78f, 0.92f, 1.0f);
    ExpectColor(ThemePanelColor(), 0.05f, 0.08f, 0.14f, 0.98f);
    ExpectColor(GLColor(), 0.0f, 0.75f, 0.0f, 1.0f);
}

} // namespace
