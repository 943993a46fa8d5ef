/*
 * Lays a table out as lists of fills, lines and cell texts and then paints them; the same
 * measurements answer text size questions and place the caret of an edited cell. A paint first
 * lets the view, column and edit scroll steps adjust the table's state, then takes one geometry
 * snapshot, finds a common text size, fills the frame's lists from both and paints them with the
 * caller's offset added. Coordinates span 2.0 across the screen and y grows upwards, so a top is
 * larger than its bottom. Snapshots borrow the shared buffer edges_, so one holds only until the
 * column edges are computed again.
 */
#include "widgets/GLTable.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/Utf8Text.h"
#include "framework/core/CoreAccess.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "widgets/WidgetDrawPass.h"
#include "widgets/WidgetDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

// A frame line holds a pointer to its colour, not a copy, so the two border colours must outlive
// the frames that refer to them; namespace scope gives them that.
const GLColor kDraggedBorderColor(1.0f, 0.95f, 0.35f, 1.0f);
const GLColor kHoveredBorderColor(0.9f, 0.92f, 0.98f, 0.95f);
const GLColor kArrowColor(1.0f, 0.95f, 0.25f, 1.0f);
const GLColor kCaretColor(1.0f, 0.98f, 0.35f, 1.0f);

// The width of a button column's arrow in its cell from left to right: a
// fifth of the cell, at most 14 pixels (one is pxX).
double ArrowSize(double left, double right, double pxX) {
    // A cell 50 pixels wide gets an arrow of 10 pixels; from 70 pixels on, the cap of 14 holds.
    return std::min(0.2 * (right - left), 14.0 * pxX);
}

} // namespace

// ---- drawing

struct GLTable::FrameGeometry {
    Metrics m;
    double pxX = 0.0;
    double pxY = 0.0;
    int columns = 0;
    int rows = 0;
    double rowHeight = 0.0;
    // Rows the body has room for, and of those the ones the model holds.
    int drawn = 0;
    int shown = 0;
    double bodyTop = 0.0;
    // The table's top and bottom, where bands and selected cells are cut.
    double top = 0.0;
    double bottom = 0.0;
    // Borrowed from the table's edges_, not owned: a later GetColumnEdges into that buffer changes
    // what Edge returns here.
    const std::vector<double>* edges = nullptr;

    // Column i spans Edge(i) to Edge(i + 1), so callers keep i between 0 and columns inclusive.
    double Edge(int i) const { return (*edges)[static_cast<size_t>(i)]; }
    // k is a slot of the body, not a model row: slot 0 shows row scrollIndex, and RowTop(k + 1) is
    // the bottom of slot k.
    double RowTop(int k) const { return bodyTop - k * rowHeight; }
    double ClipY(double y) const { return std::clamp(y, bottom, top); }
};

// Although const, this rewrites edges_, so a second call also changes what an earlier snapshot
// reads.
GLTable::FrameGeometry GLTable::Geometry() const {
    FrameGeometry g;
    g.m = Measure();
    // The screen is 2.0 units wide: on one of 800 pixels, a pixel is 0.0025 units.
    g.pxX = 2.0 / g.m.screen.width;
    g.pxY = 2.0 / g.m.screen.height;
    g.columns = Columns();
    g.rows = Rows();
    g.rowHeight = g.m.rows.rowHeight;
    g.drawn = g.m.rows.drawnRows;
    // With 12 rows, scrollIndex 10 and room for 5, two slots are filled. A scrollIndex past the
    // last row gives 0 instead of a negative count.
    g.shown = std::clamp(g.rows - scrollIndex, 0, g.drawn);
    g.bodyTop = y1 - g.m.rows.header;
    g.top = y1;
    g.bottom = y2;
    double contentWidth = 0.0;
    GetColumnEdges(edges_, contentWidth);
    g.edges = &edges_;
    return g;
}

// The size depends on the texts now in view, so each call measures the shown cells again; it can
// change with scrolling or an edit.
int GLTable::TextSize() const {
    if (!HasSize()) {
        return GetFontSize();
    }
    return FitTexts(Geometry()).size;
}

double GLTable::CellTextRoomPx(int column) const {
    if (!HasSize() || column < 0 || column >= Columns()) {
        return 0.0;
    }
    // The room is the one left beside a button column's arrow, as for body texts, not the wider
    // one a header gets.
    return TextRoomPx(column, Geometry(), true);
}

