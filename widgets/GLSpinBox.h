#pragma once

#include "render/GLColor.h"
#include "ui/GLChildWindow.h"
#include "ui/Notify.h"

#include <cstdint>
#include <memory>
#include <string>

struct PointerPass;

// A box that edits one number within a range: a minus zone at the left end,
// a plus zone at the right end and the value between them, with an optional
// prefix and suffix. The value moves by the zones (repeating while one is
// held), the wheel, the arrow, page and Home/End keys (Shift steps ten
// times as far), or by typing a number, which is checked while typed
// (onPreview) and applied with Enter (onValueChanged). The owner writes the
// fields directly and changes the value and the range through SetValue and
// SetRange, which keep the value within the limits. Saves "value".
class GLSpinBox : public GLChildWindow {
public:
    GLSpinBox();
    explicit GLSpinBox(uint32_t widgetId);
    ~GLSpinBox() override;

    // The base Init, the six colours, ClampSettings; true.
    bool Init() override;
    void Destroy() override;
    // Stores the rectangle, ClampSettings and the zone repeat; then, when
    // visible and not empty: box, zones with their signs, border and the
    // value (or the text being typed followed by "_"), shifted by the
    // offsets.
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    void DrawRelative(double offsetX, double offsetY) override;
    // Clears the hover; stops a repeat unless the left button is down.
    void EventMouseOut() override;
    // Wheel (3 up, 4 down) over the box: one step. Left button: the base
    // click, then a step and the start of a repeat in a zone, or typed
    // editing between the zones.
    void EventMouseClick(int button, double x, double y) override;
    // While active, visible and focused, without Ctrl and Alt: steps, Home,
    // End, Enter and the start of editing; while editing, the typed number.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    unsigned GetStateFlags() const override;
    // "value" as a floating-point number.
    void SaveExtraState(nlohmann::json& out) override;
    // Takes "value" when it is a number (no listener called), clamped; then
    // ends editing and any repeat.
    void ApplyExtraState(const nlohmann::json& in) override;
    // The zone under the pointer, and the claim of the left button while it
    // is held on the box or a repeat runs.
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // Limits in order, the value within them (a value that is not a number
    // becomes the lower limit), a step above 0 (else 1), buttonFraction
    // within 0.1..0.4, decimals within 0..8.
    void ClampSettings();
    // Stores the value (rounded half away from zero when integerOnly),
    // clamped; onValueChanged when notify is set and it moved by more than
    // 1e-12.
    void SetValue(double newValue, bool notify);
    // The limits min(a, b) and max(a, b); the value is clamped without a
    // listener called.
    void SetRange(double a, double b);
    // SetValue(value + delta, notify).
    void StepBy(double delta, bool notify);
    // The value as shown: rounded without decimals when integerOnly, else
    // with exactly `decimals` digits after the point.
    std::string FormatValue(double v) const;

    // Typed editing: starts from the formatted value; Commit applies a text
    // that reads as a number and ends editing either way; Cancel drops it.
    void BeginEdit();
    void CommitEdit(bool notify);
    void CancelEdit();
    // The number the text being typed reads as; false when not editing or
    // for "", "-", "." and "-." or a text that is no decimal number.
    bool TryParseEditText(double& out) const;
    // onPreview with the typed number (rounded when integerOnly, not
    // clamped) when it reads as one.
    void NotifyPreview();
    // '-', '.' or the digit of the key on the main keyboard or the keypad;
    // 0 for any other key.
    static char KeyToChar(int key);

    // The zones' inner edges: the minus zone runs from the left edge to
    // minusRight, the plus zone from plusLeft to the right edge; without
    // buttons both are the edges themselves.
    struct Zones {
        double minusRight = 0.0;
        double plusLeft = 0.0;
    };
    Zones GetZones() const;
    // 0 outside the box, 1 minus zone, 2 plus zone, 3 between them (or
    // anywhere without buttons), for a point of the stored rectangle.
    int ZoneAt(double x, double y) const;

    std::unique_ptr<GLColor> boxColor;
    // ThemeFocusColor while focused.
    std::unique_ptr<GLColor> borderColor;
    std::unique_ptr<GLColor> buttonColor;
    std::unique_ptr<GLColor> buttonHoverColor;
    std::unique_ptr<GLColor> textColor;
    std::unique_ptr<GLColor> glyphColor;
    double minValue = 0.0;
    double maxValue = 100.0;
    // Always within the limits.
    double value = 0.0;
    double step = 1.0;
    double borderWidth = 5.0; // pixels
    // Each zone's width as a share of the box width, 0.1..0.4.
    double buttonFraction = 0.18;
    int32_t decimals = 2;
    bool integerOnly = false;
    bool drawBorder = true;
    bool showButtons = true;
    std::string prefix;
    std::string suffix;
    bool editing = false;
    std::string editText;
    Listeners<double> onValueChanged;
    // The number being typed, before it is applied.
    Listeners<double> onPreview;
    // 0 none, 1 minus zone, 2 plus zone, 3 between them.
    int32_t hoverZone = 0;
    // 0 none, 1 down, 2 up: a zone is held.
    int32_t repeatDirection = 0;
    // On the program clock's ticks (framework/Clock.h).
    uint64_t nextRepeatMs = 0;
    uint64_t repeatDelayMs = 320;
    uint64_t repeatIntervalMs = 45;

private:
    // While a zone is held on the box: one step each time the clock reaches
    // nextRepeatMs; stops when the button is up or the pointer left.
    void AutoRepeat();
    void StopRepeat();
    // The typed-editing keys; false for a key they do not take.
    bool EditKey(int key);
};
