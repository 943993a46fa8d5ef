#pragma once

class CoreSDL;
class Rend;
class Vextra;
class Mouse;
class Keyboard;
class Joystick;

// How every layer reaches the objects of the one Core through g_core: each
// answers null when there is no Core or it lacks the object. The pointers are
// handed out without their classes; a layer includes the header of a class
// it may call (the layering check keeps that downward).
CoreSDL* CorePlatform();
Rend* CoreRenderer();
Vextra* CoreShell();
Mouse* CoreMouse();
Keyboard* CoreKeyboard();
Joystick* CoreJoystick();

// The printf-style log call of every layer: Core::Print when a Core exists,
// else straight into the Log (so that a layer can be used and tested alone).
void CorePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same under the category given, for a subsystem whose messages must not
// be sorted by their words (a path or an engine's text may hold any of them);
// the level still comes from the text.
void CorePrintIn(const char* category, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
