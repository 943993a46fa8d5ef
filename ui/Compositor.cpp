/*
 * Draws the shell's windows from back to front without the ones found hidden, and answers whether
 * a rectangle lies behind opaque windows. CompositeWindows gathers candidates from the window
 * list, has CullWindows pick the hidden ones, keeps their ids in shell.culledWindows and skips
 * these while drawing. Both the culling and IsRectOccludedBy rely on the list running from front
 * to back and on rectangles that include frame, pan and drag offset.
 */
#include "ui/Compositor.h"

#include "framework/Clock.h"
#include "framework/core/CoreAccess.h"
#include "render/Rend.h"
#include "render/WindowCulling.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The rectangles the occlusion test compares: each shown window grown by its
// frame, shifted by the pan and, while dragged, the drag offset.
std::vector<CullCandidate> CullCandidates(const Vextra& shell) {
    std::vector<CullCandidate> candidates;
    candidates.reserve(shell.WindowList().size());
    for (uint32_t id : shell.WindowList()) {
        const GLWindow* window = shell.GetWindow(id);
        // A window that is not shown covers nothing and is not drawn anyway, so it takes no part
        // in the test.
        if (window == nullptr || !window->visible || window->iconified) {
            continue;
        }
        CullCandidate c;
        c.id = id;
        c.rect = shell.ScreenCoverRect(*window);
        // A window that is not opaque stays a candidate, since it can be hidden itself, but it
        // must not hide others.
        c.occludes = window->IsOpaque();
        candidates.push_back(c);
    }
    return candidates;
}

} // namespace

void CompositeWindows(Vextra& shell, Rend& rend) {
    // Cleared even when the test is off; ids left from an earlier frame would keep their windows
    // from being drawn.
    shell.culledWindows.clear();
    if (shell.occlusionTestEnabled && !shell.WindowList().empty()) {
        shell.culledWindows = CullWindows(CullCandidates(shell));
    }

    if (shell.cullingLogEnabled && shell.culledWindows != shell.lastLoggedCulledWindows) {
        std::string text = "Vextra occlusion culling:";
        // An empty set is logged too when it follows a different one, which shows that the culled
        // windows are back.
        if (shell.culledWindows.empty()) {
            text += " none";
        }
        for (uint32_t id : shell.culledWindows) {
            text += ' ';
            text += std::to_string(id);
        }
        CorePrint("%s\n", text.c_str());
        shell.lastLoggedCulledWindows = shell.culledWindows;
    }

    const auto& culled = shell.culledWindows;
    // The list starts with the front window, so walking it in reverse lets nearer windows paint
    // over farther ones.
    for (auto it = shell.WindowList().rbegin(); it != shell.WindowList().rend(); ++it) {
        const uint32_t id = *it;
        GLWindow* window = shell.GetWindow(id);
        if (window == nullptr || !window->visible || window->iconified ||
            std::find(culled.begin(), culled.end(), id) != culled.end()) {
            continue;
        }
        // The window adds the global pan itself; only a dragged window moves.
        const double ox = window->dragPreview ? shell.windowDragOffsetX : 0.0;
        const double oy = window->dragPreview ? shell.windowDragOffsetY : 0.0;
        // A window that left a clip open must not clip the next one.
        rend.ResetClipStack();
        const int64_t start = Clock::NowNs();
        window->Draw(ox, oy);
        // Nanoseconds to milliseconds: 2,500,000 ns give 2.5.
        const double ms = static_cast<double>(Clock::NowNs() - start) / 1e6;
        rend.windowProfile.Add(id, window->title, ms);
    }
    // The last window may have left a clip open as well, which would cut the snap preview.
    rend.ResetClipStack();

    shell.DrawSnapPreview();

    std::string report;
    if (rend.windowProfile.TakeReport(Clock::Ticks(), culled.size(), &report) && !report.empty()) {
        CorePrint("%s\n", report.c_str());
    }
}

OcclusionRect WindowCoverRect(const Vextra& shell, const GLWindow& window) {
    double px = shell.globalPanX;
    double py = shell.globalPanY;
    if (window.dragPreview) {
        px += shell.windowDragOffsetX;
        py += shell.windowDragOffsetY;
    }
    const double ux = window.GetFrameInsetX();
    const double uy = window.GetFrameInsetY();
    // y1 is the upper side, so the frame is added to y1 and taken from y2. With x1 = -0.5, an
    // inset of 0.01 and a pan of 0.2, the left side lands at -0.31.
    return {window.x1 - ux + px, window.y1 + uy + py, window.x2 + ux + px, window.y2 - uy + py};
}

bool IsRectOccludedBy(const Vextra& shell, uint32_t windowId, double rx1, double ry1, double rx2,
                      double ry2, bool strict) {
    if (!shell.occlusionTestEnabled) {
        return false;
    }
    const OcclusionRect rect{rx1, ry1, rx2, ry2};
    const double area = OcclusionArea(rect);
    // A rectangle with practically no area counts as covered, which also keeps the division at the
    // end away from zero.
    if (area <= 1e-9) {
        return true;
    }
    std::vector<OcclusionRect> covers;
    for (const uint32_t id : shell.WindowList()) {
        // Windows listed before windowId are in front of it, and the rest cannot cover it. An id
        // that is not in the list is compared with every window.
        if (id == windowId) {
            break;
        }
        const GLWindow* window = shell.GetWindow(id);
        if (window != nullptr && window->visible && !window->iconified && window->IsOpaque()) {
            covers.push_back(WindowCoverRect(shell, *window));
        }
    }
    if (covers.empty()) {
        return false;
    }
    // For an area of 0.5 with 0.04 left visible the share is 0.08: covered at the limit of 0.1,
    // but not at the strict limit of 0.06.
    return VisibleArea(rect, covers) / area <= (strict ? 0.06 : 0.1);
}
