/*
 * Edits one line of UTF-8 text: keys, typed bytes, clipboard, selection, caret blink and sideways
 * scrolling. Key presses enter through EditLineKey and typed characters byte by byte through
 * TypeIntoLine; both change the text, cursor, anchor and end that an EditedLine refers to. Those
 * positions are byte offsets, clamped and moved to a character boundary before text is inserted or
 * erased at the caret. Scrolling and pointer functions count in cells instead and touch no text.
 * Blink and drag scrolling measure time with Clock::Ticks and ask for the next frame themselves.
 */
#include "widgets/TextEditing.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/Utf8Text.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyCodes.h"
#include "framework/platform/Clipboard.h"

#include <algorithm>
#include <cmath>

namespace {

// A byte a line keeps from pasted text, once the malformed ones are gone:
// printable ASCII and every byte of a character outside ASCII.
bool Pastable(unsigned char c) {
    return (c >= 32 && c <= 126) || c >= 128;
}

// The line is const, yet its caret and selection change, because EditedLine holds references to
// them.
void MoveCaret(const EditedLine& line, size_t target, bool extend) {
    PlaceCaret(static_cast<int32_t>(target), extend, line.cursor, line.anchor, line.end);
}

LineKeyResult CopyLine(const EditedLine& line, const LineLimits& limits, bool cut,
                       const char* caller) {
    LineKeyResult result;
    result.handled = true;
    // The key counts as handled, but a password is neither copied, put into the result nor cut.
    if (limits.password) {
        return result;
    }
    int lo = 0;
    int hi = 0;
    // Without a selection the range is the whole line, which is why a cut further down then clears
    // all the text.
    ClipboardRange(line.anchor, line.end, line.text.size(), lo, hi);
    std::string copied = line.text.substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    const bool copiedOk = CopyToClipboard(copied, caller);
    result.clipboard = std::move(copied);
    if (!cut) {
        return result;
    }
    // Text that did not reach the clipboard is not cut away.
    if (!limits.readOnly && copiedOk) {
        if (SelectionExists(line.anchor, line.end)) {
            result.changed = DeleteLineSelection(line);
        } else if (!line.text.empty()) {
            line.text.clear();
            MoveCaret(line, 0, false);
            result.changed = true;
        }
    }
    result.restartBlink = true;
    return result;
}

LineKeyResult PasteIntoLine(const EditedLine& line, const LineLimits& limits) {
    LineKeyResult result;
    result.handled = true;
    const std::optional<std::string> clip = ClipboardGetText();
    result.clipboard = clip.value_or(std::string());
    // The clipboard text is already in the result here, so a read-only line still reports it while
    // staying unchanged.
    if (!clip || limits.readOnly) {
        return result;
    }
    std::string kept;
    kept.reserve(clip->size());
    // Joining comes first: it turns line breaks into spaces, which the byte filter would otherwise
    // drop and so glue words together. Malformed bytes must also go beforehand, since Pastable
    // lets every byte from 128 up through.
    for (const char c : Utf8DropMalformed(JoinPastedLines(*clip))) {
        if (Pastable(static_cast<unsigned char>(c))) {
            kept.push_back(c);
        }
    }
    if (!kept.empty()) {
        const bool selected = SelectionExists(line.anchor, line.end);
        // Deleting the selection first frees its bytes for the length limit and moves the cursor
        // to the gap, so the insert position has to be taken afterwards. A paste with nothing
        // usable leaves the selection alone.
        DeleteLineSelection(line);
        const size_t at = LineBoundaryAt(line.text, line.cursor);
        const size_t inserted = InsertFitting(line.text, at, limits.maxLength, kept);
        if (inserted > 0) {
            MoveCaret(line, at + inserted, false);
        }
        // Removing the selection is a change in itself, even when none of the pasted text fits.
        result.changed = selected || inserted > 0;
        result.full = inserted < kept.size();
    }
    result.restartBlink = true;
    return result;
}

} // namespace

