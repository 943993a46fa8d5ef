/*
 * Supplies the colours and pixel sizes that drawing code asks for. Named colours are handed out as
 * references to shared objects, so a write through one shows in each later call of the same
 * function, while kind colours are copied into the caller's own object. Sizes are computed afresh
 * from two factors in this file, and the integer ones share one rounding and clamping rule.
 * Changing a factor requests a redraw, since sizes worked out earlier do not update themselves.
 */
#include "render/Theme.h"

#include "framework/FrameDemand.h"

#include <algorithm>
#include <cmath>

// A static inside the function is ready even when a static initialiser in another source file asks
// for it; a global would depend on initialisation order.
GLColor& ThemeFocusColor() {
    static GLColor color(1.0f, 1.0f, 0.0f, 1.0f);
    return color;
}

GLColor& ThemeTextColor() {
    static GLColor color(0.96f, 0.98f, 1.0f, 1.0f);
    return color;
}

GLColor& ThemeHoverColor() {
    static GLColor color(0.9f, 0.94f, 1.0f, 1.0f);
    return color;
}

GLColor& ThemeBorderColor() {
    static GLColor color(0.7f, 0.78f, 0.92f, 1.0f);
    return color;
}

GLColor& ThemeLightGreyColor() {
    static GLColor color(0.75f, 0.75f, 0.8f, 1.0f);
    return color;
}

GLColor& ThemePaleBlueColor() {
    static GLColor color(0.76f, 0.82f, 0.9f, 1.0f);
    return color;
}

GLColor& ThemePanelColor() {
    static GLColor color(0.05f, 0.08f, 0.14f, 0.98f);
    return color;
}

GLColor& ThemeMidBlueColor() {
    static GLColor color(0.22f, 0.34f, 0.56f, 1.0f);
    return color;
}

GLColor& ThemeSlateColor() {
    static GLColor color(0.52f, 0.58f, 0.66f, 1.0f);
    return color;
}

namespace {

struct KindRgb {
    float r, g, b;
};

// Index 0 is the neutral colour for kinds outside 1..4.
constexpr KindRgb kKindAccent[5] = {
    {0.7f, 0.76f, 0.9f},  {0.42f, 0.82f, 0.98f}, {0.34f, 0.92f, 0.56f},
    {1.0f, 0.82f, 0.28f}, {1.0f, 0.44f, 0.44f},
};
constexpr KindRgb kKindBackground[5] = {
    {0.16f, 0.2f, 0.3f},   {0.08f, 0.12f, 0.18f}, {0.08f, 0.16f, 0.12f},
    {0.18f, 0.12f, 0.05f}, {0.19f, 0.08f, 0.08f},
};

// The parameter type accepts only tables of exactly five entries, which keeps the index in bounds:
// kind 3 reads entry 3, kind 7 reads entry 0.
GLColor& FillKind(GLColor& out, const KindRgb (&table)[5], unsigned int kind, float alpha) {
    const KindRgb& c = table[(kind >= 1 && kind <= 4) ? kind : 0];
    out.r = c.r;
    out.g = c.g;
    out.b = c.b;
    out.a = alpha;
    return out;
}

double g_baseUiScale = 1.0;
double g_uiZoom = 1.0;

} // namespace

GLColor& ThemeKindColor(GLColor& out, unsigned int kind) {
    return FillKind(out, kKindAccent, kind, 1.0f);
}

GLColor& ThemeKindBackgroundColor(GLColor& out, unsigned int kind) {
    return FillKind(out, kKindBackground, kind, 0.98f);
}

void BorderDrawHook(const GLColor&, bool) {}

double GetBaseUiScale() {
    return g_baseUiScale;
}

// Answers the value actually stored, so a request for 10 returns 4.
double SetBaseUiScale(double scale) {
    // Every size on screen follows the scale and the zoom.
    Redraws().Request();
    g_baseUiScale = std::clamp(scale, 0.25, 4.0);
    return g_baseUiScale;
}

double GetUiZoom() {
    return g_uiZoom;
}

void SetUiZoom(double zoom) {
    Redraws().Request();
    g_uiZoom = std::clamp(zoom, 0.2, 3.0);
}

// The lower limit wins over a smaller upper one: min 10 with max 5 always gives 10. With limits 8
// and 30, a product of 19.5 gives 20.
int ScalePxClamped(double product, int min, int max) {
    const int lo = min >= 2 ? min : 1;
    const int hi = max >= lo ? max : lo;
    const double rounded = std::round(product); // halves away from zero
    if (!(rounded >= static_cast<double>(lo))) {
        return lo; // also catches NaN
    }
    // Tested before the cast, because converting a double beyond the range of int is undefined.
    if (rounded >= static_cast<double>(hi)) {
        return hi;
    }
    return static_cast<int>(rounded);
}

int ScaledFontPx(int px, int min, int max) {
    return ScalePxClamped(static_cast<double>(px) * g_baseUiScale * g_uiZoom, min, max);
}

int ScaledPx(int px, int min, int max) {
    return ScalePxClamped(static_cast<double>(px) * g_baseUiScale, min, max);
}

double ClampRange(double value, double lo, double hi) {
    const double top = std::max(hi, lo);
    if (value < lo) {
        return lo;
    }
    // The argument order matters for NaN: the comparison fails and std::min answers its first
    // argument, top.
    return std::min(top, value);
}

// Keeps fractions, unlike the pixel functions: 10 at zoom 1.25 stays 12.5.
double ZoomScaled(double value, double lo, double hi) {
    return ClampRange(value * g_uiZoom, lo, hi);
}
