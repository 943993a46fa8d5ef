#include "render/BezierCurve.h"

#include "render/TTF.h"

#include "tests/support/RenderFixture.h"

namespace {

class BezierDrawTest : public RenderFixture {
protected:
    // Lit pixels within r of (x, y), y from the top.
    int LitNear(const std::vector<uint8_t>& px, int x, int y, int r) const {
        int count = 0;
        for (int j = y - r; j <= y + r; ++j) {
            for (int i = x - r; i <= x + r; ++i) {
                const RGBA p = At(px, i, j);
                count += (p.r | p.g | p.b) != 0;
            }
        }
        return count;
    }

    BezierCurve curve_;
};

TEST_F(BezierDrawTest, EndPointsSwingWithTheFrame) {
    // Frame 0: sine 0, cosine 1, so both ends sit at (0, 1).
    curve_.Draw();
    EXPECT_EQ(curve_.p0.x, 0.0);
    EXPECT_EQ(curve_.p0.y, 1.0);
    EXPECT_EQ(curve_.p3.x, 0.0);
    EXPECT_EQ(curve_.p3.y, 1.0);
    auto px = Read();
    // The curve through its middle point (0, 0.25), white.
    EXPECT_GT(LitNear(px, 128, 96, 1), 0);
    EXPECT_EQ(At(px, 128, 200), (RGBA{0, 0, 0, 255}));

    // A quarter turn: ends at (-2, 0) and (2, 0), the middle at (0, 0).
    R().frameSin = 1.0f;
    R().frameCos = 0.0f;
    Clear();
    curve_.Draw();
    EXPECT_EQ(curve_.p0.x, -2.0);
    EXPECT_EQ(curve_.p3.x, 2.0);
    px = Read();
    EXPECT_GT(LitNear(px, 128, 128, 1), 0);
    EXPECT_EQ(LitNear(px, 128, 96, 2), 0);
}

TEST_F(BezierDrawTest, HandlesAreSquaresAtTheControlPoints) {
    curve_.p1 = {-0.5, -0.5, 0};
    curve_.p2 = {0.5, -0.5, 0};
    curve_.Draw();
    auto px = Read();
    EXPECT_EQ(LitNear(px, 64, 192, 1), 0);

    curve_.showHandles = true;
    Clear();
    curve_.Draw();
    px = Read();
    // 0.02 of the view on each side: about 2.5 pixels square.
    EXPECT_GE(LitNear(px, 64, 192, 1), 4);
    EXPECT_GE(LitNear(px, 192, 192, 1), 4);
    EXPECT_EQ(At(px, 64, 192), (RGBA{255, 255, 255, 255}));
}

TEST_F(BezierDrawTest, NoSegmentsDrawNothing) {
    curve_.segments = 0;
    curve_.Draw();
    EXPECT_EQ(LitCount(Read()), 0);
}

} // namespace
