#include "tests/support/ScreenDrawFixture.h"

#include "render/TTF.h"

#include <algorithm>

void ScreenDrawFixture::SetUp() {
    RenderFixture::SetUp();
    if (!HasFatalFailure()) {
        LoadFont();
    }
}

ScreenDrawFixture::TextMatch
ScreenDrawFixture::MatchText(const std::vector<uint8_t>& drawn, const std::string& text, int size,
                             int inkEdge, bool fromRight, double y,
                             const std::function<bool(const RGBA&)>& test) {
    TTF& font = *R().font;
    const auto drawAlone = [&](double x) {
        Clear();
        if (fromRight) {
            font.DrawTextRight(text.c_str(), static_cast<float>(x), static_cast<float>(y), 0.0f,
                               size, kWhite);
        } else {
            font.DrawText(text.c_str(), static_cast<float>(x), static_cast<float>(y), 0.0f, size,
                          kWhite);
        }
        return Read();
    };
    // Once to see where the glyphs' ink lies against the pen, then moved by
    // whole pixels so that it lies on the drawn ink's edge.
    const double first = Nx(inkEdge);
    Ink ink = InkOf(drawAlone(first), 0, 0, kFrameW, kFrameH, test);
    const int shift = inkEdge - (fromRight ? ink.right : ink.left);
    const std::vector<uint8_t> alone = drawAlone(first + 2.0 * shift / kFrameW);
    TextMatch match;
    match.ink = InkOf(alone, 0, 0, kFrameW, kFrameH, test);
    if (!match.ink.Any()) {
        return match;
    }
    const int left = std::max(match.ink.left - 1, 0);
    const int right = std::min(match.ink.right + 2, kFrameW);
    const int top = std::max(match.ink.top - 1, 0);
    const int bottom = std::min(match.ink.bottom + 2, kFrameH);
    for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
            match.differing += test(At(drawn, px, py)) != test(At(alone, px, py)) ? 1 : 0;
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
