/*
 * Takes the shell's current pointer reading through a fixed chain of steps, each of which may end
 * the pass or leave marks that silence later ones. The steps hand results on through the shell's
 * fields: dragState says which drag owns the pointer, pointer.consumed keeps routing from running,
 * and cursorClaimed keeps the arrow cursor from coming back. The position is measured once, so the
 * pixel-based steps agree on it. The order matters: claims are cleared at the end, after their
 * last reader, and hover is dropped before new hover events are sent.
 */
#include "ui/PointerRouting.h"

#include "framework/core/Core.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyChord.h"
#include "framework/input/Mouse.h"
#include "framework/platform/CoreSDL.h"
#include "ui/GLWindow.h"
#include "ui/StatusPanelControl.h"
#include "ui/TitleButtons.h"
#include "ui/Vextra.h"
#include "ui/WindowDrag.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <string>

PointerRouting::PointerRouting(Vextra& shell) : shell_(shell) {}

GLWindow* PointerRouting::Target(double x, double y) const {
    // The walk goes front to back, so the first match is the front-most window.
    for (const uint32_t windowId : std::list<uint32_t>(shell_.WindowList())) {
        GLWindow* window = shell_.GetWindow(windowId);
        if (IsWindowShown(window) && !shell_.IsPointCovered(windowId, x, y) &&
            shell_.IsPointInWindow(window, x, y)) {
            return window;
        }
    }
    return nullptr;
}

// Pixel rows count down from the top, so up is the height minus the row, held at 0 below the
// window. With h 1080 and pixelY 985, up is 95; for a panel 100 high that is inside it and 5 from
// its edge, so both flags are set.
PointerRouting::ShellPointer PointerRouting::Measure() const {
    ShellPointer at;
    CoreScreenSize(at.w, at.h);
    at.px = shell_.pointer.pixelX;
    at.up = std::max(at.h - shell_.pointer.pixelY, 0.0);
    const double band = std::clamp(shell_.statusPanelHeightPx, 44.0, 256.0);
    constexpr double grab = 8.0;
    if (shell_.statusPanelResizable && shell_.statusPanelShown && at.px <= at.w) {
        at.inPanel = at.up <= band;
        // The grab zone lies only on the panel's side of the edge, because inPanel is required:
        // for a band of 100 it is 92 to 100, and 103 does not count.
        at.onPanelEdge = at.inPanel && std::fabs(at.up - band) <= grab;
    }
    return at;
}

void PointerRouting::Run(Mouse& mouse) {
    const ShellPointer at = Measure();
    // The hook is asked first; when it takes the pointer, the pan step does not run in this pass.
    if (MouseHookStep(at) || PanDragStep(at)) {
        return;
    }
    StatusPanelDragStep(at);
    // The status panel's controls take the pass when they are in play.
    bool swallowed = false;
    if (StatusPanelControlsStep(shell_, shell_.pointer, at.px, at.up, at.inPanel, swallowed)) {
        if (!swallowed) {
            // This return bypasses LeftButtonStep, which would otherwise clear the claims, so they
            // are cleared here. When the controls report the input as swallowed, the claims stay
            // set.
            shell_.pointer.consumed = shell_.cursorClaimed = false;
        }
        return;
    }
    HoverStep();
    WindowDrag(shell_).StartMoveOnPress(mouse);
    WindowEdgeHit edge = shell_.HitTestWindowEdges();
    const bool resizeStarted = WindowDrag(shell_).StartResizeOnPress(mouse, at.px, at.up, edge);
    WindowsStep(edge);
    // pointerOnWindowEdge was set by WindowsStep just above, so a press on a resize zone is not
    // also routed as a click into the window.
    if (!shell_.pointerOnWindowEdge && !shell_.pointer.consumed) {
        RoutingStep();
    }
    // The resized window stays focused and in front.
    if (resizeStarted || shell_.dragState == DragResizingWindow) {
        // The dragged window may be gone by now, so it is looked up again before it is given the
        // focus.
        if (GLWindow* window = shell_.GetWindow(shell_.dragWindowId)) {
            shell_.FocusWindow(*window, false);
        }
        shell_.hoveredWindowId = shell_.dragWindowId;
        shell_.RaiseWindow(shell_.dragWindowId);
    }
    // The flag counts for this pass only; the next one works it out afresh.
    shell_.pointerOnWindowEdge = false;
    // This comes last because it clears the claims that the steps above read.
    LeftButtonStep(mouse, at);
}

