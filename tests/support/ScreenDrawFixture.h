#pragma once

#include "tests/support/RenderFixture.h"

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
};
