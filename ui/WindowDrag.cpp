/*
 * Runs window moves and resizes as one state machine kept in the shell's drag fields, with Update
 * as its step. A press handler, or a left drag that reaches a zone or strip, sets dragState and
 * dragWindowId; Update then follows the pointer and DropOnRelease finishes. A move leaves the
 * window's rectangle alone and changes only the drag offset and snap preview until the release
 * adds the offset, while a resize writes the window's edges step by step. Coordinates are
 * normalised: the screen spans 2 units with y upwards, so p pixels are 2p / w across.
 */
#include "ui/WindowDrag.h"

#include "framework/FrameDemand.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/Mouse.h"
#include "framework/platform/CoreSDL.h"
#include "render/Rend.h"
#include "render/Theme.h"
#include "ui/GLWindow.h"
#include "ui/TitleButtons.h"
#include "ui/Vextra.h"
#include "ui/WindowEdges.h"

#include <algorithm>
#include <cmath>
#include <list>

bool IsWindowShown(const GLWindow* window) {
    return window != nullptr && window->active && window->visible && !window->iconified;
}

namespace {

// How much of a dropped window's title strip stays in the work area, so
// that it can be grabbed again.
constexpr double kTitleStripKeptPx = 32.0;

// The work area between the shell's panels, with a snap zone of zonePx.
SnapArea ShellWorkArea(const Vextra& shell, double zonePx) {
    double w = 1.0;
    double h = 1.0;
    CoreScreenSize(w, h);
    // The panel height is held to 44 to 256 px here, so an out-of-range field cannot push the
    // area's bottom edge off.
    return MakeSnapArea(w, h, shell.GetTopPanelHeightPx(),
                        std::clamp(shell.statusPanelHeightPx, 44.0, 256.0), zonePx);
}

} // namespace

WindowDrag::WindowDrag(Vextra& shell) : shell_(shell) {}

// Clearing windowDragMoved keeps snapping off until FollowMove has seen a real drag. The offsets,
// leftDragActive and the drag's start point are left to the caller.
void WindowDrag::StartMove(uint32_t windowId) {
    shell_.dragState = DragMovingWindow;
    shell_.dragWindowId = windowId;
    shell_.edgeBits = 0;
    shell_.windowDragMoved = false;
}

// Leaves the offsets, the snap preview and dragReleasePending as they are: FollowMove and
// DropOnRelease clear those themselves where they call this.
void WindowDrag::End() {
    shell_.dragState = DragIdle;
    shell_.dragWindowId = 0;
    shell_.edgeBits = 0;
    shell_.sideResize = false;
    shell_.cornerResize = false;
    shell_.windowDragMoved = false;
}

// The border width in pixels becomes a band in normalised units: 8 px on a screen 1600 wide give 2
// * 8 / 1600 = 0.01 to each side of the window's edge.
uint32_t WindowDrag::ZoneAt(const GLWindow& window, double x, double y) {
    double w = 1.0;
    double h = 1.0;
    CoreScreenSize(w, h);
    const double b = window.GetBorderWidthPx();
    return WindowZoneBits(window.x1, window.y1, window.x2, window.y2, 2.0 * b / w, 2.0 * b / h, x,
                          y, OnMoveHandle(&window, x, y, w, h));
}

bool WindowDrag::OnMoveHandle(const GLWindow* window, double x, double y, double screenW,
                              double screenH) {
    if (window == nullptr || !window->movable || window->titleBar || window->iconified ||
        window->maximised) {
        return false;
    }
    // The same band as in ZoneAt, so the handle takes the place of the top-left resize corner
    // exactly. The screen size is raised to at least 1 to keep the division finite.
    const double b = window->GetBorderWidthPx();
    return std::fabs(x - window->x1) <= 2.0 * b / std::max(screenW, 1.0) &&
           std::fabs(y - window->y1) <= 2.0 * b / std::max(screenH, 1.0);
}

