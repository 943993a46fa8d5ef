/*
 * Keeps a text table's selection, in-cell edit, scrolling and column widths consistent with a
 * model that its owner shares and may change between calls. MouseProcessing and EventKeyDown turn
 * input into selections, edits, pastes and column drags, and report the results through listeners.
 * Hit tests, cell rectangles and scroll limits are measured anew from the rectangle, the font and
 * the column fractions, so they agree with one another. Because rows can vanish at any time,
 * stored indices are clamped or checked before they reach the model, and the pointer is handled
 * after scrolling and highlight have been brought back into range.
 */
#include "widgets/GLTable.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyChord.h"
#include "framework/input/KeyCodes.h"
#include "framework/input/Keyboard.h"
#include "framework/input/Mouse.h"
#include "framework/platform/Clipboard.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "ui/GLScrollBarH.h"
#include "ui/GLScrollBarV.h"
#include "ui/PointerPass.h"
#include "widgets/TableLayout.h"
#include "widgets/TableText.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetInput.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

// The keys NavigateKey takes: F2, Backspace, Delete, Home, End and the arrows.
bool IsNavigationKey(int key) {
    switch (key) {
        case kKeyF2:
        case kKeyBackspace:
        case kKeyDelete:
        case kKeyHome:
        case kKeyEnd:
        case kKeyLeft:
        case kKeyRight:
        case kKeyUp:
        case kKeyDown:
            return true;
        default:
            return false;
    }
}

// Moves (row, column) as Home, End or an arrow key does (any other key as
// Down), then keeps it within rows x columns.
void MoveByKey(int key, int rows, int columns, int& row, int& column) {
    switch (key) {
        case kKeyHome:
            column = 0;
            break;
        case kKeyEnd:
            column = columns - 1;
            break;
        case kKeyLeft:
            column -= 1;
            break;
        case kKeyRight:
            column += 1;
            break;
        case kKeyUp:
            row -= 1;
            break;
        default: // kKeyDown
            row += 1;
            break;
    }
    // std::clamp needs an upper bound not below the lower one, so rows and columns must be at
    // least 1 here: NavigateKey leaves early for an empty table, and Columns gives no less than 1.
    // With 5 rows, Down on row 4 makes 5, which comes back to 4.
    row = std::clamp(row, 0, rows - 1);
    column = std::clamp(column, 0, columns - 1);
}

} // namespace

void GLTable::Frame::Clear() {
    fills.clear();
    lines.clear();
    cells.clear();
    elided.clear();
    titles.clear();
}

// The model is not null from here on, since SetModel also replaces a null argument by an empty
// model. The other methods rely on this and dereference it unchecked.
GLTable::GLTable() : model(std::make_shared<GLTableModel>()) {}

GLTable::GLTable(uint32_t widgetId) : GLTable() {
    id = widgetId;
}

GLTable::~GLTable() = default;

bool GLTable::Init() {
    GLChildWindow::Init();
    backgroundColor = std::make_unique<GLColor>(0.09f, 0.11f, 0.16f, 1.0f);
    headerColor = std::make_unique<GLColor>(0.14f, 0.2f, 0.35f, 1.0f);
    headerTextColor = std::make_unique<GLColor>(0.98f, 0.98f, 1.0f, 1.0f);
    gridColor = std::make_unique<GLColor>(0.4f, 0.48f, 0.65f, 1.0f);
    alternateRowColor = std::make_unique<GLColor>(0.12f, 0.14f, 0.2f, 1.0f);
    hoverRowColor = std::make_unique<GLColor>(0.2f, 0.28f, 0.45f, 1.0f);
    selectionColor = std::make_unique<GLColor>(0.3f, 0.46f, 0.78f, 1.0f);
    editCellColor = std::make_unique<GLColor>(0.95f, 0.63f, 0.16f, 1.0f);
    textColor = std::make_unique<GLColor>(0.95f, 0.95f, 0.98f, 1.0f);
    borderColor = std::make_unique<GLColor>(0.72f, 0.78f, 0.92f, 1.0f);
    // Raises the wheel step, the grab distance and the minimum column width to their lower limits
    // as well, in case the owner set them before Init.
    ClampScroll();
    return true;
}

void GLTable::Destroy() {
    GLChildWindow::Destroy();
    backgroundColor.reset();
    headerColor.reset();
    headerTextColor.reset();
    gridColor.reset();
    alternateRowColor.reset();
    hoverRowColor.reset();
    selectionColor.reset();
    editCellColor.reset();
    textColor.reset();
    borderColor.reset();
}

// ---- model and columns

int GLTable::Columns() const {
    // A table without headers still counts as one column, which keeps divisions by the count and
    // clamps to the last column valid. GetColumnCount gives the plain number of headers, 0
    // included.
    return std::max(1, static_cast<int>(model->headers.size()));
}

int GLTable::Rows() const {
    return model->RowCount();
}

bool GLTable::HasSize() const {
    // y grows upwards, so the top edge y1 is the larger one.
    return x1 < x2 && y1 > y2;
}

// The steps depend on one another: the column count may have changed, so the fractions come first,
// the scroll position is then limited to the new rows, and the bars are synchronised last because
// they show the results.
void GLTable::SetModel(std::shared_ptr<GLTableModel> newModel) {
    Redraws().Request();
    model = newModel ? std::move(newModel) : std::make_shared<GLTableModel>();
    // The rows a drag selection was pressed on are gone: the drag ends.
    selectingCells = false;
    NormalizeColumnFractions();
    ClampScroll();
    // The rows count as replaced: a block over several rows would now cover unrelated data, so it
    // shrinks to the current row.
    KeepHighlightOnCurrentRow(true);
    SyncVerticalScrollBar();
    SyncHorizontalScrollBar();
}

const std::string* GLTable::GetHeader(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= model->headers.size()) {
        return nullptr;
    }
    return &model->headers[static_cast<size_t>(index)];
}

const std::vector<GLTable::Row>& GLTable::GetRows() const {
    return model->rows;
}

const GLTable::Row* GLTable::GetRow(int index) const {
    if (index < 0 || index >= Rows()) {
        return nullptr;
    }
    return &model->rows[static_cast<size_t>(index)];
}

const std::string* GLTable::GetCell(int row, int column) const {
    return model->Cell(row, column);
}

int GLTable::GetColumnCount() const {
    return static_cast<int>(model->headers.size());
}

int GLTable::GetRowCount() const {
    return Rows();
}

// The fractions become the defaults. Widths the user has dragged or fitted stay in force until new
// headers are set or the number of columns changes.
void GLTable::SetColumnFractions(const std::vector<double>& fractions) {
    defaultColumnFractions = fractions;
    if (!hasCustomColumnFractions) {
        columnFractions = fractions;
    }
    NormalizeColumnFractions();
    SyncHorizontalScrollBar();
}

// The leading :: selects the free function of the same name; without it the call would find this
// member and recurse without end.
void GLTable::NormalizeFractionList(std::vector<double>& fractions) {
    ::NormalizeFractionList(fractions);
}

