/*
 * Writes preset colours, sizes and flags into existing widgets, mixing fixed values with colours
 * read from the theme. The theme is read at the moment of the call, so a later theme change shows
 * only after the style is applied again. Colours are written into the objects a widget already
 * owns; a missing one is skipped and not created, while plain fields such as border widths are
 * still set.
 */
#include "widgets/WidgetStyles.h"

#include "render/Theme.h"
#include "ui/GLPanel.h"
#include "widgets/GLButton.h"
#include "widgets/GLLabel.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLToggleButton.h"

namespace {

// Writes all four components when the colour object exists.
void Paint(const std::unique_ptr<GLColor>& target, const GLColor& value) {
    // The reference to the pointer is const but the colour behind it is not, so the widget keeps
    // the same object with new values.
    if (target) {
        target->Set(value);
    }
}

// Writes red, green and blue; the widget's alpha stays.
void PaintRgb(const std::unique_ptr<GLColor>& target, const GLColor& value) {
    if (target) {
        target->SetRgb(value);
    }
}

GLColor Rgb(float r, float g, float b) {
    // The alpha of 1 only completes the constructor; PaintRgb does not copy it.
    return GLColor(r, g, b, 1.0f);
}

} // namespace

void ApplyPanelStyle(GLPanel* panel) {
    if (panel == nullptr) {
        return;
    }
    // The background is fixed here, whatever the theme; ApplyThemePanelStyle takes it from the
    // theme. Both use the theme's border.
    Paint(panel->panelBackground, GLColor(0.06f, 0.08f, 0.13f, 0.96f));
    Paint(panel->borderColor, ThemeBorderColor());
}

void ApplyThemePanelStyle(GLPanel* panel) {
    if (panel == nullptr) {
        return;
    }
    Paint(panel->panelBackground, ThemePanelColor());
    Paint(panel->borderColor, ThemeBorderColor());
}

void ApplyLabelStyle(GLLabel* label, bool title, bool muted, int size) {
    if (label == nullptr) {
        return;
    }
    label->hAlign = title ? 1 : 0;
    label->padding = title ? 8.0 : 10.0;
    // Title beats muted, and muted beats size: a title is 18 and a muted label 14, so size counts
    // only for a plain label. The fill below is chosen in the same order.
    label->fontSize = title ? 18 : (muted ? 14 : size);
    label->drawBackground = true;
    label->drawBorder = true;
    label->borderWidth = 4.0;
    if (title) {
        Paint(label->fillColor, GLColor(0.08f, 0.12f, 0.19f, 0.94f));
        Paint(label->borderColor, ThemeBorderColor());
    } else {
        Paint(label->fillColor,
              muted ? GLColor(0.08f, 0.11f, 0.17f, 0.92f) : GLColor(0.09f, 0.12f, 0.18f, 0.92f));
        Paint(label->borderColor, GLColor(0.62f, 0.7f, 0.86f, 1.0f));
    }
    Paint(label->textColor, ThemeTextColor());
}

void ApplyButtonStyle(GLButton* button, const GLColor& face, const GLColor& hover,
                      const GLColor* border, const GLColor* text) {
    if (button == nullptr) {
        return;
    }
    button->borderWidth = 4.0;
    Paint(button->faceColor, face);
    Paint(button->faceHoverColor, hover);
    // The fallback is taken for null only; a transparent colour passed in is used as it is.
    Paint(button->borderColor, border != nullptr ? *border : ThemeBorderColor());
    Paint(button->textColor, text != nullptr ? *text : ThemeTextColor());
}

void ApplyDialogButtonStyle(GLButton* button) {
    ApplyButtonStyle(button, GLColor(0.15f, 0.23f, 0.36f, 1.0f), GLColor(0.26f, 0.4f, 0.6f, 1.0f),
                     nullptr, nullptr);
}

void ApplyTextInputStyle(GLTextInput* input) {
    if (input == nullptr) {
        return;
    }
    input->borderWidth = 4.0;
    input->textPadding = 8.0;
    // These six keep the alpha the input already has, so one made translucent stays so.
    PaintRgb(input->backgroundColor, Rgb(0.1f, 0.14f, 0.21f));
    PaintRgb(input->borderColor, Rgb(0.62f, 0.7f, 0.86f));
    PaintRgb(input->focusBorderColor, Rgb(0.98f, 0.94f, 0.32f));
    PaintRgb(input->textColor, ThemeTextColor());
    PaintRgb(input->placeholderColor, Rgb(0.6f, 0.66f, 0.78f));
    PaintRgb(input->caretColor, Rgb(1.0f, 0.9f, 0.28f));
    // Written with its alpha, unlike the others: 0.45 keeps the highlight translucent.
    Paint(input->selectionColor, GLColor(0.24f, 0.48f, 0.84f, 0.45f));
}

void ApplyToggleButtonStyle(GLToggleButton* button, const GLColor& on, const GLColor& off,
                            const GLColor* border) {
    if (button == nullptr) {
        return;
    }
    button->borderWidth = 4.0;
    // Only the border has a theme fallback; the on and off faces come from the caller, and the
    // text colour is left alone.
    Paint(button->onColor, on);
    Paint(button->offColor, off);
    Paint(button->borderColor, border != nullptr ? *border : ThemeBorderColor());
}
