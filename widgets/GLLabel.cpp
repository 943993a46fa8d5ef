#include "widgets/GLLabel.h"

GLLabel::GLLabel() = default;

GLLabel::GLLabel(uint32_t widgetId) {
    id = widgetId;
}

GLLabel::~GLLabel() = default;

bool GLLabel::Init() {
    GLChildWindow::Init();
    textColor = std::make_unique<GLColor>(1.0f, 1.0f, 1.0f, 1.0f);
    fillColor = std::make_unique<GLColor>(0.0f, 0.0f, 0.0f, 0.35f);
    borderColor = std::make_unique<GLColor>(0.8f, 0.8f, 0.8f, 1.0f);
    text = "Label";
    return true;
}

void GLLabel::Destroy() {
    GLChildWindow::Destroy();
    textColor.reset();
    fillColor.reset();
    borderColor.reset();
}
