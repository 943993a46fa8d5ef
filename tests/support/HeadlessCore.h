#pragma once

#include "framework/input/Mouse.h"
#include "tests/support/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

struct SDL_Window;
class GLWindow;
class Vextra;

// A Core for window-system tests without drawing: a platform layer that
// reports a drawing area of 1600 x 1000 pixels (the program's size; no SDL
// window, no GL), a Mouse that the test writes, and an initialised shell
// (Vextra), each owned by the Core as in the program, so that windows and
// widgets reach them through g_core. As in the application, the status panel
// along the bottom is not shown (tests of it switch it on). Logs and files go to a temporary folder
// (dir). Without it the screen counts as 1 x 1 pixel.
class HeadlessCore : public CoreFixtureBase {
public:
    static constexpr int kWidth = 1600;
    static constexpr int kHeight = 1000;

    HeadlessCore();
    ~HeadlessCore();

    Vextra& Shell() { return *shell_; }
    Mouse& Pointer() { return *mouse_; }

    // A GLWindow created through the shell under windowId, placed at the
    // rectangle (normalised coordinates) and put at the back of the window
    // list.
    GLWindow* AddWindow(uint32_t windowId, double x1 = -0.5, double y1 = 0.5, double x2 = 0.5,
                        double y2 = -0.5);

    // The pointer at (x, y) in normalised coordinates, with the matching
    // pixel position; no mouse pass.
    void MoveTo(double x, double y);
    // One shell mouse pass (Vextra::MouseProcessing, then UpdateWindowDrag)
    // with the button going down, or up, at the pointer.
    void Press(int button = MouseButtonLeft);
    void Release(int button = MouseButtonLeft);
    // MoveTo, Press and Release.
    void Click(double x, double y, int button = MouseButtonLeft);
    // One shell mouse pass with the buttons as they are (a motion event).
    void Pass();
    // MoveTo and Pass: one step of a drag while a button is held.
    void DragTo(double x, double y);
    // A wheel notch at the pointer as the Mouse sends it: button 3 (up) or 4
    // (down) down for one pass and up in the next.
    void Wheel(int button);

    // Lends an SDL window to the platform layer, for what needs one to exist
    // (GLWindow::ClampToWorkArea, maximising); taken back when the object
    // goes, never destroyed by it. GLTestWindow::Window() gives one.
    void LendWindow(SDL_Window* window);

    // Pixel <-> normalised coordinates of the 1600 x 1000 area (y of pixels
    // from the top).
    static double X(double px) { return -1.0 + 2.0 * px / kWidth; }
    static double Y(double py) { return 1.0 - 2.0 * py / kHeight; }

private:
    Vextra* shell_ = nullptr;
    Mouse* mouse_ = nullptr;
};

// One pixel of that area in normalised coordinates, across and up.
constexpr double kPxX = 2.0 / HeadlessCore::kWidth;
constexpr double kPxY = 2.0 / HeadlessCore::kHeight;

// The same as a GoogleTest fixture: TEST_F(HeadlessCoreTest, ...).
class HeadlessCoreTest : public ::testing::Test, public HeadlessCore {};
