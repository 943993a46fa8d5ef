/*
 * Finds, makes and shows the windows that the shell keeps by id, and holds small helpers for their
 * status bar, plant name and child placement. The browser functions build on the general ones: a
 * window or browser is set up only when *created says it is new, then ShowBrowserWindow raises it
 * and moves the focus.
 */
#include "app/CompanionWindows.h"

#include "framework/core/CoreAccess.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLFileDialogPanel.h"
#include "widgets/GLTable.h"

#include <algorithm>

GLWindow* FindCompanionWindow(uint32_t id) {
    Vextra* shell = CoreShell();
    return shell != nullptr ? shell->GetWindow(id) : nullptr;
}

GLWindow* FindOrCreateCompanionWindow(uint32_t id, bool* created) {
    if (created != nullptr) {
        *created = false;
    }
    Vextra* shell = CoreShell();
    if (shell == nullptr) {
        return nullptr;
    }
    if (GLWindow* window = shell->GetWindow(id)) {
        return window;
    }
    GLWindow* window = shell->CreateWindow<GLWindow>(id, id);
    // *created stays false when the shell makes no window, so true always comes with a window to
    // set up.
    if (window != nullptr && created != nullptr) {
        *created = true;
    }
    return window;
}

void ShowCompanionWindow(uint32_t id) {
    if (Vextra* shell = CoreShell()) {
        shell->ActivateWindow(id, true, true, false);
    }
}

void SizeStatusTextFromBar(GLWindow& window) {
    // A floor, not a fixed height: 22 becomes 30, while 40 stays 40.
    window.statusHeightPx = std::max(window.statusHeightPx, kStatusBarHeightPx);
    window.statusFontPx = 0;
}

// Only the name is taken over; the other fields of the shown copy stay as they were, even where
// stored differs.
bool TakeNewName(std::optional<Plant>& shown, const Plant& stored) {
    if (!shown || shown->UUID != stored.UUID || shown->Name == stored.Name) {
        return false;
    }
    shown->Name = stored.Name;
    return true;
}

void PlaceChild(GLChildWindow* child, double sx1, double sy1, double sx2, double sy2) {
    child->sx1 = sx1;
    child->sy1 = sy1;
    child->sx2 = sx2;
    child->sy2 = sy2;
}

GLWindow* FindOrCreateBrowserWindow(uint32_t id, const char* title, bool* created) {
    GLWindow* window = FindOrCreateCompanionWindow(id, created);
    // Here created must not be null, unlike in FindOrCreateCompanionWindow. A window found again
    // skips this block and keeps its present title, rectangle and visibility.
    if (window != nullptr && *created) {
        window->title = title;
        window->visible = false;
        window->statusBarOn = true;
        window->minWidthPx = 680.0;
        window->minHeightPx = 420.0;
        window->x1 = -0.66;
        window->y1 = 0.66;
        window->x2 = 0.66;
        window->y2 = -0.64;
    }
    return window;
}

GLFileDialogPanel* FindOrCreateBrowser(GLWindow& window, int browserId, bool* created) {
    *created = false;
    // A child under key 0 that is no GLFileDialogPanel counts as none here.
    if (auto* browser = CompanionChild<GLFileDialogPanel>(&window, 0)) {
        return browser;
    }
    auto* browser = window.CreateChild<GLFileDialogPanel>(0, browserId);
    if (browser != nullptr) {
        PlaceChild(browser, 0.02, 0.03, 0.98, 0.97);
        *created = true;
    }
    return browser;
}

void ShowBrowserWindow(uint32_t id, GLFileDialogPanel& browser) {
    ShowCompanionWindow(id);
    if (browser.fileTable != nullptr) {
        browser.fileTable->TakeFocus(false);
    }
}
