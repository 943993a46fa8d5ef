/*
 * Gathers the shell's windows, CPU and memory readings, frame rate and clock texts into plain
 * inputs for the panel's layout and painter. Drawing samples first, then lays out, fills a frame
 * record and paints between the renderer's overlay begin and end. The functions call one another
 * through the shell's methods, and window ids rather than pointers link the layout to the window
 * state, which is looked up again by id. The cached frame rate and its timestamp live in the
 * shell.
 */
#include "ui/GlobalStatusBar.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/Timer.h"
#include "framework/core/Core.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/Mouse.h"
#include "framework/platform/CoreSDL.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/Theme.h"
#include "ui/ClockText.h"
#include "ui/GLWindow.h"
#include "ui/TopPanelGauges.h"
#include "ui/TopPanelPainter.h"
#include "ui/Vextra.h"

#include <algorithm>
#include <cmath>

namespace {

// Measures a cell with the loaded font, at least 1 wide, and falls back to an estimate so that a
// layout can be computed before there is a renderer or font.
int PanelAdvance(int size) {
    const Rend* rend = CoreRenderer();
    if (rend != nullptr && rend->font != nullptr) {
        return std::max(1, rend->font->GetCellWidth(size));
    }
    return TTF::EstimateCellWidth(size, 16, 32);
}

} // namespace

TopPanelMetrics StatusBarMetrics(const Vextra& shell) {
    // Starting at 1 keeps both sizes defined and non-zero even if the call below leaves them
    // untouched.
    int w = 1;
    int h = 1;
    CoreScreenSize(w, h);
    const Rend* rend = CoreRenderer();
    return ComputeTopPanelMetrics(shell.topPanelRows, rend != nullptr ? rend->defaultTextSize : 20,
                                  w, h);
}

std::vector<uint32_t> TaskOrder(const Vextra& shell) {
    std::vector<uint32_t> ids;
    for (const auto& [windowId, window] : shell.windows) {
        // Entries without a window are skipped, so they get no task button and no menu item.
        if (window) {
            ids.push_back(windowId);
        }
    }
    return OrderTaskIds(ids);
}

std::string WindowLabelFor(const GLWindow* window, uint32_t windowId, bool withId) {
    return WindowLabelText(window != nullptr, window != nullptr ? window->title : std::string(),
                           windowId, withId);
}

std::vector<TopPanelMenuItem> MenuItems(const Vextra& shell) {
    std::vector<TopPanelMenuItem> items = TopPanelCommandItems(shell.transformMode);
    for (const uint32_t windowId : shell.GetTaskOrder()) {
        const GLWindow* window = shell.GetWindow(windowId);
        // An id whose lookup gives null still gets an item: its label is built from an empty title
        // and all three state flags are false.
        items.push_back(WindowMenuItem(
            windowId, WindowLabelFor(window, windowId, true), window != nullptr && window->active,
            window != nullptr && window->visible, window != nullptr && window->iconified));
    }
    return items;
}

TopPanelLayout LayoutStatusBar(const Vextra& shell, bool withMenu) {
    TopPanelInputs inputs;
    inputs.cpuCount = shell.GetCpuCount();
    for (const uint32_t windowId : shell.GetTaskOrder()) {
        inputs.tasks.emplace_back(windowId,
                                  WindowLabelFor(shell.GetWindow(windowId), windowId, false));
    }
    if (withMenu) {
        inputs.menuItems = shell.BuildMenuItems();
    }
    inputs.advance = PanelAdvance;
    return LayoutTopPanel(shell.GetStatusBarMetrics(), inputs, withMenu);
}

double RefreshFrameRate(Vextra& shell) {
    const uint64_t now = Clock::Ticks();
    // Between refreshes the stored value is returned unchanged, so several calls in one frame
    // agree. Without a core or frame timer, 0.0 seconds goes into the conversion.
    if (FrameRateNeedsRefresh(shell.frameRateValid, shell.frameRateTimeMs, now)) {
        const Timer* frame = g_core != nullptr ? g_core->frameTimer.get() : nullptr;
        shell.frameRateValue = FrameRateFromSeconds(frame != nullptr ? frame->Elapsed() : 0.0);
        shell.frameRateTimeMs = now;
        shell.frameRateValid = true;
    }
    return shell.frameRateValue;
}

void DrawStatusBar(Vextra& shell) {
    Rend* rend = CoreRenderer();
    // Leaving here also skips the sampling and the timed redraw request below, so a hidden panel
    // does not keep frames coming.
    if (g_core == nullptr || !shell.globalStatusBarShown || rend == nullptr ||
        rend->font == nullptr || CorePlatform() == nullptr) {
        return;
    }
    shell.SampleCpu();
    shell.SampleMemory();
    // Its clock, gauges and frame rate move on by themselves: the readout's
    // pace is theirs.
    Redraws().RequestAt(Clock::Ticks() + 200);
    const TopPanelLayout layout = shell.LayoutGlobalStatusBar(shell.menuOpen);
    const TopPanelMetrics metrics = shell.GetStatusBarMetrics();
    const int w = static_cast<int>(metrics.screenWidth);
    const int h = static_cast<int>(metrics.screenHeight);

    TopPanelFrame frame;
    if (const Mouse* mouse = CoreMouse()) {
        // The mouse counts y from the top, the panel from the bottom: with h 1080, y 1000 becomes
        // 80. Anything below 1 becomes 0, which puts the lowest pixel rows on the panel's bottom
        // edge.
        const double up = h - mouse->y;
        frame.pointerX = mouse->x;
        frame.pointerY = up < 1.0 ? 0.0 : up;
    }
    frame.menuOpen = shell.menuOpen;
    frame.memoryValid = shell.HasMemoryUsage();
    frame.memoryUsage = shell.GetMemoryUsage();
    frame.frameRate = shell.RefreshFrameRate();
    frame.cpuCount = shell.GetCpuCount();
    // Both callbacks hold the shell by reference, which is sound because frame is a local that
    // ends before the shell does.
    frame.cpuUsage = [&shell](uint64_t index) { return shell.GetCpuUsage(index); };
    frame.taskState = [&shell](uint32_t windowId) {
        const GLWindow* window = shell.GetWindow(windowId);
        return window == nullptr ? TaskButtonState::Missing
                                 : TaskButtonStateOf(true, window->visible, window->active,
                                                     window->iconified, window->HasFocus());
    };
    frame.timeText = FormatClockText();
    frame.dateText = FormatDateText();

    TopPanelPainter painter(*rend, *rend->font, w, h);
    // The saved state has to go back to EndOverlay once the painting is done, so an early return
    // between the two would leave the overlay open.
    const Rend::OverlayState saved = rend->BeginOverlay();
    DrawTopPanel(painter, layout, metrics, frame);
    rend->EndOverlay(saved);
}