bool PointerRouting::MouseHookStep(const ShellPointer& at) {
    // A drag or a pressed title button keeps the pointer away from the hook until it ends. An open
    // menu lifts that, so the hook is then asked even during a drag.
    const bool busy = !shell_.menuOpen && (shell_.dragState != DragIdle || shell_.leftDragActive ||
                                           shell_.AnyTitlePressed());
    // CaptureMouseHook stands last in the chain, so it is called only when the hook is enabled,
    // the status bar is shown and nothing is busy.
    if (!shell_.mouseHookEnabled || !shell_.globalStatusBarShown || busy ||
        !shell_.CaptureMouseHook(at.px, at.up, shell_.pointer.Pressed(MouseButtonLeft),
                                 shell_.pointer.Released(MouseButtonLeft),
                                 shell_.pointer.Down(MouseButtonLeft))) {
        return false;
    }
    // Once the hook has the pointer, the hovered window and title buttons are told that it left.
    // This must precede the clearing of the flags, which say who is to be told.
    if (shell_.pointerOverWindow && shell_.GetWindow(shell_.hoveredWindowId) != nullptr) {
        shell_.EventMouseOut(shell_.hoveredWindowId);
    }
    for (int index = 0; index < kTitleButtonCount; ++index) {
        if (shell_.TitleOver(index)) {
            shell_.EventMouseOutTitleButton(index, shell_.hoveredWindowId);
            shell_.TitleOver(index) = false;
        }
    }
    // With the hover flag cleared, a hook that holds the pointer over several passes does not send
    // the mouse-out again.
    shell_.pointerOverWindow = false;
    shell_.windowDragOffsetX = 0.0;
    shell_.windowDragOffsetY = 0.0;
    shell_.leftDragActive = shell_.dragReleasePending = shell_.pointer.consumed =
        shell_.cursorClaimed = false;
    return true;
}

// The drag begins with Ctrl and the middle button, but only the button keeps it going: letting go
// of Ctrl does not stop it. The pass in which the button comes up still returns true, so that
// release does not reach a window.
bool PointerRouting::PanDragStep(const ShellPointer& at) {
    // The global pan: Ctrl and the middle button, then the drag.
    if (shell_.dragState == DragGlobalPan) {
        if (shell_.pointer.Down(MouseButtonMiddle)) {
            // The pan is in units where 2 spans the window, hence the factor: 100 pixels in a
            // window 1000 wide add 0.2. It is computed from the values at the press, not added up
            // pass by pass, so rounding does not build up.
            shell_.globalPanX = shell_.startPanX + 2.0 * (at.px - shell_.pressPxX) / at.w;
            shell_.globalPanY = shell_.startPanY + 2.0 * (at.up - shell_.pressPxY) / at.h;
            shell_.SetCursor(9, false);
        } else {
            shell_.dragState = DragIdle;
            shell_.SetCursor(0, false);
        }
        shell_.pointer.consumed = shell_.cursorClaimed = false;
        return true;
    }
    if ((shell_.pointer.modifiers & kCtrlMask) != 0 && shell_.pointer.Pressed(MouseButtonMiddle)) {
        shell_.dragState = DragGlobalPan;
        // The press point and the pan at that moment are the base for the whole drag; the pan
        // itself does not change in this pass.
        shell_.pressPxX = at.px;
        shell_.pressPxY = at.up;
        shell_.startPanX = shell_.globalPanX;
        shell_.startPanY = shell_.globalPanY;
        shell_.SetCursor(9, false);
        shell_.pointer.consumed = shell_.cursorClaimed = false;
        return true;
    }
    return false;
}