// Guarantees one fraction per column in both lists, which code that indexes columnFractions relies
// on. A default list of the wrong length gives way to equal shares, so 4 columns and 3 fractions
// end as 0.25 each, and custom widths of the wrong length are given up for the defaults. It is
// repeated on mouse and key input because the owner can change the headers through the shared
// model.
void GLTable::NormalizeColumnFractions() {
    const auto n = static_cast<size_t>(Columns());
    if (defaultColumnFractions.size() != n) {
        defaultColumnFractions.assign(n, 1.0 / static_cast<double>(n));
    }
    NormalizeFractionList(defaultColumnFractions);
    if (hasCustomColumnFractions && columnFractions.size() == n) {
        NormalizeFractionList(columnFractions);
        return;
    }
    columnFractions = defaultColumnFractions;
    hasCustomColumnFractions = false;
}

void GLTable::SetHeaders(const std::vector<std::string>& headers) {
    model->headers = headers;
    // Custom widths belonged to the old headers, so the columns start again from the defaults,
    // which survive if the count is the same.
    hasCustomColumnFractions = false;
    NormalizeColumnFractions();
    ClampScroll();
    SyncVerticalScrollBar();
    SyncHorizontalScrollBar();
}

void GLTable::SetRows(const std::vector<Row>& rows) {
    model->rows = rows;
    selectingCells = false;
    // With no rows left this is -1, which the two minimums below turn into the mark for no row.
    // With 3 rows left, an active row 7 becomes 2.
    const int last = Rows() - 1;
    activeRow = std::min(activeRow, last);
    selectedRow = std::min(selectedRow, last);
    if (last < 0) {
        // The minimums above touch rows alone, so the column, the block and the edit are reset
        // separately. The edit is dropped without a commit, as its row no longer exists.
        activeColumn = -1;
        ResetSelection();
        EndEdit();
    }
    ClampScroll();
    KeepHighlightOnCurrentRow(true);
    SyncVerticalScrollBar();
    SyncHorizontalScrollBar();
}

// Appending leaves the existing indices valid, so the selection is kept even over several rows.
// The view does not scroll to the new row.
void GLTable::AddRow(const Row& row) {
    model->rows.push_back(row);
    ClampScroll();
    KeepHighlightOnCurrentRow(false);
    SyncVerticalScrollBar();
    SyncHorizontalScrollBar();
}

// Returns to the state of an empty table scrolled to its origin. An open edit is discarded and no
// listener is told.
void GLTable::ClearRows() {
    model->rows.clear();
    selectingCells = false;
    selectedRow = -1;
    hoveredRow = -1;
    hoveredColumn = -1;
    activeRow = -1;
    activeColumn = -1;
    ResetSelection();
    EndEdit();
    scrollIndex = 0;
    scrollXPx = 0.0;
    SyncVerticalScrollBar();
    SyncHorizontalScrollBar();
}

// ---- selection

void GLTable::ResetSelection() {
    hasCellSelection = false;
    selStartRow = -1;
    selStartColumn = -1;
    selEndRow = -1;
    selEndColumn = -1;
    ForgetCorners();
}

void GLTable::ForgetCorners() {
    anchorRow = -1;
    anchorColumn = -1;
    selMoveRow = -1;
    selMoveColumn = -1;
}

void GLTable::SelectNone() {
    selectedRow = -1;
    activeRow = -1;
    activeColumn = -1;
    ResetSelection();
}

// Makes a block of one cell whose fixed and moving corners coincide, so a later Shift step extends
// from here. Indices out of range move to the nearest cell: (9, 1) in a table of 5 rows selects
// (4, 1). No listener is called; telling them is left to the mouse and key code.
void GLTable::SelectCell(int row, int column) {
    if (Rows() == 0) {
        SelectNone();
        return;
    }
    row = std::clamp(row, 0, Rows() - 1);
    column = std::clamp(column, 0, std::max(0, Columns() - 1));
    selectedRow = row;
    activeRow = row;
    activeColumn = column;
    hasCellSelection = true;
    selStartRow = selEndRow = row;
    selStartColumn = selEndColumn = column;
    anchorRow = selMoveRow = row;
    anchorColumn = selMoveColumn = column;
}

// The block is stored sorted, while the two corners keep the order given, so that extending it
// later knows which end moves. From (5, 2) to (3, 4) the block is rows 3 to 5 and columns 2 to 4,
// the active cell (5, 4), the fixed corner (5, 2) and the moving one (3, 4).
void GLTable::SelectRange(int row1, int column1, int row2, int column2) {
    if (Rows() == 0) {
        // Without rows SelectCell ends in SelectNone, so the selection is cleared.
        SelectCell(0, 0);
        return;
    }
    const int lastRow = Rows() - 1;
    const int lastColumn = std::max(0, Columns() - 1);
    row1 = std::clamp(row1, 0, lastRow);
    row2 = std::clamp(row2, 0, lastRow);
    column1 = std::clamp(column1, 0, lastColumn);
    column2 = std::clamp(column2, 0, lastColumn);
    hasCellSelection = true;
    selStartRow = std::min(row1, row2);
    selStartColumn = std::min(column1, column2);
    selEndRow = std::max(row1, row2);
    selEndColumn = std::max(column1, column2);
    activeRow = selEndRow;
    activeColumn = selEndColumn;
    selectedRow = selEndRow;
    anchorRow = row1;
    anchorColumn = column1;
    selMoveRow = row2;
    selMoveColumn = column2;
}

// The active row takes precedence over the selected one. An index past the end of a shrunken model
// gives -1, not the last row.
int GLTable::CurrentRow() const {
    const int row = activeRow >= 0 ? activeRow : selectedRow;
    return row >= 0 && row < Rows() ? row : -1;
}

void GLTable::SetCurrentRow(int row) {
    if (row < 0 || row >= Rows()) {
        SelectNone();
        return;
    }
    // The active column is kept, so moving the current row from outside does not jump back to the
    // first column.
    SelectCell(row, std::max(activeColumn, 0));
}

// Decides, without changing anything, what should be highlighted: nothing without a current row,
// the stored block if it may stay, or a span of cells in the current row. If rows were replaced
// and the block covered rows 2 to 5 and columns 1 to 3 with row 5 current, the result is row 5,
// columns 1 to 3.
GLTable::Highlight GLTable::CurrentHighlight(bool rowsReplaced) const {
    Highlight h;
    h.row = CurrentRow();
    if (h.row < 0) {
        return h;
    }
    // Unclamped: a selection left beyond the rows of a shrunken model holds
    // no current row, although drawing would clamp it onto the last one.
    const int r1 = std::min(selStartRow, selEndRow);
    const int r2 = std::max(selStartRow, selEndRow);
    const bool holds = HasValidCellSelection() && r1 <= h.row && h.row <= r2;
    if (holds && (!rowsReplaced || r1 == r2)) {
        h.kind = Highlight::Kind::Selection;
        return h;
    }
    const int lastColumn = std::max(1, Columns()) - 1;
    h.kind = Highlight::Kind::Cells;
    // Used when the block does not contain the current row: the highlight is the active cell
    // alone, in column 0 if no column is active.
    h.c1 = std::clamp(activeColumn, 0, lastColumn);
    h.c2 = h.c1;
    if (holds) {
        h.c1 = std::clamp(std::min(selStartColumn, selEndColumn), 0, lastColumn);
        h.c2 = std::clamp(std::max(selStartColumn, selEndColumn), 0, lastColumn);
    }
    return h;
}

