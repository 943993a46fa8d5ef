/*
 * Stores a widget's rectangle and brackets its flat drawing: the constructor writes the corners,
 * Begin tests them and opens the pass, and the destructor closes it.
 */
#include "widgets/WidgetDrawPass.h"

#include "framework/core/CoreAccess.h"
#include "ui/GLChildWindow.h"

WidgetDrawPass::WidgetDrawPass(GLChildWindow& widget, double dx1, double dy1, double dx2,
                               double dy2)
    : widget_(widget) {
    widget.x1 = dx1;
    widget.y1 = dy1;
    widget.x2 = dx2;
    widget.y2 = dy2;
}

WidgetDrawPass::~WidgetDrawPass() {
    // Begin sets rend_ only after BeginFlat, so a pass that never began is not ended.
    if (rend_ != nullptr) {
        rend_->EndFlat(flat_);
    }
}

bool WidgetDrawPass::Shown() const {
    return widget_.visible && widget_.x1 < widget_.x2 && widget_.y1 > widget_.y2;
}

bool WidgetDrawPass::Begin(double offsetX, double offsetY) {
    Rend* rend = CoreRenderer();
    if (!Shown() || rend == nullptr) {
        return false;
    }
    box_ = {widget_.x1 + offsetX, widget_.y1 + offsetY, widget_.x2 + offsetX, widget_.y2 + offsetY};
    flat_ = rend->BeginFlat();
    rend_ = rend;
    return true;
}
