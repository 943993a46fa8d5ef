/*
 * Edits, wraps and draws multi-line UTF-8 text kept as one byte string, with the caret and both
 * selection ends as byte offsets into it. An edit changes the string and ends in Edited, which
 * rebuilds the index of line starts and raises its version; the laid-out rows are cached under
 * that version and built again on their next use. Positions are translated between byte offset,
 * line and column, and visual row and column, where columns count characters and, in colour-tag
 * mode, skip the tags. The owner may write the fields directly, so key, typing, pointer and draw
 * handling call ClampState before they use the text. The first shown row is exchanged with an
 * optional scroll bar, which is read before it is written.
 */
#include "widgets/GLTextArea.h"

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
#include "render/TextFit.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "ui/GLScrollBarV.h"
#include "ui/PointerPass.h"
#include "widgets/ColorTags.h"
#include "widgets/TextEditing.h"
#include "widgets/WidgetDrawPass.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetInput.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Far more columns or rows than any screen holds, and room to add to.
constexpr int kMaxCells = 1 << 30;

// v as an int within lo..hi; not a number gives lo.
int ClampToInt(double v, int lo, int hi) {
    // Negated so that a value that is not a number ends here. Both bounds are tested before the
    // cast, since converting a double beyond the range of int is undefined.
    if (!(v >= lo)) {
        return lo;
    }
    if (v >= hi) {
        return hi;
    }
    return static_cast<int>(v);
}

// How many cells of the size fit in the length; an exact fit counts whole
// despite the rounding of normalised coordinates.
int CellsThatFit(double length, double cell) {
    // In doubles 0.3 / 0.1 is slightly below 3 and would floor to 2; the added 1e-6 makes it 3. A
    // zero or negative length gives 1, so callers can divide by the result and step by it.
    return ClampToInt(std::floor(std::max(length, 1e-9) / std::max(cell, 1e-9) + 1e-6), 1,
                      kMaxCells);
}

// Takes 64 bits so that callers can add a row count to a row without overflow. Where hi is below
// lo, as with no rows at all, the answer is lo.
int ClampRow(int64_t row, int lo, int hi) {
    return static_cast<int>(std::clamp<int64_t>(row, lo, std::max(lo, hi)));
}

// Keeps the factor within 1.0 to 2.0; the negated test sends a value that is not a number to 1.0.
double SpacingFactor(double lineSpacing) {
    return !(lineSpacing >= 1.0) ? 1.0 : std::min(lineSpacing, 2.0);
}

// The left edge of a column of a row drawn from left, advance wide per
// column, kept between left and right.
double ColumnX(double left, double right, double advance, int64_t column) {
    // The inner max keeps the bounds of clamp in order when the padding is wider than the box and
    // right falls left of left.
    return std::clamp(left + static_cast<double>(column) * advance, left, std::max(left, right));
}

} // namespace

// Brings pasted text to what the area stores: whole UTF-8 characters, line feeds as the one kind
// of line break, tabs, and no other bytes below 32. The byte is compared unsigned, so the bytes of
// multi-byte characters, 128 and up, pass the last test.
std::string NormalizePaste(std::string_view pasted) {
    const std::string text = Utf8DropMalformed(pasted);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            out.push_back('\n');
            // A carriage return with its line feed is one break, so the line feed is skipped; a
            // carriage return alone is a break too.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (c == '\n' || c == '\t' || c >= 32) {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// Builds the index at once, so that even an empty text has its one line, starting at 0.
GLTextArea::GLTextArea() {
    RebuildLineIndex();
}

GLTextArea::GLTextArea(uint32_t widgetId) : GLTextArea() {
    id = widgetId;
}

GLTextArea::~GLTextArea() = default;

// Replaces colours set earlier, so an owner sets its own after this call. ClampState comes last to
// bring the fields the owner has filled into range before the first use.
bool GLTextArea::Init() {
    GLChildWindow::Init();
    backgroundColor = std::make_unique<GLColor>(0.09f, 0.11f, 0.16f, 1.0f);
    borderColor = std::make_unique<GLColor>(0.7f, 0.76f, 0.88f, 1.0f);
    focusBorderColor = std::make_unique<GLColor>(ThemeFocusColor());
    textColor = std::make_unique<GLColor>(0.98f, 0.98f, 1.0f, 1.0f);
    placeholderColor = std::make_unique<GLColor>(0.62f, 0.66f, 0.75f, 1.0f);
    caretColor = std::make_unique<GLColor>(1.0f, 0.98f, 0.35f, 1.0f);
    selectionColor = std::make_unique<GLColor>(0.25f, 0.45f, 0.9f, 0.6f);
    ClampState();
    return true;
}

void GLTextArea::Destroy() {
    GLChildWindow::Destroy();
    backgroundColor.reset();
    borderColor.reset();
    focusBorderColor.reset();
    textColor.reset();
    placeholderColor.reset();
    caretColor.reset();
    selectionColor.reset();
}

// ---- Text model -----------------------------------------------------------

int GLTextArea::BoundaryAt(int position) const {
    return static_cast<int>(LineBoundaryAt(text, position));
}

// Repairs whatever the owner may have written. The order counts: the text is cut to its limit
// first, since the caret, the index and the selection are then all measured against the shortened
// text.
void GLTextArea::ClampState() {
    maxLength = std::max(maxLength, 1);
    if (text.size() > static_cast<size_t>(maxLength)) {
        // The limit counts bytes, not characters, so the cut is moved to a place between two
        // characters.
        text.resize(Utf8CutLength(text, static_cast<size_t>(maxLength)));
    }
    cursor = BoundaryAt(cursor);
    blinkPeriodMs = std::clamp<int64_t>(blinkPeriodMs, 120, 2000);
    lineSpacing = SpacingFactor(lineSpacing);
    if (wheelStep <= 0) {
        wheelStep = 1;
    }
    // The owner may have written the text since the index was built; an
    // unchanged text keeps its index (and its laid-out rows).
    if (lineStarts.empty() || text != indexedText_) {
        RebuildLineIndex();
    }
    // One negative end is enough to drop the selection: both ends then stand at the caret, which
    // is how an empty selection is kept.
    if (selectionAnchor < 0 || selectionEnd < 0) {
        selectionAnchor = cursor;
        selectionEnd = cursor;
    } else {
        selectionAnchor = BoundaryAt(selectionAnchor);
        selectionEnd = BoundaryAt(selectionEnd);
    }
}

// Stores the offset behind each line break, with 0 in front. "ab", an empty line and "cd" take
// bytes 0 to 5 with breaks at 2 and 3, which gives the starts 0, 3 and 4. A break at the very end
// opens an empty last line.
void GLTextArea::RebuildLineIndex() {
    // Counted first, then filled: lines are often short, and two plain
    // passes beat a search per line.
    const auto breaks = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    lineStarts.resize(breaks + 1);
    lineStarts[0] = 0;
    size_t next = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lineStarts[next++] = static_cast<int32_t>(i + 1);
        }
    }
    // The copy is what ClampState compares to notice a text written from outside. The version
    // tells the row cache and the caret-following in Draw that the text is a new one.
    indexedText_ = text;
    ++indexVersion_;
}

