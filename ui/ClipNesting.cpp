/*
 * Tells whether a rectangle encloses the innermost open clip, so that a caller can leave out a
 * clip that would change nothing.
 */
#include "ui/ClipNesting.h"

#include "render/Rend.h"

#include <algorithm>

bool OpenClipWithin(const Rend& rend, float x1, float y1, float x2, float y2) {
    if (rend.clipStack.empty()) {
        return false;
    }
    const ClipRect& open = rend.clipStack.back();
    // Equal sides count as enclosed.
    return std::min(x1, x2) <= open.x1 && std::max(x1, x2) >= open.x2 &&
           std::min(y1, y2) <= open.y1 && std::max(y1, y2) >= open.y2;
}