std::string JoinPastedLines(const std::string& text) {
    std::string joined;
    joined.reserve(text.size());
    bool broken = false;
    for (const char c : text) {
        // A pasted tab would glue two words together where it is dropped.
        if (c == '\n' || c == '\r' || c == '\t') {
            // A run of breaks only sets a flag, and the space is written before the next ordinary
            // character. Breaks at the start or end therefore leave nothing: "\na\r\n\tb\n"
            // becomes "a b".
            broken = !joined.empty();
            continue;
        }
        if (broken) {
            joined += ' ';
            broken = false;
        }
        joined += c;
    }
    return joined;
}

// A negative anchor or end means no selection, and equal ones mean a bare caret.
bool SelectionExists(int32_t anchor, int32_t end) {
    return anchor >= 0 && end >= 0 && anchor != end;
}

size_t LineBoundaryAt(const std::string& text, int position) {
    // The cap lets the length fit an int. A position left over from a longer text is pulled back:
    // 9 in a text of 4 bytes becomes 4.
    const int length = static_cast<int>(std::min<size_t>(text.size(), INT32_MAX));
    return Utf8FloorBoundary(text, static_cast<size_t>(std::clamp(position, 0, length)));
}

// The anchor may lie right of the end after selecting leftwards: 7 and 3 give 3..7. Both are
// clamped, so a selection wholly past a shortened text becomes empty: 8 and 12 in 5 bytes give
// 5..5.
void SelectionRange(int32_t anchor, int32_t end, size_t length, int& lo, int& hi) {
    const int last = static_cast<int>(std::min<size_t>(length, INT32_MAX));
    const int a = std::clamp(static_cast<int>(anchor), 0, last);
    const int b = std::clamp(static_cast<int>(end), 0, last);
    lo = std::min(a, b);
    hi = std::max(a, b);
}

void ClipboardRange(int32_t anchor, int32_t end, size_t length, int& lo, int& hi) {
    if (SelectionExists(anchor, end)) {
        SelectionRange(anchor, end, length, lo, hi);
        return;
    }
    lo = 0;
    hi = static_cast<int>(std::min<size_t>(length, INT32_MAX));
}

void PlaceCaret(int32_t target, bool extend, int32_t& cursor, int32_t& anchor, int32_t& end) {
    if (extend) {
        // The old cursor becomes the fixed end of a new selection, so this must happen before
        // cursor is overwritten: from 3 to 5 gives anchor 3 and end 5.
        if (anchor < 0 || end < 0) {
            anchor = cursor;
        }
    } else {
        anchor = target;
    }
    cursor = target;
    end = target;
}

void RestartCaretBlink(bool& visible, int64_t& start) {
    visible = true;
    start = static_cast<int64_t>(Clock::Ticks());
}

bool AdvanceCaretBlink(bool& visible, int64_t& start, int64_t periodMs) {
    const auto now = static_cast<int64_t>(Clock::Ticks());
    if (now - start >= periodMs) {
        visible = !visible;
        // Counting again from now, not from the missed deadline, makes a long pause cost one flip
        // instead of a quick series.
        start = now;
    }
    // Drawn with its caret, the field turns it at the next blink.
    Redraws().RequestAt(static_cast<uint64_t>(start + periodMs));
    return visible;
}

int LineScrollCells(int scroll, int caretCell, int lineCells, double viewCells) {
    if (!(viewCells > 0.0) || lineCells <= viewCells) {
        return 0;
    }
    // The cells kept in view around the caret: a quarter of the box, at
    // most four.
    const double margin = std::min(std::floor(viewCells / 4.0), 4.0);
    // With a view of 20 cells the margin is 4. In a line of 50 at scroll 0, a caret at 18 passes
    // 16, so the scroll becomes 18 + 4 - 20 = 2 and the caret sits 4 cells from the right edge.
    if (caretCell - scroll < margin) {
        scroll = caretCell - static_cast<int>(margin);
    } else if (caretCell - scroll > viewCells - margin) {
        scroll = static_cast<int>(std::ceil(caretCell + margin - viewCells));
    }
    // Rounded up so that the line's end is reached in a view of fractional width: 30 cells in 20.5
    // allow a scroll of 10.
    const int last = static_cast<int>(std::ceil(lineCells - viewCells));
    return std::clamp(scroll, 0, last);
}