// At least 1, so that clamping a line to 0..LineCount() - 1 has a valid range.
int GLTextArea::LineCount() const {
    return std::max<int>(static_cast<int>(lineStarts.size()), 1);
}

// A line before the first or behind the last is taken as the first or the last.
int GLTextArea::LineStart(int line) const {
    if (lineStarts.empty()) {
        return 0;
    }
    const int clamped = std::clamp(line, 0, LineCount() - 1);
    // Never past the text, whoever shortened it since the index was built.
    return std::clamp<int>(lineStarts[static_cast<size_t>(clamped)], 0, Length());
}

int GLTextArea::LineEnd(int line) const {
    const int clamped = std::clamp(line, 0, LineCount() - 1);
    if (clamped == LineCount() - 1) {
        return Length();
    }
    return std::clamp(LineStart(clamped + 1) - 1, LineStart(clamped), Length());
}

std::string GLTextArea::LineText(int line) const {
    const int start = LineStart(line);
    const int end = LineEnd(line);
    if (ColorTagMode()) {
        return VisibleBytes(text, static_cast<size_t>(start), static_cast<size_t>(end));
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// Counts bytes, tags included; VisibleLineLength counts the characters that take a cell.
int GLTextArea::LineLength(int line) const {
    return std::max(LineEnd(line) - LineStart(line), 0);
}

// The column of the line's end is the number of its visible characters, so ColumnOf does the
// counting in both modes.
int GLTextArea::VisibleLineLength(int line) const {
    const int start = LineStart(line);
    const int end = LineEnd(line);
    return ColumnOf(line, std::max(start, end));
}

// False on the later bytes of a multi-byte character, which lets the byte walks below count such a
// character once.
bool GLTextArea::StartsCharacter(size_t offset) const {
    return Utf8FloorBoundary(text, offset) == offset;
}

// Counts the characters between the line's start and the position. In a line of "a", a two-byte
// character and "b", offset 3 is column 2, and offset 2, inside the two-byte character, is column
// 1. A position outside the line is taken as its nearer end.
int GLTextArea::ColumnOf(int line, int position) const {
    const int start = LineStart(line);
    const int end = std::max(LineEnd(line), start);
    // A position inside a character stands at its start.
    const size_t before =
        Utf8FloorBoundary(text, static_cast<size_t>(std::clamp(position, start, end)));
    if (!ColorTagMode()) {
        const std::string_view bytes = std::string_view(text).substr(
            static_cast<size_t>(start), static_cast<size_t>(end - start));
        return static_cast<int>(Utf8CharsBefore(bytes, before - static_cast<size_t>(start)));
    }
    // Tags are passed over by the walk, so a position inside a tag has the column of the visible
    // character that follows. Returning false ends the walk.
    int count = 0;
    ForEachVisibleByte(text, static_cast<size_t>(start), static_cast<size_t>(end),
                       [&](size_t offset) {
                           if (offset >= before) {
                               return false;
                           }
                           count += StartsCharacter(offset) ? 1 : 0;
                           return true;
                       });
    return count;
}

// The inverse of ColumnOf. In colour-tag mode the answer is the visible character itself, behind
// any tags in front of it, so column 0 of a line that opens with a tag lies after that tag. A
// column the line does not have gives the line's end.
int GLTextArea::PositionOfColumn(int line, int column) const {
    const int start = LineStart(line);
    const int end = std::max(LineEnd(line), start);
    if (!ColorTagMode()) {
        const std::string_view bytes = std::string_view(text).substr(
            static_cast<size_t>(start), static_cast<size_t>(end - start));
        return start + static_cast<int>(
                           Utf8PositionOfChar(bytes, static_cast<size_t>(std::max(column, 0))));
    }
    const int wanted = std::max(column, 0);
    int index = 0;
    int found = end;
    ForEachVisibleByte(text, static_cast<size_t>(start), static_cast<size_t>(end),
                       [&](size_t offset) {
                           if (!StartsCharacter(offset)) {
                               return true;
                           }
                           if (index == wanted) {
                               found = static_cast<int>(offset);
                               return false;
                           }
                           ++index;
                           return true;
                       });
    return found;
}

GLTextArea::LineColumn GLTextArea::LineColumnOf(int position) const {
    const int p = std::clamp(position, 0, Length());
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), p);
    const int line =
        std::clamp(static_cast<int>(after - lineStarts.begin()) - 1, 0, LineCount() - 1);
    return {line, ColumnOf(line, p)};
}

int GLTextArea::PositionOfLineColumn(int line, int column) const {
    return PositionOfColumn(line, std::clamp(column, 0, VisibleLineLength(line)));
}

// The offset of the visible character before the position, where a line break counts as a
// character and tags do not. At the first column of the first line there is none, and the answer
// is -1.
int GLTextArea::PreviousVisiblePosition(int position) const {
    const LineColumn at = LineColumnOf(position);
    if (at.column > 0) {
        return PositionOfColumn(at.line, at.column - 1);
    }
    return at.line > 0 ? LineEnd(at.line - 1) : -1;
}

// The forward counterpart: the visible character at or after the position, the line break at a
// line's end, or -1 at the end of the last line.
int GLTextArea::VisiblePositionAt(int position) const {
    const LineColumn at = LineColumnOf(position);
    if (at.column < VisibleLineLength(at.line)) {
        return PositionOfColumn(at.line, at.column);
    }
    return at.line < LineCount() - 1 ? LineEnd(at.line) : -1;
}

// Either output may be null. Both ends are clamped to the text first, so callers may pass offsets
// that an edit has left behind.
void GLTextArea::ScanVisible(int start, int end, std::string* out,
                             std::vector<int32_t>* offsets) const {
    const auto from = static_cast<size_t>(std::clamp(start, 0, Length()));
    const auto to = static_cast<size_t>(std::clamp(end, 0, Length()));
    std::string bytes = VisibleBytes(text, from, to, offsets);
    if (out != nullptr) {
        *out = std::move(bytes);
    }
}

