/*
 * Carries out window commands on the shell: moving the focus round the shown windows, snapping a
 * window to part of the work area, undoing pan and zoom, and flipping debug overlays. The object
 * holds only a reference to the shell, so every change lands in the shell's public state or in a
 * window. Targets come from the focus path first or from the window list, which is read front to
 * back. Geometry is in normalised screen coordinates, -1 to 1 with y upwards, so pixel sizes are
 * converted first.
 */
#include "ui/WindowCommands.h"

#include "framework/LaunchConfig.h"
#include "framework/core/CoreAccess.h"
#include "framework/platform/CoreSDL.h"
#include "render/Theme.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <algorithm>
#include <cmath>
#include <vector>

std::string WindowLabel(const GLWindow& window) {
    return window.title.empty() ? "Window " + std::to_string(window.id) : window.title;
}

WindowCommands::WindowCommands(Vextra& shell) : shell_(shell) {}

bool WindowCommands::CycleFocus(bool reverse) {
    std::vector<uint32_t> shown;
    for (const uint32_t windowId : shell_.WindowList()) {
        if (IsWindowShown(shell_.GetWindow(windowId))) {
            shown.push_back(windowId);
        }
    }
    if (shown.empty()) {
        return false;
    }
    const int count = static_cast<int>(shown.size());
    // Stays 0 when the focused window is not among the shown ones, so the front-most shown window
    // is then chosen.
    int next = 0;
    for (int i = 0; i < count; ++i) {
        const GLWindow* window = shell_.GetWindow(shown[static_cast<size_t>(i)]);
        if (window == shell_.Focus().window) {
            // Adding count keeps the index from going negative at the front. With three windows
            // and the focus on index 0, forward gives 1 and reverse gives (3 + 0 - 1) % 3 = 2.
            next = ((count + i + (reverse ? -1 : 1)) % count + count) % count;
            break;
        }
    }
    std::rotate(shown.begin(), shown.begin() + next, shown.end());
    const uint32_t target = shown.front();
    if (!shell_.ActivateWindow(target, false, false, false)) {
        return false;
    }
    // Activation has already changed the window list, so the full rotated order is imposed
    // afterwards. Ids that are not shown follow in their present order; without them
    // ArrangeWindows would drop them from the list.
    std::list<uint32_t> reordered(shown.begin(), shown.end());
    for (const uint32_t windowId : shell_.WindowList()) {
        if (std::find(shown.begin(), shown.end(), windowId) == shown.end()) {
            reordered.push_back(windowId);
        }
    }
    shell_.ArrangeWindows(reordered);
    if (const GLWindow* window = shell_.GetWindow(target)) {
        shell_.ShowToast(0, "Window Focus", WindowLabel(*window), 1400);
    }
    CorePrint("Vextra cycle window focus: id=%lu reverse=%d\n", static_cast<unsigned long>(target),
              reverse ? 1 : 0);
    return true;
}

bool WindowCommands::SnapFocused(int kind) {
    GLWindow* window = shell_.FindFocusedWindow();
    if (window == nullptr) {
        for (const uint32_t windowId : shell_.WindowList()) {
            if (IsWindowShown(shell_.GetWindow(windowId))) {
                window = shell_.GetWindow(windowId);
                break;
            }
        }
    }
    if (window == nullptr) {
        return false;
    }
    if (kind == 3) {
        if (!window->maximised) {
            return false;
        }
        window->SetMaximized(false);
        return true;
    }
    double w = 1.0;
    double h = 1.0;
    CoreScreenSize(w, h);
    const double m = ClampRange(8.0, 4.0, 24.0);
    // A length of p pixels spans 2p/h in normalised units: with h = 1000 and panel plus margin at
    // 50 px, top is 0.9.
    const double top = 1.0 - 2.0 * (shell_.GetTopPanelHeightPx() + m) / h;
    const double bottom = 2.0 * (std::clamp(shell_.statusPanelHeightPx, 44.0, 256.0) + m) / h - 1.0;
    const double left = 2.0 * m / w - 1.0;
    const double right = 1.0 - 2.0 * m / w;
    if (window->maximised) {
        window->SetMaximized(false);
    } else {
        // Must run before the edges below are overwritten, while the window still has its
        // rectangle from before the snap.
        window->SetWindowedRect(window->x1, window->y1, window->x2, window->y2);
    }
    if (kind == 0 || kind == 1) {
        window->maximised = false;
        // The two halves meet at x = 0; the margin applies only to the outer edges.
        window->x1 = kind == 0 ? left : 0.0;
        window->y1 = top;
        window->x2 = kind == 0 ? 0.0 : right;
        window->y2 = bottom;
    } else if (kind == 2) {
        window->SetMaximized(true);
    }
    return true;
}

void WindowCommands::ResetPanZoom() {
    const double zoom = GetUiZoom();
    if (zoom > 0.0 && std::fabs(zoom - 1.0) > 1e-9) {
        // Rescaling needs the old zoom: at 1.25 the windows shrink by 0.8. It scales the pan too,
        // so the pan is zeroed afterwards.
        shell_.RescaleWindows(1.0 / zoom);
        SetUiZoom(1.0);
    }
    shell_.dragState = DragIdle;
    shell_.pressPxX = 0.0;
    shell_.pressPxY = 0.0;
    shell_.startPanX = 0.0;
    shell_.startPanY = 0.0;
    shell_.globalPanX = 0.0;
    shell_.globalPanY = 0.0;
    if (shell_.cursorIndex != 0) {
        if (CoreSDL* sdl = CorePlatform()) {
            sdl->SetCursor(0);
        }
        shell_.cursorIndex = 0;
    }
    CorePrint("Vextra global pan/zoom reset\n");
    shell_.ShowToast(0, "Global Pan", "Reset to zero and zoom 100%", 1800);
    shell_.SaveWindowState(LaunchConfig::GetWindowStateFile());
}

bool WindowCommands::ToggleDebugOverlay() {
    const FocusPath& focus = shell_.Focus();
    GLWindow* target = focus.window;
    if (GLChildWindow* widget = focus.Holder(); widget != nullptr && target != nullptr) {
        widget->debug_overlay = !widget->debug_overlay;
        // The window copies the widget's new value instead of flipping its own, so the two agree
        // even if they differed before.
        target->debug_overlay = widget->debug_overlay;
        CorePrint("Debug overlay widget[%s] = %d, window[%lu] = %d\n", widget->debugLabel.c_str(),
                  widget->debug_overlay ? 1 : 0, static_cast<unsigned long>(target->id),
                  target->debug_overlay ? 1 : 0);
        return true;
    }
    if (target == nullptr) {
        for (const uint32_t windowId : shell_.WindowList()) {
            // Hidden windows count here, unlike in SnapFocused; only ids without a window are
            // passed over.
            if ((target = shell_.GetWindow(windowId)) != nullptr) {
                break;
            }
        }
    }
    if (target == nullptr) {
        return false;
    }
    target->debug_overlay = !target->debug_overlay;
    CorePrint("Debug overlay window[%lu] = %d\n", static_cast<unsigned long>(target->id),
              target->debug_overlay ? 1 : 0);
    return true;
}
