#pragma once

#include <cstdint>
#include <string>

// The caret, selection, blink and clipboard steps that the editable text
// widgets (text input, text area) share, on their own fields. A caret is a
// byte offset; a selection runs from a fixed anchor to a moving end, each
// -1 while unset.

// Both ends are set and differ.
bool SelectionExists(int32_t anchor, int32_t end);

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

// Puts the text on the clipboard; when SDL refuses, one "(WW) " line with
// the caller's name and SDL's reason, and false.
bool CopyToClipboard(const std::string& text, const char* caller);