// On false the frame is left empty, so nothing of an earlier frame remains. Fills are painted in
// list order, so the selection has to be added after the bands, and the marked part of an edited
// text, added with the body cells, lands on top of both.
bool GLTable::BuildFrame(Frame& frame) const {
    frame.Clear();
    if (!visible || !HasSize()) {
        return false;
    }
    // One snapshot serves the fit and the Add steps, because fit.ends is indexed by this
    // geometry's columns and slots.
    const FrameGeometry g = Geometry();
    const TextsFit fit = FitTexts(g);

    AddBandFills(frame, g);
    AddSelectionFills(frame, g);
    AddGridLines(frame, g);
    AddHeaderTitles(frame, g, fit.size);
    AddBodyCells(frame, g, fit);
    return true;
}

void GLTable::AddBandFills(Frame& frame, const FrameGeometry& g) const {
    frame.fills.push_back({x1, y1, x2, y2, backgroundColor.get()});
    frame.fills.push_back({x1, y1, x2, g.bodyTop, headerColor.get()});
    for (int k = 0; k < g.shown; ++k) {
        const int row = scrollIndex + k;
        // Hover wins over the alternate band. The parity is that of the model row, not of the
        // slot, so a row keeps its band while the table scrolls.
        const GLColor* color = row == hoveredRow ? hoverRowColor.get()
                               : (row % 2 == 1)  ? alternateRowColor.get()
                                                 : nullptr;
        const double top = g.ClipY(g.RowTop(k));
        const double bottom = g.ClipY(g.RowTop(k) - g.rowHeight);
        // A row wholly below the table has both sides clipped to the same y and is dropped here.
        if (color != nullptr && top > bottom) {
            frame.fills.push_back({x1, top, x2, bottom, color});
        }
    }
}

void GLTable::AddSelectionFills(Frame& frame, const FrameGeometry& g) const {
    // The highlight the current row has, also where the owner changed the
    // shared model or the fields since the last pointer pass: a frame only
    // reads the selection.
    const Highlight h = CurrentHighlight(false);
    if (h.kind == Highlight::Kind::None || g.rows <= 0) {
        return;
    }
    // The stored selection is the default; a highlight of kind Cells replaces it with a single row
    // and its own column range.
    int r1 = selStartRow, c1 = selStartColumn, r2 = selEndRow, c2 = selEndColumn;
    if (h.kind == Highlight::Kind::Cells) {
        r1 = r2 = h.row;
        c1 = h.c1;
        c2 = h.c2;
    }
    // The selection may have been dragged up or to the left, so its corners are put in order
    // before the loops count upwards.
    NormalizeCellRect(r1, c1, r2, c2);
    // With scrollIndex 10, 5 drawn slots and a selection of rows 3 to 20, the loop covers rows 10
    // to 14.
    const int last = std::min(scrollIndex + g.drawn - 1, r2);
    for (int r = std::max(r1, scrollIndex); r <= last; ++r) {
        const double top = g.ClipY(g.RowTop(r - scrollIndex));
        const double bottom = g.ClipY(g.RowTop(r - scrollIndex) - g.rowHeight);
        for (int c = c1; c <= std::min(c2, g.columns - 1); ++c) {
            const double left = std::clamp(g.Edge(c), x1, x2);
            const double right = std::clamp(g.Edge(c + 1), x1, x2);
            // Columns scrolled out sideways collapse to zero width when clamped to x1 and x2, and
            // are skipped.
            if (!(left < right) || !(top > bottom)) {
                continue;
            }
            const bool edited = editing && r == editCellRow && c == editCellColumn;
            frame.fills.push_back(
                {left, top, right, bottom, edited ? editCellColor.get() : selectionColor.get()});
        }
    }
}

