#pragma once

#include "framework/input/KeyChord.h"

class Vextra;

// The application's step of the key chain: (key, shift, ctrl, alt, repeat)
// -> handled. The Core hands in AppBase::EventKeyDown.
using AppKeyHandler = bool (*)(int key, bool shift, bool ctrl, bool alt, bool repeat);

// The key chain of one chord after the keyboard has built it, each step
// ending the chain when it answers true: the screenshot binding (without
// Ctrl and Alt, always the end), the focused window's key-capturing widgets,
// the key-action hook, the focused window and its widgets, the other windows
// and their widgets, the application, the key-command hooks, last the shell's
// own handler. Widgets and the application get the media keys' dispatch key;
// windows and the shell the event's key code. A null shell skips the window
// steps and the shell's handler; a null application handler its step.
void RouteKeyDown(Vextra* shell, const KeyChord& chord, AppKeyHandler application);

// The text chain of one typed byte: the focused window's widgets, then the
// other windows' widgets in id order, last the shell's own handler. Nothing
// without a shell.
void RouteChar(Vextra* shell, unsigned char c);
