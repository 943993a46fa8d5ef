#include "widgets/GLToggleButton.h"

GLToggleButton::GLToggleButton() = default;

GLToggleButton::GLToggleButton(uint32_t widgetId) : GLButton(widgetId) {}

GLToggleButton::~GLToggleButton() = default;

bool GLToggleButton::Init() {
    const bool ok = GLButton::Init();
    if (!ok) {
        return ok;
    }
    onColor = std::make_unique<GLColor>(0.1f, 0.55f, 0.25f, 1.0f);
    offColor = std::make_unique<GLColor>(0.45f, 0.2f, 0.2f, 1.0f);
    onHoverColor = std::make_unique<GLColor>(0.16f, 0.68f, 0.32f, 1.0f);
    offHoverColor = std::make_unique<GLColor>(0.58f, 0.28f, 0.28f, 1.0f);
    onIndicatorColor = std::make_unique<GLColor>(0.2f, 0.95f, 0.35f, 1.0f);
    offIndicatorColor = std::make_unique<GLColor>(0.85f, 0.3f, 0.3f, 1.0f);
    checkMarkColor = std::make_unique<GLColor>(0.0f, 0.0f, 0.0f, 1.0f);
    if (showStateText) {
        caption = checked ? onText : offText;
    }
    return ok;
}

void GLToggleButton::Destroy() {
    GLButton::Destroy();
    onColor.reset();
    offColor.reset();
    onHoverColor.reset();
    offHoverColor.reset();
    onIndicatorColor.reset();
    offIndicatorColor.reset();
    checkMarkColor.reset();
}