// Applies CurrentHighlight to the stored block and corners and leaves activeRow and selectedRow as
// they are. After a change the block holds the current row, so the next call finds nothing to do,
// and calling this on each mouse pass does not ask for redraws without end.
void GLTable::KeepHighlightOnCurrentRow(bool rowsReplaced) {
    const Highlight h = CurrentHighlight(rowsReplaced);
    switch (h.kind) {
        case Highlight::Kind::None:
            if (hasCellSelection) {
                ResetSelection();
                Redraws().Request();
            }
            return;
        case Highlight::Kind::Selection:
            return;
        case Highlight::Kind::Cells:
            break;
    }
    hasCellSelection = true;
    selStartRow = selEndRow = h.row;
    selStartColumn = h.c1;
    selEndColumn = h.c2;
    anchorRow = selMoveRow = h.row;
    anchorColumn = h.c1;
    selMoveColumn = h.c2;
    Redraws().Request();
}

bool GLTable::HasValidCellSelection() const {
    return hasCellSelection && selStartRow >= 0 && selStartColumn >= 0 && selEndRow >= 0 &&
           selEndColumn >= 0;
}

// Sorts first and clamps second. In a table of 5 rows, r1 = 7 and r2 = 2 become 2 and 4. Without
// rows the row indices stay unclamped, so callers test for an empty table themselves.
void GLTable::NormalizeCellRect(int& r1, int& c1, int& r2, int& c2) const {
    if (r1 > r2) {
        std::swap(r1, r2);
    }
    if (c1 > c2) {
        std::swap(c1, c2);
    }
    if (Rows() > 0) {
        r1 = std::clamp(r1, 0, Rows() - 1);
        r2 = std::clamp(r2, 0, Rows() - 1);
    }
    const int lastColumn = std::max(1, Columns()) - 1;
    c1 = std::clamp(c1, 0, lastColumn);
    c2 = std::clamp(c2, 0, lastColumn);
}

// Finds which corner of the block stays and which moves when it is extended. The remembered
// corners count only while they still span exactly the stored block, because the block can also be
// written without them.
void GLTable::SelectionCorners(int fallbackRow, int fallbackColumn, int& anchorR, int& anchorC,
                               int& moveR, int& moveC) const {
    const bool cornersSet = anchorRow >= 0 && anchorColumn >= 0 && selMoveRow >= 0 &&
                            selMoveColumn >= 0 && HasValidCellSelection();
    if (cornersSet && std::min(anchorRow, selMoveRow) == selStartRow &&
        std::max(anchorRow, selMoveRow) == selEndRow &&
        std::min(anchorColumn, selMoveColumn) == selStartColumn &&
        std::max(anchorColumn, selMoveColumn) == selEndColumn) {
        anchorR = anchorRow;
        anchorC = anchorColumn;
        moveR = selMoveRow;
        moveC = selMoveColumn;
        return;
    }
    // The selection was set some other way (a paste, saved state, the
    // owner): the fallback is the fixed corner and the other one moves.
    anchorR = fallbackRow;
    anchorC = fallbackColumn;
    // Each coordinate moves to the side opposite the fallback. For rows 2 to 6 and columns 1 to 3
    // with the fallback (2, 3), the moving corner is (6, 1).
    moveR = fallbackRow == selStartRow ? selEndRow : selStartRow;
    moveC = fallbackColumn == selStartColumn ? selEndColumn : selStartColumn;
}

// The block that copying and clearing act on: the selection, or else the active cell, sorted and
// kept within the table. When it returns false the arguments are unchanged.
bool GLTable::TargetBlock(int& r1, int& c1, int& r2, int& c2) const {
    if (HasValidCellSelection()) {
        r1 = selStartRow;
        c1 = selStartColumn;
        r2 = selEndRow;
        c2 = selEndColumn;
    } else if (activeRow >= 0 && activeColumn >= 0) {
        r1 = r2 = activeRow;
        c1 = c2 = activeColumn;
    } else {
        return false;
    }
    NormalizeCellRect(r1, c1, r2, c2);
    return true;
}

// ---- clipboard text

std::string GLTable::CopySelectionText() const {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (Rows() == 0 || !TargetBlock(r1, c1, r2, c2)) {
        return std::string();
    }
    return CellBlockText(*model, r1, c1, r2, c2);
}

void GLTable::NotifyWritten(const std::vector<WrittenCell>& cells) {
    for (const WrittenCell& cell : cells) {
        NotifyListeners("GLTable::onCellCommitted", onCellCommitted, cell.row, cell.column,
                        cell.text);
    }
}

// Empties the cells in the model without telling a listener. ClearByKey is the way in for keys,
// where the owner can take over the clearing.
void GLTable::ClearSelectedCells() {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!editable || Rows() == 0 || !TargetBlock(r1, c1, r2, c2)) {
        return;
    }
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            model->SetCell(r, c, std::string());
        }
    }
}

void GLTable::ClearByKey() {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // The checks are repeated here so that the listener receives a sorted block within the table
    // and is not called for a read-only or empty one.
    if (!editable || Rows() == 0 || !TargetBlock(r1, c1, r2, c2)) {
        return;
    }
    // An owner that stores the rows decides what may go: an emptied cell
    // is a value removed from its record, which some records cannot lack.
    if (!onClearRequested.empty()) {
        NotifyListeners("GLTable::onClearRequested", onClearRequested, r1, c1, r2, c2);
        return;
    }
    ClearSelectedCells();
}

// Writes the block from the top left cell of the selection, or else from the active cell or (0,
// 0), and adds rows where it runs past the end. Columns are not added. The pasted area ends up
// selected.
void GLTable::PasteText(const std::string& text) {
    if (!editable || text.empty()) {
        return;
    }
    const std::vector<std::vector<std::string>> block = SplitPastedCells(text);
    if (block.empty()) {
        return;
    }
    int targetRow = 0;
    int targetColumn = 0;
    if (HasValidCellSelection()) {
        targetRow = std::min(selStartRow, selEndRow);
        targetColumn = std::min(selStartColumn, selEndColumn);
    } else if (activeRow >= 0 && activeColumn >= 0) {
        targetRow = activeRow;
        targetColumn = activeColumn;
    }
    const int n = std::max(1, Columns());
    targetColumn = std::clamp(targetColumn, 0, n - 1);
    // An index left behind by a model that shrank would paste below its end
    // and leave a gap of empty rows.
    targetRow = std::clamp(targetRow, 0, std::max(Rows() - 1, 0));
    // The limit keeps targetRow + blockRows within an int, however many lines the text has.
    const auto blockRows =
        static_cast<int>(std::min<size_t>(block.size(), static_cast<size_t>(INT_MAX - targetRow)));
    if (Rows() < targetRow + blockRows) {
        model->SetRowCount(targetRow + blockRows);
    }
    // The written cells are copied here and reported at the very end, so that a listener that
    // reloads the model cannot disturb the loop, and finds the whole block and the new selection
    // in place.
    std::vector<WrittenCell> written;
    size_t widest = 0;
    for (int j = 0; j < blockRows; ++j) {
        const std::vector<std::string>& cells = block[static_cast<size_t>(j)];
        widest = std::max(widest, cells.size());
        // Cells right of the last column are dropped.
        const size_t fitting = std::min(cells.size(), static_cast<size_t>(n - targetColumn));
        for (size_t k = 0; k < fitting; ++k) {
            const int column = targetColumn + static_cast<int>(k);
            model->SetCell(targetRow + j, column, cells[k]);
            written.push_back({targetRow + j, column, cells[k]});
        }
    }
    if (Rows() == 0) {
        SelectCell(0, 0);
    } else {
        const int endRow = targetRow + blockRows - 1;
        // The lines may differ in length, so the widest one sets the selection's width. It may
        // reach too far, as 2 + 3 - 1 = 4 does in a table of 4 columns; SelectRange brings that
        // back to 3.
        const int endColumn =
            targetColumn + static_cast<int>(std::min(widest, static_cast<size_t>(n))) - 1;
        SelectRange(targetRow, targetColumn, endRow, endColumn);
    }
    NotifyWritten(written);
}