// Uses no margin, unlike LineScrollCells: a caret placed inside the view does not shift the text
// under the pointer. Beyond it, the scroll moves just far enough: at scroll 5 with 20 cells in
// view, a caret at 27 gives 7.
int LineScrollCellsForPointer(int scroll, int caretCell, int lineCells, double viewCells) {
    if (!(viewCells > 0.0) || lineCells <= viewCells) {
        return 0;
    }
    if (caretCell < scroll) {
        scroll = caretCell;
    } else if (caretCell - scroll > viewCells) {
        scroll = static_cast<int>(std::ceil(caretCell - viewCells));
    }
    const int last = static_cast<int>(std::ceil(lineCells - viewCells));
    return std::clamp(scroll, 0, last);
}

int LinePointerChar(double pointerCells, int scroll, double viewCells, int prefixCells,
                    int textCells) {
    // Rounding picks the nearer side of a cell: pointer 3.6, scroll 2 and a prefix of 1 cell give
    // 4 + 2 - 1 = 5. viewCells must not be negative, as the clamp needs ordered bounds.
    const double shown = std::clamp(std::round(pointerCells), 0.0, std::floor(viewCells));
    const double index = shown + scroll - prefixCells;
    return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(textCells)));
}

int LineDragScroll(int scroll, int side, int lineCells, double viewCells, int64_t& stepAt) {
    const auto now = static_cast<int64_t>(Clock::Ticks());
    const int last = viewCells > 0.0 && lineCells > viewCells
                         ? static_cast<int>(std::ceil(lineCells - viewCells))
                         : 0;
    const bool canMove = (side < 0 && scroll > 0) || (side > 0 && scroll < last);
    // While there is nothing to scroll, the step time follows the clock, so the idle time does not
    // turn into one big jump when dragging past the edge begins.
    if (!canMove || now < stepAt) {
        stepAt = now;
        return std::clamp(scroll, 0, last);
    }
    const int64_t steps = (now - stepAt) / kLineDragScrollMs;
    // Only whole steps are used up, and the remainder counts towards the next one, which keeps the
    // speed independent of the frame rate.
    stepAt += steps * kLineDragScrollMs;
    scroll = static_cast<int>(std::clamp<int64_t>(scroll + side * steps, 0, last));
    // Once the scroll reaches its limit no further frame is requested.
    if ((side < 0 && scroll > 0) || (side > 0 && scroll < last)) {
        Redraws().RequestAt(static_cast<uint64_t>(stepAt + kLineDragScrollMs));
    }
    return scroll;
}

LineKeyResult EditLineKey(const EditedLine& line, const LineLimits& limits, int key, bool shift,
                          bool ctrl, const char* caller) {
    LineKeyResult result;
    std::string& text = line.text;
    const size_t at = LineBoundaryAt(text, line.cursor);
    // Shift extends the selection from its anchor. Without it the selection collapses, and Left or
    // Right still steps one character from the cursor instead of jumping to the selection's edge.
    const auto moveTo = [&](size_t target) {
        MoveCaret(line, target, shift);
        result.handled = true;
        return result;
    };
    switch (key) {
        case kKeyBackspace:
            result.handled = true;
            if (limits.readOnly) {
                return result;
            }
            if (SelectionExists(line.anchor, line.end)) {
                result.changed = DeleteLineSelection(line);
            } else if (at > 0 && !text.empty()) {
                const size_t start = Utf8PrevBoundary(text, at);
                text.erase(start, at - start);
                MoveCaret(line, start, false);
                result.changed = true;
            }
            return result;
        case kKeyDelete:
            result.handled = true;
            if (limits.readOnly) {
                return result;
            }
            if (SelectionExists(line.anchor, line.end)) {
                result.changed = DeleteLineSelection(line);
            } else if (at < text.size()) {
                // The caret stays put, since the text closes up from the right.
                text.erase(at, Utf8NextBoundary(text, at) - at);
                result.changed = true;
            }
            return result;
        case kKeyHome:
            return moveTo(0);
        case kKeyEnd:
            return moveTo(text.size());
        case kKeyLeft:
            return moveTo(Utf8PrevBoundary(text, at));
        case kKeyRight:
            return moveTo(Utf8NextBoundary(text, at));
        default:
            break;
    }
    // Tested after the editing and caret keys, so those act the same with Ctrl held. Other Ctrl
    // combinations are left unhandled for the caller.
    if (ctrl) {
        switch (key) {
            case kKeyA:
                line.anchor = 0;
                line.cursor = static_cast<int32_t>(text.size());
                line.end = line.cursor;
                result.handled = true;
                return result;
            case kKeyC:
                return CopyLine(line, limits, false, caller);
            case kKeyX:
                return CopyLine(line, limits, true, caller);
            case kKeyV:
                return PasteIntoLine(line, limits);
            default:
                return result;
        }
    }
    // Printable keys arrive again as typed bytes.
    result.handled = key >= 32 && key <= 126;
    return result;
}

