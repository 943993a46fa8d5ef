#include "render/TextGrid.h"

#include "framework/input/Joystick.h"
#include "render/GLLoader.h"
#include "render/TTF.h"
#include "tests/support/RenderFixture.h"

#include <SDL_opengl.h>

#include <chrono>
#include <thread>

namespace {

// The grid's draws in the fixed-function pipeline, white glyphs blended by
// their coverage.
class TextGridDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        grid_.Init();
        // The glyph atlas is built before anything is drawn.
        ASSERT_NE(R().font->GetAtlasTexture(32), 0u);
        GLLoader::glUseProgram(0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
    }

    // The 2D draw works in window pixels with y upwards.
    static void PixelProjection() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
    }

    void SetAxes(float a0, float a1, float a2, float a3) {
        C().joystick = std::make_unique<Joystick>();
        C().joystick->Init();
        C().joystick->axes[0] = a0;
        C().joystick->axes[1] = a1;
        C().joystick->axes[2] = a2;
        C().joystick->axes[3] = a3;
    }

    // Lit pixels in [x, x + w) x [y, y + h), y from the top.
    int LitIn(const std::vector<uint8_t>& px, int x, int y, int w, int h) const {
        int count = 0;
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) {
                const RGBA p = At(px, i, j);
                count += (p.r | p.g | p.b) != 0;
            }
        }
        return count;
    }

    // The row of a cell with the most lit pixels, counted from the cell top.
    int BusiestRow(const std::vector<uint8_t>& px, int x, int y, int w, int h) const {
        int best = -1, bestCount = 0;
        for (int j = 0; j < h; ++j) {
            const int count = LitIn(px, x, y + j, w, 1);
            if (count > bestCount) {
                best = j;
                bestCount = count;
            }
        }
        return best;
    }

    TextGrid grid_;
};

TEST_F(TextGridDrawTest, Draw2DPutsEachByteInItsCellFromTheTopLeft) {
    PixelProjection();
    grid_.text = "T  x\n Ty";
    grid_.caretEnabled = false;
    grid_.Draw2D();
    EXPECT_EQ(grid_.grid.columns, 16);
    EXPECT_EQ(grid_.grid.rows, 16);
    EXPECT_EQ(grid_.grid.width, 256);
    EXPECT_EQ(grid_.grid.height, 512);
    EXPECT_EQ(grid_.position2D.x, 0.0);
    EXPECT_EQ(grid_.position2D.y, kHeight);
    const auto px = Read();
    // Cells are 16 x 32 pixels; 'T' is upright: its bar is above its middle.
    EXPECT_GT(LitIn(px, 0, 0, 16, 32), 20);
    const int bar = BusiestRow(px, 0, 0, 16, 32);
    EXPECT_GE(bar, 0);
    EXPECT_LT(bar, 16);
    EXPECT_EQ(LitIn(px, 16, 0, 32, 32), 0);
    EXPECT_GT(LitIn(px, 48, 0, 16, 32), 0);
    EXPECT_EQ(LitIn(px, 0, 32, 16, 32), 0);
    EXPECT_GT(LitIn(px, 16, 32, 16, 32), 20);
    EXPECT_GT(LitIn(px, 32, 32, 16, 32), 0);
    // Nothing beyond the text.
    EXPECT_EQ(LitIn(px, 64, 0, kWidth - 64, kHeight), 0);
    EXPECT_EQ(LitIn(px, 0, 64, kWidth, kHeight - 64), 0);
}

TEST_F(TextGridDrawTest, Draw2DShowsTheScrolledWindowOfTheText) {
    PixelProjection();
    grid_.text = "abcT\nx\nyyT";
    grid_.caretEnabled = false;
    grid_.scrollColumn = 3;
    grid_.Draw2D();
    auto px = Read();
    EXPECT_GT(LitIn(px, 0, 0, 16, 32), 20);
    EXPECT_EQ(LitIn(px, 16, 0, kWidth - 16, 32), 0);
    // "x" is too short for the scroll column: its row stays blank.
    EXPECT_EQ(LitIn(px, 0, 32, kWidth, 32), 0);

    Clear();
    grid_.scrollColumn = 0;
    grid_.scrollLine = 2;
    grid_.Draw2D();
    px = Read();
    EXPECT_GT(LitIn(px, 32, 0, 16, 32), 20);
    EXPECT_EQ(LitIn(px, 0, 32, kWidth, kHeight - 32), 0);
}

