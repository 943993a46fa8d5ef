/*
 * Builds KeyBindings::Binding values for keyboard, mouse button and mouse wheel, passing the code
 * on unchecked. Codes are in stored form: Key(0) is unbound, Button(0) is Mouse1 and Wheel(-1) is
 * WheelDown.
 */
#pragma once

#include "framework/keys/KeyBindings.h"

// Short forms of the bindings the tests compare against; flags are 0 or 1.
inline KeyBindings::Binding Key(int32_t code, uint8_t ctrl = 0, uint8_t shift = 0,
                                uint8_t alt = 0) {
    return {KeyBindings::DeviceKind::Keyboard, code, {ctrl, shift, alt}};
}

inline KeyBindings::Binding Button(int32_t code, uint8_t ctrl = 0, uint8_t shift = 0,
                                   uint8_t alt = 0) {
    return {KeyBindings::DeviceKind::MouseButton, code, {ctrl, shift, alt}};
}

inline KeyBindings::Binding Wheel(int32_t code, uint8_t ctrl = 0, uint8_t shift = 0,
                                  uint8_t alt = 0) {
    return {KeyBindings::DeviceKind::MouseWheel, code, {ctrl, shift, alt}};
}
