/*
 * Turns the Mouse's current and previous state into one snapshot and passes it to callers' work.
 * Button queries check the index first, so an unknown button reads as up instead of reaching past
 * the arrays.
 */
#include "ui/PointerPass.h"

#include "framework/core/CoreAccess.h"
#include "framework/input/Keyboard.h"
#include "framework/input/Mouse.h"
#include "ui/Vextra.h"

// Read indexes the Mouse's buttons with this count, so a mismatch must stop the build.
static_assert(PointerPass::kButtons == kMouseButtonCount);

namespace {

bool InRange(int button) {
    return button >= 0 && button < PointerPass::kButtons;
}

} // namespace

bool PointerPass::Down(int button) const {
    return InRange(button) && down[button];
}

bool PointerPass::Pressed(int button) const {
    return InRange(button) && pressed[button];
}

bool PointerPass::Released(int button) const {
    return InRange(button) && released[button];
}

bool PointerPass::AnyDown() const {
    for (const bool d : down) {
        if (d) {
            return true;
        }
    }
    return false;
}

PointerPass PointerPass::Read(const Mouse& mouse, int32_t modifiers) {
    PointerPass pass;
    pass.pixelX = mouse.x;
    pass.pixelY = mouse.y;
    pass.x = mouse.pointerX;
    pass.y = mouse.pointerY;
    for (int button = 0; button < kButtons; ++button) {
        pass.down[button] = mouse.buttons[button] != 0;
        pass.pressed[button] = mouse.ButtonClicked(button);
        pass.released[button] = mouse.ButtonReleased(button);
    }
    pass.moved = mouse.x != mouse.previousX || mouse.y != mouse.previousY;
    pass.modifiers = modifiers;
    // Wheel notches arrive as button presses; if both directions were pressed in one pass, up
    // wins.
    pass.wheel =
        pass.pressed[MouseButtonWheelUp] ? 1 : (pass.pressed[MouseButtonWheelDown] ? -1 : 0);
    return pass;
}

void WithPointerPass(const std::function<void(PointerPass&)>& work) {
    if (Vextra* shell = CoreShell()) {
        work(shell->CurrentPointer());
        return;
    }
    // This pass ends with the call, so a consumed mark is not kept. Without a Mouse, work still
    // runs, on default values.
    PointerPass pass;
    if (const Mouse* mouse = CoreMouse()) {
        pass = PointerPass::Read(*mouse, KeyModifiersNow());
    }
    work(pass);
}
