/*
 * Edits one number by stepping, repeating or typing, and draws the result. Zones, wheel and keys
 * all end in SetValue, which rounds, clamps, asks for a redraw and tells the listener. Typed
 * characters collect in editText while editing is set, and touch the value only once CommitEdit
 * can parse them. A press in a zone steps once and arms repeatDirection and nextRepeatMs; the
 * later steps come from Draw through AutoRepeat, so they need frames to go on. Zone tests use the
 * stored rectangle, so the scroll offset is taken off the pointer first.
 */
#include "widgets/GLSpinBox.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyCodes.h"
#include "framework/input/Mouse.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "ui/PointerPass.h"
#include "ui/StateJson.h"
#include "widgets/WidgetDrawPass.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetInput.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The texts that hold no number yet, however far the typing has got.
bool IsUnfinishedNumber(const std::string& text) {
    return text.empty() || text == "-" || text == "." || text == "-.";
}

// Half away from zero, and never a negative zero (it would show as "-0").
double RoundedWhole(double v) {
    // Adding 0.0 turns -0 into +0 and changes no other number: -0.4 rounds to -0 and comes out as
    // 0, while -2.5 gives -3.
    return std::round(v) + 0.0;
}

} // namespace

GLSpinBox::GLSpinBox() = default;

GLSpinBox::GLSpinBox(uint32_t widgetId) {
    id = widgetId;
}

GLSpinBox::~GLSpinBox() = default;

bool GLSpinBox::Init() {
    GLChildWindow::Init();
    boxColor = std::make_unique<GLColor>(0.12f, 0.14f, 0.18f, 1.0f);
    borderColor = std::make_unique<GLColor>(0.78f, 0.82f, 0.92f, 1.0f);
    buttonColor = std::make_unique<GLColor>(0.2f, 0.28f, 0.45f, 1.0f);
    buttonHoverColor = std::make_unique<GLColor>(0.28f, 0.4f, 0.62f, 1.0f);
    textColor = std::make_unique<GLColor>(0.98f, 0.98f, 1.0f, 1.0f);
    glyphColor = std::make_unique<GLColor>(1.0f, 0.95f, 0.3f, 1.0f);
    // Fields the owner wrote before Init are brought into range here.
    ClampSettings();
    return true;
}

void GLSpinBox::Destroy() {
    GLChildWindow::Destroy();
    // From here the colour pointers are null until Init makes them again.
    boxColor.reset();
    borderColor.reset();
    buttonColor.reset();
    buttonHoverColor.reset();
    textColor.reset();
    glyphColor.reset();
}

// Called after each change of the value or range and at each Draw, because the owner may write the
// fields directly at any time.
void GLSpinBox::ClampSettings() {
    // The limits are put in order first: std::clamp requires the lower bound not to exceed the
    // upper one.
    if (minValue > maxValue) {
        std::swap(minValue, maxValue);
    }
    // NaN is tested apart, since it compares false with both limits and would pass through
    // std::clamp unchanged.
    value = std::isnan(value) ? minValue : std::clamp(value, minValue, maxValue);
    // Written as a negated comparison so that a NaN step is replaced too, along with zero and
    // negative ones.
    if (!(step > 0.0)) {
        step = 1.0;
    }
    buttonFraction = std::isnan(buttonFraction) ? 0.1 : std::clamp(buttonFraction, 0.1, 0.4);
    decimals = std::clamp(decimals, 0, 8);
}

// Rounding comes before the limits, so the limits have the last word: with 0..100 and integerOnly,
// 100.6 becomes 101 and then 100. A step at a limit leaves the value as it was and calls no
// listener.
void GLSpinBox::SetValue(double newValue, bool notify) {
    const double old = value;
    value = integerOnly ? RoundedWhole(newValue) : newValue + 0.0;
    ClampSettings();
    // The redraw follows the slightest change, while the listener below waits for one above 1e-12,
    // so that rounding noise is not reported as an edit.
    if (value != old) {
        Redraws().Request();
    }
    if (notify && std::fabs(value - old) > 1e-12) {
        NotifyListeners("GLSpinBox::onValueChanged", onValueChanged, value);
    }
}

void GLSpinBox::SetRange(double a, double b) {
    minValue = std::min(a, b);
    maxValue = std::max(a, b);
    ClampSettings();
}

void GLSpinBox::StepBy(double delta, bool notify) {
    SetValue(value + delta, notify);
}

