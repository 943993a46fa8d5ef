#pragma once

#include <cstdint>

union SDL_Event;

// Button indices of the mouse: the fourth and fifth buttons double as the
// one-pass wheel pulses.
enum MouseButton : int {
    MouseButtonLeft = 0,
    MouseButtonMiddle = 1,
    MouseButtonRight = 2,
    MouseButtonWheelUp = 3,
    MouseButtonWheelDown = 4,
    MouseButtonSixth = 5,
    MouseButtonSeventh = 6,
};

constexpr int kMouseButtonCount = 7;

struct PointerPosition {
    double x = 0.0;
    double y = 0.0;
};

// Window pixels (origin top left) to normalised device coordinates, less the
// global pan. Sizes below 1 count as 1.
PointerPosition PixelToPointer(int px, int py, int width, int height, double panX, double panY);

// Pointer position and button state, fed by SDL mouse events; the shell reads
// it in its mouse processing and keeps the previous-pass copies up to date.
class Mouse {
public:
    Mouse() = default;

    // Motion, button and wheel events; always true. A motion only moves the
    // pointer and leaves its pass pending (FlushMotion); a button or wheel
    // event runs the pending pass first, then its own.
    bool HandleEvent(const SDL_Event& event);
    // The pass of a frame without a pointer event: due while a button is
    // held or the shell drags, so that drags and held repeats go on. Every
    // pass of the shell starts here, at FlushMotion or at an event; each one
    // takes the pending motion along. True when it ran.
    bool FramePass();
    // The one pass of the motions since the last pass, when there were any:
    // at the end of the frame's events, and before an event that must see
    // the pointer where the motions left it. True when it ran.
    bool FlushMotion();
    bool MotionPending() const { return motionPending_; }
    // One wheel event at pixel (px, py) (negatives count as 0): with Ctrl it
    // zooms the interface over a window, otherwise it pulses button 3 (up)
    // or 4 (down) through the shell. The shell is reached through the
    // Mouse's hooks (framework/core/LayerHooks.h), as in every pass.
    void HandleWheel(int px, int py, int amount, bool ctrl);
    // delta = current position - previous position.
    void UpdateDelta();
    // Recomputes the normalised pointer from the pixel position, the window
    // size and the shell's global pan (through its hook).
    void RefreshPointer();
    // Copies buttons, pixels and pointer into their previous-pass values.
    void StorePrevious();
    // The button went down (up) since the previous pass.
    bool ButtonClicked(int button) const;
    bool ButtonReleased(int button) const;
    bool AnyButtonDown() const;

    uint8_t debugPrint = 0;
    // Pointer in window pixels, origin top left.
    int32_t x = 0;
    int32_t y = 0;
    // Pointer in normalised device coordinates with the global pan subtracted.
    double pointerX = 0.0;
    double pointerY = 0.0;
    double pointerZ = 0.0;
    double previousPositionX = 0.0;
    double previousPositionY = 0.0;
    double currentPositionX = 0.0;
    double currentPositionY = 0.0;
    double deltaX = 0.0;
    double deltaY = 0.0;
    uint8_t buttons[kMouseButtonCount] = {};

    // Values at the end of the shell's previous mouse pass.
    int32_t previousX = 0;
    int32_t previousY = 0;
    double previousPointerX = 0.0;
    double previousPointerY = 0.0;
    uint8_t previousButtons[kMouseButtonCount] = {};
    // Written by the shell while a drag runs.
    double dragStartX = 0.0;
    double dragStartY = 0.0;
    double lastDragX = 0.0;
    double lastDragY = 0.0;

private:
    void ShellMouseProcessing();
    void WheelPulse(int button);

    bool motionPending_ = false;
};
