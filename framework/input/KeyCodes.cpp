/*
 * Compares the key constants with SDL's own values while compiling, so a mistyped or changed one
 * stops the build instead of leaving a key unrecognised at run time.
 */
#include "framework/input/KeyCodes.h"

#include <SDL.h>

static_assert(kKeyBackspace == SDLK_BACKSPACE);
static_assert(kKeyTab == SDLK_TAB);
static_assert(kKeyReturn == SDLK_RETURN);
static_assert(kKeyEscape == SDLK_ESCAPE);
static_assert(kKeySpace == SDLK_SPACE);
static_assert(kKeyPlus == SDLK_PLUS);
static_assert(kKeyMinus == SDLK_MINUS);
static_assert(kKeyEquals == SDLK_EQUALS);
static_assert(kKeyA == SDLK_a);
static_assert(kKeyC == SDLK_c);
static_assert(kKeyV == SDLK_v);
static_assert(kKeyX == SDLK_x);
static_assert(kKeyDelete == SDLK_DELETE);
static_assert(kKeyF2 == SDLK_F2);
static_assert(kKeyHome == SDLK_HOME);
static_assert(kKeyPageUp == SDLK_PAGEUP);
static_assert(kKeyEnd == SDLK_END);
static_assert(kKeyPageDown == SDLK_PAGEDOWN);
static_assert(kKeyRight == SDLK_RIGHT);
static_assert(kKeyLeft == SDLK_LEFT);
static_assert(kKeyDown == SDLK_DOWN);
static_assert(kKeyUp == SDLK_UP);
static_assert(kKeyKeypadEnter == SDLK_KP_ENTER);
static_assert(kKeyKeypadMinus == SDLK_KP_MINUS);
static_assert(kKeyKeypadPlus == SDLK_KP_PLUS);
// Keypad 1 and 9 are checked as the two ends of a run: 0x40000059 + 8 = 0x40000061, so keypad 5 is
// kKeyKeypad1 + 4.
static_assert(kKeyKeypad1 == SDLK_KP_1);
static_assert(kKeyKeypad9 == SDLK_KP_9);
static_assert(kKeyKeypad0 == SDLK_KP_0);
static_assert(kKeyKeypadPeriod == SDLK_KP_PERIOD);
