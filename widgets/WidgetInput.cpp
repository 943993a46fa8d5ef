/*
 * Reaches the pointer pass through WithPointerPass, to consume it or read the left button.
 */
#include "widgets/WidgetInput.h"

#include "framework/input/Mouse.h"
#include "ui/PointerPass.h"

void ClaimMouseThisFrame() {
    WithPointerPass([](PointerPass& pass) { pass.Consume(); });
}

bool LeftButtonHeld() {
    // Remains the answer if no callback runs.
    bool held = false;
    WithPointerPass([&held](const PointerPass& pass) { held = pass.Down(MouseButtonLeft); });
    return held;
}
