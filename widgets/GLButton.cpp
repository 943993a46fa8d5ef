#include "widgets/GLButton.h"

#include "render/Theme.h"

GLButton::GLButton() = default;

GLButton::GLButton(uint32_t widgetId) {
    id = widgetId;
}

GLButton::~GLButton() = default;

bool GLButton::Init() {
    GLChildWindow::Init();
    borderColor = std::make_unique<GLColor>(0.5f, 0.5f, 0.5f, 1.0f);
    borderHoverColor = std::make_unique<GLColor>(ThemeFocusColor());
    borderPressedColor = std::make_unique<GLColor>(1.0f, 1.0f, 0.0f, 1.0f);
    textColor = std::make_unique<GLColor>(0.0f, 0.0f, 0.0f, 1.0f);
    faceColor = std::make_unique<GLColor>(0.6f, 0.3f, 0.0f, 1.0f);
    faceHoverColor = std::make_unique<GLColor>(0.68f, 0.38f, 0.02f, 1.0f);
    facePressedColor = std::make_unique<GLColor>(0.8f, 0.8f, 0.0f, 1.0f);
    bevelLightColor = std::make_unique<GLColor>(1.0f, 1.0f, 1.0f, 1.0f);
    bevelDarkColor = std::make_unique<GLColor>(0.0f, 0.0f, 0.0f, 1.0f);
    caption = "ButtonID = " + std::to_string(id);
    return true;
}

void GLButton::Destroy() {
    GLChildWindow::Destroy();
    borderColor.reset();
    borderHoverColor.reset();
    borderPressedColor.reset();
    textColor.reset();
    faceColor.reset();
    faceHoverColor.reset();
    facePressedColor.reset();
    bevelLightColor.reset();
    bevelDarkColor.reset();
}
