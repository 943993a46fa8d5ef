#include "widgets/GLTextInput.h"

#include "framework/FrameDemand.h"
#include "framework/Utf8Text.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyChord.h"
#include "framework/input/KeyCodes.h"
#include "framework/input/Keyboard.h"
#include "framework/input/Mouse.h"
#include "framework/platform/Clipboard.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "ui/Notify.h"
#include "ui/PointerPass.h"
#include "ui/StateJson.h"
#include "widgets/TextEditing.h"
#include "widgets/WidgetDrawPass.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetInput.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A byte a field keeps from pasted text, once the malformed ones are gone:
// printable ASCII and every byte of a character outside ASCII.
bool Pastable(unsigned char c) {
    return (c >= 32 && c <= 126) || c >= 128;
}

// The number of cells a text takes on screen.
double Cells(const std::string& text) {
    return static_cast<double>(Utf8CharCount(text));
}

} // namespace

GLTextInput::GLTextInput() = default;

GLTextInput::GLTextInput(uint32_t widgetId) {
    id = widgetId;
}

GLTextInput::~GLTextInput() = default;

bool GLTextInput::Init() {
    GLChildWindow::Init();
    backgroundColor = std::make_unique<GLColor>(0.1f, 0.12f, 0.18f, 1.0f);
    borderColor = std::make_unique<GLColor>(0.7f, 0.76f, 0.88f, 1.0f);
    focusBorderColor = std::make_unique<GLColor>(ThemeFocusColor());
    textColor = std::make_unique<GLColor>(0.98f, 0.98f, 1.0f, 1.0f);
    placeholderColor = std::make_unique<GLColor>(0.65f, 0.68f, 0.75f, 1.0f);
    caretColor = std::make_unique<GLColor>(1.0f, 0.98f, 0.35f, 1.0f);
    selectionColor = std::make_unique<GLColor>(0.25f, 0.45f, 0.9f, 0.65f);
    ClampState();
    return true;
}

void GLTextInput::Destroy() {
    GLChildWindow::Destroy();
    backgroundColor.reset();
    borderColor.reset();
    focusBorderColor.reset();
    textColor.reset();
    placeholderColor.reset();
    caretColor.reset();
    selectionColor.reset();
}

int GLTextInput::Length() const {
    return static_cast<int>(text.size());
}

size_t GLTextInput::BoundaryAt(int position) const {
    return Utf8FloorBoundary(text, static_cast<size_t>(std::clamp(position, 0, Length())));
}

void GLTextInput::ClampState() {
    maxLength = std::max(maxLength, 1);
    if (text.size() > static_cast<size_t>(maxLength)) {
        text.resize(Utf8CutLength(text, static_cast<size_t>(maxLength)));
    }
    const auto onBoundary = [this](int position) {
        return static_cast<int32_t>(BoundaryAt(position));
    };
    cursor = onBoundary(cursor);
    blinkPeriodMs = std::clamp<int64_t>(blinkPeriodMs, 120, 2000);
    if (selectionAnchor < 0 || selectionEnd < 0) {
        selectionAnchor = cursor;
        selectionEnd = cursor;
    } else {
        selectionAnchor = onBoundary(selectionAnchor);
        selectionEnd = onBoundary(selectionEnd);
    }
}

void GLTextInput::NotifyText(const char* listName, const std::vector<TextListener>& list,
                             const std::string& value) const {
    NotifyListeners(listName, list, value);
}

void GLTextInput::NotifyChanged() {
    NotifyText("GLTextInput::onChanged", onChanged, text);
}

void GLTextInput::SetText(const std::string& value, bool notify) {
    if (value != text || HasSelection()) {
        Redraws().Request();
    }
    text = value;
    if (text.size() > static_cast<size_t>(std::max(maxLength, 1))) {
        text.resize(Utf8CutLength(text, static_cast<size_t>(std::max(maxLength, 1))));
    }
    cursor = static_cast<int32_t>(BoundaryAt(cursor));
    ClearSelection(true);
    if (notify) {
        NotifyChanged();
    }
}

void GLTextInput::MoveCursorToEnd() {
    cursor = Length();
    selectionAnchor = cursor;
    selectionEnd = cursor;
    RestartBlink();
}

bool GLTextInput::HasSelection() const {
    return SelectionExists(selectionAnchor, selectionEnd);
}

void GLTextInput::GetSelectionRange(int& lo, int& hi) const {
    const int a = std::clamp(static_cast<int>(selectionAnchor), 0, Length());
    const int b = std::clamp(static_cast<int>(selectionEnd), 0, Length());
    lo = std::min(a, b);
    hi = std::max(a, b);
}

