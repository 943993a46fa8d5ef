#pragma once

#include "widgets/GLButton.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An on/off switch on the push button: the face colour shows the state, an
// indicator box carries a cross while it is on, and the caption follows the
// state. A left release over it after a press on it toggles it, as do
// Return, Space and keypad Enter; a momentary toggle is on only while the
// left button is held on it. Saves "checked" (the class keys only).
class GLToggleButton : public GLButton {
public:
    GLToggleButton();
    explicit GLToggleButton(uint32_t widgetId);
    ~GLToggleButton() override;

    // The push button's Init, the seven colours, then the caption from the
    // state when showStateText is set.
    bool Init() override;
    void Destroy() override;
    // The push button's face, border and bevel in the state's colours, then
    // the indicator and the caption on one line.
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    // Only the left button counts; other buttons are ignored altogether.
    void EventMouseClick(int button, double x, double y) override;
    void EventMouseRelease(int button, double x, double y) override;
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    unsigned GetStateFlags() const override;
    void SaveExtraState(nlohmann::json& out) override;
    // "checked" when it is a boolean (no listener called); the caption is
    // refreshed from the state either way.
    void ApplyExtraState(const nlohmann::json& in) override;

    // Stores the state and, when it changed and notify is set, calls
    // onToggled with it; the caption follows the state (when showStateText
    // is set) also when the state was already that.
    void SetChecked(bool value, bool notify);
    // The caption from the state, when showStateText is set.
    void UpdateCaption();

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

private:
    // Draws the indicator box; answers its right edge (the left edge of the
    // face without an indicator).
    double DrawIndicator(double left, double top, double right, double bottom) const;
    void DrawStateCaption(double areaLeft, double top, double areaRight, double bottom) const;
};

// The font size of a toggle's one-line caption of length bytes in a text
// area areaWidthPx wide on a face heightPx high: 0.54 of the height (with
// the UI zoom, 8..160), lowered one by one until the caption fits the width
// and a cell 0.82 of the height; a size below 10 that does not fit gives 8.
int FitToggleCaptionSize(size_t length, double areaWidthPx, double heightPx,
                         const CellMetric& cellWidth, const CellMetric& cellHeight);
