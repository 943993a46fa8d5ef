#pragma once

#include "framework/input/KeyChord.h"

class Vextra;

// The application's step of the key chain: (key, shift, ctrl, alt, repeat)
// -> handled. The Core hands in AppBase::EventKeyDown.
using AppKeyHandler = bool (*)(int key, bool shift, bool ctrl, bool alt, bool repeat);

// The key chain of one chord after the keyboard has built it, each step
// ending the chain when it answers true. The keys go only where the screen
// shows the focus: the screenshot binding (without Ctrl and Alt, always the
// end); an open list or calendar (Vextra::OpenPopup), whose unused keys
// reach no widget behind it unless it lies on the focus path; the focused
// window's key-capturing widgets; the key-action hook; the focused window
// itself, then its focus path from the holder outwards (the holder, then the
// panels it lies in: Tab); a Tab nobody used, into the first stop below the
// focus (Vextra::EnterTabOrder); the application; the key-command hooks;
// last the shell's own handler. A Tab that an open popup has no use for
// closes it and goes on from the popup's widget. No other window or widget hears the key. The
// key-capturing widgets and the application get the media keys' dispatch
// key; the popup, the window, its focus path and the shell the event's key
// code. A null shell skips the window steps and the shell's handler; a null
// application handler its step.
void RouteKeyDown(Vextra* shell, const KeyChord& chord, AppKeyHandler application);

// The text chain of one typed byte: the focus holder (unless a popup of
// another widget is open), last the shell's own handler. Nothing without a
// shell.
void RouteChar(Vextra* shell, unsigned char c);
