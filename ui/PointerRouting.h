#pragma once

#include "ui/WindowDrag.h"

#include <cstdint>

class GLWindow;
class Mouse;
class Vextra;

// One pass of the shell's mouse processing after the pointer was read
// (Vextra::MouseProcessing), step by step over the shell's fields: the pan
// and status-panel drags, the status panel's controls, the start of a
// window move or resize, every window's own processing, then the routing of
// over, click, release and the title buttons to the front-most window under
// the pointer, and the left button's bookkeeping. A step that answers true
// ends the pass there. Made where a pass runs. Main thread only.
class PointerRouting {
public:
    explicit PointerRouting(Vextra& shell);

    void Run(Mouse& mouse);
    // The front-most window at the point that is shown, not covered and
    // contains it (the target of over, click and release).
    GLWindow* Target(double x, double y) const;

private:
    // Where the pointer of this pass lies for the shell's own strips: pixels
    // up from the bottom, the program window's size, the status panel.
    struct ShellPointer {
        double px = 0.0, up = 0.0;
        double w = 1.0, h = 1.0;
        bool inPanel = false;
        bool onPanelEdge = false;
    };
    ShellPointer Measure() const;
    bool MouseHookStep(const ShellPointer& at);
    bool PanDragStep(const ShellPointer& at);
    void StatusPanelDragStep(const ShellPointer& at);
    // The hovered window and its title buttons lose the pointer.
    void HoverStep();
    // Each window's MouseProcessing, front first, until one takes the
    // pointer; on a resize zone or during a resize only that window's.
    void WindowsStep(const WindowEdgeHit& edge);
    // Over, clicks, releases and the title buttons to the front-most window
    // under the pointer.
    void RoutingStep();
    // The left button's drag flags and drag start, the arrow cursor back
    // when nothing claims it, the claims of the pass cleared.
    void LeftButtonStep(Mouse& mouse, const ShellPointer& at);

    Vextra& shell_;
};
