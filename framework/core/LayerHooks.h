#pragma once

class Rend;
struct KeyChord;

// The calls that the lower layers make into the layers above them: the
// devices into the shell, the platform layer and the renderer into the
// renderer, the shell and the Core. Core::ConnectLayers sets them (Core::Init
// calls it first) and nothing else does; a hook that is not set does nothing
// and answers false. Main thread only.
struct LayerHooks {
    // Mouse: the shell's mouse processing and window drag, one pass.
    void (*mousePass)() = nullptr;
    // Mouse: the shell runs a drag (a window, the status panel, the pan) or
    // holds the left drag, so the pointer's passes go on without events.
    bool (*shellDragging)() = nullptr;
    // Mouse: a Ctrl+wheel step of the interface zoom, 3 in and 4 out.
    void (*wheelZoom)(int command) = nullptr;
    // Mouse: the pointer is over a window (the gate of the wheel zoom).
    bool (*pointerOverWindow)() = nullptr;
    // Mouse and Rend: the shell's global pan, which the pointer subtracts.
    void (*globalPan)(double& x, double& y) = nullptr;
    // Keyboard: the key chain of one chord from the screenshot binding on.
    void (*keyRoute)(const KeyChord& chord) = nullptr;
    // Keyboard: the text chain of one typed byte.
    void (*textRoute)(unsigned char c) = nullptr;
    // CoreSDL: the drawing area has a new size.
    void (*resize)(int width, int height) = nullptr;
    // Rend::Render: the window compositor, the global status bar, the toasts.
    void (*drawWindows)(Rend& rend) = nullptr;
    void (*drawStatusBar)() = nullptr;
    void (*drawToasts)() = nullptr;
    // Rend::Init: a stage of the loading screen.
    void (*loadingProgress)(const char* text, double fraction) = nullptr;

    // The callers' side: each runs its hook when it is set.
    void MousePass() const;
    bool ShellDragging() const;
    void WheelZoom(int command) const;
    bool PointerOverWindow() const;
    // (0, 0) without the hook.
    void GlobalPan(double& x, double& y) const;
    void KeyRoute(const KeyChord& chord) const;
    void TextRoute(unsigned char c) const;
    void Resize(int width, int height) const;
    void DrawWindows(Rend& rend) const;
    void DrawStatusBar() const;
    void DrawToasts() const;
    void LoadingProgress(const char* text, double fraction) const;
};

// The process-wide hooks.
LayerHooks& Hooks();