std::string GLTextArea::VisibleText(int start, int end) const {
    std::string out;
    ScanVisible(start, end, &out, nullptr);
    return out;
}

// ---- Editing --------------------------------------------------------------

void GLTextArea::NotifyChanged() {
    NotifyListeners("GLTextArea::onChanged", onChanged, text);
}

// The common end of the edits. The index is rebuilt even when nobody is told, and before the
// listeners run, so that one that asks for lines or columns gets those of the new text.
void GLTextArea::Edited(bool notify) {
    RebuildLineIndex();
    if (notify) {
        NotifyChanged();
    }
}

// A frame is requested when the text differs or a selection will vanish. Listeners are told
// whenever notify is set, even if the value equals the old text.
void GLTextArea::SetText(const std::string& value, bool notify) {
    if (value != text || HasSelection()) {
        Redraws().Request();
    }
    text = value;
    // The owner may have set a limit of 0 or less that ClampState has not yet raised to 1.
    const auto limit = static_cast<size_t>(std::max(maxLength, 1));
    if (text.size() > limit) {
        text.resize(Utf8CutLength(text, limit));
    }
    cursor = BoundaryAt(cursor);
    CollapseSelection(true);
    Edited(notify);
}

// Replaces the selection, if there is one, by as much of s as the length limit leaves room for.
// The deletion is silent, so that the listeners hear of the whole replacement once.
void GLTextArea::InsertText(const std::string& s, bool notify) {
    if (readOnly || s.empty()) {
        return;
    }
    const bool hadSelection = HasSelection();
    DeleteSelection(false);
    // Read after the deletion, which moves the caret to where the selection began.
    const auto at = static_cast<size_t>(BoundaryAt(cursor));
    const size_t fit = InsertFitting(text, at, static_cast<size_t>(std::max(maxLength, 1)), s);
    if (fit == 0) {
        // A replaced selection is still a change the owner must hear of.
        if (hadSelection && notify) {
            NotifyChanged();
        }
        return;
    }
    // Behind the inserted bytes in both modes, so that after a line break
    // the caret stands on the new line.
    cursor = static_cast<int32_t>(at + fit);
    CollapseSelection(true);
    Edited(notify);
}

// Removes the whole character that holds the position, so an offset inside a multi-byte character
// takes all its bytes. The caret ends where the character began, wherever it stood before.
void GLTextArea::DeleteCharAt(int position, bool notify) {
    if (position < 0 || position >= Length()) {
        return;
    }
    const auto start = static_cast<size_t>(BoundaryAt(position));
    text.erase(start, Utf8NextBoundary(text, start) - start);
    cursor = static_cast<int32_t>(start);
    CollapseSelection(true);
    Edited(notify);
}

void GLTextArea::DeleteSelection(bool notify) {
    if (!HasSelection()) {
        return;
    }
    int lo = 0;
    int hi = 0;
    GetSelectionRange(lo, hi);
    // Two different ends inside the same character both move to its start, which leaves nothing to
    // delete.
    if (lo >= hi) {
        return;
    }
    if (ColorTagMode()) {
        DeleteRangeKeepTags(lo, hi, notify);
        return;
    }
    // EditedText hands over the text together with the caret and the selection, so that all of
    // them change in the one erase.
    EraseLineRange(EditedText(), lo, hi);
    Edited(notify);
}

// Deletes the visible bytes of lo..hi and leaves every colour tag in place, so that the text
// behind the range keeps its colour. Deleting all of "a", a tag and "b" leaves the tag alone.
void GLTextArea::DeleteRangeKeepTags(int lo, int hi, bool notify) {
    const auto from = static_cast<size_t>(BoundaryAt(lo));
    const auto to = static_cast<size_t>(BoundaryAt(hi));
    std::string kept;
    kept.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            // The scan starts at the text's beginning and takes a tag as a unit, so a tag that
            // straddles an end of the range is kept whole. A brace that opens no tag is ordinary
            // text.
            if (const std::optional<ColorTag> tag = ColorTagAt(text, i, text.size())) {
                kept.append(text, i, tag->length);
                i += tag->length;
                continue;
            }
        }
        if (i < from || i >= to) {
            kept.push_back(text[i]);
        }
        ++i;
    }
    text = std::move(kept);
    // Nothing before from was dropped, so that offset still names the same place in the shorter
    // text.
    cursor = std::clamp(static_cast<int>(from), 0, Length());
    CollapseSelection(true);
    Edited(notify);
}

void GLTextArea::MoveCaret(int position, bool extend) {
    PlaceCaret(BoundaryAt(position), extend, cursor, selectionAnchor, selectionEnd);
}

// With keep, an empty selection at the caret; otherwise -1 for both ends, which the next
// ClampState also turns into the caret.
void GLTextArea::CollapseSelection(bool keep) {
    selectionAnchor = keep ? cursor : -1;
    selectionEnd = keep ? cursor : -1;
}

bool GLTextArea::HasSelection() const {
    return SelectionExists(selectionAnchor, selectionEnd);
}

void GLTextArea::GetSelectionRange(int& lo, int& hi) const {
    // Each end on the start of the character that holds it.
    SelectionRange(selectionAnchor, selectionEnd, text.size(), lo, hi);
    lo = BoundaryAt(lo);
    hi = BoundaryAt(hi);
}

EditedLine GLTextArea::EditedText() {
    return {text, cursor, selectionAnchor, selectionEnd};
}

void GLTextArea::ClipboardBytes(int& lo, int& hi) const {
    ClipboardRange(selectionAnchor, selectionEnd, text.size(), lo, hi);
    lo = BoundaryAt(lo);
    hi = BoundaryAt(hi);
}

// ---- Keys and typing ------------------------------------------------------

void GLTextArea::RestartBlink() {
    RestartCaretBlink(caretVisible, blinkStart);
}

bool GLTextArea::UpdateCaretBlink() {
    return AdvanceCaretBlink(caretVisible, blinkStart, blinkPeriodMs);
}

// The order matters: ScrollToCaret picks the first row and SyncScrollBar sends it to the bar.
// Without the second step the next SyncFromScrollBar would bring back the row the bar still holds.
void GLTextArea::FinishKey(int s) {
    ScrollToCaret(s);
    SyncScrollBar(s);
    RestartBlink();
}

// In colour-tag mode the start lies behind the tags that open the first line, so that typing there
// takes on their colour.
int GLTextArea::TextStart() const {
    return ColorTagMode() ? PositionOfLineColumn(0, 0) : 0;
}