// ---- in-cell editing

void GLTable::FitRowToColumns(int row) {
    if (row >= 0 && row < Rows()) {
        model->rows[static_cast<size_t>(row)].resize(static_cast<size_t>(std::max(1, Columns())));
    }
}

// Loads the cell's text into the buffer and leaves the model untouched until CommitEdit. The
// buffer of an edit still open in another cell is overwritten, so that one has to be committed
// first, as PressCell does.
void GLTable::BeginEdit(int row, int column) {
    if (!editable || Rows() == 0) {
        return;
    }
    row = std::clamp(row, 0, Rows() - 1);
    column = std::clamp(column, 0, std::max(1, Columns()) - 1);
    FitRowToColumns(row);
    SelectCell(row, column);
    editing = true;
    editCellRow = row;
    editCellColumn = column;
    editBuffer = model->CellText(row, column);
    // Caret, anchor and selection end all sit at the text's length in bytes, so nothing is
    // selected and typing appends.
    editCaret = static_cast<int32_t>(editBuffer.size());
    editAnchor = editCaret;
    editSelectionEnd = editCaret;
    editPointerCaret = -1;
    draggingEditText = false;
    // The caret at the end stays in view at the next Draw.
    editScrollCells = 0;
    NotifyListeners("GLTable::onEditBegun", onEditBegun, row, column);
}

// Clears the edit without writing the cell or calling a listener. Commit, cancel and drop all end
// here, so they must read the buffer beforehand.
void GLTable::EndEdit() {
    editing = false;
    draggingEditText = false;
    editPointerCaret = -1;
    editCellRow = -1;
    editCellColumn = -1;
    editBuffer.clear();
    editCaret = 0;
    editAnchor = -1;
    editSelectionEnd = -1;
    editScrollCells = 0;
}

void GLTable::EventFocusLost() {
    // The cell editor is a holder of the focus: left, its edit is
    // committed as Return commits it, and it closes.
    draggingEditText = false;
    CommitEdit();
}

void GLTable::CommitEdit() {
    if (!editing) {
        return;
    }
    // EndEdit wipes these members, hence the copies.
    const int row = editCellRow;
    const int column = editCellColumn;
    const std::string text = editBuffer;
    // Ended before the listeners run: one of them may commit again or reload
    // the model.
    EndEdit();
    // The model may have shrunk during the edit. The text is then discarded, as it is when the
    // column no longer exists. Otherwise it is written and reported, even if it equals the old
    // text.
    if (row < 0 || row >= Rows()) {
        return;
    }
    FitRowToColumns(row);
    if (column >= 0 && static_cast<size_t>(column) < model->rows[static_cast<size_t>(row)].size()) {
        model->SetCell(row, column, text);
        NotifyListeners("GLTable::onCellCommitted", onCellCommitted, row, column, text);
    }
}

void GLTable::CancelEdit() {
    if (!editing) {
        return;
    }
    const int row = editCellRow;
    const int column = editCellColumn;
    // Compared before EndEdit clears the buffer. Listeners that followed the typing are then told
    // the stored text once more, so they can go back to it; the cell itself was not changed by
    // typing.
    const bool changed = row >= 0 && row < Rows() && editBuffer != model->CellText(row, column);
    EndEdit();
    if (changed) {
        NotifyListeners("GLTable::onEditTextChanged", onEditTextChanged, row, column,
                        model->CellText(row, column));
    }
}

// Ends the edit with neither a commit nor the notice that CancelEdit gives.
void GLTable::DropEdit() {
    EndEdit();
}

EditedLine GLTable::EditLine() {
    return {editBuffer, editCaret, editAnchor, editSelectionEnd};
}

void GLTable::NotifyEditText() {
    NotifyListeners("GLTable::onEditTextChanged", onEditTextChanged, editCellRow, editCellColumn,
                    editBuffer);
}

bool GLTable::EventChar(unsigned char c) {
    if (!active || !visible || !HasFocus() || !editing) {
        return false;
    }
    // Control characters below 32 are not typed, yet the method returns true for them as well, so
    // an open edit keeps them from going further. Bytes from 128 up pass, since c is unsigned.
    if (c >= 32 && TypeIntoLine(EditLine(), {}, c)) {
        NotifyEditText();
    }
    return true;
}

// ---- geometry

GLTable::Metrics GLTable::Measure() const {
    Metrics m;
    m.screen = CurrentScreenPixels();
    const Rend* rend = CoreRenderer();
    const bool sized = HasSize();
    // Normalised coordinates span 2 units over the screen, hence the half: a table from 0.5 down
    // to -0.5 on a screen 1080 pixels high measures 540 pixels.
    const double heightPx =
        sized && CorePlatform() != nullptr ? m.screen.height * std::fabs(y1 - y2) * 0.5 : 0.0;
    m.font = TableFontSize(heightPx, fontSize, scaleFontWithHeight,
                           rend != nullptr ? rend->fontBaseSize : 32);
    m.rows = TableRows(sized ? y1 - y2 : 0.0, m.screen.height, m.font, headerHeightPx,
                       headerFraction, rowHeightPx, visibleRows);
    return m;
}

int GLTable::GetFontSize() const {
    return Measure().font;
}

double GLTable::GetHeaderHeight() const {
    return Measure().rows.header;
}

double GLTable::GetRowHeight() const {
    return Measure().rows.rowHeight;
}

int GLTable::GetFullyVisibleRowCount() const {
    return Measure().rows.fullRows;
}

int GLTable::GetDrawnRowCount() const {
    return Measure().rows.drawnRows;
}

// Yields one edge more than there are columns, so column i lies between edges i and i + 1. The
// horizontal scroll position is included but the offset from GetScrollOffset is not; callers add
// or subtract that themselves.
void GLTable::GetColumnEdges(std::vector<double>& edges, double& contentWidth) const {
    TableColumnEdges(x1, x2 - x1, CurrentScreenPixels().width, columnFractions, Columns(),
                     MinimumColumnPx(), scrollXPx, edges, contentWidth);
}

// With 20 rows of which 6 fit whole, the last position is 14. If not even one fits, one is
// assumed, so the last row can still be reached.
int GLTable::GetMaxScrollIndex() const {
    return std::max(0, Rows() - std::max(GetFullyVisibleRowCount(), 1));
}

double GLTable::GetContentWidth() const {
    return TableContentWidth(columnFractions, Columns(), x2 - x1, CurrentScreenPixels().width,
                             MinimumColumnPx());
}

double GLTable::GetHorizontalOverflow() const {
    return std::max(GetContentWidth() - (x2 - x1), 0.0);
}

// Also pulls selectedRow back, to -1 when no rows are left. activeRow is not changed, so its users
// check it, as CurrentRow does.
void GLTable::ClampScroll() {
    ClampView();
    if (selectedRow >= Rows()) {
        selectedRow = Rows() - 1;
    }
}

