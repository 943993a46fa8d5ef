/*
 * Turns presses, moves and releases into a scroll position and reports them to listeners. Each
 * pass keeps a fixed order: normalise, find the thumb, start a drag, end one, move, report. A
 * track click that moves the thumb and is released in the same pass therefore calls onDragStarted,
 * onDragEnded and then onChanged.
 */
#include "ui/GLScrollBarH.h"

#include "render/GLColor.h"

#include <algorithm>
#include <cmath>

GLScrollBarH::GLScrollBarH() = default;

GLScrollBarH::GLScrollBarH(uint32_t widgetId) {
    id = widgetId;
}

GLScrollBarH::~GLScrollBarH() = default;

ScrollRect GLScrollBarH::TrackRule(const ScrollRect& bar, double screenW, double screenH) const {
    return HorizontalScrollTrack(bar, screenW, screenH);
}

ScrollRect GLScrollBarH::ThumbRule(const ScrollRect& track, double screenW, double) const {
    return HorizontalScrollThumb(track, thumbFraction, position, screenW);
}

void GLScrollBarH::NotifyChanged(const char* listName, const Listeners<double>& listeners) const {
    NotifyListeners(listName, listeners, position);
}

void GLScrollBarH::MouseProcessing(PointerPass& pass) {
    if (!active || !visible) {
        return;
    }
    if (!(x1 < x2) || !(y1 > y2)) {
        dragging = false;
        thumbHovered = false;
        pressed = false;
        return;
    }
    Normalize();
    if (dragging) {
        pass.Consume();
    }
    const Pointer p = ReadPointer(pass);
    // Taken after Normalize, so that clamping a value the owner wrote is not reported as a change.
    const double start = position;
    ScrollRect screen;
    GetScreenRect(screen.x1, screen.y1, screen.x2, screen.y2);
    const ScrollRect thumb = ThumbOf(TrackOf(screen));
    const double t = thumb.Width();
    thumbHovered = thumb.Contains(p.x, p.y);

    // The drag is measured against the whole bar, not its track.
    if (p.press && screen.Contains(p.x, p.y)) {
        pass.Consume();
        if (thumbHovered) {
            dragging = true;
            grabOffset = p.x - thumb.x1;
            NotifyChanged("GLScrollBarH::onDragStarted", onDragStarted);
        } else if (screen.Width() > t) {
            // On a bar from 0.2 to 0.8 with a thumb 0.1 wide, a click at 0.5 gives a left edge of
            // 0.45 and a position of 0.25 / 0.5 = 0.5. The width test keeps the divisor above
            // zero.
            const double left = std::clamp(p.x - t / 2.0, screen.x1, screen.x2 - t);
            position = (left - screen.x1) / (screen.Width() - t);
            Normalize();
            dragging = true;
            grabOffset = p.x - left;
            NotifyChanged("GLScrollBarH::onDragStarted", onDragStarted);
        }
    }
    if (p.release && dragging) {
        dragging = false;
        NotifyChanged("GLScrollBarH::onDragEnded", onDragEnded);
    }
    if (dragging && p.held) {
        // Subtracting grabOffset keeps the grabbed point of the thumb under the pointer.
        position = ScrollPositionForThumbEdge(p.x - grabOffset, screen.x1, screen.x2, t);
    }
    if (std::fabs(position - start) > 1e-12) {
        NotifyChanged("GLScrollBarH::onChanged", onChanged);
    }
    // Read after the release step, which has already cleared dragging for a release it saw, so
    // onDragEnded is not called twice.
    const bool wasDragging = dragging;
    UpdatePressed(p, screen);
    // A drag whose release this bar did not see ends all the same.
    if (wasDragging && !dragging) {
        NotifyChanged("GLScrollBarH::onDragEnded", onDragEnded);
    }
}
