#pragma once

#include "framework/core/Core.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

class Vextra;

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// While it lives, new contexts are Mesa's 4.6 ones that compile "#version
// 460 core" (version460), or Mesa's default ones.
struct GlslVersionOverride {
    explicit GlslVersionOverride(bool version460);
    std::optional<ScopedEnv> version;
    std::optional<ScopedEnv> glsl;
};

// The GLSL version of the current context, as 100 x major + minor.
int ContextGlslVersion();

// The switches and blend factors that the shell's overlays change and must
// put back, as the current context has them.
struct OverlaySwitches {
    bool blend = false;
    bool depthTest = false;
    int blendSource = 0;
    int blendDestination = 0;
    bool texture2D = false;
    bool operator==(const OverlaySwitches&) const = default;
};
OverlaySwitches ReadOverlaySwitches();

// The pure colours that the pixel tests draw and look for.
const GLColor kRed(1.0f, 0.0f, 0.0f, 1.0f);
const GLColor kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const GLColor kBlue(0.0f, 0.0f, 1.0f, 1.0f);
const GLColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// The pixel is the colour (0..255 a channel), to 3 of 255 in each channel.
::testing::AssertionResult IsRgb(const RGBA& p, int r, int g, int b);
// The pixel is the colour's red, green and blue rounded to 0..255, within the
// same tolerance.
::testing::AssertionResult IsColor(const RGBA& p, const GLColor& c);

