/*
 * Apart from a bitwise test in which one shared bit is enough, these functions ignore their
 * arguments and return constants.
 */
#include "ui/KeyHooks.h"

bool HasModifier(int32_t modifiers, int32_t mask) {
    return (modifiers & mask) != 0;
}

int LookupKeyAction(const KeyChord&) {
    return 0;
}

bool RunKeyAction(int, const KeyChord&) {
    return false;
}

int LookupKeyCommandFirst(const KeyChord&) {
    return 0;
}

int LookupKeyCommandSecond(const KeyChord&) {
    return 0;
}

int LookupKeyCommandThird(const KeyChord&) {
    return 0;
}

bool RunKeyCommand(int) {
    return false;
}
