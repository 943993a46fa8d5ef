#pragma once

#include "framework/input/KeyChord.h"

#include <cstdint>

union SDL_Event;

// Takes key presses and typed text from the platform layer and starts them
// along their handler chains: the key bindings here, then the shell's key
// route and text route (ui/KeyRouting.h), reached through the Keyboard's
// hooks (framework/core/LayerHooks.h).
class Keyboard {
public:
    Keyboard() = default;

    // Key-down and key-up events; anything else is ignored.
    void HandleKeyEvent(const SDL_Event& event);
    // A NUL-terminated UTF-8 text, offered byte by byte.
    void HandleTextInput(const char* text);

    // The chain for one built chord, from the screenshot binding on; the
    // first handler that answers true ends it. What the handlers removed is
    // deleted at the end (framework/Graveyard.h).
    void DispatchKeyDown(const KeyChord& chord);
    // One typed byte: the focused window's widgets, the other windows'
    // widgets, then the shell; a Graveyard flush at the end.
    void DispatchChar(unsigned char c);

    uint8_t debugPrint = 0;
};

// The modifier keys held now, as SDL's modifier bits (the masks are in
// framework/input/KeyChord.h).
int32_t KeyModifiersNow();