// Answers false for keys that do not move the caret, which then go on to EditKey. Sideways keys
// set the target directly; vertical keys set a number of rows, and the target is worked out from
// it at the end.
bool GLTextArea::MoveKey(int key, bool shift, bool ctrl, int s) {
    const int at = BoundaryAt(cursor);
    int target = at;
    int rows = 0;
    switch (key) {
        case kKeyHome:
            target = ctrl ? TextStart() : LineStart(LineColumnOf(at).line);
            break;
        case kKeyEnd:
            target = ctrl ? Length() : LineEnd(LineColumnOf(at).line);
            break;
        case kKeyLeft:
            if (!ColorTagMode()) {
                target = static_cast<int>(Utf8PrevBoundary(text, static_cast<size_t>(at)));
            } else {
                const int previous = PreviousVisiblePosition(at);
                target = previous < 0 ? TextStart() : BoundaryAt(previous);
            }
            break;
        case kKeyRight:
            if (!ColorTagMode()) {
                target = static_cast<int>(Utf8NextBoundary(text, static_cast<size_t>(at)));
            } else {
                // The next visible character is found first and then stepped over, so tags between
                // the caret and that character are crossed by the same key press.
                const int next = VisiblePositionAt(at);
                target = next < 0 ? Length()
                                  : static_cast<int>(Utf8NextBoundary(
                                        text, static_cast<size_t>(BoundaryAt(next))));
            }
            break;
        case kKeyUp:
            rows = -1;
            break;
        case kKeyDown:
            rows = 1;
            break;
        case kKeyPageUp:
            rows = -VisibleRows(s);
            break;
        case kKeyPageDown:
            rows = VisibleRows(s);
            break;
        default:
            return false;
    }
    if (rows != 0) {
        const RowColumn here = VisualRowColumnOf(at, s);
        // The column is remembered at the first vertical move and kept for those that follow. From
        // column 10, a row of 4 cells puts the caret at 4, and a longer row after it brings the
        // caret back to 10. Any other move sets -1, for none.
        if (preferredColumn < 0) {
            preferredColumn = here.column;
        }
        // A page past the end stops at the last row: row 8 of 10 plus 5 is 13, which becomes 9.
        const int row = ClampRow(static_cast<int64_t>(here.row) + rows, 0, TotalRows(s) - 1);
        target = PositionOfRowColumn(row, preferredColumn, s);
    } else {
        preferredColumn = -1;
    }
    MoveCaret(target, shift);
    return true;
}

// Handles the keys that change the text, submit it or leave the area. Backspace and Delete count
// as handled in a read-only area too, so that they do not go on to anything else.
bool GLTextArea::EditKey(int key, bool ctrl) {
    switch (key) {
        case kKeyBackspace:
        case kKeyDelete:
            if (!readOnly) {
                preferredColumn = -1;
                if (HasSelection()) {
                    DeleteSelection(true);
                    return true;
                }
                const int at = BoundaryAt(cursor);
                int victim = -1;
                // The character to remove is a visible one, so a tag beside the caret is skipped
                // and stays. In both modes -1 means there is nothing on that side.
                if (ColorTagMode()) {
                    victim =
                        key == kKeyBackspace ? PreviousVisiblePosition(at) : VisiblePositionAt(at);
                } else if (key == kKeyBackspace) {
                    victim = at > 0
                                 ? static_cast<int>(Utf8PrevBoundary(text, static_cast<size_t>(at)))
                                 : -1;
                } else {
                    victim = at < Length() ? at : -1;
                }
                if (victim >= 0) {
                    DeleteCharAt(victim, true);
                }
            }
            return true;
        case kKeyTab:
            // A form field's Tab is its panel's, which moves the focus on.
            if (!tabInserts) {
                return false;
            }
            preferredColumn = -1;
            InsertText("\t", true);
            return true;
        case kKeyReturn:
        case kKeyKeypadEnter:
            preferredColumn = -1;
            // With ctrl the text is submitted, read-only or not; the plain key goes to InsertText,
            // which turns a read-only area away itself.
            if (ctrl) {
                NotifyListeners("GLTextArea::onSubmitted", onSubmitted, text);
            } else {
                InsertText("\n", true);
            }
            return true;
        case kKeyEscape:
            ReleaseFocus();
            return true;
        default:
            return false;
    }
}

// In colour-tag mode the tags are left out of the copy, unlike in Cut. Listeners get the text even
// when the clipboard did not take it.
void GLTextArea::Copy() {
    int lo = 0;
    int hi = 0;
    ClipboardBytes(lo, hi);
    const std::string copied =
        ColorTagMode() ? VisibleText(lo, hi)
                       : text.substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    CopyToClipboard(copied, "GLTextArea::EventKeyDown()");
    NotifyListeners("GLTextArea::onClipboard", onClipboard, copied);
}

void GLTextArea::Cut() {
    const bool selected = HasSelection();
    int lo = 0;
    int hi = 0;
    ClipboardBytes(lo, hi);
    // The raw bytes, tags included.
    const std::string copied = text.substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    const bool copiedOk = CopyToClipboard(copied, "GLTextArea::EventKeyDown()");
    NotifyListeners("GLTextArea::onClipboard", onClipboard, copied);
    // Text that did not reach the clipboard is not cut away.
    if (readOnly || !copiedOk) {
        return;
    }
    // With nothing selected the whole text is removed; in colour-tag mode its tags remain.
    if (selected) {
        DeleteSelection(true);
    } else if (!text.empty()) {
        if (ColorTagMode()) {
            DeleteRangeKeepTags(0, Length(), true);
        } else {
            SetText(std::string(), true);
        }
    }
}

// Listeners are told of the clipboard's text as it came, before NormalizePaste, and of an empty
// text when there was none to get. A read-only area reports it but inserts nothing.
void GLTextArea::Paste(int s) {
    const std::optional<std::string> clip = ClipboardGetText();
    if (!clip) {
        NotifyListeners("GLTextArea::onClipboard", onClipboard, std::string());
        return;
    }
    NotifyListeners("GLTextArea::onClipboard", onClipboard, *clip);
    if (!readOnly) {
        InsertText(NormalizePaste(*clip), true);
        ScrollToCaret(s);
        SyncScrollBar(s);
    }
    RestartBlink();
}

bool GLTextArea::ControlKey(int key, int s) {
    switch (key) {
        // Selects from the first visible character to the end and leaves the caret there, so the
        // view scrolls to the last row.
        case kKeyA:
            selectionAnchor = TextStart();
            cursor = Length();
            selectionEnd = cursor;
            ScrollToCaret(s);
            SyncScrollBar(s);
            return true;
        case kKeyC:
            Copy();
            return true;
        case kKeyV:
            Paste(s);
            return true;
        case kKeyX:
            // Cutting can change the text and so ends like an edit; copying leaves the view where
            // it is.
            Cut();
            FinishKey(s);
            return true;
        default:
            return false;
    }
}

