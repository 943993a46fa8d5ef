#pragma once

#include "framework/input/KeyChord.h"

#include <cstdint>

// The key hooks of the key chain (ui/KeyRouting.h). This system binds
// nothing to them: the actions and commands they look up are all 0 (none)
// and running one handles nothing, so the chain always goes on.
// Whether any bit of mask is set in the modifier state (masks 3 Shift,
// 192 Ctrl, 768 Alt).
bool HasModifier(int32_t modifiers, int32_t mask);
int LookupKeyAction(const KeyChord& chord);
bool RunKeyAction(int action, const KeyChord& chord);
int LookupKeyCommandFirst(const KeyChord& chord);
int LookupKeyCommandSecond(const KeyChord& chord);
int LookupKeyCommandThird(const KeyChord& chord);
bool RunKeyCommand(int command);
