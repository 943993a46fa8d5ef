#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The caret, selection, blink and clipboard steps that the editable text
// widgets (text input, text area) share, on their own fields. A caret is a
// byte offset; a selection runs from a fixed anchor to a moving end, each
// -1 while unset. The steps on a text's bytes treat a line break as any
// other byte: what an editor lets in is its own rule.

// Both ends are set and differ.
bool SelectionExists(int32_t anchor, int32_t end);
// The position clamped into the text and moved to the start of the
// character that holds it: where an edit at a caret the owner may have
// written anywhere happens.
size_t LineBoundaryAt(const std::string& text, int position);
// The selection's byte range: min and max of its ends, each within 0..length.
void SelectionRange(int32_t anchor, int32_t end, size_t length, int& lo, int& hi);
// What Ctrl+C and Ctrl+X take from a text of length bytes: the selection's
// range, or the whole text without a selection.
void ClipboardRange(int32_t anchor, int32_t end, size_t length, int& lo, int& hi);

// The caret to target: with extend the anchor stays (the old caret when an
// end was unset) and the end follows the caret; else both ends collapse
// there.
void PlaceCaret(int32_t target, bool extend, int32_t& cursor, int32_t& anchor, int32_t& end);

// The caret shown, its blink counted from now on the clock.
void RestartCaretBlink(bool& visible, int64_t& start);
// Flips the phase once periodMs have passed since start (which becomes
// now); answers the phase.
bool AdvanceCaretBlink(bool& visible, int64_t& start, int64_t periodMs);

// The first cell shown of a one-line field's line (lineCells long, the
// caret before cell caretCell) in a box of viewCells: 0 while the line fits;
// else the last scroll, unless the caret comes nearer than a few cells to
// an edge, when it moves just far enough to keep them in view (at the
// line's ends the caret may reach the edge). Never past the line's end.
int LineScrollCells(int scroll, int caretCell, int lineCells, double viewCells);
// The same for a caret the pointer placed, where the grower sees it: the
// line moves only as far as the caret needs to be in view, so that the
// text keeps still under a pointer that keeps still.
int LineScrollCellsForPointer(int scroll, int caretCell, int lineCells, double viewCells);

// The character a pointer points at on a one-line field's line: the
// nearest boundary to pointerCells (cells right of the shown text's left
// edge, negative left of it) on a line scrolled by scroll, kept to those
// in view (a drag outside the box reaches no further) and to the text's
// 0..textCells after its prefix.
int LinePointerChar(double pointerCells, int scroll, double viewCells, int prefixCells,
                    int textCells);

// While a drag holds the pointer outside a one-line box (side -1 left of
// it, 1 right of it, 0 inside), the line's first cell shown moves towards
// the pointer one cell per kLineDragScrollMs of the clock since stepAt
// (which follows), at that pace whatever the frame rate; inside, the count
// starts from now. Never past the line's ends. While it can move on, the
// next step's frame is asked for.
inline constexpr int64_t kLineDragScrollMs = 60;
int LineDragScroll(int scroll, int side, int lineCells, double viewCells, int64_t& stepAt);

// One line of text being edited, on the editor's own fields: its bytes
// (UTF-8, never split by an edit), the caret and the selection's ends. A
// text area's whole text is one too, for the steps it shares.
struct EditedLine {
    std::string& text;
    int32_t& cursor;
    int32_t& anchor;
    int32_t& end;
};

// What a line takes: at most maxLength bytes, no change at all when
// readOnly; a password line puts nothing on the clipboard.
struct LineLimits {
    size_t maxLength = SIZE_MAX;
    bool readOnly = false;
    bool password = false;
};

// What an editing key did to a line.
struct LineKeyResult {
    // The key is the line's: nobody else is to have it.
    bool handled = false;
    bool changed = false;
    bool restartBlink = false;
    // The text the key copied to or took from the clipboard (empty when
    // the clipboard gave none), for the editor's clipboard listeners.
    std::optional<std::string> clipboard;
    // What the key pasted did not all fit under maxLength: the rest was
    // left out.
    bool full = false;
};

// The editing keys every one-line editor shares: Backspace and Delete take
// the selection, else the character before or at the caret; Home, End,
// Left and Right move the caret, Shift extending the selection (the same
// with Ctrl); Ctrl+A selects all, Ctrl+C copies the selection (the whole
// line without one), Ctrl+X cuts it (what did not reach the clipboard
// stays), Ctrl+V pastes the clipboard's printable characters into the room
// left. A printable key without Ctrl is taken: its character comes as a
// typed byte. Enter and Escape are each editor's own, not handled here.
// caller names the editor in a clipboard warning.
LineKeyResult EditLineKey(const EditedLine& line, const LineLimits& limits, int key, bool shift,
                          bool ctrl, const char* caller);

// A typed byte at the caret, replacing the selection, as TypeByteAt takes
// it. True when the owner is to hear of the text: it changed and holds
// only whole characters. *full, when given, tells whether the byte found
// no room under maxLength and was left out.
bool TypeIntoLine(const EditedLine& line, const LineLimits& limits, unsigned char c,
                  bool* full = nullptr);

// A typed byte at byte offset at of a text of at most maxLength bytes, the
// selection already gone: a character left unfinished before at gives way
// to a byte that does not continue it; then a lead byte goes in only when
// its whole sequence fits, a continuation byte only after the bytes it
// continues. at follows to behind the bytes kept; true when the text
// changed. *full, when given, tells whether c found no room.
bool TypeByteAt(std::string& text, size_t& at, size_t maxLength, unsigned char c,
                bool* full = nullptr);

// Inserts at byte offset at as much of s as the room left under maxLength
// bytes holds, cut on a character boundary so that a full text never ends
// in half a character; the number of bytes inserted (0 when the text is
// already that long).
size_t InsertFitting(std::string& text, size_t at, size_t maxLength, std::string_view s);

// Text pasted into one line: the lines it holds joined with one space
// each (a run of line breaks, LF, CR or CR LF, blank lines among them,
// becomes one space), a tab taken as a break too (so that it never glues
// two words together), the breaks at its start and end dropped. A text
// area keeps them (NormalizePaste).
std::string JoinPastedLines(const std::string& text);

// Erases the selected bytes, caret and ends to where they were; false
// without a selection.
bool DeleteLineSelection(const EditedLine& line);
// Erases bytes lo..hi - 1 (0 <= lo < hi <= the text's length); the caret
// and both ends to lo.
void EraseLineRange(const EditedLine& line, int lo, int hi);

// Puts the text on the clipboard; when SDL refuses, one "(WW) " line with
// the caller's name and SDL's reason, and false.
bool CopyToClipboard(const std::string& text, const char* caller);
