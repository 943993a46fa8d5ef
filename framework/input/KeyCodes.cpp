#include "framework/input/KeyCodes.h"

#include <SDL.h>

static_assert(kKeyBackspace == SDLK_BACKSPACE);
static_assert(kKeyTab == SDLK_TAB);
static_assert(kKeyReturn == SDLK_RETURN);
static_assert(kKeyEscape == SDLK_ESCAPE);
static_assert(kKeySpace == SDLK_SPACE);
static_assert(kKeyDelete == SDLK_DELETE);
static_assert(kKeyHome == SDLK_HOME);
static_assert(kKeyPageUp == SDLK_PAGEUP);
static_assert(kKeyEnd == SDLK_END);
static_assert(kKeyPageDown == SDLK_PAGEDOWN);
static_assert(kKeyRight == SDLK_RIGHT);
static_assert(kKeyLeft == SDLK_LEFT);
static_assert(kKeyDown == SDLK_DOWN);
static_assert(kKeyUp == SDLK_UP);
static_assert(kKeyKeypadEnter == SDLK_KP_ENTER);
