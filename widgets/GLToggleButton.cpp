/*
 * Draws and operates a button that keeps an on/off state. SetChecked is the one place here that
 * writes `checked`: the mouse, key and saved-state handlers go through it, so the caption and the
 * onToggled listeners follow the state. Drawing puts the state's colours into the push button's
 * face, lets the base paint with the caption set aside, then adds the indicator and the caption
 * beside it. Coordinates span 2 units across the screen, so pixels are units times the screen's
 * size divided by 2.
 */
#include "widgets/GLToggleButton.h"

#include "framework/FrameDemand.h"
#include "framework/core/CoreAccess.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/Theme.h"
#include "ui/Notify.h"
#include "ui/StateJson.h"
#include "widgets/WidgetDrawing.h"

#include <algorithm>
#include <cmath>

// A face 40 px high asks for floor(21.6) = 21 before the zoom. Size 8 is the floor and is returned
// untested, so a caption can still be wider than its area; DrawStateCaption draws under a clip.
int FitToggleCaptionSize(size_t length, double areaWidthPx, double heightPx,
                         const CellMetric& cellWidth, const CellMetric& cellHeight) {
    // An empty metric function is not called and counts as 1, as does a result below 1.
    const auto cw = [&](int size) { return std::max(cellWidth ? cellWidth(size) : 1, 1); };
    const auto ch = [&](int size) { return std::max(cellHeight ? cellHeight(size) : 1, 1); };
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined.
    int size =
        ScaledFontPx(static_cast<int>(std::clamp(std::floor(0.54 * heightPx), -1e6, 1e6)), 8, 160);
    while (size > 8) {
        if (static_cast<double>(length) * cw(size) <= areaWidthPx && ch(size) <= 0.82 * heightPx) {
            break;
        }
        if (size < 10) {
            size = 8;
            break;
        }
        --size;
    }
    return size;
}

GLToggleButton::GLToggleButton() = default;

GLToggleButton::GLToggleButton(uint32_t widgetId) : GLButton(widgetId) {}

GLToggleButton::~GLToggleButton() = default;

bool GLToggleButton::Init() {
    const bool ok = GLButton::Init();
    // A failed base Init leaves the colours null; Draw then finds no state colour and leaves the
    // face colours alone.
    if (!ok) {
        return ok;
    }
    onColor = std::make_unique<GLColor>(0.1f, 0.55f, 0.25f, 1.0f);
    offColor = std::make_unique<GLColor>(0.45f, 0.2f, 0.2f, 1.0f);
    onHoverColor = std::make_unique<GLColor>(0.16f, 0.68f, 0.32f, 1.0f);
    offHoverColor = std::make_unique<GLColor>(0.58f, 0.28f, 0.28f, 1.0f);
    onIndicatorColor = std::make_unique<GLColor>(0.2f, 0.95f, 0.35f, 1.0f);
    offIndicatorColor = std::make_unique<GLColor>(0.85f, 0.3f, 0.3f, 1.0f);
    checkMarkColor = std::make_unique<GLColor>(0.0f, 0.0f, 0.0f, 1.0f);
    UpdateCaption();
    return ok;
}

void GLToggleButton::Destroy() {
    GLButton::Destroy();
    onColor.reset();
    offColor.reset();
    onHoverColor.reset();
    offHoverColor.reset();
    onIndicatorColor.reset();
    offIndicatorColor.reset();
    checkMarkColor.reset();
}

void GLToggleButton::SetChecked(bool value, bool notify) {
    const bool changed = value != checked;
    if (changed) {
        Redraws().Request();
    }
    // State and caption are both stored before the listeners run, so a listener that reads the
    // button sees the new values.
    checked = value;
    UpdateCaption();
    if (changed && notify) {
        NotifyListeners("GLToggleButton::onToggled", onToggled, checked);
    }
}

void GLToggleButton::UpdateCaption() {
    if (showStateText) {
        caption = checked ? onText : offText;
    }
}

void GLToggleButton::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                          double offsetY) {
    // Face colours: on, off, on hovered, off hovered.
    const GLColor* faces[4] = {onColor.get(), offColor.get(), onHoverColor.get(),
                               offHoverColor.get()};
    // Hover picks the second pair, off the second of each pair: hovered and off is 2 + 1 = 3,
    // offHoverColor.
    const GLColor* state = faces[(hovered ? 2 : 0) + (checked ? 0 : 1)];
    if (state != nullptr && faceColor && facePressedColor) {
        // The base's own colour objects are overwritten on each draw, so a colour set in them from
        // outside lasts only until the next one.
        faceColor->Set(*state);
        facePressedColor->Set(Lightened(*state, 0.12f));
    }
    // The push button draws no caption: this one draws its own.
    std::string kept;
    // The swap moves the text aside without copying it; the swap back must come before
    // DrawStateCaption, which reads `caption`.
    kept.swap(caption);
    GLButton::Draw(dx1, dy1, dx2, dy2, offsetX, offsetY);
    caption.swap(kept);
    if (!visible || CoreRenderer() == nullptr) {
        return;
    }
    const ScopedTexture2D flat(false);
    // Taking min and max lets the corners arrive in either order.
    const double left = std::min(dx1, dx2) + offsetX;
    const double right = std::max(dx1, dx2) + offsetX;
    const double bottom = std::min(dy1, dy2) + offsetY;
    const double top = std::max(dy1, dy2) + offsetY;
    // With 2 units across the screen, 6.0 / W is a gap of 3 pixels on each side of the caption.
    const double W = CurrentScreenPixels().width;
    const double edge = showIndicator ? DrawIndicator(left, top, right, bottom) : left;
    DrawStateCaption(edge + 6.0 / W, top, right - 6.0 / W, bottom);
}