WindowEdgeHit WindowDrag::HitTestEdges(const Vextra& shell) {
    const Mouse* mouse = CoreMouse();
    if (mouse == nullptr) {
        return {};
    }
    // The first window in list order with a zone at the pointer wins, so the order of WindowList
    // decides between overlapping borders.
    for (const uint32_t windowId : shell.WindowList()) {
        const GLWindow* window = shell.GetWindow(windowId);
        if (window == nullptr || !window->resizable || !IsWindowShown(window) ||
            window->maximised || shell.IsPointCovered(windowId)) {
            continue;
        }
        const uint32_t bits = ZoneAt(*window, mouse->pointerX, mouse->pointerY);
        if (bits != 0) {
            return {true, windowId, bits};
        }
    }
    return {};
}

SnapTarget WindowDrag::ComputeSnapTarget(const Vextra& shell, const GLWindow* window, double rx1,
                                         double ry1, double rx2, double ry2) {
    if (window == nullptr) {
        return {};
    }
    const SnapArea area = ShellWorkArea(shell, ZoomScaled(18.0, 8.0, 64.0));
    // The minimum size goes along so that a half or quarter target already has the size the window
    // can take, and the preview shows what the drop will do.
    return ComputeSnap(area, rx1, ry1, rx2, ry2, window->GetMinimumWidth(),
                       window->GetMinimumHeight());
}

// When nothing snaps, the four preview coordinates keep their old values, so they may be read only
// while snapPreviewActive is set.
void WindowDrag::UpdateSnapPreview(const GLWindow* window, double rx1, double ry1, double rx2,
                                   double ry2) {
    const SnapTarget target = shell_.windowDragMoved
                                  ? ComputeSnapTarget(shell_, window, rx1, ry1, rx2, ry2)
                                  : SnapTarget{};
    shell_.snapPreviewActive = target.snaps;
    if (target.snaps) {
        shell_.snapPreviewX1 = target.x1;
        shell_.snapPreviewY1 = target.y1;
        shell_.snapPreviewX2 = target.x2;
        shell_.snapPreviewY2 = target.y2;
    }
}

// Takes the dropped rectangle and replaces it in place with the snapped one; it stays unchanged
// when nothing snaps. DropOnRelease writes the result back to the window.
void WindowDrag::ApplySnap(GLWindow* window, double& rx1, double& ry1, double& rx2, double& ry2) {
    if (window == nullptr || !shell_.windowDragMoved) {
        return;
    }
    const SnapTarget target = ComputeSnapTarget(shell_, window, rx1, ry1, rx2, ry2);
    if (!target.snaps) {
        return;
    }
    if (target.kind == SnapMaximise) {
        // Still at its place before the move, which it will restore to.
        window->SetMaximized(true);
        // The caller stores this rectangle in the window, so it must be the one SetMaximized left
        // there; the dropped one would undo the maximising.
        rx1 = window->x1;
        ry1 = window->y1;
        rx2 = window->x2;
        ry2 = window->y2;
        return;
    }
    rx1 = target.x1;
    ry1 = target.y1;
    rx2 = target.x2;
    ry2 = target.y2;
}

void WindowDrag::KeepTitleStripReachable(GLWindow& window) const {
    if (!window.titleBar) {
        return;
    }
    double w = 1.0;
    double h = 1.0;
    CoreScreenSize(w, h);
    // A snap zone of 0 will do, since TitleStripShift reads only the four edges of the area.
    const SnapArea area = ShellWorkArea(shell_, 0.0);
    // Only the strip between the resize zones at its ends and left of the
    // title buttons moves the window when pressed; counted on the whole
    // strip, a window dropped off the left edge would keep only its buttons.
    const double ux = window.GetFrameInsetX();
    const double uy = window.GetFrameInsetY();
    // The strip starts after half the frame inset or after the resize band, whichever reaches
    // further in, because a press in the band resizes instead of moving.
    const double endX =
        std::max(ux / 2.0, window.resizable ? 2.0 * window.GetBorderWidthPx() / w : 0.0);
    double right = window.x2 - endX;
    // Ends the strip at the leftmost button shown: with the strip's end at 0.49 and buttons
    // starting at 0.40, 0.43 and 0.46, right becomes 0.40. Without buttons it stays 0.49.
    for (int index = 0; index < kTitleButtonCount; ++index) {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        if (window.GetTitleButtonRect(index, l, t, r, b)) {
            right = std::min(right, l);
        }
    }
    const auto [dx, dy] = TitleStripShift(area, window.x1 + endX, window.y1 - uy / 2.0, right,
                                          window.y1 - window.GetTitleButtonSize(),
                                          2.0 * kTitleStripKeptPx / w, 2.0 * kTitleStripKeptPx / h);
    // Opposite edges shift by the same amount, so the window keeps its size.
    window.x1 += dx;
    window.x2 += dx;
    window.y1 += dy;
    window.y2 += dy;
}