void GLTable::ClampView() {
    if (wheelStep <= 0) {
        wheelStep = 1;
    }
    // Written as a negation so that a NaN, for which the comparison is false, is replaced by the
    // limit as well.
    if (!(resizeGrabPx >= 2.0)) {
        resizeGrabPx = 2.0;
    }
    if (!(minColumnWidthPx >= 20.0)) {
        minColumnWidthPx = 20.0;
    }
    scrollIndex = std::clamp(scrollIndex, 0, GetMaxScrollIndex());
    // The upper limit depends on the content's width and is applied in SyncHorizontalScrollBar
    // when a bar is attached.
    if (!(scrollXPx >= 0.0)) {
        scrollXPx = 0.0;
    }
    if (hoveredRow >= Rows()) {
        hoveredRow = -1;
    }
}

// Scrolls by the least amount that shows the row whole. With 6 whole rows from row 0, asking for
// row 8 gives 8 - 6 + 1 = 3, so rows 3 to 8 are shown; a row already in view moves nothing.
void GLTable::ScrollRowIntoView(int row) {
    const int c = std::max(GetFullyVisibleRowCount(), 1);
    if (row < scrollIndex) {
        scrollIndex = row;
    } else if (row >= scrollIndex + c) {
        scrollIndex = row - c + 1;
    }
    ClampScroll();
    SyncVerticalScrollBar();
    SyncHorizontalScrollBar();
}

void GLTable::EnsureActiveVisible() {
    if (activeRow >= 0) {
        ScrollRowIntoView(activeRow);
    }
}

// Gives the rectangle where the cell appears, cut at the table's left and right edges. A row shown
// in part does not qualify, and a column scrolled out of view leaves no width, which the last line
// turns into false.
bool GLTable::GetCellRect(int row, int column, double& outX1, double& outY1, double& outX2,
                          double& outY2) const {
    const Metrics m = Measure();
    if (!HasSize() || row < scrollIndex || row >= scrollIndex + m.rows.fullRows || column < 0 ||
        column >= Columns()) {
        return false;
    }
    double contentWidth = 0.0;
    // edges_ is working storage shared by the const methods; its contents hold until the next
    // GetColumnEdges call.
    GetColumnEdges(edges_, contentWidth);
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    const double top = y1 - m.rows.header - (row - scrollIndex) * m.rows.rowHeight;
    outX1 = std::max(edges_[static_cast<size_t>(column)], x1) + ox;
    outX2 = std::min(edges_[static_cast<size_t>(column) + 1], x2) + ox;
    outY1 = top + oy;
    outY2 = top - m.rows.rowHeight + oy;
    return outX1 < outX2 && outY1 > outY2;
}

// Takes a pointer position back into the coordinates of x1 to y2, the reverse of the offset
// GetCellRect adds. It must be applied once per point.
void GLTable::ToTable(double& x, double& y) const {
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    x -= ox;
    y -= oy;
}

// The line at bodyTop itself belongs to the header, so a point there is not also taken for row 0.
bool GLTable::InBody(double x, double y, double bodyTop) const {
    return x >= x1 && x <= x2 && y >= y2 && y < bodyTop;
}

double GLTable::RowsDown(double depth, double rowHeight) {
    return std::floor(depth / std::max(rowHeight, 1e-9));
}

int GLTable::GetColumnBorderAt(double x, double y) const {
    if (!resizableColumns || !HasSize()) {
        return -1;
    }
    ToTable(x, y);
    const Metrics m = Measure();
    if (x < x1 || x > x2 || y > y1 || y < y1 - m.rows.header) {
        return -1;
    }
    double contentWidth = 0.0;
    GetColumnEdges(edges_, contentWidth);
    // Pixels become normalised units by 2 / width: 5 pixels on a screen 1920 wide are about
    // 0.0052.
    const double grab = std::max(resizeGrabPx, 2.0) * 2.0 / m.screen.width;
    // Border i lies between columns i - 1 and i. The table's outer edges are left out, and where
    // two borders are within reach the left one wins.
    for (int i = 1; i < Columns(); ++i) {
        if (std::fabs(x - edges_[static_cast<size_t>(i)]) <= grab) {
            return i;
        }
    }
    return -1;
}

int GLTable::GetColumnAt(double x) const {
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    double contentWidth = 0.0;
    GetColumnEdges(edges_, contentWidth);
    return TableColumnAtX(edges_, x - ox, x2 - x1);
}

// Without clamp the point must lie in the body and on an existing row. With clamp, for drag
// selections, a point outside is moved to the nearest place in the body first.
bool GLTable::GetCellAt(double x, double y, int& outRow, int& outColumn, bool clamp) const {
    outRow = -1;
    outColumn = -1;
    if (!HasSize() || Rows() == 0) {
        return false;
    }
    ToTable(x, y);
    const Metrics m = Measure();
    const double bodyTop = y1 - m.rows.header;
    if (clamp) {
        // The tiny step below bodyTop keeps the point out of the header, and the inner maximum
        // keeps the bounds in order when the header fills the whole table.
        y = std::clamp(y, y2, std::max(bodyTop - 1e-9, y2));
        x = std::clamp(x, x1, x2);
    } else if (!InBody(x, y, bodyTop)) {
        return false;
    }
    double contentWidth = 0.0;
    GetColumnEdges(edges_, contentWidth);
    const int column = TableColumnAtX(edges_, x, x2 - x1);
    if (column < 0) {
        return false;
    }
    // Rows are counted from the first one shown: with scrollIndex 10 and rows 0.1 high, a point
    // 0.25 below the header lies on row 12.
    const double k = RowsDown(bodyTop - y, m.rows.rowHeight);
    if (clamp) {
        // A drag selection runs on to the last whole row, or the last row.
        const int step = static_cast<int>(std::clamp(k, 0.0, m.rows.fullRows - 1.0));
        outRow = std::clamp(scrollIndex + step, 0, Rows() - 1);
    } else {
        // The row drawn under the point, one shown in part too; below the
        // last row there is none.
        const int row = scrollIndex + static_cast<int>(std::clamp(k, 0.0, m.rows.drawnRows - 1.0));
        if (row >= Rows()) {
            return false;
        }
        outRow = row;
    }
    outColumn = column;
    return true;
}

int GLTable::GetRowAtY(double x, double y) const {
    if (!HasSize()) {
        return -1;
    }
    ToTable(x, y);
    const Metrics m = Measure();
    const double bodyTop = y1 - m.rows.header;
    if (!InBody(x, y, bodyTop)) {
        return -1;
    }
    const double row = scrollIndex + RowsDown(bodyTop - y, m.rows.rowHeight);
    // Compared as a double first, so a huge quotient is not converted to int.
    return row < Rows() ? static_cast<int>(row) : -1;
}

// ---- column resizing

double GLTable::MinimumColumnPx() const {
    const Rend* rend = CoreRenderer();
    if (rend == nullptr || rend->font == nullptr) {
        return minColumnWidthPx;
    }
    // A pixel spare, and a button column's arrow at its widest (ArrowSize).
    const bool arrows = buttonColumnA >= 0 || buttonColumnB >= 0;
    // Room for the inset and four character cells at the smallest readable size. With an inset of
    // 6 and cells 7 pixels wide that is 35, or 49.7 when there is a button column.
    const double room = cellInsetPx +
                        4.0 * rend->font->GetCellWidth(SmallestReadableSize(GetFontSize())) + 1.0 +
                        (arrows ? 1.05 * 14.0 : 0.0);
    return std::max(minColumnWidthPx, room);
}

