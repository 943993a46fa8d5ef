/*
 * Feeds key events to the bindings first and then, for presses, to the shell's key route as a
 * chord; typed text goes byte by byte to the text route.
 */
#include "framework/input/Keyboard.h"

#include "framework/Graveyard.h"
#include "framework/core/CoreAccess.h"
#include "framework/core/LayerHooks.h"
#include "framework/keys/KeyBindings.h"

#include <SDL.h>

void Keyboard::HandleKeyEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) {
        return;
    }
    // Comes before the release test and the repeat filter, because the bindings need the release
    // to end a held action.
    Keybinds::HandleKeyEvent(event);
    if (event.type == SDL_KEYUP) {
        return;
    }
    const SDL_KeyboardEvent& key = event.key;
    DispatchKeyDown(
        MakeKeyChord(key.keysym.sym, key.keysym.scancode, key.keysym.mod, key.repeat != 0));
}

void Keyboard::DispatchKeyDown(const KeyChord& chord) {
    if (IsSuppressedRepeat(chord)) {
        return;
    }
    if (debugPrint == 1) {
        CorePrint("Key Pressed key=%d Shift=(%d) Alt=(%d) Control=(%d)\n", chord.keyCode,
                  chord.shift, chord.alt, chord.ctrl);
    }
    Hooks().KeyRoute(chord);
    // A handler may have removed its own widget or window.
    Graveyard::Flush();
}

void Keyboard::HandleTextInput(const char* text) {
    if (text == nullptr) {
        return;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        // Without the cast, bytes above 127 would turn negative where char is signed; "é" arrives
        // as 195 and then 169.
        DispatchChar(static_cast<unsigned char>(*p));
    }
}

void Keyboard::DispatchChar(unsigned char c) {
    Hooks().TextRoute(c);
    Graveyard::Flush();
}

int32_t KeyModifiersNow() {
    return static_cast<int32_t>(SDL_GetModState());
}