// Only the edges named in edgeBits move and the opposite ones stay put. An edge stops at the
// minimum size: with x2 = 0.5 and mw = 0.2, a pointer at 0.4 puts the left edge at 0.3. Once the
// pointer is past the opposite edge, the dragged edge is not touched at all. Since y grows
// upwards, the top edge takes the larger value and the bottom edge the smaller.
void WindowDrag::ResizeWindow(GLWindow& window, double x, double y) {
    // The floor of 0.002 keeps the edges apart even for a window that reports a minimum size of 0.
    const double mw = std::max(window.GetMinimumWidth(), 0.002);
    const double mh = std::max(window.GetMinimumHeight(), 0.002);
    if ((shell_.edgeBits & WindowEdgeLeft) != 0 && x < window.x2) {
        window.x1 = std::min(window.x2 - mw, x);
    }
    if ((shell_.edgeBits & WindowEdgeRight) != 0 && x > window.x1) {
        window.x2 = std::max(window.x1 + mw, x);
    }
    if ((shell_.edgeBits & WindowEdgeTop) != 0 && y > window.y2) {
        window.y1 = std::max(window.y2 + mh, y);
    }
    if ((shell_.edgeBits & WindowEdgeBottom) != 0 && y < window.y1) {
        window.y2 = std::min(window.y1 - mh, y);
    }
}

// Returns whether a resize zone is hovered or being dragged in this step.
bool WindowDrag::Update() {
    // These flags hold for one step only; ShowEdgeHover sets them again if the pointer is still on
    // a zone or a resize goes on.
    shell_.edgeHovered = false;
    shell_.sideResize = false;
    shell_.cornerResize = false;
    const Mouse* mouse = CoreMouse();
    DragPointer at;
    at.x = mouse != nullptr ? mouse->pointerX : 0.0;
    at.y = mouse != nullptr ? mouse->pointerY : 0.0;
    at.startX = mouse != nullptr ? mouse->dragStartX : 0.0;
    at.startY = mouse != nullptr ? mouse->dragStartY : 0.0;
    CoreScreenSize(at.w, at.h);

    // A resize whose button is up ends before it is followed, so the edges do not run after the
    // pointer once released. A move is not ended here, as DropOnRelease still has to place its
    // window.
    if (shell_.dragState == DragResizingWindow && !shell_.leftDragActive) {
        End();
    }
    if (shell_.dragState == DragMovingWindow) {
        FollowMove(at);
    } else if (shell_.dragState == DragResizingWindow) {
        FollowResize(at);
    } else {
        HoverOrStart(at);
    }
    // Comes after the follow step, so that the drop uses the offset of this step's pointer.
    DropOnRelease();

    // The cursor is reset only when the step before had set a resize cursor. Doing so on each step
    // would overwrite cursors set elsewhere.
    if (!shell_.edgeHovered && shell_.edgeCursorSet) {
        if (CoreSDL* sdl = CorePlatform()) {
            sdl->SetCursor(0);
        }
        shell_.cursorIndex = 0;
    }
    shell_.edgeCursorSet = shell_.edgeHovered;
    return shell_.edgeHovered;
}

