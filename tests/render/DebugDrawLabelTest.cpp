/*
 * Checks where DebugDraw::Flush puts label text, by the box or the number of lit pixels. The
 * fixture sets up the base window first, then the font, and uses identity matrices, so the origin
 * lands at pixel 128 both ways. FlushOne does one complete round of queueing, drawing and reading
 * back.
 */
#include "render/DebugDraw.h"

#include "render/TTF.h"

#include "tests/support/RenderFixture.h"

#include <SDL_opengl.h>

namespace {

// Labels are projected to the window and drawn with the interface font.
class DebugDrawLabelTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        DebugDraw::SetEnabled(true);
        DebugDraw::Clear();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glViewport(0, 0, kWidth, kHeight);
    }
    void TearDown() override {
        DebugDraw::Clear();
        RenderFixture::TearDown();
    }

    // Clears both queue and picture first: a flush leaves its labels queued, so the text of an
    // earlier call would be drawn again.
    std::vector<uint8_t> FlushOne(const DebugLabelOptions& options, const Point3d& at = {}) {
        DebugDraw::Clear();
        Clear();
        DebugDraw::AddText(at, "HHH", {1, 1, 1, 1}, options, 0.0f, false);
        DebugDraw::Flush(true);
        return Read();
    }
};

TEST_F(DebugDrawLabelTest, AlignmentPlacesTheTextAroundItsPoint) {
    int l = 0, t = 0, r = 0, b = 0;
    DebugLabelOptions options;
    options.alignment = 0;
    ASSERT_TRUE(LitBox(FlushOne(options), l, t, r, b));
    EXPECT_GE(l, 128);
    EXPECT_LT(t, 128);
    EXPECT_GT(b, 128);

    options.alignment = 2;
    ASSERT_TRUE(LitBox(FlushOne(options), l, t, r, b));
    EXPECT_LT(r, 128);

    options.alignment = 1;
    ASSERT_TRUE(LitBox(FlushOne(options), l, t, r, b));
    EXPECT_LT(l, 128);
    EXPECT_GT(r, 128);
    // Kept because the next LitBox call overwrites l.
    const int centredLeft = l;

    // Pixel offsets: 20 right and 30 up.
    options.xOffset = 20;
    options.yOffset = 30;
    ASSERT_TRUE(LitBox(FlushOne(options), l, t, r, b));
    EXPECT_EQ(l, centredLeft + 20);
    EXPECT_LT(b, 128 - 10);
}

TEST_F(DebugDrawLabelTest, LabelsOutsideTheViewOrFadeDistanceAreSkipped) {
    DebugLabelOptions options;
    EXPECT_EQ(LitCount(FlushOne(options, {0, 0, 2})), 0);
    // (0.9, 0.9, 0.9) is inside the view but about 1.56 from the eye, beyond the limit of 1; (0.1,
    // 0.1, 0) is about 0.14 away.
    options.fadeDistance = 1.0f;
    EXPECT_EQ(LitCount(FlushOne(options, {0.9, 0.9, 0.9})), 0);
    EXPECT_GT(LitCount(FlushOne(options, {0.1, 0.1, 0})), 0);
}

TEST_F(DebugDrawLabelTest, WithoutLabelsOnlyLinesAreDrawn) {
    DebugDraw::AddText({}, "HHH", {1, 1, 1, 1}, 0.0f, false);
    DebugDraw::Flush(false);
    EXPECT_EQ(LitCount(Read()), 0);
    // The same label appears now, so the flush without labels did not use it up.
    DebugDraw::Flush(true);
    EXPECT_GT(LitCount(Read()), 0);
}

} // namespace
