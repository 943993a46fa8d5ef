#pragma once

#include "render/GLColor.h"

class GLPanel;
class GLLabel;
class GLButton;
class GLTextInput;
class GLToggleButton;

// Style presets: the theme's colours and sizes written into a widget's
// fields. Each does nothing for a null widget.
void ApplyPanelStyle(GLPanel* panel);
void ApplyThemePanelStyle(GLPanel* panel);
void ApplyLabelStyle(GLLabel* label, bool title, bool muted, int size);
// border and text may be null: the theme's border and text colours are used.
void ApplyButtonStyle(GLButton* button, const GLColor& face, const GLColor& hover,
                      const GLColor* border, const GLColor* text);
void ApplyDialogButtonStyle(GLButton* button);
void ApplyTextInputStyle(GLTextInput* input);
void ApplyToggleButtonStyle(GLToggleButton* button, const GLColor& on, const GLColor& off,
                            const GLColor* border);
