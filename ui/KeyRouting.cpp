#include "ui/KeyRouting.h"

#include "framework/keys/KeyBindings.h"
#include "ui/GLChildWindow.h"
#include "ui/GLWindow.h"
#include "ui/KeyHooks.h"
#include "ui/Vextra.h"

#include <cstdint>
#include <vector>

namespace {

bool IsScreenshotChord(const KeyChord& chord) {
    return Keybinds::IsKeyBoundTo("TakeScreenshot", chord);
}

bool IsEnabled(const GLWindow* window) {
    return window != nullptr && window->visible && window->active;
}

bool IsEnabled(const GLChildWindow* child) {
    return child != nullptr && child->visible && child->active;
}

// Handlers may remove or replace windows and widgets (what they remove is
// buried until the keyboard's flush), so every loop here walks the ids or keys
// as they were and looks each one up again.

// The window's own handler, then each child's dispatch in key order.
bool OfferKeyToWindow(GLWindow* window, int key, bool shift, bool ctrl, bool alt) {
    if (window->EventKeyDown(key, shift, ctrl, alt)) {
        return true;
    }
    for (const int childKey : window->ChildKeys()) {
        GLChildWindow* child = window->GetChild(childKey);
        if (child != nullptr && child->DispatchKeyDown(key, shift, ctrl, alt)) {
            return true;
        }
    }
    return false;
}

bool OfferCharToWindow(GLWindow* window, unsigned char c) {
    for (const int childKey : window->ChildKeys()) {
        GLChildWindow* child = window->GetChild(childKey);
        if (child != nullptr && child->DispatchChar(c)) {
            return true;
        }
    }
    return false;
}

std::vector<uint32_t> WindowIds(const Vextra& shell) {
    std::vector<uint32_t> ids;
    ids.reserve(shell.windows.size());
    for (const auto& [windowId, window] : shell.windows) {
        ids.push_back(windowId);
    }
    return ids;
}

} // namespace

void RouteKeyDown(Vextra* shell, const KeyChord& chord, AppKeyHandler application) {
    const bool shift = chord.shift != 0;
    const bool ctrl = chord.ctrl != 0;
    const bool alt = chord.alt != 0;
    const int k = DispatchKeyFor(chord);

    // The screenshot binding takes the key whatever its action answers.
    if (!ctrl && !alt && IsScreenshotChord(chord)) {
        RunKeyAction(5, chord);
        return;
    }

    GLWindow* focusedWindow = shell != nullptr ? shell->FindFocusedWindow() : nullptr;
    if (IsEnabled(focusedWindow)) {
        for (const int childKey : focusedWindow->ChildKeys()) {
            GLChildWindow* child = focusedWindow->GetChild(childKey);
            if (IsEnabled(child) && child->CapturesKey(k, shift, ctrl, alt) &&
                child->DispatchKeyDown(k, shift, ctrl, alt)) {
                return;
            }
        }
    }

    if (RunKeyAction(LookupKeyAction(chord), chord)) {
        return;
    }

    // Windows get the event's own key code, not the media-key mapping.
    if (shell != nullptr) {
        if (IsEnabled(focusedWindow) &&
            OfferKeyToWindow(focusedWindow, chord.keyCode, shift, ctrl, alt)) {
            return;
        }
        for (const uint32_t windowId : WindowIds(*shell)) {
            GLWindow* window = shell->GetWindow(windowId);
            if (window != focusedWindow && IsEnabled(window) &&
                OfferKeyToWindow(window, chord.keyCode, shift, ctrl, alt)) {
                return;
            }
        }
    }

    if (application != nullptr && application(k, shift, ctrl, alt, chord.repeat != 0)) {
        return;
    }

    if (RunKeyCommand(LookupKeyCommandFirst(chord)) ||
        RunKeyCommand(LookupKeyCommandSecond(chord)) ||
        RunKeyCommand(LookupKeyCommandThird(chord))) {
        return;
    }

    if (shell != nullptr) {
        shell->EventKeyDown(chord.keyCode, shift, ctrl, alt);
    }
}

void RouteChar(Vextra* shell, unsigned char c) {
    if (shell == nullptr) {
        return;
    }
    GLWindow* focusedWindow = shell->FindFocusedWindow();
    if (IsEnabled(focusedWindow) && OfferCharToWindow(focusedWindow, c)) {
        return;
    }
    for (const uint32_t windowId : WindowIds(*shell)) {
        GLWindow* window = shell->GetWindow(windowId);
        if (window != focusedWindow && IsEnabled(window) && OfferCharToWindow(window, c)) {
            return;
        }
    }
    shell->EventChar(c, false, false, false);
}