void GLTable::AddGridLines(Frame& frame, const FrameGeometry& g) const {
    frame.lines.push_back({x1, g.bodyTop, x2, g.bodyTop, gridColor.get(), 1.0f});
    // Runs over drawn rather than shown, so the grid goes on below the last model row.
    for (int k = 1; k <= g.drawn; ++k) {
        const double y = g.RowTop(k);
        if (y < y2) {
            break;
        }
        frame.lines.push_back({x1, y, x2, y, gridColor.get(), 1.0f});
    }
    // The outer edges are left out, since the table's border is drawn separately.
    for (int i = 1; i < g.columns; ++i) {
        if (g.Edge(i) > x1 && g.Edge(i) < x2) {
            frame.lines.push_back({g.Edge(i), y1, g.Edge(i), y2, gridColor.get(), 1.0f});
        }
    }
    // Added last so that it covers the plain grid line at the same edge. It spans the header only,
    // and a border being dragged takes precedence over a hovered one.
    if (resizableColumns) {
        const int border = draggingBorder ? dragBorder : hoveredBorder;
        if (border >= 1 && border < g.columns && g.Edge(border) >= x1 && g.Edge(border) <= x2) {
            frame.lines.push_back({g.Edge(border), y1, g.Edge(border), g.bodyTop,
                                   draggingBorder ? &kDraggedBorderColor : &kHoveredBorderColor,
                                   draggingBorder ? 3.0f : 2.0f});
        }
    }
}

void GLTable::AddHeaderTitles(Frame& frame, const FrameGeometry& g, int size) const {
    const double inset = cellInsetPx / g.m.screen.width;
    // Reserved once, so that the pointers to the titles stay valid.
    frame.titles.reserve(static_cast<size_t>(g.columns));
    for (int i = 0; i < g.columns; ++i) {
        const double left = std::max(g.Edge(i), x1);
        // The box is cut to the table, but the text starts from the uncut column edge. A column
        // half scrolled out therefore shows the rest of its title instead of a title pushed along.
        const double right = std::min(g.Edge(i + 1), x2);
        if (!(left < right)) {
            continue;
        }
        const std::string* title = GetHeader(i);
        if (title == nullptr) {
            frame.titles.push_back("Col " + std::to_string(i + 1));
            title = &frame.titles.back();
        }
        CellText cell{left,
                      y1,
                      right,
                      g.bodyTop,
                      g.Edge(i) + inset,
                      y1 - g.m.rows.header / 2.0,
                      title,
                      headerTextColor.get()};
        FitCellText(frame, cell, TextRoomPx(i, g, false), g.m.rows.header, g, size);
        frame.cells.push_back(cell);
    }
}

// Room in pixels for a text in column c. Only the right side is cut to the table, so scrolling a
// column out on the left does not shorten its text. Edges 0.4 units apart on a 1000 pixel screen
// are 200 pixels; an inset of 8 leaves 192, which is 4 on each side, matching the inset of
// cellInsetPx / width units that places the text. The result can be negative for a column beyond
// x2.
double GLTable::TextRoomPx(int c, const FrameGeometry& g, bool arrow) const {
    const double right = std::min(g.Edge(c + 1) - (arrow ? ArrowReach(c, g) : 0.0), x2);
    return (right - g.Edge(c)) * g.m.screen.width / 2.0 - cellInsetPx;
}

bool GLTable::CutsAlone(int c) const {
    return std::find(cutAloneColumns.begin(), cutAloneColumns.end(), c) != cutAloneColumns.end();
}

