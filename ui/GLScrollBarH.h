#pragma once

#include "ui/GLScrollBar.h"
#include "ui/Notify.h"

#include <cstdint>

// The horizontal scroll bar (GLScrollBar has the owner's side): the user
// drags the thumb, or clicks the track, which centres the thumb on the
// pointer and starts a drag. Position 0 puts the thumb at the left. Besides
// being polled it reports through three listener lists, each called with the
// position: onDragStarted when a press starts a drag, onChanged in every
// pass that moved the position, onDragEnded when the button comes up.
class GLScrollBarH : public GLScrollBar {
public:
    GLScrollBarH();
    explicit GLScrollBarH(uint32_t widgetId);
    ~GLScrollBarH() override;

    using GLScrollBar::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;
    // Calls the listeners in order with the position.
    void NotifyChanged(const char* listName, const Listeners<double>& listeners) const;

    Listeners<double> onChanged;
    Listeners<double> onDragStarted;
    Listeners<double> onDragEnded;

protected:
    ScrollRect TrackRule(const ScrollRect& bar, double screenW, double screenH) const override;
    ScrollRect ThumbRule(const ScrollRect& track, double screenW, double screenH) const override;
    bool OutlinesThumb() const override { return true; }
};