// True means the key was used here. Keys with alt are left to others. The movement keys come first
// with ctrl as a modifier, then the editing keys, and the ctrl shortcuts take what remains.
bool GLTextArea::EventKeyDown(int key, bool shift, bool ctrl, bool alt) {
    if (!active || !visible || !HasFocus() || alt) {
        return false;
    }
    ClampState();
    const int s = EffectiveFontSize();
    if (MoveKey(key, shift, ctrl, s) || EditKey(key, ctrl)) {
        FinishKey(s);
        return true;
    }
    if (ctrl) {
        return ControlKey(key, s);
    }
    // Printable keys arrive again as typed bytes (EventChar).
    return key >= 32 && key <= 126;
}

// Takes one byte at a time, so a multi-byte character is put together over several calls. Bytes
// the area will not store are still answered with true, which keeps them from going elsewhere.
bool GLTextArea::EventChar(unsigned char c) {
    if (!active || !visible || !HasFocus()) {
        return false;
    }
    if (readOnly || (c < 32 && (c != '\t' || !tabInserts))) {
        return true;
    }
    ClampState();
    // The selection goes as the area deletes (its tags stay), then the
    // byte as every editor takes it.
    bool changed = HasSelection();
    DeleteSelection(false);
    auto at = static_cast<size_t>(BoundaryAt(cursor));
    // On success at has moved behind the typed byte, and the caret takes it over.
    if (TypeByteAt(text, at, static_cast<size_t>(std::max(maxLength, 1)), c)) {
        cursor = static_cast<int32_t>(at);
        CollapseSelection(true);
        Edited(false);
        changed = true;
    }
    // The owner hears of the text only while it holds whole characters; a
    // replaced selection is a change too.
    if (changed && Utf8PendingStart(text, at) == at) {
        NotifyChanged();
    }
    // Typing starts a new column for the vertical moves.
    preferredColumn = -1;
    FinishKey(EffectiveFontSize());
    return true;
}

// ---- Layout ---------------------------------------------------------------

int GLTextArea::EffectiveFontSize() const {
    if (fontSize > 0) {
        return fontSize;
    }
    if (CorePlatform() == nullptr) {
        return 14;
    }
    const double size = std::floor(CurrentScreenPixels().height * (y1 - y2) * 0.5 * 0.1);
    return ClampToInt(size, 9, 42);
}

double GLTextArea::CharAdvance(int s) const {
    return ByteAdvance(s);
}

GLTextArea::RowBand GLTextArea::Band(int s) const {
    // A box not laid out yet keeps the spaced rows.
    return BandIn(s, x1 < x2 ? y1 - y2 : 0.0);
}

// Works out the space above the first row and the height of a row for a box of the given height.
// The results are in screen units, of which the screen has 2, so n pixels are 2n / height;
// textPadding is therefore the sum of both sides in pixels. A row is at least 5 pixels high.
GLTextArea::RowBand GLTextArea::BandIn(int s, double box) const {
    const double height = CurrentScreenPixels().height;
    const double step = 2.0 * TextLinePixels(s) / height * SpacingFactor(lineSpacing);
    const RowBand spaced{textPadding / height, std::max(step, 10.0 / height)};
    const Rend* rend = CoreRenderer();
    if (!closeUpRows || !(box > 0.0) || rend == nullptr || rend->font == nullptr) {
        return spaced;
    }
    // One row more where the box is only a little short of it: the inset
    // narrows to the outline and, where that is not room enough, the rows
    // close up, each no lower than its ink with a pixel spare above and
    // below.
    const int rows = CellsThatFit(box - 2.0 * spaced.inset, spaced.step) + 1;
    const double inset = std::min(spaced.inset, std::max(borderWidth, 1.0) / height);
    const double close = (box - 2.0 * inset) / rows;
    const double ink = 2.0 * (2.0 * rend->font->GetInkReach(std::max(s, 1)) + 2.0) / height;
    return close >= ink ? RowBand{inset, std::min(close, spaced.step)} : spaced;
}

double GLTextArea::LineHeight(int s) const {
    return Band(s).step;
}

double GLTextArea::RowsInset(int s) const {
    return Band(s).inset;
}

// Each character takes one cell of equal width. A box 400 pixels wide with padding 8 and cells of
// 10 holds 39 columns. A box without an area counts as one column, so the layout has a width to
// work with.
int GLTextArea::ColumnsPerRow(int s) const {
    if (!(x1 < x2) || !(y1 > y2)) {
        return 1;
    }
    const double inner = (x2 - x1) - 2.0 * textPadding / CurrentScreenPixels().width;
    return CellsThatFit(inner, CharAdvance(s));
}

// Tells how many rows a box of that pixel height would show, without changing the area. It goes
// through BandIn, so closed-up rows are counted as they would be drawn. A height of 0 or less
// gives 0.
int GLTextArea::RowsInHeight(int s, double heightPx) const {
    const double box = 2.0 * heightPx / CurrentScreenPixels().height;
    const RowBand band = BandIn(s, box);
    return box > 0.0 ? CellsThatFit(box - 2.0 * band.inset, band.step) : 0;
}

// Shares its row band with the drawing and the hit test, so that paging, scrolling and clicks
// agree with what is on the screen.
int GLTextArea::VisibleRows(int s) const {
    if (!(x1 < x2) || !(y1 > y2)) {
        return 1;
    }
    const RowBand band = Band(s);
    return CellsThatFit((y1 - y2) - 2.0 * band.inset, band.step);
}

std::vector<int32_t> GLTextArea::LineLengthsInColumns() const {
    const auto count = static_cast<size_t>(LineCount());
    std::vector<int32_t> lengths(count);
    for (size_t line = 0; line < count; ++line) {
        lengths[line] = VisibleLineLength(static_cast<int>(line));
    }
    return lengths;
}