// The result is also the starting text of an edit, so it has to stay readable by TryParseEditText;
// prefix and suffix are therefore added in Draw and not here.
std::string GLSpinBox::FormatValue(double v) const {
    char buffer[128];
    if (integerOnly) {
        std::snprintf(buffer, sizeof buffer, "%.0f", RoundedWhole(v));
    } else {
        std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 8), v);
    }
    // A value that shows as zero shows no sign ("-0.00" is -0 or -0.001).
    if (buffer[0] == '-' && std::strspn(buffer + 1, "0.") == std::strlen(buffer + 1)) {
        // Reached only when nothing but zeros and the point follow the sign: with two decimals
        // -0.001 gives "0.00", while -0.05 keeps its sign.
        return buffer + 1;
    }
    return buffer;
}

// The text holds the shown digits, not the full value: 1.2345 with two decimals starts as "1.23",
// and Enter without typing then applies 1.23.
void GLSpinBox::BeginEdit() {
    editing = true;
    editText = FormatValue(value);
}

void GLSpinBox::CommitEdit(bool notify) {
    if (!editing) {
        return;
    }
    double typed = 0.0;
    // Parsed before the two lines below, because TryParseEditText reads both editing and editText.
    const bool readable = TryParseEditText(typed);
    // Editing ends before SetValue runs, so a listener finds the box out of editing and can begin
    // a new edit that is not wiped afterwards.
    editing = false;
    editText.clear();
    if (readable) {
        SetValue(typed, notify);
    }
}

void GLSpinBox::CancelEdit() {
    editing = false;
    editText.clear();
}

// On failure out keeps what the caller put there.
bool GLSpinBox::TryParseEditText(double& out) const {
    if (!editing || IsUnfinishedNumber(editText)) {
        return false;
    }
    const char* start = editText.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const double parsed = std::strtod(start, &end);
    // The whole text must be used up, so "12x" fails. ERANGE catches a digit string too long for a
    // double, and isfinite the "inf" and "nan" that strtod accepts as numbers.
    if (end == start || *end != '\0' || errno == ERANGE || !std::isfinite(parsed)) {
        return false;
    }
    out = parsed;
    return true;
}

// The number is passed on before the limits apply: with a range of 0..100, typing 250 previews
// 250, and Enter then applies 100. A text that does not parse calls nobody.
void GLSpinBox::NotifyPreview() {
    double typed = 0.0;
    if (TryParseEditText(typed)) {
        NotifyListeners("GLSpinBox::onPreview", onPreview,
                        integerOnly ? RoundedWhole(typed) : typed + 0.0);
    }
}

char GLSpinBox::KeyToChar(int key) {
    if (key >= '0' && key <= '9') {
        return static_cast<char>(key);
    }
    if (key >= kKeyKeypad1 && key <= kKeyKeypad9) {
        // Relies on the keypad codes 1 to 9 being consecutive: kKeyKeypad1 + 4 gives '5'. Keypad 0
        // lies outside this range and has its own case.
        return static_cast<char>('1' + (key - kKeyKeypad1));
    }
    switch (key) {
        case '-':
        case kKeyKeypadMinus:
            return '-';
        case '.':
        case kKeyKeypadPeriod:
            return '.';
        case kKeyKeypad0:
            return '0';
        default:
            return 0;
    }
}

GLSpinBox::Zones GLSpinBox::GetZones() const {
    // A box 0.5 wide with a fraction of 0.18 gets zones 0.09 wide. ClampSettings holds the
    // fraction at 0.4 or less, so at least a fifth of the width stays between them.
    const double z = showButtons ? std::max(x2 - x1, 1e-9) * buttonFraction : 0.0;
    return Zones{x1 + z, x2 - z};
}

int GLSpinBox::ZoneAt(double x, double y) const {
    // y grows upwards, so y1 is the top. The edges count as inside, and a point on a zone's inner
    // edge belongs to that zone.
    if (!(x1 <= x && x <= x2 && y2 <= y && y <= y1)) {
        return 0;
    }
    if (!showButtons) {
        return 3;
    }
    const Zones zones = GetZones();
    if (x <= zones.minusRight) {
        return 1;
    }
    if (x >= zones.plusLeft) {
        return 2;
    }
    return 3;
}

void GLSpinBox::StopRepeat() {
    repeatDirection = 0;
    nextRepeatMs = 0;
}

// Draw calls this after the rectangle is stored. The test covers the whole box, so sliding from
// one zone into the other while holding keeps the first direction.
void GLSpinBox::AutoRepeat() {
    if ((repeatDirection != 1 && repeatDirection != 2) || !(x1 < x2) || !(y1 > y2)) {
        return;
    }
    // Starts as false, so the repeat goes on only if the pass confirms both the held button and
    // the pointer on the box.
    bool onBox = false;
    WithPointerPass([&](const PointerPass& pass) {
        onBox = pass.Down(MouseButtonLeft) && HitTest(pass.x, pass.y);
    });
    if (!onBox) {
        StopRepeat();
        return;
    }
    const uint64_t now = Clock::Ticks();
    if (now >= nextRepeatMs) {
        SetValue(repeatDirection == 1 ? value - step : value + step, true);
        // Counted from now and not from the missed time, so a late frame gives one step and no
        // burst. With the default times, a press at 1000 repeats at 1320 and then at 1365 if
        // frames arrive on time.
        nextRepeatMs = now + repeatIntervalMs;
    }
    // The repeat steps while the box is drawn.
    Redraws().RequestAt(nextRepeatMs);
}

