#include "tests/support/ScreenDrawFixture.h"

#include "render/TTF.h"

#include <algorithm>
#include <cstdlib>

void ScreenDrawFixture::SetUp() {
    RenderFixture::SetUp();
    if (!HasFatalFailure()) {
        LoadFont();
    }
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

ScreenDrawFixture::TextMatch
ScreenDrawFixture::MatchText(const std::vector<uint8_t>& drawn, const std::string& text, int size,
                             int inkEdge, bool fromRight, double y,
                             const std::function<bool(const RGBA&)>& test,
                             const std::function<bool(const RGBA&)>& alone) {
    const std::function<bool(const RGBA&)>& own = alone ? alone : test;
    // Once to see where the glyphs' ink lies against the pen, then moved by
    // whole pixels so that it lies on the drawn ink's edge.
    const double first = Nx(inkEdge);
    const TextMatch placed = Compare(drawn, text, size, first, y, fromRight, test, own);
    const int shift = inkEdge - (fromRight ? placed.ink.right : placed.ink.left);
    return Compare(drawn, text, size, first + 2.0 * shift / kFrameW, y, fromRight, test, own);
}

ScreenDrawFixture::TextMatch
ScreenDrawFixture::MatchTextAt(const std::vector<uint8_t>& drawn, const std::string& text, int size,
                               double x, double y, const std::function<bool(const RGBA&)>& test,
                               const std::function<bool(const RGBA&)>& alone) {
    return Compare(drawn, text, size, x, y, false, test, alone ? alone : test);
}

ScreenDrawFixture::TextMatch
ScreenDrawFixture::Compare(const std::vector<uint8_t>& drawn, const std::string& text, int size,
                           double x, double y, bool fromRight,
                           const std::function<bool(const RGBA&)>& test,
                           const std::function<bool(const RGBA&)>& own) {
    TTF& ttf = *R().font;
    Clear();
    DrawAlone(ttf, text, size, x, y, fromRight);
    const std::vector<uint8_t> font = Read();
    // Only where the line's cells lie, with a cell to spare (the whole frame
    // takes long to scan).
    const int cell = ttf.GetCellWidth(size);
    const int length = static_cast<int>(text.size()) * cell;
    const int pen = static_cast<int>(Px(x));
    const int middle = static_cast<int>(Py(y));
    const int reach = ttf.GetCellHeight(size);
    TextMatch match;
    match.ink = InkOf(font, std::max(fromRight ? pen - length - cell : pen - cell, 0),
                      std::max(middle - reach, 0),
                      std::min(fromRight ? pen + cell : pen + length + cell, kFrameW),
                      std::min(middle + reach, kFrameH), own);
    if (!match.ink.Any()) {
        return match;
    }
    // Within the text's own ink: a mark just past it (a box's outline the
    // ink comes near) is none of the text.
    for (int py = match.ink.top; py <= match.ink.bottom; ++py) {
        for (int px = match.ink.left; px <= match.ink.right; ++px) {
            match.differing += test(At(drawn, px, py)) != own(At(font, px, py)) ? 1 : 0;
        }
    }
    return match;
}

::testing::AssertionResult ScreenDrawFixture::ShowsText(const TextMatch& match) {
    if (!match.ink.Any()) {
        return ::testing::AssertionFailure() << "the text has no ink";
    }
    // A glyph's edge pixels may fall either side of the test's threshold
    // over another background; a different or moved glyph changes many.
    const int allowed = std::max(4, match.ink.Width() * match.ink.Height() / 50);
    if (match.differing <= allowed) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << match.differing << " pixels differ (at most " << allowed << " may)";
}

std::function<bool(const RGBA&)> ScreenDrawFixture::InkOver(const RGBA& fill, const RGBA& colour) {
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
            if (2 * (at[i] - from[i]) * step <= step * step) {
                return false;
            }
        }
        return any;
    };
}