// Each step starts from the widths at the press and the present pointer position, not from the
// previous step, so rounding and limits do not build up during the drag and moving back restores
// the old width.
void GLTable::DragColumnBorder(double x) {
    const int n = Columns();
    const double w = x2 - x1;
    if (!resizableColumns || dragBorder < 1 || dragBorder >= n ||
        dragStartFractions.size() < static_cast<size_t>(n) || !(w > 0.0)) {
        return;
    }
    const double screenW = CurrentScreenPixels().width;
    const double minimumPx = MinimumColumnPx();
    std::vector<double> widths;
    for (int i = 0; i < n; ++i) {
        widths.push_back(TableColumnWidth(dragStartFractions, i, n, w, screenW, minimumPx));
    }
    double startContent = 0.0;
    double leftOf = 0.0;
    for (int i = 0; i < n; ++i) {
        startContent += widths[static_cast<size_t>(i)];
        // The dragged border is the right edge of column dragBorder - 1. For border 3 this adds up
        // columns 0 and 1.
        leftOf += i < dragBorder - 1 ? widths[static_cast<size_t>(i)] : 0.0;
    }
    // Content counts as at least as wide as the table, which keeps the upper scroll bound below
    // from going negative.
    startContent = std::max(startContent, w);
    // Must be set before NormalizeColumnFractions runs, or that call would put the default widths
    // back.
    hasCustomColumnFractions = true;
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    const double scrolled = std::clamp(scrollXPx * 2.0 / screenW, 0.0, startContent - w);
    // The pointer's distance from the content's left edge less the columns before it. With the
    // pointer 0.7 into the table, 0.1 scrolled away and 0.5 taken by earlier columns, the new
    // width is 0.3.
    const double width = x - ox - x1 + scrolled - leftOf;
    const double minimum = minimumPx * 2.0 / screenW;
    const auto column = static_cast<size_t>(dragBorder) - 1;
    columnFractions = dragStartFractions;
    if (horizontalScrollBar == nullptr) {
        // Nothing could bring a column pushed past the right edge back.
        widths = DragWidthsWithin(std::move(widths), column, width, w, minimum);
        for (size_t i = 0; i < widths.size(); ++i) {
            columnFractions[i] = widths[i] / w;
        }
    } else {
        // With a bar the other columns keep their widths and the content may grow wider than the
        // table.
        columnFractions[column] = std::max(width, minimum) / w;
    }
    NormalizeColumnFractions();
    SyncHorizontalScrollBar();
}

// Estimates the width from the longest text in the column, header included, counted in bytes. All
// rows are read, so the cost grows with the model.
void GLTable::AutoFitColumn(int column) {
    // Run first so that columnFractions has an entry for the column written below.
    NormalizeColumnFractions();
    const double w = x2 - x1;
    if (column < 0 || column >= Columns() || !(w > 0.0)) {
        return;
    }
    const Rend* rend = CoreRenderer();
    double ratio = 0.5;
    if (rend != nullptr && rend->font != nullptr) {
        ratio = static_cast<double>(rend->font->widthReference) / std::max(rend->font->baseSize, 1);
    }
    // With font size 16 and a ratio of 0.5 this is 8 pixels. A text of 12 bytes and an inset of 6
    // then need 12 + 96 + 10 = 118 pixels.
    const double charPx =
        std::max(std::round(std::max(GetFontSize(), 8) * std::clamp(ratio, 0.2, 1.0)), 1.0);
    size_t longest = 0;
    if (const std::string* header = GetHeader(column)) {
        longest = header->size();
    }
    for (const Row& row : model->rows) {
        if (static_cast<size_t>(column) < row.size()) {
            longest = std::max(longest, row[static_cast<size_t>(column)].size());
        }
    }
    const double screenW = CurrentScreenPixels().width;
    const double px = std::max(2.0 * cellInsetPx + static_cast<double>(longest) * charPx + 10.0,
                               MinimumColumnPx());
    // screenW * w / 2 is the table's width in pixels: 118 of 960 gives about 0.123. The lower
    // bound of 1 prevents a division by zero.
    columnFractions[static_cast<size_t>(column)] = px / std::max(screenW * w / 2.0, 1.0);
    hasCustomColumnFractions = true;
    NormalizeColumnFractions();
    SyncHorizontalScrollBar();
}

// ---- scroll bars

void GLTable::SetVerticalScrollBar(GLScrollBarV* bar) {
    verticalScrollBar = bar;
    SyncVerticalScrollBar();
}

void GLTable::SetHorizontalScrollBar(GLScrollBarH* bar) {
    horizontalScrollBar = bar;
    SyncHorizontalScrollBar();
}

void GLTable::SyncVerticalScrollBar() {
    if (verticalScrollBar == nullptr) {
        return;
    }
    const int full = GetFullyVisibleRowCount();
    verticalScrollBar->SyncRows(Rows(), std::max(full, 1), scrollIndex);
    verticalScrollBar->visible = alwaysShowScrollBars || full < Rows();
}

// Takes the position from the bar only while the user operates it; at other times the table leads
// and the bar is updated by SyncVerticalScrollBar.
void GLTable::FollowVerticalScrollBar() {
    if (verticalScrollBar == nullptr || !verticalScrollBar->IsOperated()) {
        return;
    }
    scrollIndex = verticalScrollBar->FirstRowFor(Rows(), std::max(GetFullyVisibleRowCount(), 1));
}

void GLTable::SyncHorizontalScrollBar() {
    GLScrollBarH* bar = horizontalScrollBar;
    const double w = x2 - x1;
    if (bar == nullptr || !(w > 0.0)) {
        return;
    }
    const double screenW = CurrentScreenPixels().width;
    const double content = GetContentWidth();
    const double overflow = std::max(content - w, 0.0);
    // Everything fits: the scroll position returns to 0 and the thumb fills the bar. This also
    // covers a table that has just been widened.
    if (overflow <= 1e-9) {
        scrollXPx = 0.0;
        bar->thumbFraction = 1.0;
        bar->position = 0.0;
        bar->step = 1.0;
        bar->visible = alwaysShowScrollBars;
        bar->Normalize();
        return;
    }
    // With a table 1.0 wide, content of 1.25 and a screen of 1920 pixels, the overflow of 0.25
    // allows 240 pixels of scrolling, the thumb takes 0.8 of the bar and the step is 0.72.
    scrollXPx = std::clamp(scrollXPx, 0.0, overflow * screenW / 2.0);
    bar->thumbFraction = std::clamp(w / content, 0.03, 1.0);
    bar->step = std::clamp(0.9 * bar->thumbFraction, 0.01, 1.0);
    // While the user moves the thumb its position is the input, and writing it back would work
    // against the drag. Otherwise 120 of 240 pixels scrolled puts it at 0.5.
    if (!bar->IsOperated()) {
        bar->position = std::clamp(scrollXPx * 2.0 / screenW / overflow, 0.0, 1.0);
    }
    bar->Normalize();
    bar->visible = true;
}

void GLTable::FollowHorizontalScrollBar() {
    if (horizontalScrollBar == nullptr || !horizontalScrollBar->IsOperated()) {
        return;
    }
    const double overflow = GetHorizontalOverflow();
    scrollXPx = overflow > 1e-9 ? overflow * std::clamp(horizontalScrollBar->position, 0.0, 1.0) *
                                      CurrentScreenPixels().width / 2.0
                                : 0.0;
}