double GLToggleButton::DrawIndicator(double left, double top, double right, double bottom) const {
    Rend* rend = CoreRenderer();
    const ScreenPixels screen = CurrentScreenPixels();
    const double W = screen.width;
    const double H = screen.height;
    // The box starts 2 px inside the face. On a face 200 px wide with fraction 0.16 it ends 32 px
    // from the left edge, so it is 30 px wide; the end is never nearer than 2 px to the face's
    // right edge.
    const double il = left + 4.0 / W;
    const double ir =
        std::min(right - 4.0 / W, left + std::max(10.0 / W, (right - left) * indicatorFraction));
    const double ib = bottom + 4.0 / H;
    const double it = top - 4.0 / H;
    FillBox(il, it, ir, ib, checked ? onIndicatorColor.get() : offIndicatorColor.get());
    const GLColor outline(1.0f, 1.0f, 1.0f, 0.9f);
    OutlineBox(il, it, ir, ib, &outline, 2.0);
    if (checked && showCheckMark && rend != nullptr && Paintable(checkMarkColor)) {
        // The cross keeps 18% of the box free at each side, so its strokes stay off the outline.
        const double mx = (ir - il) * 0.18;
        const double my = (it - ib) * 0.18;
        const auto f = [](double v) { return static_cast<float>(v); };
        rend->DrawLine(f(il + mx), f(it - my), f(ir - mx), f(ib + my), *checkMarkColor, 3.0f);
        rend->DrawLine(f(il + mx), f(ib + my), f(ir - mx), f(it - my), *checkMarkColor, 3.0f);
    }
    return ir;
}

void GLToggleButton::DrawStateCaption(double areaLeft, double top, double areaRight,
                                      double bottom) const {
    Rend* rend = CoreRenderer();
    // Written as a negated comparison so that a NaN edge also ends the draw, as does an area the
    // indicator has used up.
    if (caption.empty() || rend == nullptr || rend->font == nullptr || !(areaRight > areaLeft) ||
        !Paintable(textColor)) {
        return;
    }
    TTF& font = *rend->font;
    const ScreenPixels screen = CurrentScreenPixels();
    const ScopedWidgetClip clip(areaLeft, top, areaRight, bottom);
    const int size = FitToggleCaptionSize(
        caption.size(), (areaRight - areaLeft) * screen.width / 2.0,
        std::fabs(top - bottom) * screen.height / 2.0,
        [&font](int s) { return font.GetCellWidth(s); },
        [&font](int s) { return font.GetCellHeight(s); });
    const ScopedTextState textState;
    const auto y = static_cast<float>((top + bottom) / 2.0);
    if (showIndicator) {
        font.DrawText(caption.c_str(), static_cast<float>(areaLeft), y, 0.0f, size, *textColor);
    } else {
        font.DrawTextCentered(caption.c_str(), static_cast<float>((areaLeft + areaRight) / 2.0), y,
                              0.0f, size, *textColor);
    }
}

void GLToggleButton::EventMouseClick(int button, double x, double y) {
    if (button != 0) {
        return;
    }
    // The base sees the press first; only then does a momentary toggle turn on and call its
    // listeners.
    GLButton::EventMouseClick(button, x, y);
    if (momentary) {
        SetChecked(true, true);
    }
}

void GLToggleButton::EventMouseRelease(int button, double x, double y) {
    if (button != 0) {
        return;
    }
    // Read before the base call, since the base's release handling may clear `pressed`.
    const bool wasPressed = pressed;
    GLButton::EventMouseRelease(button, x, y);
    if (momentary) {
        // A momentary toggle turns off wherever the pointer is by now, or it would stay on after a
        // drag off the button.
        if (wasPressed) {
            SetChecked(false, true);
        }
    } else if (wasPressed && hovered) {
        SetChecked(!checked, true);
    }
}

bool GLToggleButton::EventKeyDown(int key, bool, bool ctrl, bool alt) {
    if (!AcceptsPressKey(key, ctrl, alt)) {
        return false;
    }
    // A key is a whole press: onClick runs while `checked` is still the old state, onRelease after
    // the change. A momentary toggle gets both calls and no change of state.
    NotifyListeners("GLButton::onClick", onClick);
    if (!momentary) {
        SetChecked(!checked, true);
    }
    NotifyListeners("GLButton::onRelease", onRelease);
    return true;
}

unsigned GLToggleButton::GetStateFlags() const {
    return StateFlagExtra;
}

void GLToggleButton::SaveExtraState(nlohmann::json& out) {
    out["checked"] = checked;
}

void GLToggleButton::ApplyExtraState(const nlohmann::json& in) {
    const nlohmann::json* value = JsonMember(in, "checked");
    // A value of another type, such as 1 or "true", leaves the current state as it is.
    if (value != nullptr && value->is_boolean()) {
        SetChecked(value->get<bool>(), false);
    } else {
        UpdateCaption();
    }
}
