/*
 * Thin wrappers that turn SDL's clipboard status codes and raw strings into a bool and an
 * optional.
 */
#include "framework/platform/Clipboard.h"

#include <SDL.h>

bool ClipboardSetText(const std::string& text, std::string* error) {
    if (SDL_SetClipboardText(text.c_str()) == 0) {
        return true;
    }
    if (error != nullptr) {
        *error = SDL_GetError();
    }
    return false;
}

std::optional<std::string> ClipboardGetText() {
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return std::nullopt;
    }
    // SDL's string must be copied before it is freed.
    std::string copy(text);
    SDL_free(text);
    return copy;
}
