/*
 * Sets up a renderer on a hidden GL window for drawing tests and measures what was drawn. SetUp
 * points the launch configuration at a temporary folder, builds a Core and publishes it in g_core;
 * TearDown takes this down again. The measuring helpers scan a read-back with a test that says
 * which pixels count as ink. The text helpers draw the expected text alone, then count the pixels
 * where the two pictures disagree. As that clears the window, the frame under test has to be read
 * back before they are called.
 */
#include "tests/support/RenderFixture.h"

#include "framework/LaunchConfig.h"
#include "framework/log/Log.h"
#include "framework/platform/CoreSDL.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "ui/Vextra.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

// Mesa reads these variables as it creates a context, so the override has to be in place before
// the window is made.
GlslVersionOverride::GlslVersionOverride(bool version460) {
    if (version460) {
        version.emplace("MESA_GL_VERSION_OVERRIDE", "4.6");
        glsl.emplace("MESA_GLSL_VERSION_OVERRIDE", "460");
    } else {
        version.emplace("MESA_GL_VERSION_OVERRIDE", std::nullopt);
        glsl.emplace("MESA_GLSL_VERSION_OVERRIDE", std::nullopt);
    }
}

int ContextGlslVersion() {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    int major = 0, minor = 0;
    if (text == nullptr || std::sscanf(text, "%d.%d", &major, &minor) != 2) {
        return 0;
    }
    // A version text starting with "4.60" gives 460 and one starting with "1.30" gives 130;
    // whatever follows the two numbers is ignored, and 0 stands for no readable version.
    return major * 100 + minor;
}

OverlaySwitches ReadOverlaySwitches() {
    OverlaySwitches s;
    s.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    s.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    GLint source = 0;
    GLint destination = 0;
    // Only the RGB factors are asked for, so a separate blend function for alpha does not show in
    // the result.
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    s.blendSource = source;
    s.blendDestination = destination;
    s.texture2D = Rend::IsTexture2DEnabled();
    return s;
}

void RenderFixture::SetUp() {
    // A failure here returns from SetUp at once and leaves core_ empty, which is why TearDown
    // tests it before use.
    KELVARA_REQUIRE_GL(window_);
    fontEnv_.emplace("VEXTRA_FONT_FILE", KELVARA_TEST_FONT);
    const std::string root = temp_.Path().string();
    LaunchConfig::SetOverrideRoots(root, root + "/assets", root);
    Core::ConnectLayers();
    core_ = std::make_unique<Core>();
    g_core = core_.get();
    core_->coreSDL = std::make_unique<CoreSDL>();
    core_->coreSDL->currentWidth = width_;
    core_->coreSDL->currentHeight = height_;
    core_->rend = std::make_unique<Rend>();
    core_->rend->Resize(width_, height_);
    Clear();
}

void RenderFixture::TearDown() {
    if (!textures_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    }
    // Windows go before the Core is reset, so that whatever they reach through g_core while being
    // destroyed is still there.
    if (core_ && core_->vextra) {
        core_->vextra->DestroyWindows();
    }
    // The renderer's GL objects go while the context is still current.
    core_.reset();
    g_core = nullptr;
    LaunchConfig::SetOverrideRoots("", "", "");
}

void RenderFixture::LoadFont() {
    Rend& rend = R();
    rend.font = std::make_unique<TTF>();
    rend.font->baseSize = rend.fontBaseSize;
    rend.font->widthReference = rend.fontBaseSize / 2;
    // A failed ASSERT_TRUE leaves only this method: the calling test goes on with the failure
    // recorded, unless it checks for it.
    ASSERT_TRUE(rend.font->Init());
}

// Uploads w x h pixels of tightly packed RGBA, so rgba must hold at least w * h * 4 bytes. The
// fixture keeps the texture's name and TearDown deletes it.
unsigned int RenderFixture::MakeTexture(int w, int h, const std::vector<uint8_t>& rgba,
                                        bool smooth) {
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minification filter expects mipmaps; with only level 0 uploaded the texture
    // would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    textures_.push_back(texture);
    return texture;
}

