#pragma once

#include "framework/input/KeyChord.h"

#include <SDL.h>

#include <cstdint>

// Routes key presses along the handler chain (key bindings, capturing
// widgets, windows and their widgets, the application, the shell) and typed
// bytes to the widgets.
class Keyboard {
public:
    Keyboard() = default;

    // Key-down and key-up events; anything else is ignored.
    void HandleKeyEvent(const SDL_Event& event);
    // A NUL-terminated UTF-8 text, offered byte by byte.
    void HandleTextInput(const char* text);

    // The chain for one built chord, from the screenshot binding on; the
    // first handler that answers true ends it.
    void DispatchKeyDown(const KeyChord& chord);
    // One typed byte: the focused window's widgets, the other windows'
    // widgets, then the shell.
    void DispatchChar(unsigned char c);

    uint8_t debugPrint = 0;
};
