#pragma once

#include "tests/support/RenderFixture.h"

#include <functional>
#include <string>
#include <vector>

// A RenderFixture as large as the program's 1600 x 1000 screen, with the
// test font loaded: widgets drawn where the main window lays them out.
class ScreenDrawFixture : public RenderFixture {
protected:
    static constexpr int kFrameW = 1600;
    static constexpr int kFrameH = 1000;

    ScreenDrawFixture() : RenderFixture(kFrameW, kFrameH) {}
    void SetUp() override;

    // Screen pixels (x from the left, y from the top) in normalised
    // coordinates, and back.
    static double Nx(double px) { return -1.0 + 2.0 * px / kFrameW; }
    static double Ny(double py) { return 1.0 - 2.0 * py / kFrameH; }
    static double Px(double x) { return (x + 1.0) / 2.0 * kFrameW; }
    static double Py(double y) { return (1.0 - y) / 2.0 * kFrameH; }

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
    // Ink as a text in colour over fill leaves it: a pixel past half way
    // from the fill to the colour on every channel in which they differ
    // clearly (for white over black, brighter than half).
    static std::function<bool(const RGBA&)> InkOver(const RGBA& fill, const RGBA& colour);
    // Whether the drawn frame shows the text there: no more than a few edge
    // pixels differ (ink is blended over another background in the frame).
    static ::testing::AssertionResult ShowsText(const TextMatch& match);

private:
    // The font's drawing at the pen position compared with drawn.
    TextMatch Compare(const std::vector<uint8_t>& drawn, const std::string& text, int size,
                      double x, double y, bool fromRight,
                      const std::function<bool(const RGBA&)>& test,
                      const std::function<bool(const RGBA&)>& own);
};
