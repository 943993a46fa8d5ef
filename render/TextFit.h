#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The largest font size from `size` down to `smallest` at which a text of
// `cells` monospaced character cells is at most `widthPx` pixels wide, given
// the cell width in pixels at a size; `smallest` when none is, and `size`
// for an empty text. The cell width is taken to grow with the size.
int FitFontSize(int size, int smallest, size_t cells, double widthPx,
                const std::function<int(int)>& cellWidthPx);

// The largest size from `size` down to `smallest` at which fits holds:
// `size` when it holds there, else found by halving the range (fits is taken
// to hold below any size at which it holds, so that only a few sizes are
// measured); `smallest` when it holds at none.
int LargestFittingSize(int size, int smallest, const std::function<bool(int)>& fits);

// The smallest size a text that does not fit is drawn at: two thirds of the
// size, not below 11 px (nor above the size itself).
int SmallestReadableSize(int size);

// The size a read-only text of `cells` cells is drawn at in a box of
// widthPx x heightPx pixels: `size` where it fits, else the largest size
// down to SmallestReadableSize(size) whose cells fit the width and whose
// cell height fits the height; the smallest when none does (the text is
// cut only then).
int ReadableFontSize(int size, size_t cells, double widthPx, double heightPx,
                     const std::function<int(int)>& cellWidthPx,
                     const std::function<int(int)>& cellHeightPx);

class TTF;
// ReadableFontSize with the cells of the font.
int ReadableFontSize(TTF& font, int size, size_t cells, double widthPx, double heightPx);

// What a text that no readable size fits is shortened to, so that it ends in
// a visible mark rather than being cut at its box. Lengths count characters:
// every character is one font cell.

// The text in at most maxCells characters: itself when it is no longer, else
// "..." in place of its middle, so that its start and its end (a file name's
// extension) show, the start getting the odd character; its first maxCells
// characters when maxCells is below 5.
std::string ElideMiddle(const std::string& text, size_t maxCells);

// A path in at most maxCells characters: itself when it is no longer, else
// "..." between as much of its start as fits, up to a separator, and its end
// from a separator (the file and as many of its folders as fit):
// "/home/grower/.../rhizodesk/plants.sqlite". ElideMiddle when not even the
// file name fits beside "...".
std::string ElidePathMiddle(const std::string& path, size_t maxCells);

// When the text is wider than widthPx in cells of cellPx: true, with its
// ElideMiddle in the cells that fit in out. False (out untouched) when it
// fits.
bool ElideToWidth(const std::string& text, double widthPx, int cellPx, std::string& out);

// A line of text as it is drawn in a box of widthPx x heightPx pixels: at
// ReadableFontSize, and where even that size is too wide, as its ElideMiddle
// in the cells that fit there (shortened set, the shortened text in text;
// text stays empty otherwise, and the line is drawn as it is).
struct ReadableLine {
    int size = 0;
    bool shortened = false;
    std::string text;
};
ReadableLine FitReadableLine(TTF& font, int size, const std::string& text, double widthPx,
                             double heightPx);
