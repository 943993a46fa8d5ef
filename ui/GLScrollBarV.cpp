/*
 * Maps a list's row counts to a thumb and the pointer to a position. SyncRows takes the owner's
 * rows in and FirstRowFor gives the first row back; in between, MouseProcessing moves position.
 * While IsOperated() holds, SyncRows leaves position alone, so the owner has to follow FirstRowFor
 * then, or its list and the thumb drift apart.
 */
#include "ui/GLScrollBarV.h"

#include "render/GLColor.h"

#include <algorithm>

GLScrollBarV::GLScrollBarV() = default;

GLScrollBarV::GLScrollBarV(uint32_t widgetId) {
    id = widgetId;
}

GLScrollBarV::~GLScrollBarV() = default;

ScrollRect GLScrollBarV::TrackRule(const ScrollRect& bar, double screenW, double screenH) const {
    return VerticalScrollTrack(bar, screenW, screenH);
}

ScrollRect GLScrollBarV::ThumbRule(const ScrollRect& track, double, double screenH) const {
    return VerticalScrollThumb(track, thumbFraction, position, screenH);
}

void GLScrollBarV::SyncRows(int rows, int rowsInView, int firstRow) {
    rows = std::max(rows, 0);
    rowsInView = std::max(rowsInView, 0);
    visible = rows > rowsInView;
    thumbFraction = ScrollThumbFractionForRows(rowsInView, rows);
    step = ScrollStepForThumb(thumbFraction);
    if (!IsOperated()) {
        position = ScrollPositionForFirstRow(firstRow, rows - rowsInView);
    }
    Normalize();
}

int GLScrollBarV::FirstRowFor(int rows, int rowsInView) const {
    return FirstRowForScrollPosition(position, std::max(rows, 0) - std::max(rowsInView, 0));
}

void GLScrollBarV::MouseProcessing(PointerPass& pass) {
    if (!active || !visible) {
        return;
    }
    Normalize();
    if (dragging) {
        pass.Consume();
    }
    const Pointer p = ReadPointer(pass);
    ScrollRect screen;
    GetScreenRect(screen.x1, screen.y1, screen.x2, screen.y2);
    const ScrollRect track = TrackOf(screen);
    const ScrollRect thumb = ThumbOf(track);
    thumbHovered = thumb.Contains(p.x, p.y);

    if (p.press && screen.Contains(p.x, p.y)) {
        pass.Consume();
        if (thumbHovered) {
            dragging = true;
            // Measured from the thumb's lower edge, so that a thumb grabbed in its middle stays
            // under the pointer instead of jumping to it.
            grabOffset = p.y - thumb.y2;
        } else {
            position += p.y > (thumb.y1 + thumb.y2) / 2.0 ? step : -step;
            Normalize();
        }
    }
    // Tested after the press, so that a press and a release in one pass leave no drag behind.
    if (p.release) {
        dragging = false;
    }
    if (dragging && p.held) {
        position = ScrollPositionForThumbEdge(p.y - grabOffset, track.y2, track.y1, thumb.Height());
    }
    UpdatePressed(p, screen);
}