TEST_F(TextGridDrawTest, Draw2DCaretIsAOnePixelLineThatBlinks) {
    PixelProjection();
    grid_.text = "     ";
    grid_.SetCaret(2, 0);
    grid_.blinkTimer.Start();
    grid_.Draw2D();
    auto px = Read();
    // x = cell width x caret column + 1 (a pixel edge, so one of the two
    // columns beside it), the full cell height.
    EXPECT_EQ(LitIn(px, 32, 2, 2, 28), 28);
    EXPECT_EQ(LitIn(px, 0, 0, 32, kHeight), 0);
    EXPECT_EQ(LitIn(px, 34, 0, kWidth - 34, kHeight), 0);

    // Past the on-time the mark is off; past the period the timer restarts
    // and the next frame shows it again.
    grid_.blinkOnTime = 0.2f;
    grid_.blinkPeriod = 0.3f;
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    Clear();
    grid_.Draw2D();
    EXPECT_EQ(LitCount(Read()), 0);
    Clear();
    grid_.Draw2D();
    EXPECT_EQ(LitIn(Read(), 32, 2, 2, 28), 28);

    Clear();
    grid_.caretEnabled = false;
    grid_.blinkTimer.Start();
    grid_.Draw2D();
    EXPECT_EQ(LitCount(Read()), 0);
}

TEST_F(TextGridDrawTest, Draw2DFollowsTheJoystickAxes) {
    PixelProjection();
    SetAxes(0.25f, 0.5f, 0.1f, -0.1f);
    grid_.text = "T";
    grid_.caretEnabled = false;
    grid_.Draw2D();
    EXPECT_EQ(grid_.grid.columns, 21);
    EXPECT_EQ(grid_.grid.rows, 11);
    EXPECT_EQ(grid_.position2D.x, 64.0);
    EXPECT_EQ(grid_.position2D.y, 128.0);
    const auto px = Read();
    EXPECT_GT(LitIn(px, 64, 128, 16, 32), 20);
    EXPECT_EQ(LitCount(px), LitIn(px, 64, 128, 16, 32));
}

TEST_F(TextGridDrawTest, Draw3DLaysTheCellsOnThePlane) {
    grid_.text = "T    ";
    grid_.SetCaret(2, 0);
    grid_.blinkTimer.Start();
    grid_.Draw3D();
    EXPECT_EQ(grid_.grid.columns, 16);
    EXPECT_EQ(grid_.grid.rows, 8);
    EXPECT_EQ(grid_.normal.z, 1.0);
    const auto px = Read();
    // The default plane fills the view: cells of 16 x 32 pixels.
    EXPECT_GT(LitIn(px, 0, 0, 16, 32), 20);
    const int bar = BusiestRow(px, 0, 0, 16, 32);
    EXPECT_GE(bar, 0);
    EXPECT_LT(bar, 16);
    // The caret: two pixels wide at the left edge of column 2.
    EXPECT_GT(LitIn(px, 31, 4, 3, 24), 40);
    EXPECT_EQ(LitIn(px, 16, 0, 14, kHeight), 0);
    EXPECT_EQ(LitIn(px, 35, 0, kWidth - 35, kHeight), 0);
    EXPECT_EQ(LitIn(px, 0, 33, kWidth, kHeight - 33), 0);
}

TEST_F(TextGridDrawTest, Draw3DFollowsTheJoystickAxes) {
    // Axis 0 moves the plane right by 2 x 0.5 of the view's half width.
    SetAxes(0.5f, 0.0f, 0.0f, 0.0f);
    grid_.text = "T";
    grid_.caretEnabled = false;
    grid_.Draw3D();
    EXPECT_EQ(grid_.offset3D.x, 1.0);
    EXPECT_EQ(grid_.offset3D.y, 0.0);
    const auto px = Read();
    EXPECT_GT(LitIn(px, 128, 0, 16, 32), 20);
    EXPECT_EQ(LitIn(px, 0, 0, 128, kHeight), 0);
}

TEST_F(TextGridDrawTest, Draw3DWithTheCaretBelowItsRows) {
    // A larger 2D grid can leave the caret below the plane's eight rows.
    PixelProjection();
    grid_.text = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13";
    grid_.Draw2D();
    grid_.SetCaret(0, 12);
    ASSERT_EQ(grid_.caretRow, 12);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    Clear();
    grid_.blinkTimer.Start();
    grid_.Draw3D();
    EXPECT_GT(LitCount(Read()), 0);
}

TEST_F(TextGridDrawTest, DrawsNothingWithoutAFontButKeepsItsState) {
    R().font.reset();
    PixelProjection();
    grid_.text = "TTTT";
    grid_.Draw2D();
    EXPECT_EQ(grid_.grid.columns, 16);
    grid_.Draw3D();
    EXPECT_EQ(grid_.grid.rows, 8);
    EXPECT_EQ(grid_.normal.z, 1.0);
    EXPECT_EQ(LitCount(Read()), 0);
}

} // namespace