void GLTextInput::DeleteSelection(bool notify) {
    if (!HasSelection()) {
        return;
    }
    int lo = 0;
    int hi = 0;
    GetSelectionRange(lo, hi);
    if (lo >= hi) {
        return;
    }
    text.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    cursor = lo;
    selectionAnchor = lo;
    selectionEnd = lo;
    if (notify) {
        NotifyChanged();
    }
}

void GLTextInput::ClearSelection(bool keep) {
    selectionAnchor = keep ? cursor : -1;
    selectionEnd = keep ? cursor : -1;
}

void GLTextInput::SetCursor(int position, bool extend) {
    MoveCaret(static_cast<int>(BoundaryAt(position)), extend);
}

void GLTextInput::MoveCaret(int target, bool extend) {
    PlaceCaret(target, extend, cursor, selectionAnchor, selectionEnd);
}

void GLTextInput::SetCaretBlink(bool on) {
    caretBlink = on;
    RestartBlink();
}

void GLTextInput::RestartBlink() {
    RestartCaretBlink(caretVisible, blinkStart);
}

bool GLTextInput::UpdateCaretBlink() {
    return !caretBlink || AdvanceCaretBlink(caretVisible, blinkStart, blinkPeriodMs);
}

std::string GLTextInput::GetDisplayText() const {
    return password ? std::string(Utf8CharCount(text), maskChar) : text;
}

int GLTextInput::EffectiveFontSize() const {
    if (fontSize > 0) {
        return std::clamp(static_cast<int>(fontSize), 8, 220);
    }
    const double size = std::floor(CurrentScreenPixels().height * (y1 - y2) * 0.5 * 0.62);
    return static_cast<int>(std::clamp(size, 8.0, 220.0));
}

double GLTextInput::CharAdvance(int size) const {
    return ByteAdvance(size);
}

int GLTextInput::CaretIndexAtX(double x) const {
    if (!(x1 < x2) || !(y1 > y2)) {
        return 0;
    }
    double screenLeft = 0.0, screenTop = 0.0, screenRight = 0.0, screenBottom = 0.0;
    GetScreenRect(screenLeft, screenTop, screenRight, screenBottom);
    const double a = std::max(CharAdvance(EffectiveFontSize()), 1e-9);
    const double left = screenLeft + textPadding / CurrentScreenPixels().width;
    const double cells = (x - left - Cells(prefix) * a) / a;
    const double index = std::clamp(std::round(cells), 0.0, Cells(text));
    return static_cast<int>(Utf8PositionOfChar(text, static_cast<size_t>(index)));
}

void GLTextInput::InsertChar(unsigned char c, bool notify) {
    if (readOnly) {
        return;
    }
    bool changed = HasSelection();
    DeleteSelection(false);
    size_t at = BoundaryAt(cursor);
    // The bytes of one typed character come one by one. A character left
    // unfinished gives way to the next one, so the text never keeps half of
    // one.
    const size_t pending = Utf8PendingStart(text, at);
    if (pending < at && !Utf8ContinuesAt(text, at, c)) {
        text.erase(pending, at - pending);
        at = pending;
        changed = true;
    }
    // A lead byte goes in only when its whole sequence fits, a continuation
    // byte only after the bytes it continues, so that a full field never
    // ends in half a character.
    if (Utf8TypedByteFits(text, at, c, static_cast<size_t>(std::max(maxLength, 1)))) {
        text.insert(at, 1, static_cast<char>(c));
        ++at;
        changed = true;
    }
    cursor = static_cast<int32_t>(at);
    selectionAnchor = cursor;
    selectionEnd = cursor;
    // The owner hears of the text only while it holds whole characters; a
    // replaced selection is a change too.
    if (notify && changed && Utf8PendingStart(text, at) == at) {
        NotifyChanged();
    }
}

