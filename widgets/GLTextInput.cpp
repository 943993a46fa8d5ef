#include "widgets/GLTextInput.h"

#include "render/Theme.h"

GLTextInput::GLTextInput() = default;

GLTextInput::GLTextInput(uint32_t widgetId) {
    id = widgetId;
}

GLTextInput::~GLTextInput() = default;

bool GLTextInput::Init() {
    GLChildWindow::Init();
    backgroundColor = std::make_unique<GLColor>(0.1f, 0.12f, 0.18f, 1.0f);
    borderColor = std::make_unique<GLColor>(0.7f, 0.76f, 0.88f, 1.0f);
    focusBorderColor = std::make_unique<GLColor>(ThemeFocusColor());
    textColor = std::make_unique<GLColor>(0.98f, 0.98f, 1.0f, 1.0f);
    placeholderColor = std::make_unique<GLColor>(0.65f, 0.68f, 0.75f, 1.0f);
    caretColor = std::make_unique<GLColor>(1.0f, 0.98f, 0.35f, 1.0f);
    selectionColor = std::make_unique<GLColor>(0.25f, 0.45f, 0.9f, 0.65f);
    return true;
}

void GLTextInput::Destroy() {
    GLChildWindow::Destroy();
    backgroundColor.reset();
    borderColor.reset();
    focusBorderColor.reset();
    textColor.reset();
    placeholderColor.reset();
    caretColor.reset();
    selectionColor.reset();
}