// Returns the cached layout and rebuilds it when the text's version, the columns, the wrapping or
// the tag mode differ. The font size counts through the columns it yields. The reference is to the
// cache itself, so a later call with another key changes what it shows.
const TextRowTable& GLTextArea::Rows(int s) const {
    const RowsKey key{indexVersion_, ColumnsPerRow(s), wordWrap, ColorTagMode()};
    if (!rowsBuilt_ || !(key == rowsKey_)) {
        // Wrapped lines break between words: the visible characters of the
        // line being laid out, looked up by column (the lines come in
        // order, each read once).
        int32_t shownLine = -1;
        std::string shown;
        std::vector<size_t> starts;
        const auto isSpace = [&](int32_t line, int32_t column) {
            if (line != shownLine) {
                shownLine = line;
                shown = LineText(line);
                starts = Utf8CharStarts(shown);
            }
            const auto c = static_cast<size_t>(column);
            return c + 1 < starts.size() && shown[starts[c]] == ' ';
        };
        rows_.Build(LineLengthsInColumns(), key.columns, key.wrap, isSpace);
        rowsKey_ = key;
        rowsBuilt_ = true;
    }
    return rows_;
}

int GLTextArea::TotalRows(int s) const {
    return Rows(s).RowCount();
}

TextRow GLTextArea::RowInfo(int row, int s) const {
    return Rows(s).Row(row);
}

RowColumn GLTextArea::VisualRowColumnOf(int position, int s) const {
    const LineColumn at = LineColumnOf(position);
    return Rows(s).RowColumnOf(at.line, at.column);
}

// The column is held within the row: in a row that starts at column 40 of its line and has 12
// cells, column 20 becomes 12 and the position is that of column 52.
int GLTextArea::PositionOfRowColumn(int row, int column, int s) const {
    const TextRow info = RowInfo(row, s);
    const int64_t within = std::clamp<int64_t>(column, 0, info.length);
    return PositionOfColumn(info.line, static_cast<int>(info.start + within));
}

// The last row the view may start at, so that it ends on the last line: 10 rows with 4 shown give
// 6. It is 0 when all rows fit.
int GLTextArea::MaxScroll(int s) const {
    return std::max(TotalRows(s) - VisibleRows(s), 0);
}

// Moves the view no further than needed to show the caret. With 5 rows shown from row 0, a caret
// in row 7 makes the view start at 7 - 5 + 1 = 3.
void GLTextArea::ScrollToCaret(int s) {
    const int64_t row = VisualRowColumnOf(cursor, s).row;
    const int64_t rows = VisibleRows(s);
    int64_t first = scrollRow;
    if (row < first) {
        first = row;
    } else if (row >= first + rows) {
        first = row - rows + 1;
    }
    scrollRow = ClampRow(first, 0, MaxScroll(s));
    // Records what the view was fitted to. Draw compares it and leaves the view alone until the
    // caret, the text or the layout differs.
    followed_ = {cursor, indexVersion_, ColumnsPerRow(s), static_cast<int32_t>(rows)};
}

// The area keeps a plain pointer and uses it in each draw and pointer pass, so the bar must
// outlive the area or be replaced by null first.
void GLTextArea::SetScrollBar(GLScrollBarV* bar) {
    scrollBar = bar;
    SyncScrollBar(EffectiveFontSize());
}

bool GLTextArea::BarOperated() const {
    return scrollBar != nullptr && scrollBar->IsOperated();
}

// Passes the first row on to the linked area, clamped to that area's own last start, since it may
// hold fewer rows. The row is written directly, without a call to the other's own sync, so two
// areas linked to each other do not call back and forth.
void GLTextArea::FollowLinkedArea() const {
    if (linkedArea != nullptr && linkedArea != this) {
        linkedArea->scrollRow =
            std::clamp(scrollRow, 0, linkedArea->MaxScroll(linkedArea->EffectiveFontSize()));
    }
}

void GLTextArea::SyncScrollBar(int s) {
    if (scrollBar == nullptr) {
        return;
    }
    // The rows as laid out, wrapped lines counted by their rows, so that
    // the bar shows whenever the area can scroll.
    const int total = TotalRows(s);
    const int rows = VisibleRows(s);
    // Clamped before the bar and the linked area receive it, as a shorter text or a taller box may
    // have left it too large.
    scrollRow = std::clamp(scrollRow, 0, MaxScroll(s));
    scrollBar->SyncRows(total, rows, scrollRow);
    scrollBar->visible = rows < total || alwaysShowScrollBar;
    FollowLinkedArea();
}

// The other direction: the bar's position decides the first row. Callers run it before
// SyncScrollBar, or a move the user made on the bar would be overwritten.
void GLTextArea::SyncFromScrollBar(int s) {
    if (scrollBar == nullptr) {
        return;
    }
    scrollRow = scrollBar->FirstRowFor(TotalRows(s), VisibleRows(s));
    FollowLinkedArea();
}

// Finds the row from the height below the first row's top and the column from the distance to the
// text's left edge. Points outside the text are taken to the nearest shown row and to that row's
// nearer end.
int GLTextArea::CaretPositionAt(double x, double y, int s) const {
    if (!(x1 < x2) || !(y1 > y2)) {
        return 0;
    }
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    GetScreenRect(left, top, right, bottom);
    const ScreenPixels screen = CurrentScreenPixels();
    // Screen y grows upward, so the distance down from the first row is the top minus y.
    const double down = (top - RowsInset(s)) - y;
    const int visibleRow =
        down >= 0.0
            ? ClampToInt(std::floor(down / std::max(LineHeight(s), 1e-9)), 0, VisibleRows(s) - 1)
            : 0;
    const int row = ClampRow(static_cast<int64_t>(scrollRow) + visibleRow, 0, TotalRows(s) - 1);
    // Rounded, not floored, so that a click on the right half of a character puts the caret behind
    // it: 2.6 cells give column 3.
    const double cells =
        std::round((x - (left + textPadding / screen.width)) / std::max(CharAdvance(s), 1e-9));
    const TextRow info = RowInfo(row, s);
    return PositionOfColumn(info.line, info.start + ClampToInt(cells, 0, info.length));
}

// ---- Mouse ----------------------------------------------------------------

void GLTextArea::PlaceCaretAtPointer(double x, double y, bool extend) {
    const int s = EffectiveFontSize();
    MoveCaret(CaretPositionAt(x, y, s), extend);
    ScrollToCaret(s);
    SyncScrollBar(s);
}

void GLTextArea::EventMouseClick(int button, double x, double y) {
    if (button != MouseButtonLeft) {
        return;
    }
    GLChildWindow::EventMouseClick(button, x, y);
    ClampState();
    // With shift held the selection grows from its anchor to the pointer; without it the caret
    // starts a new, empty selection, which dragging then extends.
    PlaceCaretAtPointer(x, y, (KeyModifiersNow() & kShiftMask) != 0);
    // A caret placed by hand starts a new column for the vertical moves.
    preferredColumn = -1;
    dragging = true;
    RestartBlink();
}

