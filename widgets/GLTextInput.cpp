/*
 * Runs a one-line text field by passing byte positions, character cells and screen coordinates
 * through one another. Keys, typed bytes and deletions go to shared line-editing functions that
 * work on the field's text, cursor and selection ends; what they report is turned into listener
 * calls. Pointer presses and drags turn an x into a byte position, using the scroll the last Draw
 * settled. Each Draw first repairs the fields an owner may have written, then settles the scroll,
 * then paints. The typed flag ties editing to the owner: a notified change sets it, and
 * FinishTyping or a silent SetText clears it.
 */
#include "widgets/GLTextInput.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/Utf8Text.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyChord.h"
#include "framework/input/KeyCodes.h"
#include "framework/input/Keyboard.h"
#include "framework/input/Mouse.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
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
#include <utility>

namespace {

// The number of cells a text takes on screen.
double Cells(const std::string& text) {
    // Counts characters, not bytes, and gives a double because the result goes into coordinate
    // arithmetic with fractional cells.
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
    // Turns the initial selection ends of -1 into the cursor's position, and brings whatever the
    // owner wrote before Init into range.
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
    return LineBoundaryAt(text, position);
}

void GLTextInput::ClampState() {
    // Comes first because the casts below would turn a negative maxLength into a huge size_t, and
    // nothing would be cut.
    maxLength = std::max(maxLength, 1);
    if (text.size() > static_cast<size_t>(maxLength)) {
        text.resize(Utf8CutLength(text, static_cast<size_t>(maxLength)));
    }
    const auto onBoundary = [this](int position) {
        return static_cast<int32_t>(BoundaryAt(position));
    };
    // Follows the cut, so the cursor is fitted to the shortened text and not to bytes that are
    // gone.
    cursor = onBoundary(cursor);
    blinkPeriodMs = std::clamp<int64_t>(blinkPeriodMs, 120, 2000);
    // One negative end is enough to mean no selection; both then take the cursor, so neither end
    // is negative once this has run.
    if (selectionAnchor < 0 || selectionEnd < 0) {
        selectionAnchor = cursor;
        selectionEnd = cursor;
    } else {
        selectionAnchor = onBoundary(selectionAnchor);
        selectionEnd = onBoundary(selectionEnd);
    }
}

// The value is a parameter because onClipboard hands its listeners the clipboard's text, while the
// other lists get the field's own.
void GLTextInput::NotifyText(const char* listName, const std::vector<TextListener>& list,
                             const std::string& value) const {
    NotifyListeners(listName, list, value);
}

void GLTextInput::NotifyChanged() {
    // Set before the listeners run, so that one of them calling FinishTyping leaves the flag
    // cleared; set afterwards, it would mark the text as typed again.
    typed_ = true;
    NotifyText("GLTextInput::onChanged", onChanged, text);
}

bool GLTextInput::FinishTyping() {
    return std::exchange(typed_, false);
}

void GLTextInput::EndEditing() {
    // The flag stays set here. Until a listener or the owner calls FinishTyping, a second call
    // announces the same text again.
    if (typed_) {
        NotifyDone();
    }
}

void GLTextInput::NotifyDone() {
    NotifyText("GLTextInput::onDone", onDone, text);
}

void GLTextInput::SetText(const std::string& value, bool notify) {
    // Has to compare before the text is overwritten. The value is still uncut here, so one longer
    // than maxLength asks for a redraw even if its cut form equals the present text.
    if (value != text || HasSelection()) {
        Redraws().Request();
    }
    text = value;
    // The limit is floored at 1 again because the owner may have written maxLength since the last
    // ClampState.
    if (text.size() > static_cast<size_t>(std::max(maxLength, 1))) {
        text.resize(Utf8CutLength(text, static_cast<size_t>(std::max(maxLength, 1))));
    }
    // The old cursor may lie past the new text: a cursor of 10 becomes 4 when the new text has 4
    // bytes. The selection is collapsed after this because it copies the cursor.
    cursor = static_cast<int32_t>(BoundaryAt(cursor));
    ClearSelection(true);
    if (notify) {
        NotifyChanged();
    } else {
        typed_ = false;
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
    SelectionRange(selectionAnchor, selectionEnd, text.size(), lo, hi);
}

void GLTextInput::DeleteSelection(bool notify) {
    // The deletion stands first in the condition so that it happens with notify off as well; only
    // the announcement depends on notify.
    if (DeleteLineSelection(Line()) && notify) {
        NotifyChanged();
    }
}

void GLTextInput::ClearSelection(bool keep) {
    // Ends of -1 last only until the next ClampState, which every Draw runs and which moves both
    // to the cursor.
    selectionAnchor = keep ? cursor : -1;
    selectionEnd = keep ? cursor : -1;
}

void GLTextInput::SetCursor(int position, bool extend) {
    // Snapping to a character boundary happens here, not in MoveCaret, so a caller of MoveCaret
    // must bring a position that is already on one.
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
    // With blinking off the clock step is skipped altogether, and caretVisible has no say in the
    // answer.
    return !caretBlink || AdvanceCaretBlink(caretVisible, blinkStart, blinkPeriodMs);
}

std::string GLTextInput::GetDisplayText() const {
    // One maskChar stands for one character: a text of three characters in five bytes shows three.
    // Cell counts taken from the real text therefore also hold for the masked one.
    return password ? std::string(Utf8CharCount(text), maskChar) : text;
}

int GLTextInput::EffectiveFontSize() const {
    return FitTextToWidth(HeightFontSize());
}

int GLTextInput::HeightFontSize() const {
    // The whole screen is 2 units high, hence the half. On a screen 1080 pixels high, a box from y
    // 0.05 down to -0.05 gives 1080 * 0.1 * 0.5 = 54 pixels, and the automatic size is floor(54 *
    // 0.62) = 33.
    const double boxPx = CurrentScreenPixels().height * (y1 - y2) * 0.5;
    if (fontSize <= 0) {
        return static_cast<int>(std::clamp(std::floor(boxPx * 0.62), 8.0, 220.0));
    }
    const int size = std::clamp(static_cast<int>(fontSize), 8, 220);
    Rend* rend = CoreRenderer();
    // Without a font to measure, or with a box of no height, the requested size is returned with
    // only its range enforced. The negated comparison also catches a NaN height.
    if (rend == nullptr || rend->font == nullptr || !(boxPx > 0.0)) {
        return size;
    }
    // Inside the outline (half of it lies within the box).
    const double insidePx = boxPx - (drawBorder ? borderWidth : 0.0);
    return BoxTextSize(*rend->font, size, insidePx);
}

int GLTextInput::FitTextToWidth(int size) const {
    return size;
}

double GLTextInput::CharAdvance(int size) const {
    return ByteAdvance(size);
}

int GLTextInput::CaretIndexAtX(double x) const {
    // A rectangle without area has no cells to point at, so the caret goes to the start.
    if (!(x1 < x2) || !(y1 > y2)) {
        return 0;
    }
    double screenLeft = 0.0, screenTop = 0.0, screenRight = 0.0, screenBottom = 0.0;
    GetScreenRect(screenLeft, screenTop, screenRight, screenBottom);
    const double a = std::max(CharAdvance(EffectiveFontSize()), 1e-9);
    // The same left edge as Draw uses for the text; if the two differed, clicks would land beside
    // the character seen.
    const double left = screenLeft + textPadding / CurrentScreenPixels().width;
    const int index =
        LinePointerChar((x - left) / a, scrollCells, ViewCells(a), static_cast<int>(Cells(prefix)),
                        static_cast<int>(Cells(text)));
    // The index counts characters and the cursor counts bytes: in a text of a two-byte character
    // followed by a one-byte one, index 1 is byte 2.
    return static_cast<int>(Utf8PositionOfChar(text, static_cast<size_t>(index)));
}

double GLTextInput::ViewCells(double a) const {
    const double padding = 2.0 * textPadding / CurrentScreenPixels().width;
    // The padding is taken off both sides. A box 0.5 wide with 6 pixels of padding on a 1200 pixel
    // screen loses 0.01, so an advance of 0.01 leaves about 49 cells. The result is negative for a
    // box narrower than its padding.
    return (x2 - x1 - padding - TextEndReserve()) / std::max(a, 1e-9);
}

double GLTextInput::TextEndReserve() const {
    return 0.0;
}

void GLTextInput::KeepCaretInView() {
    // A field nobody types into shows its text from the start.
    if (text.empty() || !HasFocus()) {
        scrollCells = 0;
        return;
    }
    // Scrolling works on the whole drawn line, so the prefix counts: with a prefix of 2 cells and
    // 3 characters before the cursor, the caret is at cell 5.
    const double p = Cells(prefix);
    const double caret = p + static_cast<double>(Utf8CharsBefore(text, BoundaryAt(cursor)));
    const double line = p + Cells(text) + Cells(suffix);
    const double view = ViewCells(CharAdvance(EffectiveFontSize()));
    scrollCells =
        cursor == pointerCaret
            ? LineScrollCellsForPointer(scrollCells, static_cast<int>(caret),
                                        static_cast<int>(line), view)
            : LineScrollCells(scrollCells, static_cast<int>(caret), static_cast<int>(line), view);
}

void GLTextInput::InsertChar(unsigned char c, bool notify) {
    bool full = false;
    // The byte is inserted whatever notify says. A byte can both change the text, by replacing a
    // selection, and be reported as full, so the two are tested apart.
    if (TypeIntoLine(Line(), Limits(), c, &full) && notify) {
        NotifyChanged();
    }
    if (full && notify) {
        NotifyText("GLTextInput::onFull", onFull, text);
    }
}

bool GLTextInput::EventKeyDown(int key, bool shift, bool ctrl, bool alt) {
    if (!active || !visible || !HasFocus() || alt) {
        return false;
    }
    switch (key) {
        case kKeyReturn:
        case kKeyKeypadEnter:
            NotifyText("GLTextInput::onSubmitted", onSubmitted, text);
            NotifyDone();
            return true;
        case kKeyEscape:
            // Focus is released before onCancelled, so a listener that puts the old text back does
            // so in a field already left.
            ReleaseFocus();
            NotifyText("GLTextInput::onCancelled", onCancelled, text);
            return true;
        default:
            break;
    }
    const LineKeyResult result =
        EditLineKey(Line(), Limits(), key, shift, ctrl, "GLTextInput::EventKeyDown()");
    // The edit is complete before the first of these calls, so a listener to onClipboard already
    // sees the text as the key left it.
    if (result.clipboard) {
        NotifyText("GLTextInput::onClipboard", onClipboard, *result.clipboard);
    }
    if (result.changed) {
        NotifyChanged();
    }
    if (result.full) {
        NotifyText("GLTextInput::onFull", onFull, text);
    }
    if (result.restartBlink) {
        RestartBlink();
    }
    return result.handled;
}

EditedLine GLTextInput::Line() {
    // Not const, since the shared editing functions change the field through what is returned.
    return {text, cursor, selectionAnchor, selectionEnd};
}

LineLimits GLTextInput::Limits() const {
    return {static_cast<size_t>(std::max(maxLength, 1)), readOnly, password};
}

bool GLTextInput::EventChar(unsigned char c) {
    if (!active || !visible || !HasFocus()) {
        return false;
    }
    if (readOnly || c < 32) {
        // Control bytes, and anything typed into a read-only field, are reported as handled
        // although they change nothing.
        return true;
    }
    InsertChar(c, true);
    RestartBlink();
    return true;
}

void GLTextInput::PlaceCaretAtPointer(double x) {
    const int i = CaretIndexAtX(x);
    MoveCaret(i, (KeyModifiersNow() & kShiftMask) != 0);
    // Read back after the move, so it holds the position the caret really took.
    pointerCaret = cursor;
    // Starts the clock for drag scrolling at the press, so time from before it does not count
    // towards the first step.
    dragStepAt = static_cast<int64_t>(Clock::Ticks());
    dragging = true;
    RestartBlink();
}

void GLTextInput::DragCaretTo(double x) {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    GetScreenRect(left, top, right, bottom);
    const int side = x < left ? -1 : (x > right ? 1 : 0);
    const double line = Cells(prefix) + Cells(text) + Cells(suffix);
    // Scrolls before the position is looked up, because CaretIndexAtX reads scrollCells; the
    // selection then reaches the text that has just come into view.
    scrollCells = LineDragScroll(scrollCells, side, static_cast<int>(line),
                                 ViewCells(CharAdvance(EffectiveFontSize())), dragStepAt);
    const int i = CaretIndexAtX(x);
    if (i != cursor) {
        MoveCaret(i, true);
    }
    // Follows the drag so that KeepCaretInView goes on treating the caret as placed by the
    // pointer.
    pointerCaret = cursor;
}

void GLTextInput::EventMouseClick(int button, double x, double y) {
    if (button != 0) {
        return;
    }
    GLChildWindow::EventMouseClick(button, x, y);
    PlaceCaretAtPointer(x);
}

void GLTextInput::EventFocusLost() {
    // What the grower selected or scrolled to while typing goes with the
    // focus: the field shows its text from the start, unselected.
    ClearSelection(true);
    dragging = false;
    pointerCaret = -1;
    scrollCells = 0;
    Redraws().Request();
    // Called whether or not anything was typed, unlike EndEditing, and last, so listeners find the
    // selection, drag and scroll already reset.
    NotifyDone();
}

void GLTextInput::EventFocusGained() {
    GLChildWindow::EventFocusGained();
    NotifyText("GLTextInput::onEntered", onEntered, text);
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
    // Does not ask for the pointer to be over the field, which lets a drag go on outside it. On
    // the press itself this runs right after the caret was placed.
    if (dragging && down) {
        DragCaretTo(px);
        pass.Consume();
    }
    if (!down) {
        dragging = false;
    }
    // Also claims a held button that was pressed elsewhere and moved onto the field.
    if (over && down) {
        pass.Consume();
    }
}

void GLTextInput::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                       double offsetY) {
    WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    // The order matters: the scroll is worked out from the stored rectangle and a cursor within
    // the text. Both steps come before Begin, so they happen even when nothing is painted.
    ClampState();
    KeepCaretInView();
    if (!pass.Begin(offsetX, offsetY)) {
        return;
    }
    Rend* rend = pass.Renderer();
    const auto [left, top, right, bottom] = pass.Box();
    FillBox(left, top, right, bottom, backgroundColor.get());
    if (drawBorder) {
        OutlineEditor(*this, left, top, right, bottom, borderColor.get(), focusBorderColor.get(),
                      borderWidth);
    }
    if (rend->font != nullptr) {
        const ScreenPixels screen = CurrentScreenPixels();
        const int s = EffectiveFontSize();
        const double textLeft = left + textPadding / screen.width;
        const double textRight = right - textPadding / screen.width - TextEndReserve();
        const double a = CharAdvance(s);
        const double m = 3.0 / screen.height;
        // Cells before the text's left edge: those the line is scrolled by.
        const double p = Cells(prefix) - scrollCells;
        // Byte positions in the text, drawn one cell per character.
        const auto at = [&](int position) {
            const auto cells = static_cast<double>(
                Utf8CharsBefore(text, static_cast<size_t>(std::max(position, 0))));
            // Positions scrolled out land on the nearer edge. With a prefix of 2 cells and a
            // scroll of 5, p is -3, so the position after three characters sits exactly at
            // textLeft. The inner max keeps the clamp's bounds in order when the box is narrower
            // than its padding.
            return std::clamp(textLeft + a * (cells + p), textLeft, std::max(textLeft, textRight));
        };
        int lo = 0;
        int hi = 0;
        GetSelectionRange(lo, hi);
        // A selection scrolled wholly out of view has both ends clamped to one edge; the last test
        // then drops it.
        const bool selection = HasSelection() && lo < hi && at(hi) > at(lo);
        // Only the holder that the keys reach draws a caret.
        const bool caret =
            HasFocus() && ShowsFocus() && UpdateCaretBlink() && Paintable(caretColor);
        const std::string shown = GetDisplayText();
        const GLColor* color = nullptr;
        std::string line;
        // Negative room becomes 0 before the cast, which could not represent it.
        const auto viewCells = static_cast<size_t>(std::max(std::floor(ViewCells(a)), 0.0));
        if (!shown.empty() && Paintable(textColor)) {
            line = prefix + shown + suffix;
            color = textColor.get();
            if (!HasFocus() && Utf8CharCount(line) > viewCells) {
                // Left, the field shows where its text is cut; while typed
                // into, the caret's end of it.
                line = MarkCutLine(line, static_cast<size_t>(std::max(scrollCells, 0)), viewCells);
            } else if (scrollCells > 0) {
                // The cells scrolled out, and those past the box, are not drawn.
                const auto first = static_cast<size_t>(scrollCells);
                // Rounds up and adds one so that a partly visible last cell is still drawn: 10.4
                // cells of view give 12, and the clip trims the excess.
                const auto room = static_cast<size_t>(std::ceil(ViewCells(a))) + 1;
                const size_t from = Utf8PositionOfChar(line, first);
                line = line.substr(from, Utf8PositionOfChar(line, first + room) - from);
            }
        } else if (shown.empty() && Paintable(placeholderColor)) {
            // A hint too long for the box shows its cut as a left text does.
            line = MarkCutLine(placeholder, 0, viewCells);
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
            // Painted before the text, so the characters stay on top of the highlight.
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
    // Version 2 is the current layout and needs no conversion here, so it goes to the base class.
    if (from != 1) {
        return GLChildWindow::MigrateState(state, from);
    }
    if (!state.is_object()) {
        return false;
    }
    const nlohmann::json* savedText = JsonMember(state, "text");
    const nlohmann::json* savedCursor = JsonMember(state, "cursor_pos");
    const bool cursorIsInteger = savedCursor != nullptr && savedCursor->is_number_integer();
    // The length in bytes puts the caret at the end: "abc" without a usable cursor gets 3. An
    // integer cursor is kept even if out of range, since ApplyExtraState clamps it.
    if (!cursorIsInteger && savedText != nullptr && savedText->is_string()) {
        state["cursor_pos"] = savedText->get_ref<const std::string&>().size();
    }
    state["state_version"] = 2;
    return true;
}

void GLTextInput::SaveExtraState(nlohmann::json& out) {
    out["text"] = password ? std::string() : text;
    // The cursor is withheld along with the password, as its position would hint at the length.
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
    // Runs once both values are in, because the cursor can only be checked against the restored
    // text. The selection ends are set afterwards to take the corrected cursor instead of
    // positions from the previous text.
    ClampState();
    selectionAnchor = cursor;
    selectionEnd = cursor;
}
