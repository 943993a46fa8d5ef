/*
 * Flattens the shell's pan and listed windows into a row of doubles and compares it with the row
 * from the previous call; list order counts, so restacking alone is a change.
 */
#include "ui/WindowsLook.h"

#include "ui/GLWindow.h"
#include "ui/Vextra.h"

bool WindowsLook::Changed(const Vextra& shell) {
    now_.clear();
    now_.push_back(shell.globalPanX);
    now_.push_back(shell.globalPanY);
    for (const uint32_t id : shell.WindowList()) {
        const GLWindow* window = shell.GetWindow(id);
        if (window == nullptr) {
            continue;
        }
        const unsigned flags = (window->visible ? 1u : 0u) | (window->iconified ? 2u : 0u) |
                               (window->active ? 4u : 0u) | (window->HasFocus() ? 8u : 0u);
        now_.insert(now_.end(), {static_cast<double>(id), window->x1, window->y1, window->x2,
                                 window->y2, static_cast<double>(flags)});
    }
    const bool changed = !taken_ || now_ != last_;
    taken_ = true;
    // Swapping reuses both buffers; now_ then holds the older look until the next call clears it.
    last_.swap(now_);
    return changed;
}
