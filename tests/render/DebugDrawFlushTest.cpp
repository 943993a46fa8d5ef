/*
 * Draws queued lines into a 128 by 128 window and checks the pixels and the GL state left by
 * DebugDraw::Flush. The fixture resets the shared DebugDraw settings and loads identity matrices,
 * so coordinates given to AddLine are normalised ones and RowY can turn a pixel row into a y. A
 * test then queues lines, calls Flush and reads the picture back through the window, with row 0 at
 * the top.
 */
#include "render/DebugDraw.h"

#include "tests/support/GLTestWindow.h"

#include <SDL_opengl.h>
#include <gtest/gtest.h>

namespace {

constexpr int kSize = 128;
const RGBA kBlack{0, 0, 0, 255};
const RGBA kRedPixel{255, 0, 0, 255};
const RGBA kGreenPixel{0, 255, 0, 255};

// The y of the centre of pixel row `top` (counted from the top) in
// normalised coordinates, so a one-pixel line lights exactly that row.
double RowY(int top) {
    // Row 0 gives 1 - 1/128 and row 127 gives -1 + 1/128. Without the half, the line would fall on
    // the border between two rows.
    return 1.0 - 2.0 * (top + 0.5) / kSize;
}

class DebugDrawFlushTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELVARA_REQUIRE_GL(window_);
        DebugDraw::SetEnabled(true);
        DebugDraw::Clear();
        // WidthsAndFilters leaves category 4 masked and TearDown clears just the queue, so the
        // mask is opened again here.
        DebugDraw::SetCategoryEnabled(0xFFFFFFFFu, true);
        DebugDraw::SetLineWidth(1.0f);
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        window_.Clear(0, 0, 0, 1);
    }
    void TearDown() override { DebugDraw::Clear(); }

    // How many rows of pixel column x are lit.
    int LitRows(const std::vector<uint8_t>& pixels, int x) const {
        int count = 0;
        for (int y = 0; y < kSize; ++y) {
            // The comparison adds 0 or 1, so a pixel of any colour but opaque black counts as lit.
            count += window_.At(pixels, x, y) != kBlack;
        }
        return count;
    }

    GLTestWindow window_{kSize, kSize};
};

TEST_F(DebugDrawFlushTest, DrawsLinesInTheCurrentTransform) {
    DebugDraw::AddLine({-1, RowY(30), 0}, {1, RowY(30), 0}, {1, 0, 0, 1}, 0.0f, false);
    DebugDraw::AddLine({-1, RowY(60), 0}, {1, RowY(60), 0}, {0, 1, 0, 1}, 0.0f, false);
    // The modelview moves both up by 20 rows.
    glTranslated(0.0, RowY(40) - RowY(60), 0.0);
    // The lines were queued before the translation, yet it must move them: the matrix in force at
    // the flush counts. The shift is 2 * 20 / 128 = 0.3125, which takes row 30 to 10 and row 60 to
    // 40.
    DebugDraw::Flush(false);
    glLoadIdentity();
    const auto pixels = window_.ReadBackBuffer();
    EXPECT_EQ(window_.At(pixels, 64, 10), kRedPixel);
    EXPECT_EQ(window_.At(pixels, 64, 9), kBlack);
    EXPECT_EQ(window_.At(pixels, 64, 11), kBlack);
    EXPECT_EQ(window_.At(pixels, 64, 40), kGreenPixel);
    EXPECT_EQ(window_.At(pixels, 64, 30), kBlack);
    EXPECT_EQ(window_.At(pixels, 64, 60), kBlack);
    EXPECT_EQ(LitRows(pixels, 64), 2);
    // End to end across the viewport.
    EXPECT_EQ(window_.At(pixels, 0, 10), kRedPixel);
    EXPECT_EQ(window_.At(pixels, kSize - 1, 40), kGreenPixel);
}