// Unlike the pan, this step does not end the pass. It sets pointer.consumed, which keeps
// RoutingStep from sending the same press or release to a window behind the panel.
void PointerRouting::StatusPanelDragStep(const ShellPointer& at) {
    if (shell_.dragState == DragStatusPanel) {
        // Leaving transform mode in the middle of a drag ends it without an autosave; the height
        // reached so far stays.
        if (!shell_.transformMode) {
            shell_.dragState = DragIdle;
            shell_.startHeight = 0.0;
        } else if (shell_.pointer.Down(MouseButtonLeft)) {
            shell_.SetCursor(7, true);
            // The height follows the travel since the press, so the edge keeps its distance from
            // the pointer: start height 100, pressed at 98 and now at 130, gives 132. The inner
            // max keeps the upper limit from falling below 44 in a low window, where 0.45 x 90
            // would be 40.5.
            const double height = std::min(shell_.startHeight + (at.up - shell_.pressPxY),
                                           std::max(44.0, 0.45 * at.h));
            shell_.statusPanelHeightPx = std::max(height, 44.0);
            shell_.pointer.consumed = true;
        } else {
            shell_.dragState = DragIdle;
            shell_.startHeight = 0.0;
            std::string error;
            // Saving happens once, on release, not on each pass of the drag. A failure is only
            // logged and the new height stays in use.
            if (g_core != nullptr && g_core->app && !g_core->app->AutoSave(&error) &&
                !error.empty()) {
                CorePrint("(WW) Global status panel autosave failed: %s\n", error.c_str());
            }
            shell_.pointer.consumed = true;
        }
    }
    // dragState is tested again because the block above may just have ended the drag; the edge
    // cursor then shows in the same pass. Hovering alone consumes nothing, only the press does.
    if (shell_.dragState != DragStatusPanel && shell_.transformMode && at.onPanelEdge) {
        shell_.SetCursor(7, true);
        if (shell_.pointer.Pressed(MouseButtonLeft)) {
            shell_.dragState = DragStatusPanel;
            shell_.pressPxX = at.px;
            shell_.pressPxY = at.up;
            shell_.startHeight = shell_.statusPanelHeightPx;
            shell_.pointer.consumed = true;
        }
    }
}

void PointerRouting::HoverStep() {
    // When the hovered window no longer exists, the flags are dropped without events, as there is
    // no window left to receive them.
    if ((shell_.pointerOverWindow || shell_.AnyTitleOver()) &&
        shell_.GetWindow(shell_.hoveredWindowId) == nullptr) {
        shell_.pointerOverWindow = shell_.overClose = shell_.overIconify = shell_.overWindowed =
            shell_.overMaximize = false;
    }
    // While the left button drags, hover is frozen: a window does not get a mouse-out because the
    // drag went beyond its bounds.
    if (shell_.leftDragActive) {
        return;
    }
    const double sx = shell_.pointer.x - shell_.windowDragOffsetX;
    const double sy = shell_.pointer.y - shell_.windowDragOffsetY;
    if (shell_.pointerOverWindow &&
        !shell_.IsPointInWindow(shell_.GetWindow(shell_.hoveredWindowId), sx, sy)) {
        shell_.EventMouseOut(shell_.hoveredWindowId);
        shell_.pointerOverWindow = false;
    }
    for (int index = 0; index < kTitleButtonCount; ++index) {
        if (!shell_.TitleOver(index)) {
            continue;
        }
        // The window is looked up for each button, because the mouse-out events sent in between
        // run handlers after which it may be gone.
        const GLWindow* window = shell_.GetWindow(shell_.hoveredWindowId);
        if (window == nullptr) {
            shell_.TitleOver(index) = false;
            continue;
        }
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        // The top is the larger y, so the button spans b to t with its bounds included. A button
        // that has no rectangle counts as left.
        if (!window->GetTitleButtonRect(index, l, t, r, b) || sx < l || sx > r || sy < b ||
            sy > t) {
            shell_.EventMouseOutTitleButton(index, shell_.hoveredWindowId);
            shell_.TitleOver(index) = false;
        }
    }
}

void PointerRouting::WindowsStep(const WindowEdgeHit& edge) {
    // Every window's own processing, front first, until one takes the mouse;
    // during a resize or on a resize zone only that window's.
    shell_.pointerOnWindowEdge = shell_.dragState == DragResizingWindow || edge.found;
    const uint32_t edgeWindowId =
        shell_.dragState == DragResizingWindow ? shell_.dragWindowId : edge.windowId;
    bool taken = false;
    // A copy of the list is walked, so a change to the window order during a window's processing
    // cannot break the loop. Ids that no longer resolve are skipped.
    for (const uint32_t windowId : std::list<uint32_t>(shell_.WindowList())) {
        if (shell_.pointerOnWindowEdge && windowId != edgeWindowId) {
            continue;
        }
        GLWindow* window = shell_.GetWindow(windowId);
        if (window == nullptr) {
            continue;
        }
        // The pointer is a window's in front: no widget behind it stays
        // drawn hovered.
        if (taken) {
            window->MouseOutChildren();
            continue;
        }
        window->MouseProcessing();
        // The flag is read after the call, so the window in front gets its processing even when
        // the panel drag has already consumed the pointer. If the flag is still set then, the
        // windows behind only drop their hover.
        taken = shell_.pointer.consumed;
    }
}

