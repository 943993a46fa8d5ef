#pragma once

#include <cstdint>

class Vextra;
struct PointerPass;

// A control of the status panel along the bottom of the program window:
// rectangle A is its off (decrease) side, B its on (increase) side, each in
// pixels with x from the left and y up from the bottom. Nothing fills them in
// this program, so they stay hidden.
struct StatusPanelControl {
    bool shown = false;
    double ax1 = 0.0, ay1 = 0.0, ax2 = 0.0, ay2 = 0.0;
    double bx1 = 0.0, by1 = 0.0, bx2 = 0.0, by2 = 0.0;
    // Between the two x values and the two y values, whatever their order.
    bool InA(double x, double y) const;
    bool InB(double x, double y) const;
};

// The status panel's controls, in order.
enum StatusPanelControlIndex : int {
    StatusControlTransform = 0,
    StatusControlSwallowFirst = 1,
    StatusControlSwallowSecond = 2,
    StatusControlUiZoom = 3,
    StatusControlCaptureRate = 4,
    StatusControlFrameRate = 5,
    kStatusPanelControlCount = 6,
};

// What the action of a control does (Vextra::RunDebugAction): 1 steps the
// UI zoom (in when direction is true), 2 the capture rate and 3 the frame
// rate by one (with a toast); false for any other action.
bool RunStatusPanelAction(Vextra& shell, int action, bool direction);
// The step of the shell's pass over the controls, when they are in play:
// runs their actions and the held control's repeat; true when the pass ends
// there, with swallowed set for a click that only the panel takes.
bool StatusPanelControlsStep(Vextra& shell, const PointerPass& pass, double px, double up,
                             bool inPanel, bool& swallowed);
