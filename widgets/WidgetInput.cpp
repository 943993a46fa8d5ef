#include "widgets/WidgetInput.h"

#include "framework/core/CoreAccess.h"
#include "framework/input/Mouse.h"
#include "ui/Vextra.h"

void ClaimMouseThisFrame() {
    if (Vextra* shell = CoreShell()) {
        shell->mouseConsumed = true;
    }
}

bool LeftButtonHeld() {
    const Mouse* mouse = CoreMouse();
    return mouse != nullptr && mouse->buttons[MouseButtonLeft] != 0;
}