// Works in two passes: the first collects a fitting size for each header and each short value and
// joins them into one size; the second finds, at that size, which columns have a text too long for
// their room. Only those get entries in ends; an empty entry means there is nothing to compare
// with neighbours.
GLTable::TextsFit GLTable::FitTexts(const FrameGeometry& g) const {
    TextsFit fit;
    fit.size = g.m.font;
    // Sized before the early return, so that AddBodyCells can index ends by column even without a
    // font.
    fit.ends.resize(static_cast<size_t>(std::max(g.columns, 0)));
    Rend* rend = CoreRenderer();
    if (rend == nullptr || rend->font == nullptr) {
        return fit;
    }
    TTF& font = *rend->font;
    const double headerPx = g.m.rows.header * g.m.screen.height / 2.0;
    const double heightPx = g.rowHeight * g.m.screen.height / 2.0;
    // The edited cell counts as empty here: its text scrolls instead of shrinking, so typing does
    // not change the size of the whole table.
    const auto shownText = [&](int row, int c) -> const std::string* {
        const std::string* text = GetCell(row, c);
        const bool edited = editing && row == editCellRow && c == editCellColumn;
        return text == nullptr || text->empty() || edited ? nullptr : text;
    };
    // The table's own words (its headers) and the columns of short values
    // (dates, names of kinds) set the one size; a long value is cut alone.
    std::vector<int> fitted;
    for (int c = 0; c < g.columns; ++c) {
        const std::string* title = GetHeader(c);
        const size_t titleChars = title != nullptr ? Utf8CharCount(*title) : 5;
        fitted.push_back(
            ReadableFontSize(font, g.m.font, titleChars, TextRoomPx(c, g, false), headerPx));
        if (CutsAlone(c)) {
            continue;
        }
        const double roomPx = TextRoomPx(c, g, true);
        for (int k = 0; k < g.shown; ++k) {
            if (const std::string* text = shownText(scrollIndex + k, c)) {
                fitted.push_back(
                    ReadableFontSize(font, g.m.font, Utf8CharCount(*text), roomPx, heightPx));
            }
        }
    }
    fit.size = GroupFontSize(g.m.font, fitted);
    const double cellPx = font.GetCellWidth(fit.size);
    for (int c = 0; c < g.columns; ++c) {
        const double roomPx = TextRoomPx(c, g, true);
        std::vector<std::string_view> texts;
        bool shortened = false;
        for (int k = 0; k < g.shown; ++k) {
            const std::string* text = shownText(scrollIndex + k, c);
            // Empty cells are added too, so that index k in the result still means slot k when
            // AddBodyCells looks it up.
            texts.push_back(text != nullptr ? std::string_view(*text) : std::string_view());
            shortened =
                shortened || static_cast<double>(Utf8CharCount(texts.back())) * cellPx > roomPx;
        }
        if (shortened) {
            fit.ends[static_cast<size_t>(c)] = SharedWithNeighbours(texts);
        }
    }
    return fit;
}

void GLTable::AddBodyCells(Frame& frame, const FrameGeometry& g, const TextsFit& fit) const {
    const double inset = cellInsetPx / g.m.screen.width;
    const double rh = g.rowHeight;
    const uint64_t now = Clock::Ticks();
    // Only the holder that the keys reach draws a caret.
    const bool caretOn = (now / 500) % 2 == 0 && HasFocus() && ShowsFocus();
    if (editing) {
        // The edited cell's caret turns at the next half second.
        Redraws().RequestAt((now / 500 + 1) * 500);
    }
    for (int k = 0; k < g.shown; ++k) {
        const int row = scrollIndex + k;
        const double top = g.RowTop(k);
        const double bottom = top - rh;
        const double middle = top - rh / 2.0;
        for (int c = 0; c < g.columns; ++c) {
            const double left = std::max(g.Edge(c), x1);
            const double right = std::min(g.Edge(c + 1), x2);
            const double boxTop = std::min(top, y1);
            const double boxBottom = std::max(bottom, y2);
            if (!(left < right) || !(boxTop > boxBottom)) {
                continue;
            }
            const bool edited = editing && row == editCellRow && c == editCellColumn;
            CellText cell{left,
                          boxTop,
                          right,
                          boxBottom,
                          g.Edge(c) + inset,
                          middle,
                          edited ? &editBuffer : GetCell(row, c),
                          textColor.get()};
            // The edited text keeps the size and scrolls under its caret;
            // another stops short of its cell's arrow.
            cell.size = fit.size;
            // The edited cell is not fitted, because the buffer changes with typing and its caret
            // positions are counted at the table's common size.
            if (!edited) {
                const std::vector<SharedEnds>& ends = fit.ends[static_cast<size_t>(c)];
                FitCellText(frame, cell, TextRoomPx(c, g, true), rh, g, fit.size,
                            ends.empty() ? SharedEnds{} : ends[static_cast<size_t>(k)],
                            CutsAlone(c));
            }
            // Comes after the text was fitted, and also for cells without text, so an empty button
            // cell still shows its arrow.
            PlaceCellArrow(cell, row, c, middle, g);
            if (edited) {
                AddEditedText(frame, cell, top, bottom, caretOn, g, fit.size);
            }
            const bool hasText = cell.text != nullptr && !cell.text->empty();
            if (hasText || cell.arrow || cell.caret) {
                frame.cells.push_back(cell);
            }
        }
    }
}