bool GLTextInput::EventKeyDown(int key, bool shift, bool ctrl, bool alt) {
    if (!active || !visible || !focused || alt) {
        return false;
    }
    const size_t at = BoundaryAt(cursor);
    switch (key) {
        case kKeyBackspace:
            if (!readOnly) {
                if (HasSelection()) {
                    DeleteSelection(true);
                } else if (at > 0 && !text.empty()) {
                    const size_t start = Utf8PrevBoundary(text, at);
                    text.erase(start, at - start);
                    MoveCaret(static_cast<int>(start), false);
                    NotifyChanged();
                }
            }
            return true;
        case kKeyDelete:
            if (!readOnly) {
                if (HasSelection()) {
                    DeleteSelection(true);
                } else if (at < text.size()) {
                    text.erase(at, Utf8NextBoundary(text, at) - at);
                    NotifyChanged();
                }
            }
            return true;
        case kKeyReturn:
        case kKeyKeypadEnter:
            NotifyText("GLTextInput::onSubmitted", onSubmitted, text);
            return true;
        case kKeyEscape:
            focused = false;
            return true;
        case kKeyHome:
            MoveCaret(0, shift);
            return true;
        case kKeyEnd:
            MoveCaret(Length(), shift);
            return true;
        case kKeyLeft:
            MoveCaret(static_cast<int>(Utf8PrevBoundary(text, at)), shift);
            return true;
        case kKeyRight:
            MoveCaret(static_cast<int>(Utf8NextBoundary(text, at)), shift);
            return true;
        default:
            break;
    }
    if (ctrl) {
        switch (key) {
            case kKeyA:
                selectionAnchor = 0;
                cursor = Length();
                selectionEnd = cursor;
                return true;
            case kKeyC:
                Copy(false);
                return true;
            case kKeyX:
                Copy(true);
                return true;
            case kKeyV:
                Paste();
                return true;
            default:
                return false;
        }
    }
    // Printable keys arrive again as typed bytes (EventChar).
    return key >= 32 && key <= 126;
}

void GLTextInput::Copy(bool cut) {
    if (password) {
        return;
    }
    std::string copied = text;
    if (HasSelection()) {
        int lo = 0;
        int hi = 0;
        GetSelectionRange(lo, hi);
        copied = text.substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    }
    const bool copiedOk = CopyToClipboard(copied, "GLTextInput::EventKeyDown()");
    NotifyText("GLTextInput::onClipboard", onClipboard, copied);
    if (!cut) {
        return;
    }
    // Text that did not reach the clipboard is not cut away.
    if (!readOnly && copiedOk) {
        if (HasSelection()) {
            DeleteSelection(true);
        } else if (!text.empty()) {
            text.clear();
            MoveCaret(0, false);
            NotifyChanged();
        }
    }
    RestartBlink();
}

void GLTextInput::Paste() {
    const std::optional<std::string> clip = ClipboardGetText();
    if (!clip) {
        NotifyText("GLTextInput::onClipboard", onClipboard, std::string());
        return;
    }
    NotifyText("GLTextInput::onClipboard", onClipboard, *clip);
    if (readOnly) {
        return;
    }
    std::string kept;
    kept.reserve(clip->size());
    for (const char c : Utf8DropMalformed(*clip)) {
        if (Pastable(static_cast<unsigned char>(c))) {
            kept.push_back(c);
        }
    }
    if (!kept.empty()) {
        bool changed = HasSelection();
        DeleteSelection(false);
        const int room = std::max(maxLength, 1) - Length();
        if (room > 0) {
            kept.resize(Utf8CutLength(kept, static_cast<size_t>(room)));
            const size_t at = BoundaryAt(cursor);
            text.insert(at, kept);
            MoveCaret(static_cast<int>(at + kept.size()), false);
            changed = changed || !kept.empty();
        }
        if (changed) {
            NotifyChanged();
        }
    }
    RestartBlink();
}

bool GLTextInput::EventChar(unsigned char c) {
    if (!active || !visible || !focused) {
        return false;
    }
    if (readOnly || c < 32) {
        return true;
    }
    InsertChar(c, true);
    RestartBlink();
    return true;
}

void GLTextInput::PlaceCaretAtPointer(double x) {
    const int i = CaretIndexAtX(x);
    MoveCaret(i, (KeyModifiersNow() & kShiftMask) != 0);
    dragging = true;
    RestartBlink();
}

void GLTextInput::EventMouseClick(int button, double x, double y) {
    if (button != 0) {
        return;
    }
    GLChildWindow::EventMouseClick(button, x, y);
    PlaceCaretAtPointer(x);
}

void GLTextInput::EventMouseOut() {
    hovered = false;
}

void GLTextInput::MouseProcessing(PointerPass& pass) {
    if (!active || !visible || !(x1 < x2) || !(y1 > y2)) {
        return;
    }
    const double px = pass.x;
    const bool over = HitTest(px, pass.y);
    const bool down = pass.Down(MouseButtonLeft);
    if (pass.Pressed(MouseButtonLeft) && over) {
        PlaceCaretAtPointer(px);
        pass.Consume();
    }
    if (dragging && down) {
        const int i = CaretIndexAtX(px);
        if (i != cursor) {
            MoveCaret(i, true);
        }
        pass.Consume();
    }
    if (!down) {
        dragging = false;
    }
    if (over && down) {
        pass.Consume();
    }
}

