#pragma once

#include "render/GLColor.h"
#include "ui/GLChildWindow.h"

#include <cstdint>
#include <memory>
#include <string>

// A text of one or more lines inside the widget's rectangle, optionally over
// a box with a border. The owner writes the fields directly.
class GLLabel : public GLChildWindow {
public:
    GLLabel();
    explicit GLLabel(uint32_t widgetId);
    ~GLLabel() override;

    // The base Init, then the three colours, then the text "Label".
    bool Init() override;
    void Destroy() override;

    std::string text;
    std::unique_ptr<GLColor> textColor;
    // The label's box; the base class's background is not drawn.
    std::unique_ptr<GLColor> fillColor;
    std::unique_ptr<GLColor> borderColor;
    bool drawBackground = false;
    bool drawBorder = false;
    double borderWidth = 5.0; // pixels
    double padding = 8.0;     // pixels
    int32_t fontSize = 0;     // 0 or less: from the height
    bool scaleFontWithHeight = true;
    bool wordWrap = false;
    int32_t maxLines = 0; // 0 or less: as many as fit
    int32_t hAlign = 0;   // 0 left, 1 centred, 2 right
    int32_t vAlign = 0;   // 0 centred, 1 top, 2 bottom
};
