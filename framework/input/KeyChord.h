#pragma once

#include <cstdint>

// One key press as the keyboard dispatch builds it; handed to the key
// bindings and to the shell's key hooks.
struct KeyChord {
    int32_t keyCode = 0;   // SDL keycode of the event
    int32_t scancode = 0;  // SDL scancode of the event
    int32_t modifiers = 0; // SDL modifier bits
    uint8_t shift = 0;
    uint8_t ctrl = 0;
    uint8_t alt = 0;
    uint8_t repeat = 0; // the event is an auto-repeat
};

// Modifier masks of the SDL modifier state.
constexpr int32_t kShiftMask = 3;
constexpr int32_t kCtrlMask = 192;
constexpr int32_t kAltMask = 768;

// The chord of a key press (flags from the modifier masks).
KeyChord MakeKeyChord(int32_t keyCode, int32_t scancode, int32_t modifiers, bool repeat);

// The key the widgets and the application receive: the key code, except for
// the media keys, which are recognised by their scancode and sent as the
// scancode's keycode (bit 30 set), whatever keycode the layout reported.
int32_t DispatchKeyFor(const KeyChord& chord);

// Holding Ctrl+A, Ctrl+C, Ctrl+V or Ctrl+X acts once: their auto-repeats are
// dropped before anyone sees them.
bool IsSuppressedRepeat(const KeyChord& chord);