void GLSpinBox::EventMouseOut() {
    hovered = false;
    hoverZone = 0;
    // With the button still down the decision is left to AutoRepeat, which checks button and
    // pointer at the next draw.
    if (!LeftButtonHeld()) {
        StopRepeat();
    }
}

void GLSpinBox::EventMouseClick(int button, double x, double y) {
    if (button == MouseButtonWheelUp || button == MouseButtonWheelDown) {
        // HitTest takes the pointer as it comes, whereas ZoneAt below needs it without the scroll
        // offset.
        if (HitTest(x, y)) {
            SetValue(button == MouseButtonWheelUp ? value + step : value - step, true);
        }
        // The wheel ends here even off the box, so it starts no repeat or edit and does not reach
        // the base click.
        return;
    }
    if (button != MouseButtonLeft) {
        return;
    }
    GLChildWindow::EventMouseClick(button, x, y);
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    switch (ZoneAt(x - ox, y - oy)) {
        case 1:
            // The first step is immediate; the longer repeatDelayMs then keeps a short click from
            // stepping twice.
            SetValue(value - step, true);
            repeatDirection = 1;
            nextRepeatMs = Clock::Ticks() + repeatDelayMs;
            break;
        case 2:
            SetValue(value + step, true);
            repeatDirection = 2;
            nextRepeatMs = Clock::Ticks() + repeatDelayMs;
            break;
        case 3:
            // A click while editing starts again from the value.
            StopRepeat();
            BeginEdit();
            break;
        default:
            break;
    }
}

void GLSpinBox::MouseProcessing(PointerPass& pass) {
    if (!active || !visible || !(x1 < x2) || !(y1 > y2)) {
        return;
    }
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    hoverZone = ZoneAt(pass.x - ox, pass.y - oy);
    // A running repeat keeps the claim when the pointer has slid off the box, so the held button
    // does not act on something else.
    if (pass.Down(MouseButtonLeft) && (repeatDirection != 0 || hoverZone != 0)) {
        pass.Consume();
    }
    if (pass.Released(MouseButtonLeft)) {
        StopRepeat();
    }
}

// True means the key is used up, even where it changes nothing, such as a second point; false lets
// the caller offer it elsewhere.
bool GLSpinBox::EditKey(int key) {
    switch (key) {
        case kKeyBackspace:
            if (!editText.empty()) {
                editText.pop_back();
            }
            // A text emptied by Backspace gives no preview, since it holds no number.
            NotifyPreview();
            return true;
        case kKeyReturn:
        case kKeyKeypadEnter:
            CommitEdit(true);
            return true;
        case kKeyEscape:
            CancelEdit();
            return true;
        default:
            break;
    }
    const char c = KeyToChar(key);
    if (c >= '0' && c <= '9') {
        editText.push_back(c);
        NotifyPreview();
        return true;
    }
    if (c == '.') {
        if (!integerOnly && editText.find('.') == std::string::npos) {
            // A leading zero is supplied, so "." becomes "0." and "-" becomes "-0.", both of which
            // already parse.
            if (editText.empty() || editText == "-") {
                editText.push_back('0');
            }
            editText.push_back('.');
            NotifyPreview();
        }
        return true;
    }
    if (c == '-') {
        // A sign only where the range has negative numbers; it toggles.
        if (minValue < 0.0) {
            // The sign can be typed at any moment because it goes to the front: "12" becomes
            // "-12", and another '-' brings back "12".
            if (editText.find('-') == std::string::npos) {
                editText.insert(editText.begin(), '-');
            } else {
                std::erase(editText, '-');
            }
            NotifyPreview();
        }
        return true;
    }
    return false;
}