bool TypeIntoLine(const EditedLine& line, const LineLimits& limits, unsigned char c, bool* full) {
    if (limits.readOnly) {
        return false;
    }
    // Must be read before the deletion, which resets anchor and end.
    bool changed = SelectionExists(line.anchor, line.end);
    DeleteLineSelection(line);
    size_t at = LineBoundaryAt(line.text, line.cursor);
    changed = TypeByteAt(line.text, at, limits.maxLength, c, full) || changed;
    MoveCaret(line, at, false);
    // Reports a change only once the character is complete: for one of two bytes, the first call
    // returns false and the second true, so the caller does not react to half a character.
    return changed && Utf8PendingStart(line.text, at) == at;
}

// Moves at along with the text: back when an unfinished character is removed, forward past an
// inserted byte. The result can be true although c was refused, because that removal counts too.
bool TypeByteAt(std::string& text, size_t& at, size_t maxLength, unsigned char c, bool* full) {
    bool changed = false;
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
    // byte only after the bytes it continues, so that a full text never
    // ends in half a character.
    const bool fits = Utf8TypedByteFits(text, at, c, maxLength);
    if (fits) {
        text.insert(at, 1, static_cast<char>(c));
        ++at;
        changed = true;
    }
    if (full != nullptr) {
        // Left out for the limit, not for being no part of a character.
        *full = !fits && Utf8TypedByteFits(text, at, c, SIZE_MAX);
    }
    return changed;
}

size_t InsertFitting(std::string& text, size_t at, size_t maxLength, std::string_view s) {
    // Tests before subtracting, because the sizes are unsigned: a text of 12 bytes under a limit
    // of 10 gives no room instead of a huge number.
    const size_t room = maxLength > text.size() ? maxLength - text.size() : 0;
    const size_t fit = Utf8CutLength(s, room);
    if (fit > 0) {
        text.insert(at, s.substr(0, fit));
    }
    return fit;
}

bool DeleteLineSelection(const EditedLine& line) {
    if (!SelectionExists(line.anchor, line.end)) {
        return false;
    }
    int lo = 0;
    int hi = 0;
    SelectionRange(line.anchor, line.end, line.text.size(), lo, hi);
    // A selection can exist by its numbers and still cover nothing once clamped to the text.
    if (lo >= hi) {
        return false;
    }
    EraseLineRange(line, lo, hi);
    return true;
}

// Needs 0 <= lo <= hi <= text size: erase throws for a start past the end, and a negative count
// would turn into a huge one.
void EraseLineRange(const EditedLine& line, int lo, int hi) {
    line.text.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    line.cursor = lo;
    line.anchor = lo;
    line.end = lo;
}

// A failure is logged under the caller's name and returned, which is what lets CopyLine keep the
// text on a failed cut.
bool CopyToClipboard(const std::string& text, const char* caller) {
    std::string error;
    if (ClipboardSetText(text, &error)) {
        return true;
    }
    CorePrint("(WW) %s - Could not copy to the clipboard (%s)\n", caller, error.c_str());
    return false;
}
