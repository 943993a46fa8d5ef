#pragma once

#include "render/GLColor.h"
#include "ui/GLChildWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The clickable widget: a face with a border and a caption. The owner writes
// the caption, sizes, flags and colours directly after creating the button.
class GLButton : public GLChildWindow {
public:
    using Listener = std::function<void()>;

    GLButton();
    explicit GLButton(uint32_t widgetId);
    ~GLButton() override;

    // The base Init, the nine colours, then the caption "ButtonID = <id>".
    bool Init() override;
    void Destroy() override;

    std::unique_ptr<GLColor> borderColor;
    std::unique_ptr<GLColor> borderHoverColor;
    std::unique_ptr<GLColor> borderPressedColor;
    std::unique_ptr<GLColor> textColor;
    std::unique_ptr<GLColor> faceColor;
    // Used for the hovered face only when useFaceHoverColor is set.
    std::unique_ptr<GLColor> faceHoverColor;
    std::unique_ptr<GLColor> facePressedColor;
    std::unique_ptr<GLColor> bevelLightColor;
    std::unique_ptr<GLColor> bevelDarkColor;
    // Each "\n" starts a new line.
    std::string caption;
    bool imageLoaded = false;
    bool imageVisible = false;
    bool smoothImage = true;
    int32_t imageFitMode = 0; // 0 stretch, 1 fit inside, 2 fill
    uint32_t imageTexture = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    std::string imagePath;
    std::vector<Listener> onClick;
    std::vector<Listener> onRightClick;
    std::vector<Listener> onRelease;
    std::vector<Listener> onDoubleClick;
    std::vector<Listener> onMouseOver;
    std::vector<Listener> onMouseOut;
    double borderWidth = 5.0; // pixels
    double textPadding = 8.0; // pixels, half on each side
    int32_t fontSize = 0;     // 0 or less: from the height
    bool scaleFontWithHeight = true;
    bool wordWrap = false;
    int32_t maxLines = 0;
    int32_t textAlign = 0; // 0 centred, 1 left
    bool useFaceHoverColor = false;
    bool bevel = false;
    int32_t bevelStyle = 0;
    double bevelInset = 2.0;     // pixels
    double bevelThickness = 2.0; // pixels
    bool pressed = false;
};
