/*
 * Builds a chord from raw SDL key values and answers two questions about it: which key code to
 * send on, and whether an auto-repeat should be dropped.
 */
#include "framework/input/KeyChord.h"

#include <array>

namespace {

constexpr int32_t kScancodeKeyBit = 0x40000000;

// Volume up and down, next and previous track, stop, play, mute, rewind and
// fast forward.
constexpr std::array<int32_t, 9> kMediaScancodes = {128, 129, 258, 259, 260, 261, 262, 285, 286};

} // namespace

KeyChord MakeKeyChord(int32_t keyCode, int32_t scancode, int32_t modifiers, bool repeat) {
    KeyChord chord;
    chord.keyCode = keyCode;
    chord.scancode = scancode;
    chord.modifiers = modifiers;
    chord.shift = (modifiers & kShiftMask) != 0 ? 1 : 0;
    chord.ctrl = (modifiers & kCtrlMask) != 0 ? 1 : 0;
    chord.alt = (modifiers & kAltMask) != 0 ? 1 : 0;
    chord.repeat = repeat ? 1 : 0;
    return chord;
}

int32_t DispatchKeyFor(const KeyChord& chord) {
    for (int32_t scancode : kMediaScancodes) {
        if (chord.scancode == scancode) {
            // Scancode 128 (0x80) becomes 0x40000080, the form SDL gives to keycodes that stand
            // for no character.
            return scancode | kScancodeKeyBit;
        }
    }
    return chord.keyCode;
}

// The first press has repeat 0 and passes; Shift or Alt held as well does not exempt a repeat.
bool IsSuppressedRepeat(const KeyChord& chord) {
    if (chord.repeat == 0 || chord.ctrl == 0) {
        return false;
    }
    return chord.keyCode == 'a' || chord.keyCode == 'c' || chord.keyCode == 'v' ||
           chord.keyCode == 'x';
}
