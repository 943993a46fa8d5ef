// The snap preview of a moved window, read back from the framebuffer: a
// 256 x 256 render fixture with the shell; the target rectangle is pixels
// 40..216 on both axes.
#include "render/Rend.h"
#include "tests/support/RenderFixture.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SnapPreviewDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        shell = &AddShell();
        shell->snapPreviewActive = true;
        shell->snapPreviewX1 = X(40);
        shell->snapPreviewY1 = Y(40);
        shell->snapPreviewX2 = X(216);
        shell->snapPreviewY2 = Y(216);
    }
    std::vector<uint8_t> DrawPreview(uint32_t frame) {
        R().frameCounter = frame;
        Clear();
        shell->DrawSnapPreview();
        return Read();
    }
    // The dash colour (0.99, 0.92, 0.24) at alpha 0.98.
    static bool IsDash(const RGBA& p) { return p.r > 235 && p.g > 215 && p.b < 80; }

    Vextra* shell = nullptr;
};

} // namespace

// A faint blue fill and yellow dashes of 14 px with gaps of 9 px along every
// edge: the top and bottom edges from the left, the sides from the bottom.
TEST_F(SnapPreviewDrawTest, FillAndDashesAlongEveryEdge) {
    const OverlaySwitches before = ReadOverlaySwitches();
    const auto px = DrawPreview(0);
    EXPECT_EQ(ReadOverlaySwitches(), before);
    // (0.12, 0.26, 0.62) at alpha 0.12 over black.
    EXPECT_TRUE(IsRgb(At(px, 128, 128), 4, 8, 19));
    EXPECT_TRUE(IsRgb(At(px, 30, 128), 0, 0, 0));
    struct Sample {
        int x, y;
        bool dash;
    };
    for (const Sample& s : {
             Sample{47, 40, true}, Sample{58, 41, false}, Sample{70, 40, true},    // top
             Sample{47, 216, true}, Sample{58, 215, false},                        // bottom
             Sample{40, 209, true}, Sample{41, 197, false}, Sample{40, 186, true}, // left
             Sample{216, 209, true}, Sample{215, 197, false},                      // right
         }) {
        const RGBA p = At(px, s.x, s.y);
        EXPECT_EQ(IsDash(p), s.dash)
            << s.x << ", " << s.y << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b);
    }
    // Lines 5 px wide about the edge.
    EXPECT_TRUE(IsDash(At(px, 47, 38)));
    EXPECT_TRUE(IsDash(At(px, 47, 42)));
    EXPECT_FALSE(IsDash(At(px, 47, 45)));
}

// The dashes march 3.5 px a frame: two frames later the first dash is 7 px
// shorter and the gap that followed it has moved left.
TEST_F(SnapPreviewDrawTest, TheDashesMarchWithTheFrameCounter) {
    const auto first = DrawPreview(0);
    const auto later = DrawPreview(2);
    EXPECT_TRUE(IsDash(At(first, 50, 40)));
    EXPECT_FALSE(IsDash(At(later, 50, 40)));
    EXPECT_FALSE(IsDash(At(first, 60, 40)));
    EXPECT_TRUE(IsDash(At(later, 60, 40)));
}

TEST_F(SnapPreviewDrawTest, NothingWithoutAPreview) {
    shell->snapPreviewActive = false;
    const OverlaySwitches before = ReadOverlaySwitches();
    EXPECT_EQ(LitCount(DrawPreview(0)), 0);
    EXPECT_EQ(ReadOverlaySwitches(), before);
}
