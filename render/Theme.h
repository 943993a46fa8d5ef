#pragma once

#include "render/GLColor.h"

// Shared theme colours, created on first use and alive until process exit.
// The focus colour marks the one widget that has the keys; the hover colour
// the one under the pointer, drawn apart from it.
GLColor& ThemeFocusColor();
GLColor& ThemeHoverColor();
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
void BorderDrawHook(const GLColor& color, bool hasFocus = false);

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
