#include "render/ModernRenderer.h"
#include "render/PixelBlend.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "tests/support/RenderFixture.h"

#include <SDL_opengl.h>

#include <functional>
#include <random>
#include <vector>

namespace {

class RendComposeTest : public RenderFixture {
protected:
    bool Fill(double left, double top, double right, double bottom, const GLColor& c) {
        return R().FillRect(X(left), Y(top), X(right), Y(bottom), c);
    }
};

// The blend a translucent fill is replaced by must be the rasteriser's to
// the bit: every destination byte in every channel (alpha included) under
// colours of both arbitrary floats and exact 1/255 steps.
TEST_F(RendComposeTest, BlendOverGivesTheRasterisersPixels) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto ground = [](int d) {
        return Rgba8{uint8_t(d), uint8_t(255 - d), uint8_t(d * 97 % 256),
                     uint8_t((d * 61 + 13) % 256)};
    };
    long mismatches = 0;
    for (int pass = 0; pass < 4; ++pass) {
        glEnable(GL_SCISSOR_TEST);
        for (int d = 0; d < kWidth; ++d) {
            const GLColor c = ColourOf(ground(d));
            glScissor(d, 0, 1, kHeight);
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        std::vector<GLColor> rows;
        for (int y = 0; y < kHeight; ++y) {
            GLColor c(unit(random), unit(random), unit(random), unit(random));
            if (pass % 2 == 1) {
                c = ColourOf(Rgba8{uint8_t(byte(random)), uint8_t(byte(random)),
                                   uint8_t(byte(random)), uint8_t(byte(random))});
            }
            rows.push_back(c);
            // Each fill is a scope of its own, which knows nothing beneath:
            // it blends.
            ASSERT_TRUE(Fill(0, y, kWidth, y + 1, c));
        }
        const auto px = Read();
        for (int y = 0; y < kHeight; ++y) {
            for (int d = 0; d < kWidth; ++d) {
                const RGBA p = At(px, d, y);
                const Rgba8 want = BlendOver(rows[size_t(y)], ground(d));
                if (Rgba8{p.r, p.g, p.b, p.a} != want && ++mismatches <= 5) {
                    ADD_FAILURE() << "colour " << rows[size_t(y)].r << " " << rows[size_t(y)].g
                                  << " " << rows[size_t(y)].b << " " << rows[size_t(y)].a
                                  << " over " << int(ground(d).r) << ": got " << int(p.r) << " "
                                  << int(p.g) << " " << int(p.b) << " " << int(p.a) << ", want "
                                  << int(want.r) << " " << int(want.g) << " " << int(want.b) << " "
                                  << int(want.a);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Panels of a window: translucent layers over a ground and over each other,
// with edges off the pixel grid, text-like touches, a line, a caller's
// scissor, a clip held by the scissor and a stencil-marked clip. Drawn once
// as Rend draws it, and once forgetting the known colours before every fill
// so that each one blends: the pixels must be the same.
TEST_F(RendComposeTest, TranslucentFillsOverKnownColoursGiveTheBlendedPixels) {
    LoadFont();
    const GLColor panel(0.1f, 0.1f, 0.12f, 0.85f);
    const GLColor table(0.05f, 0.08f, 0.14f, 0.97f);
    const auto scene = [&](bool forget) {
        Clear();
        const uint64_t composed = R().fillsComposed;
        const auto fill = [&](double l, double t, double r, double b, const GLColor& c) {
            if (forget) {
                R().ForgetFrameColours();
            }
            EXPECT_TRUE(Fill(l, t, r, b, c));
        };
        EXPECT_TRUE(R().BeginDraw());
        fill(0, 0, kWidth, kHeight, GLColor(0.02f, 0.03f, 0.05f, 1.0f));
        fill(4.3, 5.5, 250.5, 120.2, panel);   // over the ground
        fill(10, 10, 240, 110.7, panel);       // a nested panel
        fill(20.5, 20.5, 230.5, 100.5, table); // and a table in it
        R().DrawLine(X(30), Y(50), X(200), Y(52), GLColor(0.7f, 0.7f, 0.75f, 1.0f), 2.0f);
        R().font->DrawText("Plant 12", X(40), Y(70), 0.0f, 20, GLColor(1, 1, 1, 1));
        fill(25, 40, 220, 90, panel);      // over the line and text: blends
        fill(40, 130, 200, 250, panel);    // over the ground again
        Rend::SetScissor(205, 10, 40, 40); // window rows from the bottom
        fill(0, 130, kWidth, kHeight, table);
        Rend::RestoreScissor({false, 0, 0, 0, 0});
        R().SetStencilTest(true);
        R().BeginClip(X(60), Y(140), X(180.4), Y(240));
        fill(50, 150, 190, 200, table); // cut by a clip held by the scissor
        EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST)) << "the caller's switch stays on";
        R().EndClip();
        R().SetStencilTest(false);
        R().BeginClip(X(100), Y(200), X(150), Y(256)); // begun with the test off: a mark
        R().SetStencilTest(true);
        fill(90, 190, 160, 250, panel);
        R().EndClip();
        R().EndDraw();
        return R().fillsComposed - composed;
    };
    const uint64_t composedOnce = scene(false);
    const auto composedPixels = Read();
    const uint64_t composedNever = scene(true);
    EXPECT_EQ(Read(), composedPixels);
    EXPECT_EQ(composedNever, 0u);
    // The first three layers, the panel on the ground, the scissored table
    // and the clipped one; not the fill over the line and text, nor the one
    // under the stencil mark.
    EXPECT_EQ(composedOnce, 6u);
}

// Outside a scope nothing is known: what lies beneath may come from anywhere.
TEST_F(RendComposeTest, AFillInAScopeOfItsOwnBlends) {
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, GLColor(0.2f, 0.2f, 0.2f, 1.0f)));
    const uint64_t composed = R().fillsComposed;
    ASSERT_TRUE(Fill(10, 10, 50, 50, GLColor(1.0f, 0.0f, 0.0f, 0.5f)));
    EXPECT_EQ(R().fillsComposed, composed);
    const RGBA p = At(Read(), 20, 20);
    EXPECT_EQ(p.r, BlendOver(GLColor(1.0f, 0.0f, 0.0f, 0.5f), {51, 51, 51, 255}).r);
}

} // namespace