// For each direction the bar is read before it is written, so a movement by the user reaches the
// table before the table's state goes back to the bar.
void GLTable::KeepBarsInStep() {
    FollowVerticalScrollBar();
    SyncVerticalScrollBar();
    FollowHorizontalScrollBar();
    SyncHorizontalScrollBar();
}

// ---- mouse

void GLTable::FollowOwnerChanges() {
    ClampScroll();
    KeepHighlightOnCurrentRow(false);
}

void GLTable::EventMouseOut() {
    FollowOwnerChanges();
    hovered = false;
    hoveredRow = -1;
    hoveredColumn = -1;
    hoveredBorder = -1;
    // A drag goes on outside the table while the left button is held; otherwise whatever remains
    // of it is cleared here.
    if (!LeftButtonHeld()) {
        draggingBorder = false;
        dragBorder = -1;
        dragStartFractions.clear();
        selectingCells = false;
    }
}

void GLTable::EventMouseClick(int button, double x, double y) {
    // The wheel arrives as button clicks. It moves the view and leaves the selection alone, and
    // ClampScroll stops it at either end.
    if (button == MouseButtonWheelDown || button == MouseButtonWheelUp) {
        const int step = std::max(wheelStep, 1);
        scrollIndex += button == MouseButtonWheelDown ? step : -step;
        ClampScroll();
        SyncVerticalScrollBar();
    } else if (button == MouseButtonLeft) {
        GLChildWindow::EventMouseClick(button, x, y);
    }
}

// Keeps a double click together when its first press scrolled the view. If a press on the partly
// shown row 9 moved the rows up by one, the second press at the same point lies on row 10, yet it
// is meant for row 9.
int GLTable::PressedRow(int row, double x, double y) const {
    // Within the double-click time at the point of the press that scrolled
    // its row into view: that row, now above the pointer.
    const uint64_t now = Clock::Ticks();
    const double nearX = 4.0 * 2.0 / CurrentScreenPixels().width;
    const double nearY = 4.0 * 2.0 / CurrentScreenPixels().height;
    // The test now >= lastCellClickTime comes before the subtraction, which would wrap round for
    // unsigned times in the wrong order.
    if (pressScrolled && lastClickRow >= 0 && lastClickRow < Rows() && now >= lastCellClickTime &&
        now - lastCellClickTime <= doubleClickMs && std::fabs(x - pressX) <= nearX &&
        std::fabs(y - pressY) <= nearY) {
        return lastClickRow;
    }
    return row;
}

// The order matters: the row is scrolled into view, an edit in another cell is committed, the
// selection moves, the listeners are told, and only then may an edit begin. The button test uses
// the pointer's x alone, which vertical scrolling does not change.
void GLTable::PressCell(int row, int column, double pointerX, double pointerY) {
    const uint64_t now = Clock::Ticks();
    // A row shown only in part comes whole into view, where its editors
    // can lie over it.
    const int scrolledFrom = scrollIndex;
    ScrollRowIntoView(row);
    pressScrolled = scrollIndex != scrolledFrom;
    pressX = pointerX;
    pressY = pointerY;
    bool onButton = false;
    if (column >= 0 && (column == buttonColumnA || column == buttonColumnB)) {
        double contentWidth = 0.0;
        GetColumnEdges(edges_, contentWidth);
        const double right = edges_[static_cast<size_t>(column) + 1];
        const double width = right - edges_[static_cast<size_t>(column)];
        double ox = 0.0, oy = 0.0;
        GetScrollOffset(ox, oy);
        // The button takes 24 percent of the column but no more than 14 pixels. On a screen 1920
        // wide that is about 0.0146 for a column of 0.2, and 0.012 for one of 0.05.
        const double zone = std::min(0.24 * width, 14.0 * 2.0 / CurrentScreenPixels().width);
        onButton = pointerX - ox >= right - zone;
    }
    if (editing && (row != editCellRow || column != editCellColumn)) {
        // Committed while the edit's own cell is still known. Its listeners may change the model,
        // so the selection calls below clamp the pressed cell again.
        CommitEdit();
    }
    const int previousRow = selectedRow;
    const bool shift = (KeyModifiersNow() & kShiftMask) != 0;
    if (shift && activeRow >= 0 && activeColumn >= 0) {
        // Shift extends from the selection's fixed corner when there is one.
        int anchorR = activeRow, anchorC = activeColumn, moveR = 0, moveC = 0;
        SelectionCorners(activeRow, activeColumn, anchorR, anchorC, moveR, moveC);
        SelectRange(anchorR, anchorC, row, column);
    } else {
        SelectCell(row, column);
    }
    selectingCells = true;
    pressingCell = true;
    // The active cell is reported. After a press with Shift that is the lower right corner of the
    // block, which need not be the pressed cell.
    NotifyListeners("GLTable::onCellClicked", onCellClicked, activeRow, activeColumn);
    if (onButton) {
        if (column == buttonColumnA) {
            NotifyListeners("GLTable::onCellButtonA", onCellButtonA, activeRow, activeColumn);
        } else {
            NotifyListeners("GLTable::onCellButtonB", onCellButtonB, activeRow, activeColumn);
        }
    }
    pressingCell = false;
    // The row listener hears of changes only, unlike the cell listener, which is called for each
    // press.
    if (activeRow != previousRow) {
        selectedRow = activeRow;
        NotifyListeners("GLTable::onRowSelected", onRowSelected, selectedRow);
    }
    // A press on the cell being edited goes on with the edit.
    const auto beginEdit = [this] {
        // Beginning again would reload the stored text and lose what has been typed.
        if (!(editing && activeRow == editCellRow && activeColumn == editCellColumn)) {
            BeginEdit(activeRow, activeColumn);
        }
    };
    // One press is enough in this column. Elsewhere a second press on the same row within the
    // double-click time activates the row and may begin an edit; its column is not compared with
    // the first one's.
    if (editable && column >= 0 && column == clickEditColumn) {
        beginEdit();
    } else if (!onButton && activeRow == lastClickRow && now >= lastCellClickTime &&
               now - lastCellClickTime <= doubleClickMs) {
        NotifyListeners("GLTable::onRowActivated", onRowActivated, activeRow);
        if (editable && column != buttonColumnA && column != buttonColumnB) {
            beginEdit();
        }
    }
    lastClickRow = activeRow;
    lastCellClickTime = now;
    ClaimMouseThisFrame();
}