// Works out how far the pointer is from the drag's start and stores that as the offset; the
// window's own coordinates change only in DropOnRelease.
void WindowDrag::FollowMove(const DragPointer& at) {
    GLWindow* window = shell_.GetWindow(shell_.dragWindowId);
    // The dragged window may have gone since the last step. Its id, offset and preview must not
    // outlive it.
    if (window == nullptr) {
        End();
        shell_.snapPreviewActive = false;
        shell_.windowDragOffsetX = 0.0;
        shell_.windowDragOffsetY = 0.0;
        return;
    }
    shell_.windowDragOffsetX = at.x - at.startX;
    shell_.windowDragOffsetY = at.y - at.startY;
    // Snapping waits for a real drag: a click on the title strip leaves the
    // window where it is.
    if (std::hypot(shell_.windowDragOffsetX * at.w / 2.0, shell_.windowDragOffsetY * at.h / 2.0) >
        4.0) {
        // Half the screen size turns an offset into pixels: on a width of 1600, 0.004 is 3.2 px
        // and does not count, 0.006 is 4.8 px and does. Once set, the flag lasts for the whole
        // drag, so bringing the window back near its start still counts as a move.
        shell_.windowDragMoved = true;
    }
    window->dragPreview = true;
    window->RearmAutoHide();
    UpdateSnapPreview(window, window->x1 + shell_.windowDragOffsetX,
                      window->y1 + shell_.windowDragOffsetY, window->x2 + shell_.windowDragOffsetX,
                      window->y2 + shell_.windowDragOffsetY);
}

void WindowDrag::FollowResize(const DragPointer& at) {
    shell_.snapPreviewActive = false;
    GLWindow* window = shell_.GetWindow(shell_.dragWindowId);
    if (window == nullptr) {
        End();
        return;
    }
    // Update has just cleared edgeHovered. Setting it again keeps the resize cursor during the
    // drag, even when the pointer has left the zone because the window is at its minimum size.
    ShowEdgeHover(shell_.edgeBits);
    window->RearmAutoHide();
    ResizeWindow(*window, at.x, at.y);
}

void WindowDrag::ShowEdgeHover(uint32_t bits) {
    shell_.edgeHovered = true;
    shell_.cornerResize = Vextra::IsCornerEdge(bits);
    shell_.sideResize = !shell_.cornerResize;
    shell_.SetCursor(Vextra::EdgeFlagsToCursor(bits), false);
}

WindowEdgeHit WindowDrag::HoveredZone(const DragPointer& at) const {
    for (const uint32_t windowId : shell_.WindowList()) {
        const GLWindow* window = shell_.GetWindow(windowId);
        if (window == nullptr || !window->resizable || !IsWindowShown(window) ||
            window->maximised || shell_.IsPointCovered(windowId)) {
            continue;
        }
        // The title strip below the top zone is for moving.
        const double gy = 2.0 * window->GetBorderWidthPx() / at.h;
        const double ux = window->GetFrameInsetX();
        if (window->titleBar && window->x1 + ux / 2.0 <= at.x && at.x <= window->x2 - ux / 2.0 &&
            at.y <= window->y1 - gy && at.y >= window->y1 - window->GetTitleButtonSize()) {
            continue;
        }
        const uint32_t bits = ZoneAt(*window, at.x, at.y);
        if (bits != 0) {
            return {true, windowId, bits};
        }
    }
    return {};
}

