#include "framework/input/Joystick.h"

#include "framework/core/Core.h"

Joystick::Joystick() {
    if (g_core != nullptr) {
        g_core->Print("Joystick.Joystick()\n");
    }
}

bool Joystick::Init() {
    if (g_core != nullptr) {
        g_core->Print("Joystick.Init() [stubbed on Windows]\n");
    }
    name.clear();
    axes.assign(static_cast<size_t>(axisCount), 0.0f);
    buttons.assign(static_cast<size_t>(buttonCount), 0);
    deviceIndex = -1;
    return true;
}

void Joystick::Update() {}

void Joystick::Destroy() {
    if (g_core != nullptr) {
        g_core->Print("Joystick.Destroy() [stubbed on Windows]\n");
    }
    name.clear();
    axes.clear();
    buttons.clear();
}