::testing::AssertionResult IsRgb(const RGBA& p, int r, int g, int b) {
    // Each colour channel may be off by up to 3, so 131 passes for 128 and 132 does not. Alpha is
    // not compared.
    if (std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << int(p.r) << "," << int(p.g) << "," << int(p.b)
                                         << " for " << r << "," << g << "," << b;
}

::testing::AssertionResult IsColor(const RGBA& p, const GLColor& c) {
    // Rounds to the nearest step: 0.5 becomes 127.5 and then 128.
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return IsRgb(p, channel(c.r), channel(c.g), channel(c.b));
}

// The first call creates and initialises the shell; later calls return the same one, so a test may
// call this wherever it needs the shell.
Vextra& RenderFixture::AddShell() {
    if (!core_->vextra) {
        core_->vextra = std::make_unique<Vextra>();
        core_->vextra->Init();
    }
    return *core_->vextra;
}

// Finds the smallest box around the pixels that are not pure black, ignoring alpha. The edges are
// inclusive. When nothing is lit it returns false and leaves the four outputs as they were.
bool RenderFixture::LitBox(const std::vector<uint8_t>& pixels, int& left, int& top, int& right,
                           int& bottom) const {
    bool any = false;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const RGBA p = At(pixels, x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0) {
                continue;
            }
            if (!any) {
                left = right = x;
                top = bottom = y;
                any = true;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return any;
}

// Here right and bottom are exclusive: to count inside a box found by LitBox, pass its right + 1
// and bottom + 1. Positions outside the window reach the test as transparent black.
int RenderFixture::Count(const std::vector<uint8_t>& pixels, int left, int top, int right,
                         int bottom, const std::function<bool(const RGBA&)>& test) const {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            n += test(At(pixels, x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The limits given are exclusive at the right and bottom, while the edges of the ink returned are
// pixels that passed the test. Rows are scanned downwards, so the first hit fixes top and the
// latest one gives bottom; left and right need a comparison at each hit.
RenderFixture::Ink RenderFixture::InkOf(const std::vector<uint8_t>& pixels, int left, int top,
                                        int right, int bottom,
                                        const std::function<bool(const RGBA&)>& test) const {
    Ink ink;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!test(At(pixels, x, y))) {
                continue;
            }
            ink.left = ink.Any() ? std::min(ink.left, x) : x;
            ink.top = ink.Any() ? ink.top : y;
            ink.right = std::max(ink.right, x);
            ink.bottom = y;
        }
    }
    return ink;
}

// Needs LoadFont first, and replaces what the window showed. The pen stands 4 pixels in from the
// left edge (8 / width_ in a frame 2 units wide), which leaves room for ink that starts slightly
// left of the pen.
RenderFixture::Ink RenderFixture::TextInk(const std::string& text, int size,
                                          const std::function<bool(const RGBA&)>& test) {
    Clear();
    R().font->DrawText(text.c_str(), static_cast<float>(-1.0 + 8.0 / width_), 0.0f, 0.0f, size,
                       kWhite);
    return InkOf(Read(), 0, 0, width_, height_, test);
}

int RenderFixture::LitCount(const std::vector<uint8_t>& pixels) const {
    int count = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const RGBA p = At(pixels, x, y);
            count += (p.r != 0 || p.g != 0 || p.b != 0) ? 1 : 0;
        }
    }
    return count;
}

std::vector<std::string> RenderFixture::LogLinesWith(const std::string& text) const {
    std::vector<std::string> lines;
    for (const LogEntry& e : Log::GetHistory()) {
        if (e.message.find(text) != std::string::npos) {
            lines.push_back(e.message);
        }
    }
    return lines;
}

namespace {

// The text drawn by the font alone in white at the pen position.
void DrawAlone(TTF& font, const std::string& text, int size, double x, double y, bool fromRight) {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    if (fromRight) {
        font.DrawTextRight(text.c_str(), fx, fy, 0.0f, size, kWhite);
    } else {
        font.DrawText(text.c_str(), fx, fy, 0.0f, size, kWhite);
    }
}

} // namespace