// A resize zone goes before a title strip or handle: the search for a move begins only when no
// zone is hovered.
void WindowDrag::HoverOrStart(const DragPointer& at) {
    shell_.snapPreviewActive = false;
    const WindowEdgeHit zone = HoveredZone(at);
    if (zone.found) {
        ShowEdgeHover(zone.bits);
        if (shell_.leftDragActive) {
            shell_.dragState = DragResizingWindow;
            shell_.dragWindowId = zone.windowId;
            shell_.edgeBits = zone.bits;
            shell_.ActivateWindow(zone.windowId, false, false, false);
            // Looked up again after ActivateWindow instead of relying on an earlier pointer. The
            // first resize happens in this same step, so the edge meets the pointer at once.
            if (GLWindow* window = shell_.GetWindow(zone.windowId)) {
                ResizeWindow(*window, at.x, at.y);
            }
        }
        return;
    }
    if (!shell_.leftDragActive) {
        return;
    }
    // Walks a copy, so a change to the shell's list from inside the loop cannot invalidate the
    // iterator.
    for (const uint32_t windowId : std::list<uint32_t>(shell_.WindowList())) {
        GLWindow* window = shell_.GetWindow(windowId);
        if (window == nullptr || !window->active || !window->visible || window->maximised ||
            shell_.IsPointCovered(windowId)) {
            continue;
        }
        // A movable window with a title bar is held by its strip and others by the corner handle;
        // OnMoveHandle turns down windows that cannot be moved, so those never start a move.
        const bool handle = window->movable && window->titleBar
                                ? window->InTitleStrip(at.x, at.y)
                                : OnMoveHandle(window, at.x, at.y, at.w, at.h);
        if (!handle) {
            continue;
        }
        StartMove(windowId);
        // FollowMove takes over only on the next step, so the offset for this one is set here.
        shell_.windowDragOffsetX = at.x - at.startX;
        shell_.windowDragOffsetY = at.y - at.startY;
        window->dragPreview = true;
        window->RearmAutoHide();
        break;
    }
}

void WindowDrag::DropOnRelease() {
    // The release drops a moved window, snapped, and ends a resize.
    if (shell_.leftDragActive || !shell_.dragReleasePending) {
        return;
    }
    if (shell_.dragState == DragMovingWindow) {
        if (GLWindow* window = shell_.GetWindow(shell_.dragWindowId)) {
            double nx1 = window->x1 + shell_.windowDragOffsetX;
            double ny1 = window->y1 + shell_.windowDragOffsetY;
            double nx2 = window->x2 + shell_.windowDragOffsetX;
            double ny2 = window->y2 + shell_.windowDragOffsetY;
            ApplySnap(window, nx1, ny1, nx2, ny2);
            window->x1 = nx1;
            window->y1 = ny1;
            window->x2 = nx2;
            window->y2 = ny2;
            // ApplySnap may just have maximised the window, and shifting it then would move it off
            // the rectangle it was given.
            if (shell_.windowDragMoved && !window->maximised) {
                KeepTitleStripReachable(*window);
            }
            window->dragPreview = false;
        }
        shell_.snapPreviewActive = false;
        shell_.windowDragOffsetX = 0.0;
        shell_.windowDragOffsetY = 0.0;
    }
    // Drags of the status panel or a global pan are not ended here, although the pending flag is
    // cleared for them too.
    if (shell_.dragState == DragMovingWindow || shell_.dragState == DragResizingWindow) {
        End();
    }
    shell_.dragReleasePending = false;
}

void WindowDrag::DrawSnapPreview() const {
    Rend* rend = CoreRenderer();
    if (!shell_.snapPreviewActive || rend == nullptr) {
        return;
    }
    // Its dashes march on every drawn frame.
    Redraws().Request();
    double w = 1.0;
    double h = 1.0;
    CoreScreenSize(w, h);
    // The saved state is given back by EndOverlay below, also when BeginDraw fails and nothing is
    // drawn.
    const Rend::OverlayState saved = rend->BeginOverlay();
    if (rend->BeginDraw()) {
        const double l = shell_.snapPreviewX1;
        const double t = shell_.snapPreviewY1;
        const double r = shell_.snapPreviewX2;
        const double b = shell_.snapPreviewY2;
        rend->FillRect(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
                       static_cast<float>(b), GLColor(0.12f, 0.26f, 0.62f, 0.12f));
        // Dashes that march 3.5 px a frame along the four edges.
        const double dash = ZoomScaled(14.0, 8.0, 26.0);
        const double gap = ZoomScaled(9.0, 5.0, 18.0);
        // Taken modulo one dash and gap, so the pattern repeats without a jump: with 14 and 9 px,
        // frame 10 gives 35 mod 23 = 12. A growing phase moves the dashes left and down.
        const double phase = std::fmod(static_cast<double>(rend->frameCounter) * 3.5, dash + gap);
        std::vector<Point2f> points;
        // Appends both ends of one dash, so the points always come in pairs.
        const auto add = [&points](double ax, double ay, double bx, double by) {
            points.push_back({static_cast<float>(ax), static_cast<float>(ay)});
            points.push_back({static_cast<float>(bx), static_cast<float>(by)});
        };
        for (const double edgeY : {t, b}) {
            for (const auto& [a, z] :
                 DashSpans(l, r, phase * 2.0 / w, dash * 2.0 / w, gap * 2.0 / w)) {
                add(a, edgeY, z, edgeY);
            }
        }
        // Bottom comes before top because y grows upwards and DashSpans returns nothing unless its
        // first bound is the lower one.
        for (const double edgeX : {l, r}) {
            for (const auto& [a, z] :
                 DashSpans(b, t, phase * 2.0 / h, dash * 2.0 / h, gap * 2.0 / h)) {
                add(edgeX, a, edgeX, z);
            }
        }
        if (!points.empty()) {
            rend->DrawLines(points, GLColor(0.99f, 0.92f, 0.24f, 0.98f),
                            static_cast<float>(ZoomScaled(5.0, 1.0, 16.0)));
        }
        rend->EndDraw();
    }
    rend->EndOverlay(saved);
}

