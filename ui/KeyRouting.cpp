#include "ui/KeyRouting.h"

#include "framework/input/KeyCodes.h"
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
// buried until the keyboard's flush), so a step that calls several handlers
// looks each one up again, or checks that it is still where the focus is.

// The focus path's widgets from the holder outwards: the holder, then each
// panel it lies in, each while the whole path still shows (a handler may
// move the focus or hide a widget of it).
bool OfferKeyAlongFocus(Vextra& shell, GLChildWindow* skip, int key, bool shift, bool ctrl,
                        bool alt) {
    const std::vector<GLChildWindow*> path = shell.Focus().widgets;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (!shell.Focus().Contains(*it) || !shell.Focus().Shown()) {
            return false;
        }
        if (*it != skip && (*it)->EventKeyDown(key, shift, ctrl, alt)) {
            return true;
        }
    }
    return false;
}

bool IsTab(int key, bool ctrl, bool alt) {
    return key == kKeyTab && !ctrl && !alt;
}

// The open popup's step: true when it used the key; else swallowed tells
// whether the key reaches no widget behind it, which holds unless the popup
// lies on the focus path. A Tab it has no use for leaves it as it leaves
// any field: the popup closes and its widget, which the screen shows with
// the focus, takes it, so that the Tab goes on from there.
bool OfferKeyToPopup(Vextra& shell, GLChildWindow* popup, int key, bool shift, bool ctrl, bool alt,
                     bool& swallowed) {
    if (popup->EventKeyDown(key, shift, ctrl, alt)) {
        return true;
    }
    if (IsTab(key, ctrl, alt)) {
        popup->ClosePopup();
        if (!shell.Focus().Contains(popup) && popup->TakesKeys()) {
            popup->TakeFocus(false);
        }
    }
    swallowed = !shell.Focus().Contains(popup);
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

    // The keys go only where the screen shows the focus: an open list or
    // calendar first, then the focused window and its focus path.
    GLChildWindow* popup = shell != nullptr ? shell->OpenPopup() : nullptr;
    bool swallowed = false;
    if (popup != nullptr &&
        OfferKeyToPopup(*shell, popup, chord.keyCode, shift, ctrl, alt, swallowed)) {
        return;
    }
    GLWindow* focusedWindow = shell != nullptr ? shell->FindFocusedWindow() : nullptr;
    if (!swallowed && IsEnabled(focusedWindow)) {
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

    // The window and its focus path get the event's own key code, not the
    // media-key mapping.
    if (!swallowed && shell != nullptr &&
        ((IsEnabled(focusedWindow) &&
          focusedWindow->EventKeyDown(chord.keyCode, shift, ctrl, alt)) ||
         OfferKeyAlongFocus(*shell, popup, chord.keyCode, shift, ctrl, alt))) {
        return;
    }
    // A Tab that the focus path has no use for (the window holds the focus
    // itself, right after the start) goes to the first stop below it.
    if (!swallowed && IsTab(chord.keyCode, ctrl, alt) && IsEnabled(focusedWindow) &&
        shell->EnterTabOrder(*focusedWindow, shift)) {
        return;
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
    // The focus holder alone takes typing; while a popup of another widget
    // is open, nobody behind it does.
    GLChildWindow* popup = shell->OpenPopup();
    GLChildWindow* holder = shell->Focus().Shown() ? shell->Focus().Holder() : nullptr;
    if ((popup == nullptr || popup == holder) && holder != nullptr && holder->DispatchChar(c)) {
        return;
    }
    shell->EventChar(c, false, false, false);
}
