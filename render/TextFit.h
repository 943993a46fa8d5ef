#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The rule every text keeps, captions, dates, buttons, headers and tree
// labels alike: a text that does not fit its box at its own size is drawn
// smaller, down to this floor, before it is cut (a date, never cut, goes
// below it to kSmallestDatePx).
inline constexpr int kReadableFloorPx = 10;

// A date is never cut: where its box is too narrow for it at the floor, it
// is drawn smaller still, down to this.
inline constexpr int kSmallestDatePx = 8;

// How far apart the lines of a text of several lines are, in cell heights
// of its size: a little more than a cell, so that the lines read apart.
// Every widget that stacks lines uses this one step.
inline constexpr double kTextLineStep = 1.15;

// The size a layout plans a text's room for, so that a row of texts keeps
// them near their size: two thirds of the size, not below kReadableFloorPx
// (nor above the size itself). Where the room is less, the text still
// shrinks to the floor before it is cut.
int SmallestReadableSize(int size);

// The smallest size a text of that size is drawn at before it is cut:
// kReadableFloorPx, never above the size itself.
int ShrinkFloorSize(int size);

// The size texts of one kind drawn side by side share (a grid's captions,
// a tree's labels, a row of buttons): the largest at which the tightest of
// them fits, that is the least of the sizes each fits at on its own
// (fitted, each at most size); size for none.
int GroupFontSize(int size, const std::vector<int>& fitted);

// The largest size from size down to smallest at which a line's ink, twice
// inkReach of the size (TTF::GetInkReach), is at most heightPx high;
// smallest when it is at none.
int FitInkHeight(int size, int smallest, double heightPx, const std::function<int(int)>& inkReach);

// A font's cell width and height in pixels at a size: what the fitting
// rules measure, so that they run without a window.
struct FontCells {
    std::function<int(int)> width;
    std::function<int(int)> height;
};

// The size a read-only text of `cells` cells is drawn at in a box of
// widthPx x heightPx pixels: `size` where it fits, else the largest size
// down to ShrinkFloorSize(size) whose cells fit the width and whose cell
// height fits the height; the floor when none does (the text is cut only
// then).
int ReadableFontSize(int size, size_t cells, double widthPx, double heightPx,
                     const std::function<int(int)>& cellWidthPx,
                     const std::function<int(int)>& cellHeightPx);

class TTF;
// The cells of the font.
FontCells CellsOf(TTF& font);
// ReadableFontSize with the cells of the font.
int ReadableFontSize(TTF& font, int size, size_t cells, double widthPx, double heightPx);
// The size a text of a fixed size is drawn at in a box whose inside (within
// its outline) is heightPx high: FitInkHeight with the font's reach and a
// pixel to spare above and below, down to kReadableFloorPx, so that the
// line's ink stays inside the box.
int BoxTextSize(TTF& font, int size, double heightPx);

// What a text that no readable size fits is shortened to, so that it ends in
// a visible mark rather than being cut at its box. Lengths count characters:
// every character is one font cell.

// The text in at most maxCells characters: itself when it is no longer, else
// "..." in place of its middle, so that its start and its end (a file name's
// extension) show, the start getting the odd character; in four cells its
// first character and "...", in fewer its first maxCells characters.
std::string ElideMiddle(const std::string& text, size_t maxCells);

// How many characters a text shares at its start (head) and at its end
// (tail) with the texts shown beside it: the most it shares with any one
// of them that differs from it.
struct SharedEnds {
    size_t head = 0;
    size_t tail = 0;
};

// Each text's SharedEnds among all of them (equal texts are no neighbours
// of each other: nothing tells them apart), in O(n log n) comparisons.
std::vector<SharedEnds> SharedWithNeighbours(const std::vector<std::string_view>& texts);

