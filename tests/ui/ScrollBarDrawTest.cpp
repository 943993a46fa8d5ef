// The scroll bars as drawn, read back from the 256 x 256 framebuffer of the
// render fixture.
#include "tests/support/RenderFixture.h"
#include "ui/GLScrollBarH.h"
#include "ui/GLScrollBarV.h"

#include <gtest/gtest.h>

namespace {

class ScrollBarDrawTest : public RenderFixture {};

} // namespace

TEST_F(ScrollBarDrawTest, VerticalThumbTrackAndOutline) {
    GLScrollBarV bar(16010);
    ASSERT_TRUE(bar.Init());
    bar.outlineWidth = 2.0;
    bar.thumbFraction = 0.25;
    bar.position = 1.0; // the top
    // Pixels 100..140 across, 20..236 down: the track 23..233, the thumb its
    // top quarter (23..75.5).
    const auto draw = [&] {
        Clear();
        bar.Draw(X(100), Y(20), X(140), Y(236), 0.0, 0.0);
        return Read();
    };
    auto px = draw();
    EXPECT_TRUE(IsRgb(At(px, 120, 40), 51, 178, 242));   // thumb (0.2, 0.7, 0.95)
    EXPECT_TRUE(IsRgb(At(px, 120, 150), 64, 64, 64));    // track (0.25, 0.25, 0.25)
    EXPECT_TRUE(IsRgb(At(px, 100, 150), 128, 128, 128)); // outline (0.5, 0.5, 0.5)
    EXPECT_TRUE(IsRgb(At(px, 120, 10), 0, 0, 0));        // nothing outside
    EXPECT_TRUE(IsRgb(At(px, 150, 150), 0, 0, 0));

    // Position 0 puts the thumb at the bottom; under the pointer it lights.
    bar.position = 0.0;
    bar.thumbHovered = true;
    px = draw();
    EXPECT_TRUE(IsRgb(At(px, 120, 40), 64, 64, 64));
    EXPECT_TRUE(IsRgb(At(px, 120, 215), 89, 204, 255)); // hover (0.35, 0.8, 1)
    // The keyboard focus is the shell's.
    AddShell();
    bar.TakeFocus(false);
    EXPECT_TRUE(IsRgb(At(draw(), 100, 150), 255, 255, 0)); // the focus colour

    // Hidden, or upside down: nothing at all.
    bar.visible = false;
    EXPECT_EQ(LitCount(draw()), 0);
    bar.visible = true;
    Clear();
    bar.Draw(X(100), Y(236), X(140), Y(20), 0.0, 0.0);
    EXPECT_EQ(LitCount(Read()), 0);
    // The offsets move it.
    Clear();
    bar.Draw(X(100), Y(20), X(140), Y(236), X(50) - X(0), 0.0);
    px = Read();
    EXPECT_TRUE(IsRgb(At(px, 170, 150), 64, 64, 64));
    EXPECT_TRUE(IsRgb(At(px, 120, 150), 0, 0, 0));
    bar.Destroy();
}

TEST_F(ScrollBarDrawTest, HorizontalThumbHasAWhiteOutline) {
    GLScrollBarH bar(7);
    ASSERT_TRUE(bar.Init());
    bar.outlineWidth = 2.0;
    bar.thumbFraction = 0.5;
    bar.position = 0.0;
    // Pixels 20..236 across, 100..140 down: the track 23..233 across, the
    // thumb its left half (23..128).
    Clear();
    bar.Draw(X(20), Y(100), X(236), Y(140), 0.0, 0.0);
    const auto px = Read();
    EXPECT_TRUE(IsRgb(At(px, 70, 120), 51, 178, 242));   // thumb
    EXPECT_TRUE(IsRgb(At(px, 180, 120), 64, 64, 64));    // track
    EXPECT_TRUE(IsRgb(At(px, 128, 120), 255, 255, 255)); // the thumb's right edge
    bar.Destroy();
}