bool GLSpinBox::EventKeyDown(int key, bool shift, bool ctrl, bool alt) {
    if (!active || !visible || !HasFocus() || ctrl || alt) {
        return false;
    }
    if (editing) {
        return EditKey(key);
    }
    // Shift also multiplies the page keys: Page Up moves 10 steps, with Shift 100.
    const double m = shift ? 10.0 : 1.0;
    switch (key) {
        case kKeyReturn:
        case kKeyKeypadEnter:
            BeginEdit();
            return true;
        case '+':
        case '=':
        case kKeyRight:
        case kKeyUp:
        case kKeyKeypadPlus:
            SetValue(value + m * step, true);
            return true;
        // Outside editing '-' steps down and starts no number, so a negative one is typed digit
        // first: 5, then '-', gives "-5".
        case '-':
        case kKeyLeft:
        case kKeyDown:
        case kKeyKeypadMinus:
            SetValue(value - m * step, true);
            return true;
        case kKeyHome:
            SetValue(minValue, true);
            return true;
        case kKeyEnd:
            SetValue(maxValue, true);
            return true;
        case kKeyPageUp:
            SetValue(value + 10.0 * m * step, true);
            return true;
        case kKeyPageDown:
            SetValue(value - 10.0 * m * step, true);
            return true;
        default:
            break;
    }
    const char c = KeyToChar(key);
    if (c >= '0' && c <= '9') {
        // A typed number replaces the value.
        editing = true;
        editText.assign(1, c);
        return true;
    }
    if (c == '.') {
        editing = true;
        editText = "0.";
        return true;
    }
    return false;
}

void GLSpinBox::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                     double offsetY) {
    WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    ClampSettings();
    // Runs before Begin so that a step taken now is already in the text drawn below.
    AutoRepeat();
    if (!pass.Begin(offsetX, offsetY)) {
        return;
    }
    Rend* rend = pass.Renderer();
    const auto [left, top, right, bottom] = pass.Box();
    const double middleY = (top + bottom) / 2.0;
    FillBox(left, top, right, bottom, boxColor.get());
    const Zones zones = GetZones();
    // The zones come from the stored rectangle, so the drawing offset is added here.
    const double minusRight = zones.minusRight + offsetX;
    const double plusLeft = zones.plusLeft + offsetX;
    if (showButtons) {
        FillBox(left, top, minusRight, bottom,
                hoverZone == 1 ? buttonHoverColor.get() : buttonColor.get());
        FillBox(plusLeft, top, right, bottom,
                hoverZone == 2 ? buttonHoverColor.get() : buttonColor.get());
        if (Paintable(glyphColor)) {
            const double across = 0.22 * (minusRight - left);
            const double up = 0.22 * (top - bottom);
            const double minusX = (left + minusRight) / 2.0;
            const double plusX = (plusLeft + right) / 2.0;
            rend->DrawLine(ToFloat(minusX - across), ToFloat(middleY), ToFloat(minusX + across),
                           ToFloat(middleY), *glyphColor, 2.0f);
            rend->DrawLine(ToFloat(plusX - across), ToFloat(middleY), ToFloat(plusX + across),
                           ToFloat(middleY), *glyphColor, 2.0f);
            rend->DrawLine(ToFloat(plusX), ToFloat(middleY - up), ToFloat(plusX),
                           ToFloat(middleY + up), *glyphColor, 2.0f);
        }
    }
    if (drawBorder) {
        OutlineEditor(*this, left, top, right, bottom, borderColor.get(), nullptr, borderWidth);
    }
    if (rend->font != nullptr && Paintable(textColor)) {
        const ScopedWidgetClip clip(left, top, right, bottom);
        const ScopedTextState textState;
        // The screen is 2 units wide in these coordinates, so one pixel is 2 / width: 0.002 at
        // 1000 pixels.
        const double pixel = 2.0 / CurrentScreenPixels().width;
        const double textLeft = showButtons ? minusRight + pixel : left;
        const double textRight = showButtons ? plusLeft - pixel : right;
        // While typing, prefix and suffix are left out and the underscore stands for the cursor.
        const std::string shown = editing ? editText + "_" : prefix + FormatValue(value) + suffix;
        rend->font->DrawTextCentered(shown.c_str(), ToFloat((textLeft + textRight) / 2.0),
                                     ToFloat(middleY), 0.0f, std::max(rend->defaultTextSize, 8),
                                     *textColor);
    }
}

void GLSpinBox::DrawRelative(double offsetX, double offsetY) {
    DrawAtRelativeRect(*this, offsetX, offsetY);
}

unsigned GLSpinBox::GetStateFlags() const {
    return StateFlagExtra;
}

void GLSpinBox::SaveExtraState(nlohmann::json& out) {
    out["value"] = static_cast<double>(value);
}

void GLSpinBox::ApplyExtraState(const nlohmann::json& in) {
    const nlohmann::json* saved = JsonMember(in, "value");
    if (saved != nullptr && saved->is_number()) {
        const double v = saved->get<double>();
        // Written without SetValue so that loading a state does not look like a user's edit. A
        // saved 150 under limits of 0..100 comes back as 100.
        value = integerOnly ? RoundedWhole(v) : v;
        ClampSettings();
    }
    // Done even when no number was saved, so a text typed before loading cannot be applied on top
    // of the loaded state.
    CancelEdit();
    hoverZone = 0;
    StopRepeat();
}
