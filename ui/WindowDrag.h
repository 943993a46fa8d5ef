#pragma once

#include "ui/WindowSnap.h"

#include <cstdint>

class GLWindow;
class Mouse;
class Vextra;

// What the shell's pointer is dragging.
enum DragState : int32_t {
    DragIdle = 0,
    DragMovingWindow = 1,
    DragResizingWindow = 2,
    DragStatusPanel = 3,
    DragGlobalPan = 4,
};

// The window whose resize zone lies under the pointer, and the zone's edge
// bits (ui/WindowEdges.h).
struct WindowEdgeHit {
    bool found = false;
    uint32_t windowId = 0;
    uint32_t bits = 0;
};

// Active, visible and not iconified.
bool IsWindowShown(const GLWindow* window);

// The shell's window move, resize and snapping: how a left press or drag
// starts moving or resizing a window, how the dragged window follows the
// pointer (its drag offset and snap preview, or its dragged edges) and what
// the release does with it. It works on the shell's drag fields and is made
// where it is needed. Main thread only.
class WindowDrag {
public:
    explicit WindowDrag(Vextra& shell);

    // One step after each pass of the shell (Vextra::UpdateWindowDrag).
    bool Update();
    // Steps of the shell's pass: a left press on a title strip (resize zones
    // and title buttons left out) starts a move; one on a resize zone starts
    // a resize, edge then found again (px, up: the pointer in pixels up from
    // the bottom).
    void StartMoveOnPress(Mouse& mouse);
    bool StartResizeOnPress(Mouse& mouse, double px, double up, WindowEdgeHit& edge);
    void StartMove(uint32_t windowId);
    // Back to idle from a move or a resize.
    void End();

    // The resize zone of the window at the point, its move handle left out.
    static uint32_t ZoneAt(const GLWindow& window, double x, double y);
    // The resize zone under the pointer of the front-most window that can
    // be resized there and is not covered at the pointer.
    static WindowEdgeHit HitTestEdges(const Vextra& shell);
    // The top-left corner zone of a movable window without a title bar that
    // is neither iconified nor maximised.
    static bool OnMoveHandle(const GLWindow* window, double x, double y, double screenW,
                             double screenH);
    // Moves the edges of the resized window to the pointer, at least its
    // minimum size apart.
    void ResizeWindow(GLWindow& window, double x, double y);

    // Where the window would snap when dropped at the rectangle.
    static SnapTarget ComputeSnapTarget(const Vextra& shell, const GLWindow* window, double rx1,
                                        double ry1, double rx2, double ry2);
    void UpdateSnapPreview(const GLWindow* window, double rx1, double ry1, double rx2, double ry2);
    void ApplySnap(GLWindow* window, double& rx1, double& ry1, double& rx2, double& ry2);
    void DrawSnapPreview() const;

private:
    // The pointer of a step and where the drag began, with the screen size.
    struct DragPointer {
        double x = 0.0, y = 0.0;
        double startX = 0.0, startY = 0.0;
        double w = 1.0, h = 1.0;
    };
    void FollowMove(const DragPointer& at);
    void FollowResize(const DragPointer& at);
    // The resize cursor of the bits; the zone counts as hovered.
    void ShowEdgeHover(uint32_t bits);
    // The zone under the pointer for the hover, title strips left to moving.
    WindowEdgeHit HoveredZone(const DragPointer& at) const;
    // Resize cursors; a left drag that reaches a zone resizes, one that
    // reaches a title strip or move handle moves.
    void HoverOrStart(const DragPointer& at);
    void DropOnRelease();
    // Moves a dropped window back until enough of the part of its title
    // strip that moves it lies in the work area to be grabbed again.
    void KeepTitleStripReachable(GLWindow& window) const;

    Vextra& shell_;
};