// A GL window plus a Core with just what the renderer reaches through
// g_core: the platform layer's size and a Rend (no SDL window of its own, no
// shell), with the layers connected as Core::Init connects them. Logs go to
// a temporary folder; the font is the test font.
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 256;

    RenderFixture() = default;
    // A frame of another size, for what needs more room than 256 x 256 (X,
    // Y, kWidth and kHeight stay those of the default frame).
    RenderFixture(int width, int height) : width_(width), height_(height) {}

    void SetUp() override;
    void TearDown() override;

    Rend& R() { return *core_->rend; }
    Core& C() { return *core_; }
    // Pixel edges (x from the left, y from the top) in normalised coordinates.
    static float X(double px) { return static_cast<float>(-1.0 + 2.0 * px / kWidth); }
    static float Y(double py) { return static_cast<float>(1.0 - 2.0 * py / kHeight); }
    // Clears to opaque black (stencil 0) and reads back.
    void Clear() { window_.Clear(0.0f, 0.0f, 0.0f, 1.0f); }
    std::vector<uint8_t> Read() const { return window_.ReadBackBuffer(); }
    RGBA At(const std::vector<uint8_t>& pixels, int x, int y) const {
        return window_.At(pixels, x, y);
    }
    // The pixels that differ from opaque black, as a bounding box (y from the
    // top); false when there are none.
    bool LitBox(const std::vector<uint8_t>& pixels, int& left, int& top, int& right,
                int& bottom) const;
    // Number of pixels that are not opaque black.
    int LitCount(const std::vector<uint8_t>& pixels) const;
    // Pixels of the region [left, right) x [top, bottom) (y from the top)
    // for which the test holds.
    int Count(const std::vector<uint8_t>& pixels, int left, int top, int right, int bottom,
              const std::function<bool(const RGBA&)>& test) const;
    // The first and last columns and rows (inclusive, y from the top) of
    // those pixels; all -1 when there are none.
    struct Ink {
        int left = -1, top = -1, right = -1, bottom = -1;
        bool Any() const { return right >= 0; }
        int Width() const { return right - left + 1; }
        int Height() const { return bottom - top + 1; }
    };
    Ink InkOf(const std::vector<uint8_t>& pixels, int left, int top, int right, int bottom,
              const std::function<bool(const RGBA&)>& test) const;
    // The ink, for the test, of the text drawn by the font alone in white
    // at size px near the frame's left edge: what a widget that draws the
    // text whole at that size must match. Clears the frame.
    Ink TextInk(const std::string& text, int size, const std::function<bool(const RGBA&)>& test);
    // Where the drawn frame shows exactly what the font alone draws of a
    // text: the text drawn by itself in white at size px, its line centred
    // at y (normalised) and moved across so that its ink starts at inkLeft
    // (or, with fromRight, ends at inkRight = inkEdge), compared pixel by
    // pixel with drawn in the box of that ink: ink being what test holds
    // for in drawn and what alone holds for in the font's drawing (test
    // itself when alone is empty).
    struct TextMatch {
        Ink ink;           // the text's own ink, where it was matched
        int differing = 0; // pixels of its box that hold ink in one drawing only
    };
    TextMatch MatchText(const std::vector<uint8_t>& drawn, const std::string& text, int size,
                        int inkEdge, bool fromRight, double y,
                        const std::function<bool(const RGBA&)>& test,
                        const std::function<bool(const RGBA&)>& alone = {});
    // The same with the text drawn left-aligned from the pen position x
    // (normalised), as a widget draws it there.
    TextMatch MatchTextAt(const std::vector<uint8_t>& drawn, const std::string& text, int size,
                          double x, double y, const std::function<bool(const RGBA&)>& test,
                          const std::function<bool(const RGBA&)>& alone);
    // The size, from size down to kReadableFloorPx, at which drawn shows the
    // line shownAt gives for that size, as the font draws it (in white, its
    // ink as fontInk finds it) from the pen position x on the line centred
    // at y (normalised), with ink as test finds it in drawn up to inkRight
    // (the drawn ink's last column), and none of it shows a line cut
    // anywhere else: the line in shown. 0 (shown empty) when at none.
    int LineShownAt(const std::vector<uint8_t>& drawn,
                    const std::function<std::string(int)>& shownAt, int size, double x, double y,
                    int inkRight, const std::function<bool(const RGBA&)>& test,
                    std::string* shown = nullptr);
    // Ink as a text in colour over fill leaves it: a pixel past half way
    // from the fill to the colour on every channel in which they differ
    // clearly (for white over black, brighter than half).
    static std::function<bool(const RGBA&)> InkOver(const RGBA& fill, const RGBA& colour);
    // Whether the drawn frame shows the text there: no more than a few edge
    // pixels differ (ink is blended over another background in the frame).
    static ::testing::AssertionResult ShowsText(const TextMatch& match);

    // The colour most pixels of the region [left, right) x [top, bottom)
    // have: a box's fill beside its text.
    RGBA MostCommonColour(const std::vector<uint8_t>& pixels, int left, int top, int right,
                          int bottom) const;
    // Log lines written since the fixture started that contain text.
    std::vector<std::string> LogLinesWith(const std::string& text) const;
    // Gives the Rend a font made from the test font at the program's sizes.
    void LoadFont();
    // A w x h RGBA texture (rows top first, edges clamped), filtered nearest
    // or linear; deleted when the test ends.
    unsigned int MakeTexture(int w, int h, const std::vector<uint8_t>& rgba, bool smooth = false);
    // Gives the Core an initialised shell (Vextra) for window and widget
    // drawing tests (the windows' Draw reads its pan, hover and title-button
    // flags); its windows are destroyed with the fixture.
    Vextra& AddShell();

    // The font's drawing at the pen position compared with drawn.
    TextMatch Compare(const std::vector<uint8_t>& drawn, const std::string& text, int size,
                      double x, double y, bool fromRight,
                      const std::function<bool(const RGBA&)>& test,
                      const std::function<bool(const RGBA&)>& own);

    int width_ = kWidth;
    int height_ = kHeight;
    GLTestWindow window_{width_, height_};
    TempDir temp_;
    std::optional<ScopedEnv> fontEnv_;
    std::unique_ptr<Core> core_;
    std::vector<unsigned int> textures_;
};
