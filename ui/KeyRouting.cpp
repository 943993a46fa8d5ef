#include "ui/KeyRouting.h"

#include "framework/keys/KeyBindings.h"
#include "ui/GLChildWindow.h"
#include "ui/GLWindow.h"
#include "ui/KeyHooks.h"
#include "ui/Vextra.h"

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

// The window's own handler, then each child's dispatch in key order.
bool OfferKeyToWindow(GLWindow* window, int key, bool shift, bool ctrl, bool alt) {
    if (window->EventKeyDown(key, shift, ctrl, alt)) {
        return true;
    }
    for (auto& [childKey, child] : window->children) {
        if (child && child->DispatchKeyDown(key, shift, ctrl, alt)) {
            return true;
        }
    }
    return false;
}

bool OfferCharToWindow(GLWindow* window, unsigned char c) {
    for (auto& [childKey, child] : window->children) {
        if (child && child->DispatchChar(c)) {
            return true;
        }
    }
    return false;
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
        for (auto& [childKey, child] : focusedWindow->children) {
            if (IsEnabled(child.get()) && child->CapturesKey(k, shift, ctrl, alt) &&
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
        for (auto& [windowId, window] : shell->windows) {
            if (window.get() != focusedWindow && IsEnabled(window.get()) &&
                OfferKeyToWindow(window.get(), chord.keyCode, shift, ctrl, alt)) {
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
    for (auto& [windowId, window] : shell->windows) {
        if (window.get() != focusedWindow && IsEnabled(window.get()) &&
            OfferCharToWindow(window.get(), c)) {
            return;
        }
    }
    shell->EventChar(c, false, false, false);
}