void GLTextArea::EventMouseRelease(int button, double, double) {
    if (button == MouseButtonLeft) {
        dragging = false;
    }
}

void GLTextArea::EventMouseOut() {
    hovered = false;
}

void GLTextArea::EventFocusGained() {
    GLChildWindow::EventFocusGained();
    NotifyListeners("GLTextArea::onEntered", onEntered, text);
}

// A drag ends in any case. An area that can be edited drops its selection and shows its first row
// again, while the caret keeps its place in the text.
void GLTextArea::EventFocusLost() {
    dragging = false;
    // A read-only area keeps its view and its selection, to be read on.
    if (readOnly) {
        return;
    }
    selectionAnchor = cursor;
    selectionEnd = cursor;
    scrollRow = 0;
    SyncScrollBar(EffectiveFontSize());
    Redraws().Request();
}

// The bar is read first, as the user may have moved it since the last pass. The clamped row is
// written back unless the bar is being operated, so that the area does not pull against the hand
// on it.
void GLTextArea::MouseProcessing(PointerPass& pass) {
    if (!active || !visible || !(x1 < x2) || !(y1 > y2)) {
        return;
    }
    ClampState();
    const int s = EffectiveFontSize();
    SyncFromScrollBar(s);
    if (!BarOperated()) {
        SyncScrollBar(s);
    }
    const double px = pass.x;
    const double py = pass.y;
    const bool over = HitTest(px, py);
    if (over) {
        hovered = true;
    }
    // Only under the pointer: a HasFocus() area elsewhere leaves the wheel to
    // what the pointer is over.
    const bool wheelUp = pass.Pressed(MouseButtonWheelUp);
    const bool wheelDown = pass.Pressed(MouseButtonWheelDown);
    if (over && (wheelUp || wheelDown)) {
        // Both directions in one pass cancel out. The sum is made in 64 bits and clamped, so a
        // large wheelStep cannot overflow.
        const int64_t by = (wheelDown ? wheelStep : 0) - (wheelUp ? wheelStep : 0);
        scrollRow = ClampRow(static_cast<int64_t>(scrollRow) + by, 0, MaxScroll(s));
        SyncScrollBar(s);
        pass.Consume();
    }
    const bool down = pass.Down(MouseButtonLeft);
    // No test for the pointer being over the area, so a selection can be dragged on outside the
    // box.
    if (dragging && down) {
        PlaceCaretAtPointer(px, py, true);
        pass.Consume();
    }
    // The button may have been let go where no release event reached the area, so its state ends
    // the drag here as well.
    if (!down) {
        dragging = false;
    }
    if (over && down) {
        pass.Consume();
    }
}

// ---- Drawing --------------------------------------------------------------

void GLTextArea::SelectedColumns(const TextRowTable& table, const TextRow& row, int lo, int hi,
                                 int64_t& from, int64_t& to) const {
    const int start = LineStart(row.line);
    const int end = LineEnd(row.line);
    from = 0;
    to = 0;
    if (!ColorTagMode()) {
        from = std::max(start, lo) - (start + row.start);
        to = std::min(end, hi) - (start + row.start);
    } else if (start < hi && lo < end) {
        // An end of the selection outside the line stands for the line's own end, which spares the
        // walk over its tags; ColumnOf is asked where the selection starts or stops within the
        // line.
        from = (lo > start ? ColumnOf(row.line, lo) : 0) - row.start;
        to = (hi < end ? ColumnOf(row.line, std::max(start, hi)) : table.LineLength(row.line)) -
             row.start;
    }
    from = std::clamp<int64_t>(from, 0, row.length);
    to = std::clamp<int64_t>(to, 0, row.length);
}

// Draws the rows from scrollRow on, each below the last by one row height, until the view is full
// or the rows run out. The selection box of a row is filled before its text, so the text stays
// readable on it. An empty text shows the placeholder instead.
void GLTextArea::DrawRows(double left, double right, double top, int s) {
    Rend* rend = CoreRenderer();
    const double a = CharAdvance(s);
    const double h = LineHeight(s);
    const int rows = VisibleRows(s);
    const ScopedTextState textState;
    if (text.empty()) {
        if (Paintable(placeholderColor)) {
            // A hint too long for the box shows its cut, as a left text does.
            const std::string hint =
                MarkCutLine(placeholder, 0, static_cast<size_t>(std::max(Rows(s).Columns(), 0)));
            rend->font->DrawText(hint.c_str(), ToFloat(left), ToFloat(top - h / 2.0), 0.0f, s,
                                 *placeholderColor);
        }
        return;
    }
    const TextRowTable& table = Rows(s);
    const bool selected = HasSelection();
    int lo = 0;
    int hi = 0;
    GetSelectionRange(lo, hi);
    const auto columnX = [&](int64_t column) { return ColumnX(left, right, a, column); };
    // Colour-tag mode: the runs of the line last drawn, for its next row.
    int segmentsLine = -1;
    std::vector<ColorSegment> segments;
    for (int k = 0; k < rows && static_cast<int64_t>(scrollRow) + k < table.RowCount(); ++k) {
        const TextRow row = table.Row(scrollRow + k);
        const double t = top - k * h;
        const double b = t - h;
        const double middle = (t + b) / 2.0;
        const int start = LineStart(row.line);
        const int end = LineEnd(row.line);
        // A quick test by line that spares most rows the exact columns; SelectedColumns then
        // decides what part of this row is covered, which may be none.
        if (selected && start <= hi && lo <= end) {
            int64_t from = 0;
            int64_t to = 0;
            SelectedColumns(table, row, lo, hi, from, to);
            const double xs = columnX(from);
            const double xe = columnX(to);
            if (from < to && xe > xs) {
                FillBox(xs, t, xe, b, selectionColor.get());
            }
        }
        if (row.length <= 0 || !Paintable(textColor)) {
            continue;
        }
        if (!ColorTagMode()) {
            // Rows are laid out in characters but the text is cut in bytes, so both ends are
            // turned into offsets first.
            const int from = PositionOfColumn(row.line, row.start);
            const int to = PositionOfColumn(row.line, row.start + row.length);
            std::string bytes =
                text.substr(static_cast<size_t>(from), static_cast<size_t>(std::max(to - from, 0)));
            std::string cut;
            if (CutRowText(row, k, rows, cut)) {
                bytes = std::move(cut);
            }
            rend->font->DrawText(bytes.c_str(), ToFloat(left), ToFloat(middle), 0.0f, s,
                                 *textColor);
            continue;
        }
        // A wrapped line spans several rows, so its runs are split once and reused until the line
        // changes.
        if (segmentsLine != row.line) {
            segments = ColorSegments(std::string_view(text).substr(
                static_cast<size_t>(start), static_cast<size_t>(end - start)));
            segmentsLine = row.line;
        }
        DrawColorRuns(segments, row, left, right, middle, s);
    }
}