// Adds the marked range, the visible part of the buffer and the caret. Positions are counted in
// characters, not bytes, and then multiplied by one advance.
void GLTable::AddEditedText(Frame& frame, CellText& cell, double top, double bottom, bool caretOn,
                            const FrameGeometry& g, int size) const {
    // Cells of the buffer at the text's left edge: those scrolled out.
    const double advance = ByteAdvance(size);
    const auto cells = static_cast<size_t>(std::max(editScrollCells, 0));
    const auto x = [&](size_t byte) {
        const double shown =
            static_cast<double>(Utf8CharsBefore(editBuffer, byte)) - static_cast<double>(cells);
        // With 5 cells scrolled out, the 8th character boundary lies 3 advances right of the
        // text's start. A boundary scrolled out on the left is held at the cell's edge, so a range
        // that begins out of view is still marked.
        return std::clamp(cell.x + shown * advance, cell.x1, cell.x2);
    };
    if (SelectionExists(editAnchor, editSelectionEnd)) {
        int lo = 0;
        int hi = 0;
        SelectionRange(editAnchor, editSelectionEnd, editBuffer.size(), lo, hi);
        const double from = x(static_cast<size_t>(lo));
        const double to = x(static_cast<size_t>(hi));
        if (to > from) {
            frame.fills.push_back(
                {from, g.ClipY(top - g.pxY), to, g.ClipY(bottom + g.pxY), selectionColor.get()});
        }
    }
    // Cutting the scrolled characters off moves the text left by whole characters. The cut string
    // is kept in the frame, because the cell holds only a pointer.
    if (cells > 0) {
        frame.elided.push_back(editBuffer.substr(Utf8PositionOfChar(editBuffer, cells)));
        cell.text = &frame.elided.back();
    }
    if (caretOn) {
        cell.caret = true;
        // Measured from the full buffer less the scrolled cells, so it agrees with the shortened
        // text. It is not clamped; the cell's scissor cuts it when painted.
        cell.caretX = cell.x + (static_cast<double>(Utf8CharsBefore(
                                    editBuffer, LineBoundaryAt(editBuffer, editCaret))) -
                                static_cast<double>(cells)) *
                                   advance;
        cell.caretTop = top - g.pxY;
        cell.caretBottom = bottom + g.pxY;
    }
}

// Fills box only when a cell is being edited in an existing column of a table that has a size; on
// false, box must not be used. Both caret methods go through it, so they agree on the room.
bool GLTable::EditTextBox(EditBox& box) const {
    if (!editing || editCellColumn < 0 || editCellColumn >= Columns() || !HasSize()) {
        return false;
    }
    double contentWidth = 0.0;
    GetColumnEdges(edges_, contentWidth);
    const auto c = static_cast<size_t>(editCellColumn);
    const double width = CurrentScreenPixels().width;
    box.advance = ByteAdvance(TextSize());
    // Taken from the uncut edge, as the cell's text is, while left and right are cut to the table
    // and serve as limits for the pointer.
    box.textLeft = edges_[c] + cellInsetPx / width;
    box.left = std::max(edges_[c], x1);
    box.right = std::min(edges_[c + 1], x2);
    // The room FitCellText gives a text (TextRoomPx, a cell without its
    // arrow), in cells of the table's size.
    const double roomPx = (box.right - edges_[c]) * width / 2.0 - cellInsetPx;
    // The number of characters that fit, with its fraction: 192 pixels at 8 pixels each are 24
    // cells.
    box.cells = roomPx / (box.advance * width / 2.0);
    return true;
}

// Must run before the frame is built, since AddEditedText reads editScrollCells.
void GLTable::KeepEditCaretInView() {
    EditBox box;
    if (!EditTextBox(box)) {
        editScrollCells = 0;
        return;
    }
    const int caret =
        static_cast<int>(Utf8CharsBefore(editBuffer, LineBoundaryAt(editBuffer, editCaret)));
    const int line = static_cast<int>(Utf8CharCount(editBuffer));
    // A caret still where the pointer put it follows the pointer's scroll rule; once a key moves
    // it, the two values differ and the ordinary rule applies.
    editScrollCells = editCaret == editPointerCaret
                          ? LineScrollCellsForPointer(editScrollCells, caret, line, box.cells)
                          : LineScrollCells(editScrollCells, caret, line, box.cells);
}