RenderFixture::TextMatch RenderFixture::MatchText(const std::vector<uint8_t>& drawn,
                                                  const std::string& text, int size, int inkEdge,
                                                  bool fromRight, double y,
                                                  const std::function<bool(const RGBA&)>& test,
                                                  const std::function<bool(const RGBA&)>& alone) {
    // The text drawn alone is white, while the frame under test may use other colours, so each
    // picture can have its own ink test; without a second one, test serves for both.
    const std::function<bool(const RGBA&)>& own = alone ? alone : test;
    // Once to see where the glyphs' ink lies against the pen, then moved by
    // whole pixels so that it lies on the drawn ink's edge.
    const double first = -1.0 + 2.0 * inkEdge / width_;
    const TextMatch placed = Compare(drawn, text, size, first, y, fromRight, test, own);
    // In a window 256 pixels wide, inkEdge 64 puts the first pen at -0.5. If the ink then starts
    // at pixel 66, shift is -2 and the second pen moves by 2 * -2 / 256 = -0.015625.
    const int shift = inkEdge - (fromRight ? placed.ink.right : placed.ink.left);
    return Compare(drawn, text, size, first + 2.0 * shift / width_, y, fromRight, test, own);
}

// Unlike MatchText, this takes the pen position as given and does not slide the text into place,
// so text drawn a few pixels off shows up as differing pixels.
RenderFixture::TextMatch RenderFixture::MatchTextAt(const std::vector<uint8_t>& drawn,
                                                    const std::string& text, int size, double x,
                                                    double y,
                                                    const std::function<bool(const RGBA&)>& test,
                                                    const std::function<bool(const RGBA&)>& alone) {
    return Compare(drawn, text, size, x, y, false, test, alone ? alone : test);
}

// Draws the text alone at the pen, finds its ink, and compares the two pictures inside that ink's
// box. The window is cleared on the way, so drawn must be an earlier read-back of the same size.
RenderFixture::TextMatch RenderFixture::Compare(const std::vector<uint8_t>& drawn,
                                                const std::string& text, int size, double x,
                                                double y, bool fromRight,
                                                const std::function<bool(const RGBA&)>& test,
                                                const std::function<bool(const RGBA&)>& own) {
    TTF& ttf = *R().font;
    Clear();
    DrawAlone(ttf, text, size, x, y, fromRight);
    const std::vector<uint8_t> font = Read();
    // Only where the line's cells lie, with a cell to spare (the whole frame
    // takes long to scan).
    const int cell = ttf.GetCellWidth(size);
    // This counts bytes, so a multi-byte character widens the searched area.
    const int length = static_cast<int>(text.size()) * cell;
    // Back from normalised coordinates to pixels from the top left: in a 256 x 256 window, x =
    // -0.5 gives pen 64 and y = 0 gives middle 128.
    const int pen = static_cast<int>((x + 1.0) / 2.0 * width_);
    const int middle = static_cast<int>((1.0 - y) / 2.0 * height_);
    const int reach = ttf.GetCellHeight(size);
    TextMatch match;
    // Right-aligned text lies to the left of its pen, so the long side of the area changes with
    // fromRight. The area is clamped to the window to keep the scan on real pixels.
    match.ink = InkOf(font, std::max(fromRight ? pen - length - cell : pen - cell, 0),
                      std::max(middle - reach, 0),
                      std::min(fromRight ? pen + cell : pen + length + cell, width_),
                      std::min(middle + reach, height_), own);
    // Without ink there is no box to compare; ShowsText fails such a match before it looks at the
    // count of differing pixels.
    if (!match.ink.Any()) {
        return match;
    }
    // Within the text's own ink: a mark just past it (a box's outline the
    // ink comes near) is none of the text.
    for (int py = match.ink.top; py <= match.ink.bottom; ++py) {
        for (int px = match.ink.left; px <= match.ink.right; ++px) {
            // A pixel counts when just one of the pictures has ink there, so missing strokes and
            // extra ones both add up.
            match.differing += test(At(drawn, px, py)) != own(At(font, px, py)) ? 1 : 0;
        }
    }
    return match;
}