void GLTextInput::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                       double offsetY) {
    WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    ClampState();
    if (!pass.Begin(offsetX, offsetY)) {
        return;
    }
    Rend* rend = pass.Renderer();
    const auto [left, top, right, bottom] = pass.Box();
    FillBox(left, top, right, bottom, backgroundColor.get());
    if (drawBorder) {
        const GLColor* color = focused ? focusBorderColor.get() : borderColor.get();
        if (color != nullptr) {
            BorderDrawHook(*color, focused);
        }
        OutlineBox(left, top, right, bottom, color, borderWidth);
    }
    if (rend->font != nullptr) {
        const ScreenPixels screen = CurrentScreenPixels();
        const int s = EffectiveFontSize();
        const double textLeft = left + textPadding / screen.width;
        const double textRight = right - textPadding / screen.width;
        const double a = CharAdvance(s);
        const double m = 3.0 / screen.height;
        const double p = Cells(prefix);
        // Byte positions in the text, drawn one cell per character.
        const auto at = [&](int position) {
            const auto cells = static_cast<double>(
                Utf8CharsBefore(text, static_cast<size_t>(std::max(position, 0))));
            return std::clamp(textLeft + a * (cells + p), textLeft, std::max(textLeft, textRight));
        };
        int lo = 0;
        int hi = 0;
        GetSelectionRange(lo, hi);
        const bool selection = HasSelection() && lo < hi && at(hi) > at(lo);
        const bool caret = focused && UpdateCaretBlink() && Paintable(caretColor);
        const std::string shown = GetDisplayText();
        const GLColor* color = nullptr;
        std::string line;
        if (!shown.empty() && Paintable(textColor)) {
            line = prefix + shown + suffix;
            color = textColor.get();
        } else if (shown.empty() && Paintable(placeholderColor)) {
            line = placeholder;
            color = placeholderColor.get();
        }
        const auto y = ToFloat((top + bottom) / 2.0);
        // The selection and the caret reach past the box; a text that fits
        // it alone needs no clip.
        const bool fits = !selection && !caret &&
                          BoxFitsClip(TextLineBox(Utf8CharCount(line), ToFloat(textLeft), y,
                                                  rend->font->GetCellWidth(s),
                                                  rend->font->GetCellHeight(s), 0, screen),
                                      left, top, right, bottom, screen);
        const ScopedWidgetClip clip(left, top, right, bottom, !fits);
        if (selection) {
            FillBox(at(lo), top - m, at(hi), bottom + m, selectionColor.get());
        }
        if (color != nullptr && !line.empty()) {
            const ScopedTextState textState;
            rend->font->DrawText(line.c_str(), ToFloat(textLeft), y, 0.0f, s, *color);
        }
        if (caret) {
            const double x = at(cursor);
            rend->DrawLine(ToFloat(x), ToFloat(top - m), ToFloat(x), ToFloat(bottom + m),
                           *caretColor, 2.0f);
        }
    }
}

void GLTextInput::DrawRelative(double offsetX, double offsetY) {
    DrawAtRelativeRect(*this, offsetX, offsetY);
}

unsigned GLTextInput::GetStateFlags() const {
    return StateFlagExtra;
}

int GLTextInput::GetStateVersion() const {
    return 2;
}

bool GLTextInput::CanMigrateState(int from) const {
    return from == 1 || from == 2;
}

bool GLTextInput::MigrateState(nlohmann::json& state, int from) {
    if (from != 1) {
        return GLChildWindow::MigrateState(state, from);
    }
    if (!state.is_object()) {
        return false;
    }
    const nlohmann::json* savedText = JsonMember(state, "text");
    const nlohmann::json* savedCursor = JsonMember(state, "cursor_pos");
    const bool cursorIsInteger = savedCursor != nullptr && savedCursor->is_number_integer();
    if (!cursorIsInteger && savedText != nullptr && savedText->is_string()) {
        state["cursor_pos"] = savedText->get_ref<const std::string&>().size();
    }
    state["state_version"] = 2;
    return true;
}

void GLTextInput::SaveExtraState(nlohmann::json& out) {
    out["text"] = password ? std::string() : text;
    out["cursor_pos"] = password ? 0 : cursor;
}

void GLTextInput::ApplyExtraState(const nlohmann::json& in) {
    const nlohmann::json* savedText = JsonMember(in, "text");
    if (savedText != nullptr && savedText->is_string()) {
        text = savedText->get<std::string>();
    }
    const nlohmann::json* savedCursor = JsonMember(in, "cursor_pos");
    if (savedCursor != nullptr) {
        if (const std::optional<int> position = JsonInt32(*savedCursor)) {
            cursor = *position;
        }
    }
    ClampState();
    selectionAnchor = cursor;
    selectionEnd = cursor;
}