// Answers true and fills out when the row should end in a mark that more text follows. This is for
// an area without focus; while it is edited the plain text is drawn, so that the cells match the
// caret. Tagged text is left as it is.
bool GLTextArea::CutRowText(const TextRow& row, int64_t k, int rows, std::string& out) const {
    if (HasFocus() || ColorTagMode()) {
        return false;
    }
    // Reads the cache directly: DrawRows has just brought it up to date through Rows.
    const TextRowTable& table = rows_;
    const int64_t index = static_cast<int64_t>(scrollRow) + k;
    // Two cases: the bottom row of the view with more rows below it, and an unwrapped line that is
    // longer than its row.
    const bool lastShown = k == rows - 1 && index + 1 < table.RowCount();
    const bool cutAtEdge = !wordWrap && table.LineLength(row.line) > row.length;
    if (!lastShown && !cutAtEdge) {
        return false;
    }
    // What follows the row's start: the rest of the text, or of the line
    // where only the edge cuts it; one character past the row's cells is
    // enough to tell that more follows.
    const int from = PositionOfColumn(row.line, row.start);
    const int to = lastShown ? static_cast<int>(text.size()) : LineEnd(row.line);
    const auto cells = static_cast<size_t>(table.Columns());
    const std::string_view after =
        std::string_view(text).substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    std::string rest(after.substr(0, Utf8PositionOfChar(after, cells + 1)));
    // The rest may run over into the following lines, which have to be drawn in this one row, so
    // their breaks become spaces.
    std::replace(rest.begin(), rest.end(), '\n', ' ');
    out = MarkCutLine(rest, 0, cells);
    return true;
}

void GLTextArea::DrawColorRuns(const std::vector<ColorSegment>& segments, const TextRow& row,
                               double left, double right, double middle, int s) const {
    Rend* rend = CoreRenderer();
    const double a = CharAdvance(s);
    // The parts of the runs whose columns fall in the row, one after the
    // other from the left.
    int64_t column = 0;
    // For a row that starts at column 3 with 6 cells, the end is 9. Runs of 5 and 10 characters
    // cover 0..5 and 5..15, so the first is drawn for columns 3..5 at cell 0 and the second for
    // 5..9 at cell 2.
    const int64_t rowEnd = static_cast<int64_t>(row.start) + row.length;
    for (const ColorSegment& segment : segments) {
        const int64_t segmentEnd = column + static_cast<int64_t>(Utf8CharCount(segment.bytes));
        const int64_t from = std::max<int64_t>(column, row.start);
        const int64_t to = std::min(segmentEnd, rowEnd);
        if (from < to) {
            // Columns count characters: the part's bytes lie between them.
            const size_t first =
                Utf8PositionOfChar(segment.bytes, static_cast<size_t>(from - column));
            const size_t last = Utf8PositionOfChar(segment.bytes, static_cast<size_t>(to - column));
            const std::string part = segment.bytes.substr(first, last - first);
            const GLColor color =
                segment.color ? GLColor(segment.color->r, segment.color->g, segment.color->b, 1.0f)
                              : *textColor;
            rend->font->DrawText(part.c_str(), ToFloat(ColumnX(left, right, a, from - row.start)),
                                 ToFloat(middle), 0.0f, s, color);
        }
        column = segmentEnd;
        if (column >= rowEnd) {
            break;
        }
    }
}

// Settles the state and the scroll position first and paints afterwards: background, rows, caret,
// then the border. The scroll bar is read before the view follows the caret, and receives the
// result, so both show the same rows in this frame.
void GLTextArea::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                      double offsetY) {
    WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    ClampState();
    if (!pass.Shown()) {
        return;
    }
    const int s = EffectiveFontSize();
    SyncFromScrollBar(s);
    if (!BarOperated()) {
        // The view follows the caret when it moved, the text changed or the
        // layout did; otherwise it stays where the wheel or the bar put it.
        // Without focus nothing moves the caret: the view stays where the
        // wheel, the bar or leaving put it, within the rows there are now.
        const FollowKey now{cursor, indexVersion_, ColumnsPerRow(s), VisibleRows(s)};
        if (HasFocus() && !(now == followed_)) {
            ScrollToCaret(s);
        }
        scrollRow = ClampRow(scrollRow, 0, MaxScroll(s));
        SyncScrollBar(s);
    }
    if (!pass.Begin(offsetX, offsetY)) {
        return;
    }
    Rend* rend = pass.Renderer();
    const auto [left, top, right, bottom] = pass.Box();
    FillBox(left, top, right, bottom, backgroundColor.get());
    if (rend->font != nullptr) {
        const ScreenPixels screen = CurrentScreenPixels();
        // Holds for the rows and the caret, which may reach past a small box. It ends with this
        // block, so the border is drawn without it.
        const ScopedWidgetClip clip(left, top, right, bottom);
        const double textLeft = left + textPadding / screen.width;
        const double textRight = right - textPadding / screen.width;
        const double textTop = top - RowsInset(s);
        DrawRows(textLeft, textRight, textTop, s);
        // The blink is advanced here, during drawing, and just for an area that shows its focus.
        if (HasFocus() && ShowsFocus() && UpdateCaretBlink() && Paintable(caretColor)) {
            const RowColumn caret = VisualRowColumnOf(cursor, s);
            const int64_t k = static_cast<int64_t>(caret.row) - scrollRow;
            // The wheel or the bar may have moved the caret's row out of view; it is then not
            // drawn.
            if (k >= 0 && k < VisibleRows(s)) {
                const double h = LineHeight(s);
                // Behind the last cell of a full row the caret would stand past the text's edge,
                // so it is held at that edge.
                const double x = std::clamp(textLeft + caret.column * CharAdvance(s), textLeft,
                                            std::max(textLeft, textRight));
                const double yt = textTop - static_cast<double>(k) * h;
                rend->DrawLine(ToFloat(x), ToFloat(yt), ToFloat(x), ToFloat(yt - h), *caretColor,
                               2.0f);
            }
        }
    }
    if (drawBorder) {
        OutlineEditor(*this, left, top, right, bottom, borderColor.get(), focusBorderColor.get(),
                      borderWidth);
    }
}

void GLTextArea::DrawRelative(double offsetX, double offsetY) {
    DrawAtRelativeRect(*this, offsetX, offsetY);
}
