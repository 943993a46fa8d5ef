#pragma once

#include <vector>

class Vextra;

// What the window compositor sees of the shell's windows: their stacking
// order, rectangles and visible, iconified, active and focused flags, and the
// global pan. Taken once a frame, it shows a window that the application
// opened, closed, moved or resized by its fields, without an event.
class WindowsLook {
public:
    // Takes the look of the shell now; true when it differs from the one
    // taken before (the first look is a change).
    bool Changed(const Vextra& shell);

private:
    std::vector<double> last_;
    std::vector<double> now_;
    bool taken_ = false;
};
