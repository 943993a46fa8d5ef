/*
 * Turns mouse input over the status panel's rectangles into zoom and rate steps, repeated while
 * the left button stays down. StatusPanelControlsStep hit-tests a press, runs the action once
 * through RunStatusPanelAction and stores the held action, its direction and the next due time in
 * the shell. Later passes read these three to repeat the step or to let go. Actions count from 1,
 * so a heldControl of 0 can mean that nothing is held.
 */
#include "ui/StatusPanelControl.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/core/Core.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/Mouse.h"
#include "ui/PointerPass.h"
#include "ui/Vextra.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Both edges count as inside. A rectangle left at its four zeros still contains the point (0, 0),
// so callers test shown as well.
bool Between(double v, double a, double b) {
    return std::min(a, b) <= v && v <= std::max(a, b);
}

} // namespace

bool StatusPanelControl::InA(double x, double y) const {
    return Between(x, ax1, ax2) && Between(y, ay1, ay2);
}

bool StatusPanelControl::InB(double x, double y) const {
    return Between(x, bx1, bx2) && Between(y, by1, by2);
}

// The result tells whether the action exists, not whether a value changed: without a Core it is
// still true, and the caller then marks the control as held.
bool RunStatusPanelAction(Vextra& shell, int action, bool direction) {
    if (action < 1 || action > 3) {
        return false;
    }
    if (g_core == nullptr) {
        return true;
    }
    const float step = direction ? 1.0f : -1.0f;
    if (action == 1) {
        shell.StepUiZoom(direction ? 3 : 4);
    } else if (action == 2) {
        // The sum is clamped, so a step up at 1000 stays at 1000. Fractions survive: 59.5 becomes
        // 60.5, which the toast rounds to 61.
        g_core->CaptureRate = std::clamp(g_core->CaptureRate + step, 1.0f, 1000.0f);
        CorePrint("p->CaptureRate = %f\n", static_cast<double>(g_core->CaptureRate));
        shell.ShowToast(0, "Capture FPS", "CAP " + std::to_string(std::lround(g_core->CaptureRate)),
                        1800);
    } else {
        // The Core's own clamp sits above &shell layer; the same 1..1000 here.
        g_core->Rate = std::clamp(g_core->Rate + step, 1.0f, 1000.0f);
        CorePrint("p->Rate = %f\n", static_cast<double>(g_core->Rate));
        shell.ShowToast(0, "Frame Rate", "Rate " + std::to_string(std::lround(g_core->Rate)), 1800);
    }
    return true;
}

bool StatusPanelControlsStep(Vextra& shell, const PointerPass& pass, double px, double up,
                             bool inPanel, bool& swallowed) {
    swallowed = false;
    const bool held = shell.heldControl != 0;
    const bool leftClicked = pass.Pressed(MouseButtonLeft);
    const bool leftReleased = pass.Released(MouseButtonLeft);
    const bool leftDown = pass.Down(MouseButtonLeft);
    const bool middleChanged = pass.Pressed(MouseButtonMiddle) || pass.Released(MouseButtonMiddle);
    // A held control keeps its passes even off the panel, or its release there would go unseen.
    // With nothing held, only a left or middle button change inside the panel goes on; plain
    // hovering returns false.
    if (!((held || inPanel) && (held || middleChanged || leftClicked || leftReleased))) {
        return false;
    }
    // The controls of the actions 1..3 follow the transform toggle and the
    // two controls that only take clicks.
    const auto actionControl = [&shell](int action) -> const StatusPanelControl& {
        // Action 1 gives index 3 and action 3 gives index 5. Action 0 would give index 2, a
        // click-only control, so callers need an action of 1..3.
        return shell.statusPanelControls[static_cast<size_t>(StatusControlUiZoom + action - 1)];
    };
    if (leftClicked) {
        bool hit = false;
        const StatusPanelControl& toggle = shell.statusPanelControls[StatusControlTransform];
        if (toggle.shown && toggle.InA(px, up)) {
            shell.SetTransformMode(false, true);
            hit = true;
        } else if (toggle.shown && toggle.InB(px, up)) {
            shell.SetTransformMode(true, true);
            hit = true;
        }
        for (int action = 1; action <= 3; ++action) {
            const StatusPanelControl& control = actionControl(action);
            const bool inA = control.shown && control.InA(px, up);
            if (!inA && !(control.shown && control.InB(px, up))) {
                continue;
            }
            hit = true;
            // Past the check above, a miss of A means a hit of B, so !inA is the direction. A wins
            // where the two overlap.
            if (RunStatusPanelAction(shell, action, !inA)) {
                shell.heldControl = action;
                shell.heldDirection = !inA;
                shell.nextRepeatMs = Clock::Ticks() + 100;
            }
            break;
        }
        bool swallowShown = toggle.shown;
        for (const int index : {StatusControlSwallowFirst, StatusControlSwallowSecond}) {
            const StatusPanelControl& control =
                shell.statusPanelControls[static_cast<size_t>(index)];
            swallowShown = swallowShown || control.shown;
            hit = hit || (control.shown && (control.InA(px, up) || control.InB(px, up)));
        }
        // The click-only controls run nothing here but count as hits. The visibility of the three
        // action controls plays no part in swallowShown.
        swallowed = inPanel && !hit && swallowShown;
        return true;
    }
    const StatusPanelControl* control = held ? &actionControl(shell.heldControl) : nullptr;
    // Only the side that was pressed keeps the hold: sliding from B to A ends it and does not
    // reverse the direction.
    const bool onControl = control != nullptr && control->shown &&
                           (shell.heldDirection ? control->InB(px, up) : control->InA(px, up));
    if (leftDown && !leftReleased && onControl) {
        // At most four steps in one pass, however late the pass comes.
        const uint64_t now = Clock::Ticks();
        // Due times advance from the last due time, not from now, so a late pass catches up. Due
        // at 1000 and run at 1250, it steps three times and leaves 1300; run at 1900, it steps
        // four times and leaves 1400 for the next pass.
        for (int run = 0; run < 4 && shell.nextRepeatMs != 0 && now >= shell.nextRepeatMs; ++run) {
            RunStatusPanelAction(shell, shell.heldControl, shell.heldDirection);
            shell.nextRepeatMs += 100;
            // A step between events: the frame shows it.
            Redraws().Request();
        }
    } else {
        // Release, sliding off or a hidden control ends the hold. Coming back with the button
        // still down does not resume it; that takes a new press.
        shell.heldControl = 0;
        shell.nextRepeatMs = 0;
    }
    return true;
}
