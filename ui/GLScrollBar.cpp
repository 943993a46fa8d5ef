/*
 * Draws a scroll bar and turns the pointer's state into the flags its subclasses act on. The
 * geometry runs in a chain, from the stored rectangle to the track and from the track to the
 * thumb, each step by a virtual rule, so one Draw serves both directions. Draw stores the
 * rectangle that Rect, Track and Thumb read, and it needs the colours made by Init.
 */
#include "ui/GLScrollBar.h"

#include "framework/core/CoreAccess.h"
#include "framework/input/Mouse.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "ui/PointerPass.h"
#include "ui/Vextra.h"

#include <array>

namespace {

void Outline(Rend& rend, const ScrollRect& r, const GLColor& color, double width) {
    const std::array<Point2f, 4> corners = {
        Point2f{ToFloat(r.x1), ToFloat(r.y1)}, Point2f{ToFloat(r.x2), ToFloat(r.y1)},
        Point2f{ToFloat(r.x2), ToFloat(r.y2)}, Point2f{ToFloat(r.x1), ToFloat(r.y2)}};
    rend.DrawPolyline(corners, color, ToFloat(width), true);
}

} // namespace

GLScrollBar::~GLScrollBar() = default;

bool GLScrollBar::Init() {
    GLChildWindow::Init();
    trackColor = std::make_unique<GLColor>(0.25f, 0.25f, 0.25f, 1.0f);
    thumbColor = std::make_unique<GLColor>(0.2f, 0.7f, 0.95f, 1.0f);
    thumbHoverColor = std::make_unique<GLColor>(0.35f, 0.8f, 1.0f, 1.0f);
    borderColor = std::make_unique<GLColor>(0.5f, 0.5f, 0.5f, 1.0f);
    focusColor = std::make_unique<GLColor>(ThemeFocusColor());
    Normalize();
    return true;
}

// The colours are null from here until Init makes them again; Draw tests each one and leaves out
// its part.
void GLScrollBar::Destroy() {
    GLChildWindow::Destroy();
    trackColor.reset();
    thumbColor.reset();
    thumbHoverColor.reset();
    borderColor.reset();
    focusColor.reset();
}

ScrollRect GLScrollBar::TrackOf(const ScrollRect& bar) const {
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    return TrackRule(bar, screenW, screenH);
}

ScrollRect GLScrollBar::ThumbOf(const ScrollRect& track) const {
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    return ThumbRule(track, screenW, screenH);
}

void GLScrollBar::Normalize() {
    position = NormalizeScrollPosition(position);
    step = NormalizeScrollStep(step);
    thumbFraction = NormalizeThumbFraction(thumbFraction);
}

void GLScrollBar::Draw(double bx1, double by1, double bx2, double by2, double offsetX,
                       double offsetY) {
    x1 = bx1;
    y1 = by1;
    x2 = bx2;
    y2 = by2;
    // Done before the thumb is computed, since the owner writes the fields directly and may leave
    // them out of range.
    Normalize();
    // y1 is the top and the larger value. The negated comparisons also turn away a rectangle with
    // a NaN in it.
    if (!(y1 > y2) || !(x1 < x2) || !visible) {
        return;
    }
    Rend* rend = CoreRenderer();
    if (rend == nullptr || !rend->BeginDraw()) {
        return;
    }
    const Rend::FlatState saved = rend->BeginFlat();
    const ScrollRect bar = Rect().Shifted(offsetX, offsetY);
    const ScrollRect thumb = Thumb().Shifted(offsetX, offsetY);
    if (trackColor) {
        rend->FillRect(ToFloat(bar.x1), ToFloat(bar.y1), ToFloat(bar.x2), ToFloat(bar.y2),
                       *trackColor);
    }
    if (const GLColor* color = thumbHovered ? thumbHoverColor.get() : thumbColor.get()) {
        rend->FillRect(ToFloat(thumb.x1), ToFloat(thumb.y1), ToFloat(thumb.x2), ToFloat(thumb.y2),
                       *color);
    }
    if (OutlinesThumb()) {
        Outline(*rend, thumb, GLColor(1.0f, 1.0f, 1.0f, 1.0f), 2.0);
    }
    if (const GLColor* color = HasFocus() ? focusColor.get() : borderColor.get()) {
        Outline(*rend, bar, *color, outlineWidth);
    }
    rend->EndFlat(saved);
    rend->EndDraw();
}

bool GLScrollBar::TakesKeys() const {
    return false;
}

void GLScrollBar::DrawRelative(double offsetX, double offsetY) {
    if (!visible) {
        return;
    }
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    if (!RelativeRect(true, left, top, right, bottom)) {
        return;
    }
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    // Pixels become a fraction of the screen: an outline of 5 on a screen 1000 wide moves the left
    // edge by 0.0025. A bar no wider than that is not drawn, and its stored rectangle stays as it
    // was.
    left += outlineWidth * 0.5 / screenW;
    if (left < right) {
        Draw(left, top, right, bottom, offsetX, offsetY);
    }
}

GLScrollBar::Pointer GLScrollBar::ReadPointer(const PointerPass& pass) {
    Pointer pointer;
    pointer.x = pass.x;
    pointer.y = pass.y;
    pointer.held = pass.Down(MouseButtonLeft);
    pointer.press = pass.Pressed(MouseButtonLeft);
    pointer.release = pass.Released(MouseButtonLeft);
    return pointer;
}

void GLScrollBar::UpdatePressed(const Pointer& pointer, const ScrollRect& screen) {
    // A drag keeps the bar pressed after the pointer leaves it; a button held without a drag
    // counts only over the bar. Once the button is up both flags go false, even if the release
    // itself was not seen.
    pressed = pointer.held && (screen.Contains(pointer.x, pointer.y) || dragging);
    if (!pressed) {
        dragging = false;
    }
}
