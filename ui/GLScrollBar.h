#pragma once

#include "ui/GLChildWindow.h"
#include "ui/PointerPass.h"
#include "ui/ScrollBarGeometry.h"

#include <memory>

class GLColor;

// What the two scroll bars share (GLScrollBarV, GLScrollBarH): a thumb on a
// track that shows a position, its colours, its drawing and its ranges. A bar
// holds no content: its owner writes visible, thumbFraction, step and, unless
// IsOperated(), position, then calls Normalize; while IsOperated() it reads
// the position back instead. The parent calls MouseProcessing every frame,
// also while the pointer is elsewhere, so that a drag goes on outside the bar.
// The saved state is the base class's.
class GLScrollBar : public GLChildWindow {
public:
    ~GLScrollBar() override;

    // The base Init, the five colours, Normalize; true.
    bool Init() override;
    void Destroy() override;
    // Stores the rectangle and normalises; then, when visible and not empty:
    // the track colour over the whole rectangle, the thumb (hover colour while
    // the pointer is on it), the horizontal bar's white thumb outline, and the
    // outline of the rectangle (focus colour while focused). Shifted by the
    // offsets, the depth test off meanwhile.
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    // Placed by the fractions always inside the parent window's frame, the
    // left edge half an outline width further in.
    void DrawRelative(double offsetX, double offsetY) override;
    // A bar takes no keys: a press on it moves the view, not the focus,
    // so that the keys stay with the list or field being read.
    bool TakesKeys() const override;

    // Position into 0..1 (not finite or negative: 0), step into 0..1, thumb
    // fraction into 0.02..1.
    void Normalize();
    // The user holds the left button on the bar or drags its thumb.
    bool IsOperated() const { return dragging || pressed; }
    // Of the stored rectangle, without the drag offset.
    ScrollRect Track() const { return TrackOf(Rect()); }
    ScrollRect Thumb() const { return ThumbOf(Track()); }
    // Of any rectangle of the bar (its screen rectangle) and of its track.
    ScrollRect TrackOf(const ScrollRect& bar) const;
    ScrollRect ThumbOf(const ScrollRect& track) const;

    std::unique_ptr<GLColor> trackColor;
    std::unique_ptr<GLColor> thumbColor;
    std::unique_ptr<GLColor> thumbHoverColor;
    std::unique_ptr<GLColor> borderColor;
    std::unique_ptr<GLColor> focusColor;
    // 0..1; 0 puts the thumb at the bottom (vertical) or left (horizontal).
    double position = 0.0;
    // 0..1: what a click on the vertical bar's track moves the position by.
    double step = 0.1;
    // 0.02..1: the thumb's length as a share of the track.
    double thumbFraction = 0.2;
    double outlineWidth = 5.0; // pixels
    bool dragging = false;
    bool thumbHovered = false;
    // The left button is held over the bar or during a drag.
    bool pressed = false;
    // From the thumb's lower (vertical) or left (horizontal) edge to the
    // pointer when the drag began, in normalised units.
    double grabOffset = 0.0;

protected:
    GLScrollBar() = default;
    ScrollRect Rect() const { return {x1, y1, x2, y2}; }
    // The geometry rules of the bar's direction (ui/ScrollBarGeometry.h).
    virtual ScrollRect TrackRule(const ScrollRect& bar, double screenW, double screenH) const = 0;
    virtual ScrollRect ThumbRule(const ScrollRect& track, double screenW, double screenH) const = 0;
    virtual bool OutlinesThumb() const { return false; }

    // The pointer of this frame, for MouseProcessing.
    struct Pointer {
        double x = 0.0, y = 0.0;
        bool held = false;    // the left button is down
        bool press = false;   // it went down since the last pass
        bool release = false; // it went up since the last pass
    };
    static Pointer ReadPointer(const PointerPass& pass);
    // pressed from the button and the pointer; dragging off with it.
    void UpdatePressed(const Pointer& pointer, const ScrollRect& screen);
};