void GLTable::PointEditCaret(double pointerX, bool extend, bool drag) {
    EditBox box;
    if (!EditTextBox(box)) {
        return;
    }
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    // The pointer comes in with the scroll offset included, while the box is laid out without it.
    const double x = pointerX - ox;
    const int line = static_cast<int>(Utf8CharCount(editBuffer));
    if (drag) {
        // Dragging past an edge scrolls the text that way. This happens before the character is
        // looked up, so the caret goes to the one now under the pointer.
        const int side = x < box.left ? -1 : (x > box.right ? 1 : 0);
        editScrollCells = LineDragScroll(editScrollCells, side, line, box.cells, editDragStepAt);
    } else {
        // A press restarts the step time, so a drag's scrolling is timed from this press and not
        // from an earlier drag.
        editDragStepAt = static_cast<int64_t>(Clock::Ticks());
    }
    const int index = LinePointerChar((x - box.textLeft) / std::max(box.advance, 1e-9),
                                      editScrollCells, box.cells, 0, line);
    const auto target =
        static_cast<int32_t>(Utf8PositionOfChar(editBuffer, static_cast<size_t>(index)));
    // A press always places the caret, even at the same spot; a drag does so only on reaching
    // another character.
    if (!drag || target != editCaret) {
        PlaceCaret(target, extend, editCaret, editAnchor, editSelectionEnd);
    }
    // Lets KeepEditCaretInView recognise a caret placed by the pointer.
    editPointerCaret = editCaret;
}

// Sets the cell's size and, where the text is too long, points the cell at a shortened copy kept
// in the frame. Without text or a font, only the size is set.
void GLTable::FitCellText(Frame& frame, CellText& cell, double roomPx, double heightNdc,
                          const FrameGeometry& g, int largest, SharedEnds shared,
                          bool cutAlone) const {
    Rend* rend = CoreRenderer();
    cell.size = largest > 0 ? largest : g.m.font;
    if (cell.text == nullptr || cell.text->empty() || rend == nullptr || rend->font == nullptr) {
        return;
    }
    std::string cut;
    // A long value keeps the common size and is only cut; the other texts may also get a size of
    // their own below.
    if (cutAlone) {
        if (ElideKeepingFirstWordToWidth(*cell.text, roomPx, rend->font->GetCellWidth(cell.size),
                                         shared, cut)) {
            frame.elided.push_back(std::move(cut));
            cell.text = &frame.elided.back();
        }
        return;
    }
    const double heightPx = heightNdc * g.m.screen.height / 2.0;
    ReadableLine line =
        FitReadableLine(*rend->font, g.m.font, *cell.text, roomPx, heightPx, 0, largest, shared);
    cell.size = line.size;
    if (line.shortened) {
        frame.elided.push_back(std::move(line.text));
        cell.text = &frame.elided.back();
    }
}

double GLTable::ArrowReach(int c, const FrameGeometry& g) const {
    if (c != buttonColumnA && c != buttonColumnB) {
        return 0.0;
    }
    // The arrow's left end (PlaceCellArrow): the text keeps half the inset
    // from it, as from an edge.
    return 1.05 * ArrowSize(g.Edge(c), g.Edge(c + 1), g.pxX);
}

void GLTable::PlaceCellArrow(CellText& cell, int row, int c, double middle,
                             const FrameGeometry& g) const {
    const bool buttonA = c == buttonColumnA;
    const bool buttonB = c == buttonColumnB;
    if (!buttonA && !buttonB) {
        return;
    }
    const double s = ArrowSize(g.Edge(c), g.Edge(c + 1), g.pxX);
    const double cx = g.Edge(c + 1) - 0.55 * s;
    const double half = 0.5 * s;
    // A fifth or so of the row's height, but at least 2.5 pixels so that low rows still show a
    // triangle: a 40 pixel row gives 8.8, a 10 pixel row 2.5.
    const double t = std::max(0.22 * g.rowHeight, 2.5 * g.pxY);
    // openButtonRow may be unset, so it is tested before the call.
    const bool open = openButtonRow && row >= 0 && openButtonRow(c) == row;
    // With y upwards, an open row has its base below the middle and its tip above, pointing up; a
    // closed one points down.
    const double baseY = open ? middle - 0.35 * t : middle + 0.35 * t;
    const double apexY = open ? middle + 0.55 * t : middle - 0.55 * t;
    cell.arrow = true;
    cell.arrowPoints[0] = {ToFloat(cx - half), ToFloat(baseY)};
    cell.arrowPoints[1] = {ToFloat(cx + half), ToFloat(baseY)};
    cell.arrowPoints[2] = {ToFloat(cx), ToFloat(apexY)};
}

