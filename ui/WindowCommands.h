#pragma once

#include <string>

class GLWindow;
class Vextra;

// The window's title, or "Window " and its id when it has none.
std::string WindowLabel(const GLWindow& window);

// The shell's commands over its windows that no event of the pass runs:
// cycling the focus, snapping the focused window, resetting the pan and
// zoom, the debug overlay of the focused widget. Made where one is called.
class WindowCommands {
public:
    explicit WindowCommands(Vextra& shell);

    // Vextra::CycleWindowFocus.
    bool CycleFocus(bool reverse);
    // Vextra::SnapFocusedWindow.
    bool SnapFocused(int kind);
    // Vextra::ResetGlobalPanZoom.
    void ResetPanZoom();
    // Vextra::ToggleDebugOverlay.
    bool ToggleDebugOverlay();

private:
    Vextra& shell_;
};
