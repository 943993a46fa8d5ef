#pragma once

#include "tests/support/RenderFixture.h"

// A RenderFixture as large as a screen of W x H pixels, with the test font
// loaded: widgets drawn where the main window lays them out there.
template <int W, int H>
class ScreenDrawFixtureOf : public RenderFixture {
protected:
    static constexpr int kFrameW = W;
    static constexpr int kFrameH = H;

    ScreenDrawFixtureOf() : RenderFixture(W, H) {}
    void SetUp() override {
        RenderFixture::SetUp();
        if (!HasFatalFailure()) {
            LoadFont();
        }
    }

    // Screen pixels (x from the left, y from the top) in normalised
    // coordinates, and back.
    static double Nx(double px) { return -1.0 + 2.0 * px / kFrameW; }
    static double Ny(double py) { return 1.0 - 2.0 * py / kFrameH; }
    static double Px(double x) { return (x + 1.0) / 2.0 * kFrameW; }
    static double Py(double y) { return (1.0 - y) / 2.0 * kFrameH; }
};

// The program's 1600 x 1000 screen.
using ScreenDrawFixture = ScreenDrawFixtureOf<1600, 1000>;
// The smallest screen the main window allows, 720 x 900.
using SmallScreenDrawFixture = ScreenDrawFixtureOf<720, 900>;