TEST_F(DebugDrawFlushTest, DepthTestedLinesHideBehindTheDepthBuffer) {
    // A depth buffer nearer than everything.
    glClearDepth(0.0);
    // A line at z = 0 has window depth 0.5, which fails a less-than test against 0.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Puts back the default value for later clears; the buffer keeps its zeros.
    glClearDepth(1.0);
    DebugDraw::AddLine({-1, RowY(30), 0}, {1, RowY(30), 0}, {1, 0, 0, 1}, 0.0f, true);
    DebugDraw::AddLine({-1, RowY(90), 0}, {1, RowY(90), 0}, {0, 1, 0, 1}, 0.0f, false);
    DebugDraw::Flush(false);
    const auto pixels = window_.ReadBackBuffer();
    EXPECT_EQ(window_.At(pixels, 64, 30), kBlack);
    EXPECT_EQ(window_.At(pixels, 64, 90), kGreenPixel);
}

TEST_F(DebugDrawFlushTest, WidthsAndFilters) {
    // This form takes the width before the lifetime; the two lines below use the current width of
    // 1.
    DebugDraw::AddLine({-1, RowY(30), 0}, {1, RowY(30), 0}, {1, 0, 0, 1}, 5.0f, 0.0f, false);
    DebugDraw::AddLine({-1, RowY(80), 0}, {1, RowY(80), 0}, {1, 0, 0, 1}, 0.0f, false, 4u);
    DebugDraw::AddLine({-1, RowY(100), 0}, {1, RowY(100), 0}, {1, 0, 0, 1}, 0.0f, false, 8u);
    // Masked after queueing: the flush filters too.
    DebugDraw::SetCategoryEnabled(4u, false);
    DebugDraw::Flush(false);
    const auto pixels = window_.ReadBackBuffer();
    // Rows 28 to 32 come from the width of 5 centred on row 30, the sixth is row 100.
    EXPECT_EQ(LitRows(pixels, 64), 5 + 1);
    for (int y = 28; y <= 32; ++y) {
        EXPECT_EQ(window_.At(pixels, 64, y), kRedPixel) << y;
    }
    EXPECT_EQ(window_.At(pixels, 64, 80), kBlack);
    EXPECT_EQ(window_.At(pixels, 64, 100), kRedPixel);
}

TEST_F(DebugDrawFlushTest, TranslucentLinesBlend) {
    DebugDraw::AddLine({-1, RowY(10), 0}, {1, RowY(10), 0}, {1, 0, 0, 0.5f}, 0.0f, false);
    // Blending is off on entry, so half red on black, 0.5 * 255 or about 128, shows that the flush
    // turns it on itself.
    glDisable(GL_BLEND);
    DebugDraw::Flush(false);
    const RGBA p = window_.Pixel(64, 10);
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_EQ(p.g, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(DebugDrawFlushTest, RestoresTheStateItChanges) {
    // One line for each depth mode, with widths 3 and 1. Neither equals the 2.0 set below, so a
    // width left behind would show.
    DebugDraw::AddLine({-1, 0.1, 0}, {1, 0.1, 0}, {1, 0, 0, 1}, 3.0f, 0.0f, true);
    DebugDraw::AddLine({-1, 0.3, 0}, {1, 0.3, 0}, {1, 0, 0, 1}, 0.0f, false);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glLineWidth(2.0f);
    DebugDraw::Flush(true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    // The queried variables start at values other than the expected ones, so a query that wrote
    // nothing would fail the check.
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f);
    GLint buffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    EXPECT_EQ(buffer, 0);
    // Labels without a renderer are skipped; the lines were drawn.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // y = 0.3 lies (1 - 0.3) * 64 = 44.8 rows down, which is row 44.
    EXPECT_NE(window_.Pixel(64, kSize / 2 - 20), kBlack);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DebugDrawFlushTest, NothingWhenDisabledOrEmpty) {
    DebugDraw::Flush(true);
    DebugDraw::AddLine({-1, 0.1, 0}, {1, 0.1, 0}, {1, 0, 0, 1}, 0.0f, false);
    DebugDraw::SetEnabled(false);
    DebugDraw::Flush(true);
    DebugDraw::SetEnabled(true);
    // y = 0.1 lies 57.6 rows down, so the line would have lit row 57.
    EXPECT_EQ(window_.Pixel(64, kSize / 2 - 7), kBlack);
    const auto pixels = window_.ReadBackBuffer();
    EXPECT_EQ(LitRows(pixels, 64), 0);
}

} // namespace
