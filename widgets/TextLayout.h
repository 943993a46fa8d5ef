#pragma once

#include "framework/AsciiText.h" // SplitLines, which the widgets share with the toasts

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The pure text rules that the label, the buttons and the other text
// widgets share. Lengths count characters: every character is one font cell.

// SplitLines, then every line longer than maxChars characters cut into pieces of
// at most maxChars (when maxChars is above 3): each piece starts after the
// white space where the previous one ended and ends at the last space within
// reach (not included), or after maxChars characters when a single word is
// longer.
// Lines short enough stay whole, leading blanks included; nothing left gives
// one empty line.
std::vector<std::string> WrapLines(const std::string& text, int maxChars);

// Where the piece of a line that starts at character start ends when the
// line is broken into pieces of at most maxChars characters (at least 1):
// the line's end (length) when the rest fits; else at the last space within
// reach, searched from start + maxChars down to start + 1 (isSpace tells a
// character's index), the space itself not in the piece; else after
// maxChars characters (a word longer than that). WrapLines and the text
// area's rows break their lines here.
size_t WrapBreak(size_t start, size_t length, size_t maxChars,
                 const std::function<bool(size_t)>& isSpace);

// A fixed font size that follows the widget's height: fontSize scaled by
// heightPx / (1.2 x fontBaseSize), that factor kept within 0.5..4, rounded
// half away from zero.
int HeightScaledFontSize(int fontSize, double heightPx, int fontBaseSize);

// The length in characters of the longest line (0 for none).
size_t LongestLineLength(const std::vector<std::string>& lines);

// A word-wrapped text as it is drawn in a box with widthPx x heightPx pixels
// of room (padding taken off): its size and its lines.
struct WrappedText {
    int size = 0;
    std::vector<std::string> lines;
};

// WrapLines at as many cells as the width holds at a size (at least 4), and
// lines kTextLineStep cells apart: at `size` when the lines fit, else at the largest
// size down to the 10 px floor (ShrinkFloorSize) at which they fit the
// height (and maxLines, when above 0) and the width; at that smallest size,
// cut to the lines that fit (at least one), when none does.
WrappedText WrapToFit(const std::string& text, int size, double widthPx, double heightPx,
                      int maxLines, const std::function<int(int)>& cellWidthPx,
                      const std::function<int(int)>& cellHeightPx);
