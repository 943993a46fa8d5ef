#pragma once

#include "ui/GLScrollBar.h"

#include <cstdint>

// The vertical scroll bar (GLScrollBar has the owner's side): the user drags
// the thumb, or clicks the track to move the position by step towards the
// pointer. Position 1 puts the thumb at the top. It is polled: no listeners.
class GLScrollBarV : public GLScrollBar {
public:
    GLScrollBarV();
    explicit GLScrollBarV(uint32_t widgetId);
    ~GLScrollBarV() override;

    using GLScrollBar::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // The owner's side for a list of rows of which rowsInView fit and
    // firstRow is shown first: visible while rows > rowsInView; the thumb the
    // visible share (at least 0.03) and the step 0.9 of it (0.01..1); unless
    // IsOperated(), position = 1 - firstRow / (rows - rowsInView), 1 when
    // everything fits; then Normalize. A widget with its own visibility rule
    // sets visible after it.
    void SyncRows(int rows, int rowsInView, int firstRow);
    // The first row the position shows for such a list: (rows - rowsInView) x
    // (1 - position), rounded, within its range; 0 when everything fits. What
    // the owner reads while IsOperated().
    int FirstRowFor(int rows, int rowsInView) const;

protected:
    ScrollRect TrackRule(const ScrollRect& bar, double screenW, double screenH) const override;
    ScrollRect ThumbRule(const ScrollRect& track, double screenW, double screenH) const override;
};
