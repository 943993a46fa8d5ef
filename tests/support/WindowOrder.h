#pragma once

#include "ui/Vextra.h"

#include <cstdint>
#include <list>

// Tests place windows in the stacking order by hand, as the program's own
// operations do: through Vextra::ArrangeWindows, which keeps a window that
// stays at the bottom behind the others.
inline void PutWindowInOrder(Vextra& shell, uint32_t windowId, bool front = false) {
    std::list<uint32_t> order = shell.WindowList();
    order.remove(windowId);
    (front ? order.push_front(windowId) : order.push_back(windowId));
    shell.ArrangeWindows(order);
}

inline void TakeWindowOutOfOrder(Vextra& shell, uint32_t windowId) {
    std::list<uint32_t> order = shell.WindowList();
    order.remove(windowId);
    shell.ArrangeWindows(order);
}