void WindowDrag::StartMoveOnPress(Mouse& mouse) {
    // A left press on a title strip starts a move of that window.
    if (shell_.dragState != DragIdle || !shell_.pointer.Pressed(MouseButtonLeft) ||
        shell_.leftDragActive) {
        return;
    }
    const double x = shell_.pointer.x;
    const double y = shell_.pointer.y;
    for (const uint32_t windowId : std::list<uint32_t>(shell_.WindowList())) {
        const GLWindow* window = shell_.GetWindow(windowId);
        // Presses on a resize zone are left out here, so that StartResizeOnPress can have them.
        if (window == nullptr || !window->movable || !window->titleBar || !IsWindowShown(window) ||
            window->maximised || shell_.IsPointCovered(windowId, x, y) ||
            (window->resizable && ZoneAt(*window, x, y) != 0) || !window->InTitleStrip(x, y)) {
            continue;
        }
        // The first window whose strip is hit ends the search, even if a button was hit and no
        // move starts. Otherwise a window further down the list could take the press.
        if (!window->OnTitleButton(x, y)) {
            StartMove(windowId);
            // Both flags are needed: with leftDragActive unset and a release pending, the next
            // Update would drop the window straight away.
            shell_.leftDragActive = true;
            shell_.dragReleasePending = true;
            // FollowMove measures from this point, so the offset is zero until the pointer leaves
            // it.
            mouse.dragStartX = x;
            mouse.dragStartY = y;
            shell_.ActivateWindow(windowId, false, false, false);
        }
        break;
    }
}

// Takes the zone the caller found and returns true when a resize has started; otherwise edge and
// the shell are left unchanged.
bool WindowDrag::StartResizeOnPress(Mouse& mouse, double px, double up, WindowEdgeHit& edge) {
    // A left press on a resize zone starts a resize.
    if (shell_.dragState != DragIdle || !shell_.pointer.Pressed(MouseButtonLeft) || !edge.found ||
        edge.bits == 0) {
        return false;
    }
    shell_.dragState = DragResizingWindow;
    shell_.dragWindowId = edge.windowId;
    shell_.edgeBits = edge.bits;
    shell_.cornerResize = Vextra::IsCornerEdge(edge.bits);
    shell_.sideResize = !shell_.cornerResize;
    shell_.ActivateWindow(edge.windowId, false, false, false);
    shell_.SetCursor(Vextra::EdgeFlagsToCursor(edge.bits), false);
    shell_.leftDragActive = true;
    shell_.dragReleasePending = true;
    mouse.dragStartX = shell_.pressX = shell_.pointer.x;
    mouse.dragStartY = shell_.pressY = shell_.pointer.y;
    shell_.pressPxX = px;
    shell_.pressPxY = up;
    // Activating the window can change what lies under the pointer, so the caller's hit is
    // refreshed. The resize itself goes by the bits and window id stored in the shell above.
    edge = HitTestEdges(shell_);
    return true;
}
