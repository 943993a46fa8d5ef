/*
 * Turns SDL mouse events into a pixel position, a normalised pointer and button states, then lets
 * the shell react through its mouse pass hook. Motions are gathered and share a pass, while button
 * and wheel events flush that pending pass before they change anything. A wheel step is played as
 * a short press and release of a button. The click and release tests compare the current buttons
 * with the copy made by StorePrevious, so they depend on that copy being taken between passes.
 */
#include "framework/input/Mouse.h"

#include "framework/core/CoreAccess.h"
#include "framework/core/LayerHooks.h"
#include "framework/keys/KeyBindings.h"
#include "framework/platform/CoreSDL.h"

#include <SDL.h>

#include <algorithm>

PointerPosition PixelToPointer(int px, int py, int width, int height, double panX, double panY) {
    const double w = static_cast<double>(std::max(width, 1));
    const double h = static_cast<double>(std::max(height, 1));
    PointerPosition p;
    // In a window 800 pixels wide, px 600 gives 2 * 600 / 800 - 1 = 0.5, and a pan of 0.2 makes it
    // 0.3. The y axis is mirrored, so the top edge gives 1 before the pan.
    p.x = 2.0 * static_cast<double>(px) / w - 1.0 - panX;
    p.y = 1.0 - 2.0 * static_cast<double>(py) / h - panY;
    return p;
}

void Mouse::RefreshPointer() {
    int width = 1;
    int height = 1;
    if (const CoreSDL* sdl = CorePlatform()) {
        width = sdl->currentWidth;
        height = sdl->currentHeight;
    }
    double panX = 0.0;
    double panY = 0.0;
    Hooks().GlobalPan(panX, panY);
    const PointerPosition p = PixelToPointer(x, y, width, height, panX, panY);
    pointerX = p.x;
    pointerY = p.y;
    pointerZ = 0.0;
}

void Mouse::ShellMouseProcessing() {
    // Cleared before the hook runs, so a motion handled during the pass stays pending for the next
    // one.
    motionPending_ = false;
    Hooks().MousePass();
}

bool Mouse::FramePass() {
    if (!AnyButtonDown() && !Hooks().ShellDragging()) {
        return false;
    }
    ShellMouseProcessing();
    return true;
}

bool Mouse::FlushMotion() {
    if (!motionPending_) {
        return false;
    }
    ShellMouseProcessing();
    return true;
}

void Mouse::WheelPulse(int button) {
    buttons[button] = 1;
    RefreshPointer();
    ShellMouseProcessing();
    buttons[button] = 0;
    // Computed again because the first pass may have changed the pan; the second pass then sees
    // the button up, which completes the click.
    RefreshPointer();
    ShellMouseProcessing();
}

bool Mouse::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // A pass per motion would cost a frame's worth of passes at a
            // fast mouse's rate: the motions of a frame share one pass.
            x = event.motion.x;
            y = event.motion.y;
            RefreshPointer();
            motionPending_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The pointer's way there comes first, so that over and out go
            // before the press or release, as they happened.
            FlushMotion();
            // The bindings take the event before the shell's pass, so code that asks for action
            // states during the pass finds them up to date.
            Keybinds::HandleMouseEvent(event);
            x = event.button.x;
            y = event.button.y;
            const int sdlButton = event.button.button;
            if (sdlButton >= 1 && sdlButton <= 5) {
                // SDL counts buttons from 1, so its button 3 lands at index 2. Higher buttons
                // change no state here but still run a pass.
                buttons[sdlButton - 1] = event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
            }
            RefreshPointer();
            ShellMouseProcessing();
            break;
        }
        case SDL_MOUSEWHEEL: {
            FlushMotion();
            Keybinds::HandleMouseEvent(event);
            int mx = 0;
            int my = 0;
            SDL_GetMouseState(&mx, &my);
            HandleWheel(mx, my, event.wheel.y, (SDL_GetModState() & KMOD_CTRL) != 0);
            break;
        }
        default:
            break;
    }
    if (debugPrint == 1) {
        CorePrint("<Mouse> X:%6d Y:%6d    B1:%2d B2:%2d B3:%2d B4:%2d B5:%2d B6:%2d B7:%2d\n", x, y,
                  buttons[0], buttons[1], buttons[2], buttons[3], buttons[4], buttons[5],
                  buttons[6]);
    }
    return true;
}

void Mouse::HandleWheel(int px, int py, int amount, bool ctrl) {
    x = std::max(px, 0);
    y = std::max(py, 0);
    if (ctrl) {
        // Ctrl+wheel zooms the interface over a window and is no button.
        RefreshPointer();
        if (Hooks().PointerOverWindow()) {
            if (amount > 0) {
                Hooks().WheelZoom(3);
            } else if (amount < 0) {
                Hooks().WheelZoom(4);
            }
        }
        return;
    }
    // Just the sign counts: an amount of 3 gives one pulse, and 0 gives none.
    if (amount > 0) {
        WheelPulse(MouseButtonWheelUp);
    } else if (amount < 0) {
        WheelPulse(MouseButtonWheelDown);
    }
}

void Mouse::UpdateDelta() {
    deltaX = currentPositionX - previousPositionX;
    deltaY = currentPositionY - previousPositionY;
}

void Mouse::StorePrevious() {
    std::copy(std::begin(buttons), std::end(buttons), std::begin(previousButtons));
    previousX = x;
    previousY = y;
    previousPointerX = pointerX;
    previousPointerY = pointerY;
}

// An index out of range answers false. A held button stops counting as clicked once StorePrevious
// has copied it.
bool Mouse::ButtonClicked(int button) const {
    return button >= 0 && button < kMouseButtonCount && buttons[button] != 0 &&
           previousButtons[button] == 0;
}

bool Mouse::ButtonReleased(int button) const {
    return button >= 0 && button < kMouseButtonCount && buttons[button] == 0 &&
           previousButtons[button] != 0;
}

bool Mouse::AnyButtonDown() const {
    return std::any_of(std::begin(buttons), std::end(buttons), [](uint8_t b) { return b != 0; });
}
