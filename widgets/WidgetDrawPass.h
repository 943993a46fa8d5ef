#pragma once

#include "render/Rend.h"
#include "widgets/WidgetDrawing.h"

class GLChildWindow;

// The opening a widget's Draw shares. Made with the rectangle Draw was given,
// it stores that as the widget's own (x1, y1, x2, y2); the widget then brings
// its state into range, and Begin starts the flat pass, which ends with the
// object.
class WidgetDrawPass {
public:
    WidgetDrawPass(GLChildWindow& widget, double dx1, double dy1, double dx2, double dy2);
    ~WidgetDrawPass();
    WidgetDrawPass(const WidgetDrawPass&) = delete;
    WidgetDrawPass& operator=(const WidgetDrawPass&) = delete;

    // The widget is visible and its rectangle has area (x1 < x2, y2 < y1).
    bool Shown() const;
    // When Shown and there is a renderer: Rend::BeginFlat, and Box is the
    // widget's rectangle moved by the offsets. False, with nothing begun,
    // otherwise.
    bool Begin(double offsetX, double offsetY);
    // The renderer once Begin answered true, else null.
    Rend* Renderer() const { return rend_; }
    const NdcBox& Box() const { return box_; }

private:
    const GLChildWindow& widget_;
    Rend* rend_ = nullptr;
    Rend::FlatState flat_;
    NdcBox box_;
};
