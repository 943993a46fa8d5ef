#pragma once

#include "widgets/GLButton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// An on/off switch on the push button: the face colour shows the state.
class GLToggleButton : public GLButton {
public:
    GLToggleButton();
    explicit GLToggleButton(uint32_t widgetId);
    ~GLToggleButton() override;

    // The push button's Init, the seven colours, then the caption from the
    // state when showStateText is set.
    bool Init() override;
    void Destroy() override;

    bool checked = false;
    bool momentary = false;
    std::string onText = "ON";
    std::string offText = "OFF";
    bool showStateText = true;
    std::unique_ptr<GLColor> onColor;
    std::unique_ptr<GLColor> offColor;
    std::unique_ptr<GLColor> onHoverColor;
    std::unique_ptr<GLColor> offHoverColor;
    std::unique_ptr<GLColor> onIndicatorColor;
    std::unique_ptr<GLColor> offIndicatorColor;
    std::unique_ptr<GLColor> checkMarkColor;
    bool showIndicator = true;
    bool showCheckMark = true;
    double indicatorFraction = 0.16;
    std::vector<std::function<void(bool)>> onToggled;
};
