/*
 * Carries out the mouse events of a window's title buttons, picking flag and log text by the
 * button's index. Hover and Click mark the button in the shell's flags, Release acts on the window
 * and then clears the pressed flag, and Out only logs. The object holds nothing but a reference to
 * the shell, so the flags outlive it.
 */
#include "ui/TitleButtons.h"

#include "framework/core/CoreAccess.h"
#include "framework/input/Mouse.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

namespace {

// The log texts of the title buttons, by TitleButton.
struct TitleButtonText {
    const char* over;
    const char* name;
};
// The index picks the entry, so the order must match the TitleButton values.
constexpr TitleButtonText kTitleButtonTexts[kTitleButtonCount] = {
    {"EventMouseOverClose()", "Close"},
    {"EventMouseOverIconify()", "Iconify"},
    {"EventMouseOverWindowed()", "Windowed"},
    {"EventMouseOverMaximize()", "Maximize"},
};

bool IsTitleButton(int index) {
    return index >= 0 && index < kTitleButtonCount;
}

// Scrolling over a title button must not close or resize the window.
bool IsWheelPulse(int button) {
    return button == MouseButtonWheelUp || button == MouseButtonWheelDown;
}

} // namespace

TitleButtons::TitleButtons(Vextra& shell) : shell_(shell) {}

// Returns a reference into the shell, so assigning to it changes the shell's flag. The index is
// not checked here; the handlers test it with IsTitleButton first.
bool& TitleButtons::Over(int index) {
    bool* flags[kTitleButtonCount] = {&shell_.overClose, &shell_.overIconify, &shell_.overWindowed,
                                      &shell_.overMaximize};
    return *flags[index];
}

bool& TitleButtons::Pressed(int index) {
    bool* flags[kTitleButtonCount] = {&shell_.pressedClose, &shell_.pressedIconify,
                                      &shell_.pressedWindowed, &shell_.pressedMaximize};
    return *flags[index];
}

void TitleButtons::Hover(int index, uint32_t windowId) {
    if (!IsTitleButton(index)) {
        return;
    }
    CorePrint("%s\n", kTitleButtonTexts[index].over);
    Over(index) = true;
    shell_.hoveredWindowId = windowId;
}

void TitleButtons::Click(int index, int button, uint32_t windowId) {
    if (!IsTitleButton(index) || IsWheelPulse(button)) {
        return;
    }
    CorePrint("%s Window Click: InWindowID = %ld, ButtonID = %d\n", kTitleButtonTexts[index].name,
              static_cast<long>(windowId), button);
    Pressed(index) = true;
}

void TitleButtons::Release(int index, int button, uint32_t windowId) {
    // A wheel pulse leaves before the flag is cleared, so scrolling during a press does not end
    // that press.
    if (!IsTitleButton(index) || IsWheelPulse(button)) {
        return;
    }
    CorePrint("%s Window Release: InWindowID = %ld, ButtonID = %d\n", kTitleButtonTexts[index].name,
              static_cast<long>(windowId), button);
    // When no window has this id the action is skipped, but the pressed flag below is still
    // cleared.
    if (GLWindow* window = shell_.GetWindow(windowId)) {
        switch (index) {
            case TitleButtonClose:
                shell_.HideWindow(*window);
                window->active = false;
                break;
            case TitleButtonIconify:
                // The keys go to the window shown in front now.
                shell_.HideWindow(*window);
                window->iconified = false;
                break;
            case TitleButtonWindowed:
                window->SetMaximized(false);
                break;
            // Only Maximize can arrive here, since the index was checked above.
            default:
                window->SetMaximized(true);
                break;
        }
    }
    Pressed(index) = false;
}

void TitleButtons::Out(int index, uint32_t windowId) {
    if (IsTitleButton(index)) {
        CorePrint("%s Window Mouse Out InWindowID = %ld\n", kTitleButtonTexts[index].name,
                  static_cast<long>(windowId));
    }
}