void GLTable::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX, double offsetY) {
    WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    // BuildFrame is const and lays out what it finds, so these steps that change the table have to
    // come first.
    ClampView();
    NormalizeColumnFractions();
    KeepBarsInStep();
    KeepEditCaretInView();
    // The pass is begun only when there is a frame to paint.
    if (!BuildFrame(frame_) || !pass.Begin(offsetX, offsetY)) {
        return;
    }
    Rend* rend = pass.Renderer();
    const double ox = offsetX;
    const double oy = offsetY;
    for (const Fill& fill : frame_.fills) {
        FillBox(fill.x1 + ox, fill.y1 + oy, fill.x2 + ox, fill.y2 + oy, fill.color);
    }
    // Runs of lines of one colour and width go in one draw, in their order:
    // the same pixels for a draw per run instead of a draw per line.
    std::vector<Point2f> run;
    const GLColor* runColor = nullptr;
    float runWidth = 0.0f;
    const auto flush = [&] {
        if (!run.empty()) {
            rend->DrawLines(run, *runColor, runWidth);
            run.clear();
        }
    };
    for (const Line& line : frame_.lines) {
        if (!Paintable(line.color)) {
            continue;
        }
        const GLColor& c = *line.color;
        // Colours are compared by value, so lines with different pointers to equal colours still
        // share a run.
        const bool sameColor = runColor != nullptr && c.r == runColor->r && c.g == runColor->g &&
                               c.b == runColor->b && c.a == runColor->a;
        // The run has to go out before runColor and runWidth change, since flush paints with them.
        if (!run.empty() && (!sameColor || line.widthPx != runWidth)) {
            flush();
        }
        runColor = line.color;
        runWidth = line.widthPx;
        run.push_back({ToFloat(line.x1 + ox), ToFloat(line.y1 + oy)});
        run.push_back({ToFloat(line.x2 + ox), ToFloat(line.y2 + oy)});
    }
    // Paints the last run, which no following line has flushed.
    flush();
    if (rend->font != nullptr) {
        const int size = GetFontSize();
        const ScopedTextState textState;
        const ScopedWidgetClip clip(x1 + ox, y1 + oy, x2 + ox, y2 + oy);
        ScopedScissor scissor;
        for (const CellText& cell : frame_.cells) {
            // Each cell is clipped to its own box, so a text, caret or arrow cannot reach into the
            // next column.
            scissor.Set(cell.x1 + ox, cell.y1 + oy, cell.x2 + ox, cell.y2 + oy);
            if (cell.text != nullptr && !cell.text->empty() && Paintable(cell.color)) {
                rend->font->DrawText(cell.text->c_str(), ToFloat(cell.x + ox), ToFloat(cell.y + oy),
                                     0.0f, cell.size > 0 ? cell.size : size, *cell.color);
            }
            if (cell.arrow || cell.caret) {
                // Arrow and caret are plain colour, so texturing is off just for this block and is
                // back for the next cell's text.
                const ScopedTexture2D flatPart(false);
                if (cell.arrow) {
                    Point2f points[3];
                    for (int i = 0; i < 3; ++i) {
                        points[i] = {ToFloat(cell.arrowPoints[i].x + ox),
                                     ToFloat(cell.arrowPoints[i].y + oy)};
                    }
                    rend->FillTriangles(points, kArrowColor);
                }
                if (cell.caret) {
                    rend->DrawLine(ToFloat(cell.caretX + ox), ToFloat(cell.caretTop + oy),
                                   ToFloat(cell.caretX + ox), ToFloat(cell.caretBottom + oy),
                                   kCaretColor, 2.0f);
                }
            }
        }
    }
    // Painted last, so that it lies over fills, lines and cells.
    if (drawBorder && Paintable(borderColor)) {
        OutlineEditor(*this, x1 + ox, y1 + oy, x2 + ox, y2 + oy, borderColor.get(), nullptr,
                      borderWidth);
    }
}

void GLTable::DrawRelative(double offsetX, double offsetY) {
    DrawAtRelativeRect(*this, offsetX, offsetY);
}
