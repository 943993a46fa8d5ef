/*
 * No device is read here: Init succeeds with an empty name and all axes and buttons at 0, and
 * Update changes nothing.
 */
#include "framework/input/Joystick.h"

#include "framework/core/CoreAccess.h"

Joystick::Joystick() {
    CorePrint("Joystick.Joystick()\n");
}

bool Joystick::Init() {
    CorePrint("Joystick.Init() [stubbed on Windows]\n");
    name.clear();
    axes.assign(static_cast<size_t>(axisCount), 0.0f);
    buttons.assign(static_cast<size_t>(buttonCount), 0);
    deviceIndex = -1;
    return true;
}

void Joystick::Update() {}

void Joystick::Destroy() {
    CorePrint("Joystick.Destroy() [stubbed on Windows]\n");
    name.clear();
    // The counts stay, so another Init can size both lists again.
    axes.clear();
    buttons.clear();
}
