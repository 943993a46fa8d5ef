/*
 * Checks the presets that the Apply...Style functions write into widgets. The tests build a widget
 * on the stack, call Init, apply a preset, compare the widget's public fields with literal numbers
 * or theme colours, and end with Destroy. Init has to come before the preset because the colour
 * objects that the preset writes into do not exist until then; the last test covers that state and
 * null pointers. The ExpectColor helpers do the colour comparisons and take a text that names the
 * colour in a failure message.
 */
#include "widgets/WidgetStyles.h"

#include "render/Theme.h"
#include "ui/GLPanel.h"
#include "widgets/GLButton.h"
#include "widgets/GLLabel.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLToggleButton.h"

#include <gtest/gtest.h>

namespace {

// Compares the channels one by one, so that a failure shows which of them differs. EXPECT_FLOAT_EQ
// allows a few units of rounding error, so the values need not match bit for bit.
void ExpectColor(const std::unique_ptr<GLColor>& c, float r, float g, float b, float a,
                 const char* what) {
    // Fatal, because the lines below dereference the pointer. It returns from this helper only, so
    // the calling test goes on with its next check.
    ASSERT_TRUE(c) << what;
    EXPECT_FLOAT_EQ(c->r, r) << what;
    EXPECT_FLOAT_EQ(c->g, g) << what;
    EXPECT_FLOAT_EQ(c->b, b) << what;
    EXPECT_FLOAT_EQ(c->a, a) << what;
}

void ExpectColor(const std::unique_ptr<GLColor>& c, const GLColor& v, const char* what) {
    ExpectColor(c, v.r, v.g, v.b, v.a, what);
}

TEST(WidgetStylesTest, LabelPresetsForTitlesMutedAndPlainLabels) {
    // One row holds the arguments of a preset call (title, muted, size) and the values expected on
    // the label afterwards.
    struct Case {
        bool title, muted;
        int size;
        int align;
        double padding;
        int fontSize;
        GLColor fill, border;
    };
    const GLColor plainBorder(0.62f, 0.7f, 0.86f, 1.0f);
    // The four flag combinations, all with size 22. Title wins over muted, so the first two rows
    // expect the same label with font size 18. A muted label gets 14, and only the plain one takes
    // the size passed in, 22.
    const Case cases[] = {
        {true, false, 22, 1, 8.0, 18, GLColor(0.08f, 0.12f, 0.19f, 0.94f), ThemeBorderColor()},
        {true, true, 22, 1, 8.0, 18, GLColor(0.08f, 0.12f, 0.19f, 0.94f), ThemeBorderColor()},
        {false, true, 22, 0, 10.0, 14, GLColor(0.08f, 0.11f, 0.17f, 0.92f), plainBorder},
        {false, false, 22, 0, 10.0, 22, GLColor(0.09f, 0.12f, 0.18f, 0.92f), plainBorder},
    };
    for (const Case& c : cases) {
        GLLabel label(7);
        ASSERT_TRUE(label.Init());
        ApplyLabelStyle(&label, c.title, c.muted, c.size);
        EXPECT_EQ(label.hAlign, c.align);
        EXPECT_DOUBLE_EQ(label.padding, c.padding);
        EXPECT_EQ(label.fontSize, c.fontSize);
        EXPECT_TRUE(label.drawBackground);
        EXPECT_TRUE(label.drawBorder);
        EXPECT_DOUBLE_EQ(label.borderWidth, 4.0);
        ExpectColor(label.fillColor, c.fill, "fill");
        ExpectColor(label.borderColor, c.border, "border");
        ExpectColor(label.textColor, ThemeTextColor(), "text");
        label.Destroy();
        // Destroy has to give up the colour objects, so the pointer tests false from here on.
        EXPECT_FALSE(label.textColor);
    }
}

TEST(WidgetStylesTest, ButtonPresetsSetFaceHoverAndDefaults) {
    GLButton button(3);
    ASSERT_TRUE(button.Init());
    // The caption a button starts with contains the id given to its constructor, here 3.
    EXPECT_EQ(button.caption, "ButtonID = 3");
    ApplyDialogButtonStyle(&button);
    EXPECT_DOUBLE_EQ(button.borderWidth, 4.0);
    ExpectColor(button.faceColor, 0.15f, 0.23f, 0.36f, 1.0f, "face");
    ExpectColor(button.faceHoverColor, 0.26f, 0.4f, 0.6f, 1.0f, "hover face");
    // The dialog preset sets the face and the hover face but not the pressed one, which must still
    // have the yellow it had before.
    ExpectColor(button.facePressedColor, 0.8f, 0.8f, 0.0f, 1.0f, "pressed face untouched");
    ExpectColor(button.borderColor, ThemeBorderColor(), "border");
    ExpectColor(button.textColor, ThemeTextColor(), "text");

    // Eight different channel values, so that a swapped channel or a border mixed up with the text
    // would fail the checks.
    const GLColor border(0.1f, 0.2f, 0.3f, 0.4f);
    const GLColor text(0.5f, 0.6f, 0.7f, 0.8f);
    ApplyButtonStyle(&button, GLColor(1, 0, 0, 1), GLColor(0, 1, 0, 1), &border, &text);
    ExpectColor(button.borderColor, border, "given border");
    ExpectColor(button.textColor, text, "given text");
    button.Destroy();
}

TEST(WidgetStylesTest, TextInputPresetKeepsTheAlphaOfSixColours) {
    GLTextInput input(9);
    ASSERT_TRUE(input.Init());
    // The loop goes over addresses because a unique_ptr cannot be copied into the list. Finding
    // 0.5 again in the checks below shows that the preset replaces red, green and blue and leaves
    // alpha alone. The selection colour is not in the list, and its alpha is expected to be 0.45.
    for (auto* c : {&input.backgroundColor, &input.borderColor, &input.focusBorderColor,
                    &input.textColor, &input.placeholderColor, &input.caretColor}) {
        (*c)->a = 0.5f;
    }
    ApplyTextInputStyle(&input);
    EXPECT_DOUBLE_EQ(input.borderWidth, 4.0);
    EXPECT_DOUBLE_EQ(input.textPadding, 8.0);
    ExpectColor(input.backgroundColor, 0.1f, 0.14f, 0.21f, 0.5f, "background");
    ExpectColor(input.borderColor, 0.62f, 0.7f, 0.86f, 0.5f, "border");
    ExpectColor(input.focusBorderColor, 0.98f, 0.94f, 0.32f, 0.5f, "focus border");
    ExpectColor(input.textColor, 0.96f, 0.98f, 1.0f, 0.5f, "text");
    ExpectColor(input.placeholderColor, 0.6f, 0.66f, 0.78f, 0.5f, "placeholder");
    ExpectColor(input.caretColor, 1.0f, 0.9f, 0.28f, 0.5f, "caret");
    ExpectColor(input.selectionColor, 0.24f, 0.48f, 0.84f, 0.45f, "selection");
    input.Destroy();
}

TEST(WidgetStylesTest, PanelAndToggleButtonPresets) {
    GLPanel panel(4);
    ASSERT_TRUE(panel.Init());
    ApplyPanelStyle(&panel);
    ExpectColor(panel.panelBackground, 0.06f, 0.08f, 0.13f, 0.96f, "panel");
    ExpectColor(panel.borderColor, ThemeBorderColor(), "panel border");
    // Applied on top of the first preset without a new Init, so the check shows that the later
    // preset replaces the background.
    ApplyThemePanelStyle(&panel);
    ExpectColor(panel.panelBackground, ThemePanelColor(), "theme panel");
    panel.Destroy();

    GLToggleButton toggle(5);
    ASSERT_TRUE(toggle.Init());
    EXPECT_EQ(toggle.caption, "OFF");
    const GLColor on(0.1f, 0.9f, 0.1f, 1.0f);
    const GLColor off(0.9f, 0.1f, 0.1f, 0.7f);
    // With null for the border the toggle button is expected to take the theme's border colour.
    // The off colour has an alpha of 0.7, which shows that alpha is taken over from the argument
    // too.
    ApplyToggleButtonStyle(&toggle, on, off, nullptr);
    EXPECT_DOUBLE_EQ(toggle.borderWidth, 4.0);
    ExpectColor(toggle.onColor, on, "on");
    ExpectColor(toggle.offColor, off, "off");
    ExpectColor(toggle.borderColor, ThemeBorderColor(), "toggle border");
    toggle.Destroy();
}

TEST(WidgetStylesTest, PresetsIgnoreNullWidgets) {
    // These calls have no result to compare; the test passes this part when each of them returns
    // without touching the null pointer.
    ApplyPanelStyle(nullptr);
    ApplyThemePanelStyle(nullptr);
    ApplyLabelStyle(nullptr, true, true, 12);
    ApplyButtonStyle(nullptr, GLColor(), GLColor(), nullptr, nullptr);
    ApplyDialogButtonStyle(nullptr);
    ApplyTextInputStyle(nullptr);
    ApplyToggleButtonStyle(nullptr, GLColor(), GLColor(), nullptr);
    // A widget whose Init has not run has no colours to write.
    GLLabel label(1);
    ApplyLabelStyle(&label, false, false, 12);
    // The plain fields are written even without Init, so the size arrives as 12, while the missing
    // colour objects must not be created by the preset.
    EXPECT_EQ(label.fontSize, 12);
    EXPECT_FALSE(label.fillColor);
}

} // namespace
