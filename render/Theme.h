#pragma once

#include "render/GLColor.h"

class GLPanel;
class GLLabel;
class GLButton;
class GLTextInput;
class GLToggleButton;

// Shared theme colours, created on first use and alive until process exit.
GLColor& ThemeFocusColor();
GLColor& ThemeTextColor();
GLColor& ThemeBorderColor();
GLColor& ThemeLightGreyColor();
GLColor& ThemePaleBlueColor();
GLColor& ThemePanelColor();
GLColor& ThemeMidBlueColor();
GLColor& ThemeSlateColor();

// Fill out with the accent (alpha 1) or background (alpha 0.98) colour of a
// kind (1..4; anything else gets the neutral colour) and return it.
GLColor& ThemeKindColor(GLColor& out, unsigned int kind);
GLColor& ThemeKindBackgroundColor(GLColor& out, unsigned int kind);

// Called by widgets just before they draw their border; a place for themes to
// hook in later, it does nothing now.
void BorderDrawHook(const GLColor& color, bool focused = false);

// Style presets. They write widget fields, so they are defined beside the
// widget classes (vextra_widgets); each does nothing for a null widget.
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

// UI scale: a base scale (0.25..4, nothing changes it in this program) and the
// zoom that the shell steps (0.2..3). Both start at 1. Main thread only.
double GetBaseUiScale();
double SetBaseUiScale(double scale);
double GetUiZoom();
void SetUiZoom(double zoom);
// px x base scale x zoom, rounded half away from zero, clamped to
// [max(min, 1) (or 1 when min < 2), max(max, that)].
int ScaledFontPx(int px, int min, int max);
// As ScaledFontPx without the zoom (for the parts the zoom must not touch).
int ScaledPx(int px, int min, int max);
// value x zoom clamped to [lo, max(hi, lo)].
double ZoomScaled(double value, double lo, double hi);
// value clamped to [lo, max(hi, lo)].
double ClampRange(double value, double lo, double hi);
// The shared rule of ScaledFontPx and ScaledPx for a given product.
int ScalePxClamped(double product, int min, int max);
