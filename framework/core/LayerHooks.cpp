/*
 * Forwards each call through one shared table of function pointers, testing the pointer for null
 * first. The methods keep nothing between calls, so what a call does depends on the table at that
 * moment.
 */
#include "framework/core/LayerHooks.h"

LayerHooks& Hooks() {
    // Built on the first call, so static initialisers in other source files also get a constructed
    // table.
    static LayerHooks hooks;
    return hooks;
}

void LayerHooks::MousePass() const {
    if (mousePass != nullptr) {
        mousePass();
    }
}

bool LayerHooks::ShellDragging() const {
    return shellDragging != nullptr && shellDragging();
}

void LayerHooks::WheelZoom(int command) const {
    if (wheelZoom != nullptr) {
        wheelZoom(command);
    }
}

bool LayerHooks::PointerOverWindow() const {
    return pointerOverWindow != nullptr && pointerOverWindow();
}

void LayerHooks::GlobalPan(double& x, double& y) const {
    // Zeroed before the test, so the caller's old values are gone even without a hook, and a hook
    // that writes nothing yields no pan.
    x = 0.0;
    y = 0.0;
    if (globalPan != nullptr) {
        globalPan(x, y);
    }
}

void LayerHooks::KeyRoute(const KeyChord& chord) const {
    if (keyRoute != nullptr) {
        keyRoute(chord);
    }
}

void LayerHooks::TextRoute(unsigned char c) const {
    if (textRoute != nullptr) {
        textRoute(c);
    }
}

void LayerHooks::Resize(int width, int height) const {
    if (resize != nullptr) {
        resize(width, height);
    }
}

void LayerHooks::DrawWindows(Rend& rend) const {
    if (drawWindows != nullptr) {
        drawWindows(rend);
    }
}

void LayerHooks::DrawStatusBar() const {
    if (drawStatusBar != nullptr) {
        drawStatusBar();
    }
}

void LayerHooks::DrawToasts() const {
    if (drawToasts != nullptr) {
        drawToasts();
    }
}

void LayerHooks::LoadingProgress(const char* text, double fraction) const {
    if (loadingProgress != nullptr) {
        loadingProgress(text, fraction);
    }
}