// The text in at most maxCells characters so that it still reads apart from
// the neighbours it shares its ends with: its ElideMiddle where the start
// or the end that keeps shows more than it shares ("gg1...jpg" would not);
// else the end it shares less of kept through its first differing
// character, "..." and the other end in what is left ("gg1-v...g" beside
// "gg1-w...g"); else, with no room for that, the differing character
// between two marks (MarkCutLine). ElideMiddle when nothing is shared or
// there are fewer than seven cells.
std::string ElideApart(const std::string& text, SharedEnds shared, size_t maxCells);

// A text whose first headBytes (a plant's name before " - " and its strain)
// get the room first, in at most maxCells characters: itself when it is no
// longer; else, with room for the head, " - ", the strain's first
// character and "...", the head whole and as much of the strain as fits
// before "..."; else, where the head fits, the head whole alone, the strain
// dropped with its " - "; else the head's ElideApart (with shared, the
// head's own ends). So the name is cut only where it does not fit by
// itself, and a cut never follows the name straight ("Bulk Archived 1..."
// would read as the start of "Bulk Archived 10"). A head of four
// characters or fewer is too short to carry a mark: then the whole text's
// ElideMiddle. ElideApart of the whole text when headBytes is 0 or not
// inside the text (shared then is the text's).
std::string ElideHeadFirst(const std::string& text, size_t headBytes, size_t maxCells,
                           SharedEnds shared = {});

// A label in at most maxCells characters that keeps its first word (up to
// its first space) whole before the "...", and what tells it from the
// neighbours it shares its ends with (ElideApart's telling ends): "Plant
// M...sh A" rather than "Pla...sh A". Where the first word and a
// character beyond the mark leave no room, ElideApart.
std::string ElideKeepingFirstWord(const std::string& text, SharedEnds shared, size_t maxCells);

// The part of a line that a box of `cells` cells shows from its character
// first on (a field scrolled by first): "..." in place of the part's first
// three characters where the line begins before it and of its last three
// where the line goes on after it, so that each cut shows; the part alone
// where it has no room for a mark and one character.
std::string MarkCutLine(const std::string& line, size_t first, size_t cells);

// When the text is wider than widthPx in cells of cellPx: true, with its
// ElideKeepingFirstWord (shared) in the cells that fit in out: a long value
// cut alone at its kind's size. False (out untouched) when it fits.
bool ElideKeepingFirstWordToWidth(const std::string& text, double widthPx, int cellPx,
                                  SharedEnds shared, std::string& out);

// A path in at most maxCells characters: itself when it is no longer, else
// "..." between as much of its start as fits, up to a separator, and its end
// from a separator (the file and as many of its folders as fit):
// "/home/grower/.../rhizodesk/plants.sqlite"; where whole folder names would
// leave eight cells or more empty (a long one left out), the mark goes
// inside the folders left out instead, the room filled from both sides of
// it. ElideMiddle when not even the file name fits beside "...".
std::string ElidePathMiddle(const std::string& path, size_t maxCells);

// How many whole cells of cellPx (1 at least) fit in widthPx (none in a
// negative width).
size_t CellsInWidth(double widthPx, int cellPx);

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
// Shortened with ElideHeadFirst (headBytes, shared): with shared, the
// ends the text shares with its neighbours, so that it still reads apart
// from them. With largest above 0, it is drawn no larger than that (what
// its box's height holds, BoxTextSize), and shortened to the cells that fit
// at that size. This is a read-only line's rule (a label's value, a list's
// item, a table's cell); it follows the one every text keeps
// (kReadableFloorPx), as pickers, buttons and tree labels do their own
// ways.
ReadableLine FitReadableLine(const FontCells& font, int size, const std::string& text,
                             double widthPx, double heightPx, size_t headBytes = 0, int largest = 0,
                             SharedEnds shared = {});
// The same with the font's cells.
ReadableLine FitReadableLine(TTF& font, int size, const std::string& text, double widthPx,
                             double heightPx, size_t headBytes = 0, int largest = 0,
                             SharedEnds shared = {});