// Handles one pointer pass, with a press on a column border ahead of the cells. State is repaired
// and the bars are read before the hit tests, since both can change which cell lies under the
// pointer.
void GLTable::MouseProcessing(PointerPass& pass) {
    if (!active || !visible || !HasSize()) {
        return;
    }
    FollowOwnerChanges();
    NormalizeColumnFractions();
    KeepBarsInStep();
    const double px = pass.x;
    const double py = pass.y;
    const bool over = HitTest(px, py);
    if (over) {
        hovered = true;
    }
    hoveredBorder = GetColumnBorderAt(px, py);
    int row = -1, column = -1;
    if (GetCellAt(px, py, row, column, false)) {
        hoveredRow = row;
        hoveredColumn = column;
    } else {
        hoveredRow = -1;
        hoveredColumn = -1;
    }
    const bool pressed = pass.Pressed(MouseButtonLeft);
    const bool held = pass.Down(MouseButtonLeft);

    if (pressed && resizableColumns && over && hoveredBorder > 0) {
        NormalizeColumnFractions();
        const uint64_t now = Clock::Ticks();
        // A second press on the same border within the double-click time fits the column to its
        // left instead of starting another drag.
        const bool again = hoveredBorder == lastBorderClickIndex && now >= lastBorderClickTime &&
                           now - lastBorderClickTime <= doubleClickMs;
        if (!again) {
            lastBorderClickIndex = hoveredBorder;
            lastBorderClickTime = now;
            draggingBorder = true;
            dragBorder = hoveredBorder;
            dragStartFractions = columnFractions;
        } else {
            AutoFitColumn(hoveredBorder - 1);
            draggingBorder = false;
            dragBorder = -1;
            dragStartFractions.clear();
            // Forgotten so that a third quick press starts a drag and is not taken for another
            // double click.
            lastBorderClickIndex = -1;
            lastBorderClickTime = 0;
        }
        pass.Consume();
        selectingCells = false;
        return;
    }
    if (draggingBorder) {
        if (held) {
            DragColumnBorder(px);
            pass.Consume();
        }
    } else {
        if (pressed && editing && row == editCellRow && column == editCellColumn) {
            // Inside the cell being edited a press places the caret and
            // may drag a selection, as in a text field.
            PointEditCaret(px, (KeyModifiersNow() & kShiftMask) != 0, false);
            draggingEditText = true;
            pass.Consume();
        } else if (pressed && row >= 0) {
            // PressedRow may replace the row under the pointer by the one that the previous press
            // scrolled away.
            PressCell(PressedRow(row, px, py), column, px, py);
        } else if (pressed && over && editing) {
            // A press on the table off its rows (the empty body, the
            // header) ends the edit as Return does.
            CommitEdit();
        }
        if (draggingEditText && held) {
            PointEditCaret(px, true, true);
            pass.Consume();
        }
        // A still pointer selects nothing new: the press may have scrolled
        // another row under it.
        if (selectingCells && held && (px != pressX || py != pressY)) {
            int r = -1, c = -1;
            if (GetCellAt(px, py, r, c, true)) {
                // SelectRange stores its first cell as the anchor again, so the pressed corner
                // stays fixed while the pointer moves to any side of it.
                SelectRange(anchorRow, anchorColumn, r, c);
                pass.Consume();
            }
        }
    }
    // Releasing the button ends all kinds of drag, wherever the pointer is. The time and index of
    // the last border press are kept for recognising a double click.
    if (!held) {
        draggingBorder = false;
        dragBorder = -1;
        dragStartFractions.clear();
        selectingCells = false;
        draggingEditText = false;
    }
    if (over && held) {
        pass.Consume();
    }
}

// ---- keys

bool GLTable::EditKey(int key, bool shift, bool ctrl) {
    switch (key) {
        case kKeyReturn:
        case kKeyKeypadEnter:
        case kKeyF2:
            CommitEdit();
            return true;
        case kKeyEscape:
            CancelEdit();
            return true;
        default:
            break;
    }
    // The keys of a text field, so that the cell edits as every field does.
    const LineKeyResult result =
        EditLineKey(EditLine(), {}, key, shift, ctrl, "GLTable::EventKeyDown()");
    // Moving the caret is handled but changes no text, so it does not notify.
    if (result.changed) {
        NotifyEditText();
    }
    return result.handled;
}

bool GLTable::NavigateKey(int key, bool shift) {
    if (!IsNavigationKey(key)) {
        // Nothing moves for a key the table does not take.
        return false;
    }
    const int rows = Rows();
    if (rows == 0) {
        return false;
    }
    const int n = Columns();
    // A missing or outdated active cell becomes row 0 or column 0 before the key acts, so Down
    // pressed with no active cell goes to row 1.
    if (activeRow < 0 || activeRow >= rows) {
        activeRow = 0;
    }
    if (activeColumn < 0 || activeColumn >= n) {
        activeColumn = 0;
    }
    selectedRow = activeRow;
    // The row taken above may be another than the current one was: the
    // highlight follows once the key has acted on what it showed.
    if (key == kKeyF2) {
        if (editable) {
            BeginEdit(activeRow, activeColumn);
        }
        KeepHighlightOnCurrentRow(false);
        return true;
    }
    if (key == kKeyBackspace || key == kKeyDelete) {
        ClearByKey();
        KeepHighlightOnCurrentRow(false);
        return true;
    }
    // Shift moves the selection's moving corner, which is not the active
    // cell: the active cell is always the larger corner, so moving it would
    // turn the selection around its far end.
    int anchorR = activeRow, anchorC = activeColumn;
    int fromR = activeRow, fromC = activeColumn;
    if (shift) {
        if (!HasValidCellSelection()) {
            SelectCell(activeRow, activeColumn);
        }
        // For a block of rows 3 to 5 whose fixed corner is in row 5, Shift+Up moves row 3 to 2 and
        // the block becomes 2 to 5, although the active row is 5.
        SelectionCorners(selStartRow, selStartColumn, anchorR, anchorC, fromR, fromC);
    }
    int targetR = fromR;
    int targetC = fromC;
    MoveByKey(key, rows, n, targetR, targetC);
    if (shift) {
        SelectRange(anchorR, anchorC, targetR, targetC);
    } else {
        SelectCell(targetR, targetC);
    }
    // Both listeners are also called when the move was stopped at the table's edge and the cell is
    // the same. selectedRow is tested afterwards because the first listener may have cleared the
    // selection.
    NotifyListeners("GLTable::onCellClicked", onCellClicked, activeRow, activeColumn);
    if (selectedRow >= 0) {
        NotifyListeners("GLTable::onRowSelected", onRowSelected, selectedRow);
    }
    if (shift) {
        // The active cell is the lower right corner, so following it would leave an upper corner
        // moving out of view.
        ScrollRowIntoView(selMoveRow);
    } else {
        EnsureActiveVisible();
    }
    return true;
}

bool GLTable::EventKeyDown(int key, bool shift, bool ctrl, bool alt) {
    if (!active || !visible || !HasFocus() || alt) {
        return false;
    }
    NormalizeColumnFractions();
    // An open edit gets the key before the table's shortcuts, so they cannot act on whole cells
    // during typing. A key the edit refuses is not passed on to navigation either.
    if (editing) {
        return EditKey(key, shift, ctrl);
    }
    if (ctrl) {
        switch (key) {
            case kKeyA:
                if (Rows() > 0) {
                    // The active cell becomes the last one, so the view then scrolls to the end of
                    // the table.
                    SelectRange(0, 0, Rows() - 1, Columns() - 1);
                    EnsureActiveVisible();
                }
                return true;
            case kKeyC:
            case kKeyX:
                // What did not reach the clipboard is not cut away.
                if (CopyToClipboard(CopySelectionText(), "GLTable::EventKeyDown()") &&
                    key == kKeyX) {
                    ClearByKey();
                }
                return true;
            // Ctrl+V counts as taken even when the clipboard is empty or cannot be read.
            case kKeyV:
                if (const std::optional<std::string> clip = ClipboardGetText()) {
                    if (!clip->empty()) {
                        PasteText(*clip);
                        EnsureActiveVisible();
                    }
                }
                return true;
            default:
                break;
        }
    }
    // Other keys with Ctrl held arrive here too, so Ctrl+Home does the same as Home.
    return NavigateKey(key, shift);
}