void PointerRouting::RoutingStep() {
    // Over, click, release and the title buttons go to the front-most window
    // under the pointer.
    const double x = shell_.pointer.x;
    const double y = shell_.pointer.y;
    const GLWindow* target = Target(x, y);
    if (target == nullptr) {
        return;
    }
    // The id is kept, not the pointer, because the events below run handlers that may remove the
    // window.
    const uint32_t windowId = target->id;
    const bool hover = shell_.pointer.moved && !shell_.leftDragActive;
    if (hover) {
        shell_.EventMouseOver(windowId, x, y);
    }
    // Presses go out before releases, so a button that went down and up within one pass arrives in
    // that order.
    for (int button = 0; button < kMouseButtonCount; ++button) {
        if (shell_.pointer.Pressed(button)) {
            shell_.EventMouseClick(button, windowId, x, y);
        }
    }
    for (int button = 0; button < kMouseButtonCount; ++button) {
        if (shell_.pointer.Released(button)) {
            shell_.EventMouseRelease(button, windowId, x, y);
        }
    }
    // Title buttons get their events in addition to the window's own, and after them: a press on
    // one sends first the window click, then the title button click.
    for (int index = 0; index < kTitleButtonCount; ++index) {
        const GLWindow* window = shell_.GetWindow(windowId);
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        if (window == nullptr || !window->GetTitleButtonRect(index, l, t, r, b) || x < l || x > r ||
            y < b || y > t) {
            continue;
        }
        if (hover) {
            shell_.EventMouseOverTitleButton(index, windowId);
        }
        for (int button = 0; button < kMouseButtonCount; ++button) {
            if (shell_.pointer.Pressed(button)) {
                shell_.EventMouseClickTitleButton(index, button, windowId);
            }
        }
        for (int button = 0; button < kMouseButtonCount; ++button) {
            if (shell_.pointer.Released(button)) {
                shell_.EventMouseReleaseTitleButton(index, button, windowId);
            }
        }
    }
}

void PointerRouting::LeftButtonStep(Mouse& mouse, const ShellPointer& at) {
    // The left button's drag bookkeeping.
    if (shell_.pointer.Down(MouseButtonLeft)) {
        // Both flags are set in the pass of the press itself. From the next pass on,
        // leftDragActive freezes hover and, with no menu open, keeps the mouse hook out.
        if (!shell_.AnyTitlePressed() && !shell_.pointer.consumed) {
            shell_.leftDragActive = true;
            shell_.dragReleasePending = true;
            // The start point is taken only at the press, in window coordinates and in pixels;
            // later passes with the button held leave it alone.
            if (shell_.pointer.Pressed(MouseButtonLeft)) {
                mouse.dragStartX = shell_.pressX = shell_.pointer.x;
                mouse.dragStartY = shell_.pressY = shell_.pointer.y;
                shell_.pressPxX = at.px;
                shell_.pressPxY = at.up;
            }
        }
    } else {
        shell_.leftDragActive = false;
    }
    // A title button pressed and released elsewhere is no longer pressed.
    if (!shell_.pointer.AnyDown()) {
        // This waits until all buttons are up, and runs after RoutingStep, so the release events
        // still find the pressed flags as they were.
        shell_.pressedClose = shell_.pressedIconify = shell_.pressedWindowed =
            shell_.pressedMaximize = false;
    }
    // The arrow returns only when no drag, title button, edge or claim wants another cursor. The
    // test of cursorIndex saves a platform call in passes where the arrow is already shown.
    if (!shell_.pointer.consumed && !shell_.leftDragActive &&
        shell_.dragState != DragResizingWindow && !shell_.AnyTitleOver() && !shell_.edgeCursorSet &&
        !shell_.cursorClaimed && shell_.cursorIndex != 0) {
        if (CoreSDL* sdl = CorePlatform()) {
            sdl->SetCursor(0);
        }
        shell_.cursorIndex = 0;
        shell_.edgeCursorSet = false;
    }
    // Claims last one pass and are cleared after the cursor test above, which still needs them.
    shell_.pointer.consumed = false;
    shell_.cursorClaimed = false;
}