// Finds the size at which a line was drawn by trying each size from the given one down to
// kReadableFloorPx. The text is asked for anew at each size, because what shownAt returns may
// depend on it. The first match wins, so the largest fitting size is returned; 0 and an emptied
// shown mean that none matched.
int RenderFixture::LineShownAt(const std::vector<uint8_t>& drawn,
                               const std::function<std::string(int)>& shownAt, int size, double x,
                               double y, int inkRight, const std::function<bool(const RGBA&)>& test,
                               std::string* shown) {
    const auto fontInk = InkOver({0, 0, 0, 255}, {255, 255, 255, 255});
    for (int s = size; s >= kReadableFloorPx; --s) {
        const std::string line = shownAt(s);
        const TextMatch match = MatchTextAt(drawn, line, s, x, y, test, fontInk);
        // Since only the text's own ink is compared, a line that is just the beginning of the
        // drawn one would match too. Its ink must therefore reach inkRight, less one pixel: for
        // 200, ink ending at 199 is accepted and at 198 is not.
        if (ShowsText(match) && match.ink.right >= inkRight - 1) {
            if (shown != nullptr) {
                *shown = line;
            }
            return s;
        }
    }
    if (shown != nullptr) {
        shown->clear();
    }
    return 0;
}

::testing::AssertionResult RenderFixture::ShowsText(const TextMatch& match) {
    if (!match.ink.Any()) {
        return ::testing::AssertionFailure() << "the text has no ink";
    }
    // A glyph's edge pixels may fall either side of the test's threshold
    // over another background; a different or moved glyph changes many.
    const int allowed = std::max(4, match.ink.Width() * match.ink.Height() / 50);
    // The allowance is a fiftieth of the ink's box but at least 4: a box of 60 x 12 allows 720 /
    // 50 = 14 differing pixels, one of 10 x 10 allows 4.
    if (match.differing <= allowed) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << match.differing << " pixels differ (at most " << allowed << " may)";
}

// The returned function holds its own copies of both colours, so it may outlive the arguments.
std::function<bool(const RGBA&)> RenderFixture::InkOver(const RGBA& fill, const RGBA& colour) {
    // Past half way on every channel in which the two differ clearly, so
    // that a mark of another colour (an arrow) is no ink of the text.
    return [=](const RGBA& p) {
        const int from[3] = {fill.r, fill.g, fill.b};
        const int to[3] = {colour.r, colour.g, colour.b};
        const int at[3] = {p.r, p.g, p.b};
        bool any = false;
        for (int i = 0; i < 3; ++i) {
            const int step = to[i] - from[i];
            if (std::abs(step) < 40) {
                continue;
            }
            any = true;
            // Multiplying by step makes one comparison serve both directions. From 200 to 100 step
            // is -100: a pixel of 140 gives 2 * -60 * -100 = 12000, above 10000, and is ink; one
            // of 160 gives 8000 and is not.
            if (2 * (at[i] - from[i]) * step <= step * step) {
                return false;
            }
        }
        // When no channel differs by 40 or more, the two colours are too close to tell apart and
        // no pixel counts as ink.
        return any;
    };
}

RGBA RenderFixture::MostCommonColour(const std::vector<uint8_t>& pixels, int left, int top,
                                     int right, int bottom) const {
    std::map<uint32_t, int> counts;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const RGBA p = At(pixels, x, y);
            // Packs the channels into one key, so that (255, 128, 0) becomes 0xFF8000; alpha is
            // left out and comes back as 255.
            ++counts[(static_cast<uint32_t>(p.r) << 16) | (static_cast<uint32_t>(p.g) << 8) | p.b];
        }
    }
    uint32_t most = 0;
    int seen = 0;
    for (const auto& [rgb, n] : counts) {
        // The map runs in ascending key order and only a larger count replaces the leader, so a
        // tie goes to the smaller packed value. An empty rectangle gives opaque black.
        if (n > seen) {
            seen = n;
            most = rgb;
        }
    }
    return {static_cast<uint8_t>(most >> 16), static_cast<uint8_t>((most >> 8) & 255),
            static_cast<uint8_t>(most & 255), 255};
}
