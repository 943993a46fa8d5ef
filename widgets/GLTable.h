#pragma once

#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/TextFit.h"
#include "ui/GLChildWindow.h"
#include "ui/Notify.h"
#include "widgets/GLTableModel.h"
#include "widgets/TableLayout.h"
#include "widgets/TextEditing.h"
#include "widgets/WidgetDrawing.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct PointerPass;

class GLScrollBarH;
class GLScrollBarV;

// The grid widget: a header row of column titles over rows of text cells
// (bytes, one font cell each) from a GLTableModel shared with the owner. It
// keeps a selected row, an active cell (the keyboard's position) and a
// rectangular cell selection, copies and pastes cells as tab-separated
// text, edits one cell at a time in place, lets the user drag and auto-fit
// column widths (kept as fractions of the table width) and drives an
// attached vertical and horizontal scroll bar. Only the rows in view are laid
// out and drawn, so a frame costs the same for any number of rows.
//
// n, the number of columns, is max(1, headers); R is the number of rows.
// Column borders are numbered 1..n-1; border i lies between columns i - 1
// and i. Rectangles are left, top, right, bottom in normalised device
// coordinates (top > bottom).
//
// Owners: onCellCommitted reports every cell the table writes into the model
// (a committed edit, a pasted cell), after the model has changed. A paste
// may add rows at the end of the model; an owner ignores rows that are not
// its own. Delete, BackSpace and Ctrl+X ask an owner that listens to
// onClearRequested to empty the cells; without one they are emptied in the
// model alone (ClearSelectedCells).
class GLTable : public GLChildWindow {
public:
    using Row = GLTableModel::Row;

    GLTable();
    explicit GLTable(uint32_t widgetId);
    ~GLTable() override;

    // The base Init, the ten colours, ClampScroll; true.
    bool Init() override;
    // The base Destroy, then the colours.
    void Destroy() override;
    // Stores the rectangle, keeps scroll and bars in step, then draws the
    // rows in view (see BuildFrame) shifted by the offsets. The selection
    // and the current row are only read.
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    void DrawRelative(double offsetX, double offsetY) override;
    // FollowOwnerChanges; hover of rows, cells and borders cleared; without
    // the left button held also a border drag and a drag selection end.
    void EventMouseOut() override;
    // The wheel (buttons 3 up, 4 down) scrolls by wheelStep rows; the left
    // button goes to the base (focus). Cells are clicked in MouseProcessing.
    void EventMouseClick(int button, double x, double y) override;
    // Navigation, selection, clipboard and the editing keys while active,
    // visible and focused, without Alt.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    // A typed byte into the cell being edited (bytes below 32 consumed
    // without effect).
    bool EventChar(unsigned char c) override;
    // An open cell edit is committed (as Return commits it) and closes.
    void EventFocusLost() override;
    unsigned GetStateFlags() const override;
    int GetStateVersion() const override;
    bool CanMigrateState(int from) const override;
    // Versions 1 and 2 to 3 (see the source); others to the base.
    bool MigrateState(nlohmann::json& state, int from) override;
    // Selection, active cell, scroll and the user's column widths.
    void SaveExtraState(nlohmann::json& out) override;
    // Takes the well-typed keys, clamps them into the table and ends an edit
    // without committing it. No listener is called.
    void ApplyExtraState(const nlohmann::json& in) override;
    // Hover, border drag and auto-fit, cell clicks, cell buttons, the row
    // double click, click-to-edit and drag selection.
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // Model and columns.
    // Shares the model (a new empty one for null); the active cell and an
    // edit in progress keep their indices, the highlight only the current
    // row's cells. An owner that changed the rows of the shared model calls
    // it again, so that the highlight follows before the next frame.
    void SetModel(std::shared_ptr<GLTableModel> newModel);
    std::shared_ptr<GLTableModel> GetModel() const { return model; }
    // Null for a negative or missing index.
    const std::string* GetHeader(int index) const;
    const std::vector<Row>& GetRows() const;
    const Row* GetRow(int index) const;
    const std::string* GetCell(int row, int column) const;
    // The number of headers (the table shows max(1, that) columns).
    int GetColumnCount() const;
    int GetRowCount() const;
    // The owner's default widths; they are used unless the user has resized
    // a column (hasCustomColumnFractions).
    void SetColumnFractions(const std::vector<double>& fractions);
    // Keeps columnFractions at n usable values: the user's while they fit
    // the column count, else the defaults (1 / n each when those do not fit).
    void NormalizeColumnFractions();
    // Replaces the headers; the user's widths are dropped.
    void SetHeaders(const std::vector<std::string>& headers);
    // Replaces the rows; selected and active row lowered to the last row, the
    // highlight kept on the current row's cells only; an empty result also
    // clears the selection and ends an edit uncommitted.
    void SetRows(const std::vector<Row>& rows);
    // A row at the end; an active row beyond the old end may become current
    // again, with its highlight.
    void AddRow(const Row& row);
    // Removes every row and resets selection, hover, edit and scroll.
    void ClearRows();
    // The fraction rule for any list (widgets/TableLayout.h).
    static void NormalizeFractionList(std::vector<double>& fractions);

    // Selection. None of these calls a listener.
    // The cell (clamped) becomes selected row, active cell and the whole
    // selection; without rows everything is reset to -1.
    void SelectCell(int row, int column);
    // No selected row, active cell or cell selection.
    void SelectNone();
    // The rectangle of the two corners (ordered, clamped) becomes the
    // selection; the active cell and the selected row become its larger
    // corner.
    void SelectRange(int row1, int column1, int row2, int column2);
    bool HasValidCellSelection() const;
    // The row the owner's commands act on: activeRow when 0 or more, else
    // selectedRow; -1 for none and for a row the model does not hold. The
    // table keeps its highlight on this row (see KeepHighlightOnCurrentRow).
    int CurrentRow() const;
    // The row (selected and active, in the active column or the first)
    // becomes current with that one cell highlighted; -1 or a row the model
    // lacks leaves no row current and nothing highlighted.
    void SetCurrentRow(int row);
    // Orders the corners and clamps them into the table.
    void NormalizeCellRect(int& r1, int& c1, int& r2, int& c2) const;

    // Clipboard text.
    // The selection (or the active cell) as tab-separated text; empty
    // without rows or without either.
    std::string CopySelectionText() const;
    // When editable: empties every selected cell (or the active cell) in
    // the model. No listener is called.
    void ClearSelectedCells();
    // When editable: writes the tab-separated text from the selection's
    // start (or the active cell, or (0, 0)), growing the rows as needed and
    // dropping cells right of the last column; selects the pasted block, then
    // onCellCommitted for each written cell, row by row. One line end at the
    // end of the text adds no row.
    void PasteText(const std::string& text);

    // In-cell editing.
    // When editable and there are rows: the cell (clamped) becomes the only
    // selection and its text the edit buffer, the caret at its end; its row
    // is given exactly n cells. Then onEditBegun.
    void BeginEdit(int row, int column);
    // Writes the buffer into the model and calls onCellCommitted, unless the
    // row is gone; the edit ends in any case.
    void CommitEdit();
    // The grower gives up the edit (Escape): it ends without writing, and
    // when the buffer had changed, onEditTextChanged hears the cell's own
    // text again, so that an owner who stored the typing as it came puts
    // back what the cell shows.
    void CancelEdit();
    // Ends the edit without writing or calling listeners: for an owner
    // about to replace the rows, or one that stored the typing as it came
    // and found the file holding another text.
    void DropEdit();

    // Geometry, from the stored rectangle and the fields at each call.
    int GetFontSize() const;
    // The one size every text of the table is drawn at, the edited one and
    // the headers too: the largest from GetFontSize down to the floor at
    // which every header and every shown text of a column not in
    // cutAloneColumns is whole. An owner's editor over a cell draws at it.
    int TextSize() const;
    // The room in pixels a body cell's text has in the column, short of its
    // arrow and the inset (0 without a rectangle or outside the columns):
    // what an editor laid over the cell keeps for its text.
    double CellTextRoomPx(int column) const;
    double GetHeaderHeight() const;
    double GetRowHeight() const;
    int GetFullyVisibleRowCount() const;
    int GetDrawnRowCount() const;
    // n + 1 column edges (scrolled) and the content width.
    void GetColumnEdges(std::vector<double>& edges, double& contentWidth) const;
    // max(0, R - full rows).
    int GetMaxScrollIndex() const;
    double GetContentWidth() const;
    double GetHorizontalOverflow() const;
    // Clamps wheelStep, resizeGrabPx, minColumnWidthPx, the scroll and the
    // selected and hovered rows into their ranges.
    void ClampScroll();
    // Scrolls the active row into view (nothing without one), then syncs.
    void EnsureActiveVisible();
    // The on-screen rectangle of a fully visible cell (with the drag offset
    // of a window being moved), clipped to the table's width: where an owner
    // lays an editor of its own (a date picker, a list) over a cell. False
    // for a row scrolled out of view or only partly shown, a column outside
    // the table, or an empty result.
    bool GetCellRect(int row, int column, double& outX1, double& outY1, double& outX2,
                     double& outY2) const;

    // Hit tests of a pointer position (the drag offset removed first).
    // The border 1..n-1 within resizeGrabPx of the point in the header band,
    // else -1 (also when columns are not resizable).
    int GetColumnBorderAt(double x, double y) const;
    int GetColumnAt(double x) const;
    // The cell under the point: without clamp the row drawn there (one shown
    // only in part too), false below the last row, outside the body or
    // without rows, so that a press acts only on a row it is on. With clamp
    // (a drag selection) a point outside the body is moved into it first,
    // onto the rows shown whole, so the empty area below the last row gives
    // the last row.
    bool GetCellAt(double x, double y, int& outRow, int& outColumn, bool clamp) const;
    // The body row under the point: -1 in the header, outside the table or
    // past the last row.
    int GetRowAtY(double x, double y) const;

    // Column resizing.
    // While dragging border dragBorder: the column left of it ends at x (not
    // narrower than MinimumColumnPx); the user's widths are used from now.
    // Without a horizontal bar the columns must end inside the table: one
    // made wider takes the room from those right of it, down to their
    // minimum, and grows no further.
    void DragColumnBorder(double x);
    // The narrowest a column is drawn, in pixels: minColumnWidthPx, or
    // more where that would not hold the inset, a character and "..." at
    // the smallest size the table's texts shrink to (with a button
    // column's arrow), so that a narrowed column still shows its text is
    // cut.
    double MinimumColumnPx() const;
    // The column just wide enough for its longest text (header included).
    void AutoFitColumn(int column);

    // Scroll bars (not owned). Each setter stores the bar and syncs it.
    void SetVerticalScrollBar(GLScrollBarV* bar);
    void SetHorizontalScrollBar(GLScrollBarH* bar);
    // Writes visibility, thumb, step and (unless the user operates the bar)
    // position into the bar.
    void SyncVerticalScrollBar();
    // While the user operates the bar: the first row from its position.
    void FollowVerticalScrollBar();
    void SyncHorizontalScrollBar();
    void FollowHorizontalScrollBar();

    // What one Draw lays out, in normalised device coordinates (before the
    // offsets), in drawing order. Only the rows in view appear. Texts point
    // into the model and the edit buffer: valid until they change.
    struct Fill {
        double x1, y1, x2, y2;
        const GLColor* color;
    };
    struct Line {
        double x1, y1, x2, y2;
        const GLColor* color;
        float widthPx;
    };
    struct CellText {
        // The cell within the table: the scissor box of its text.
        double x1, y1, x2, y2;
        // The text's left edge and vertical centre.
        double x, y;
        const std::string* text;
        const GLColor* color;
        // The text's size: the table's, or smaller where it would be cut.
        int size = 0;
        // A cell-button arrow (three points) and the edit caret.
        bool arrow = false;
        Point2f arrowPoints[3] = {};
        bool caret = false;
        double caretX = 0.0, caretTop = 0.0, caretBottom = 0.0;
    };
    struct Frame {
        std::vector<Fill> fills;
        std::vector<Line> lines;
        std::vector<CellText> cells;
        // The shortened texts of the cells too long for them and the part
        // in view of a scrolled edit (stable addresses).
        std::deque<std::string> elided;
        // Header titles the model lacks ("Col 2").
        std::vector<std::string> titles;
        void Clear();
    };
    // Lays out the current state; false when nothing is drawn (hidden or
    // empty). The fills are background, header, row bands and selected
    // cells (the highlight the current row has, see CurrentHighlight); the
    // lines the grid and the marked border; the cells every header and body
    // text, arrow and caret.
    bool BuildFrame(Frame& frame) const;

    std::vector<double> columnFractions;
    int32_t selectedRow = -1;
    int32_t hoveredRow = -1;
    int32_t hoveredColumn = -1;
    int32_t activeRow = -1;
    int32_t activeColumn = -1;
    int32_t scrollIndex = 0;
    double scrollXPx = 0.0;
    int32_t wheelStep = 1;
    int32_t visibleRows = 14;
    double headerFraction = 0.18;
    double headerHeightPx = 0.0;
    double rowHeightPx = 0.0;
    double cellInsetPx = 8.0;
    int32_t fontSize = 0;
    bool scaleFontWithHeight = true;
    bool editable = true;
    bool resizableColumns = true;
    double resizeGrabPx = 8.0;
    double minColumnWidthPx = 56.0;
    bool alwaysShowScrollBars = false;
    // Columns of long values (notes a user writes): their texts never set
    // TextSize, and where one is too long at it, it is cut alone.
    std::vector<int> cutAloneColumns;
    int32_t buttonColumnA = -1;
    int32_t buttonColumnB = -1;
    // The row whose cell button in that column has its popup open (its
    // arrow points up), -1 for none: the owner answers from the popup's
    // own state, asked at every draw, so that no copy outlives the popup.
    std::function<int(int column)> openButtonRow;
    int32_t clickEditColumn = -1;
    bool hasCellSelection = false;
    int32_t selStartRow = -1;
    int32_t selStartColumn = -1;
    int32_t selEndRow = -1;
    int32_t selEndColumn = -1;
    bool editing = false;
    int32_t editCellRow = -1;
    int32_t editCellColumn = -1;
    std::string editBuffer;
    int32_t editCaret = 0;
    // The edit's selection: fixed and moving end in the buffer (bytes), -1
    // while unset, as a text field keeps them.
    int32_t editAnchor = -1;
    int32_t editSelectionEnd = -1;
    // The first cell of the edited text shown, set by every Draw: a text
    // longer than its cell scrolls to keep the caret in view.
    int32_t editScrollCells = 0;
    // A press in the cell being edited drags the edit's selection; the
    // caret the pointer placed last (-1 none) and the clock's last step of
    // the drag's scrolling.
    bool draggingEditText = false;
    int32_t editPointerCaret = -1;
    int64_t editDragStepAt = 0;
    std::unique_ptr<GLColor> backgroundColor;
    std::unique_ptr<GLColor> headerColor;
    std::unique_ptr<GLColor> headerTextColor;
    std::unique_ptr<GLColor> gridColor;
    std::unique_ptr<GLColor> alternateRowColor;
    std::unique_ptr<GLColor> hoverRowColor;
    std::unique_ptr<GLColor> selectionColor;
    std::unique_ptr<GLColor> editCellColor;
    std::unique_ptr<GLColor> textColor;
    std::unique_ptr<GLColor> borderColor;
    bool drawBorder = true;
    double borderWidth = 5.0; // pixels
    GLScrollBarV* verticalScrollBar = nullptr;
    GLScrollBarH* horizontalScrollBar = nullptr;
    // selectedRow changed (by the mouse), or a navigation key was handled.
    Listeners<int> onRowSelected;
    // A second click on the same row within doubleClickMs.
    Listeners<int> onRowActivated;
    // A cell was clicked or the active cell moved by key (row, column).
    Listeners<int, int> onCellClicked;
    // Set while a press's onCellClicked and cell-button listeners run, not
    // a key's move: an owner laying an editor over the cell gives it the
    // keys only for a press, so that the arrows go on moving in the table.
    bool pressingCell = false;
    // The button part of a cell of buttonColumnA (B) was clicked.
    Listeners<int, int> onCellButtonA;
    Listeners<int, int> onCellButtonB;
    // A cell was written into the model (row, column, text).
    Listeners<int, int, std::string> onCellCommitted;
    // Delete, BackSpace or Ctrl+X (after the copy) on the block of cells
    // from (row1, column1) to (row2, column2), the selection or the active
    // cell, clamped into the table: the owner empties what its records may
    // lack. With a listener here the table changes no cell itself.
    Listeners<int, int, int, int> onClearRequested;
    // The edit buffer changed (row, column, text).
    Listeners<int, int, std::string> onEditTextChanged;
    // An edit of the cell began (row, column).
    Listeners<int, int> onEditBegun;
    std::shared_ptr<GLTableModel> model;
    // The clock's ticks (ms) of the last cell press and the active row after
    // it: the row double click (not the base class's lastClickTime).
    uint64_t lastCellClickTime = 0;
    int32_t lastClickRow = -1;
    // Where the last cell press was, and whether it scrolled its row into
    // view.
    double pressX = 0.0;
    double pressY = 0.0;
    bool pressScrolled = false;
    uint64_t doubleClickMs = 350;
    uint64_t lastBorderClickTime = 0;
    int32_t lastBorderClickIndex = -1;
    bool draggingBorder = false;
    int32_t hoveredBorder = -1;
    int32_t dragBorder = -1;
    std::vector<double> dragStartFractions;
    std::vector<double> defaultColumnFractions;
    bool hasCustomColumnFractions = false;
    bool selectingCells = false;
    // The fixed corner of the selection (mouse drags, Shift+click and
    // Shift+arrows) and the corner that moves, which stays apart from the
    // active cell (always the larger corner). They count only while they
    // span the selection rectangle exactly.
    int32_t anchorRow = -1;
    int32_t anchorColumn = -1;
    int32_t selMoveRow = -1;
    int32_t selMoveColumn = -1;

private:
    int Columns() const;
    int Rows() const;
    bool HasSize() const;
    // ClampScroll without the selected row: what a frame brings into range
    // for the rectangle it was given.
    void ClampView();
    // The row metrics of the stored rectangle at the current font size.
    struct Metrics {
        ScreenPixels screen;
        int font = 14;
        TableRowMetrics rows;
    };
    Metrics Measure() const;
    // The measures a frame is laid out by, and its parts in drawing order
    // (see BuildFrame).
    struct FrameGeometry;
    void AddBandFills(Frame& frame, const FrameGeometry& g) const;
    void AddSelectionFills(Frame& frame, const FrameGeometry& g) const;
    void AddGridLines(Frame& frame, const FrameGeometry& g) const;
    // The headers and the body's texts at the table's one size (FitTexts).
    void AddHeaderTitles(Frame& frame, const FrameGeometry& g, int size) const;
    struct TextsFit;
    void AddBodyCells(Frame& frame, const FrameGeometry& g, const TextsFit& fit) const;
    // A read-only text in roomPx (TextRoomPx) of rows heightNdc high: its
    // size (no larger than largest, when above 0) and, where even the
    // smallest readable size is too wide, its start and end around "..."
    // (keeping what tells it from the texts beside it, shared) kept in the
    // frame and drawn instead (FitReadableLine).
    // In a column of cutAloneColumns the text keeps largest and is cut
    // keeping its first word (ElideKeepingFirstWord) instead.
    void FitCellText(Frame& frame, CellText& cell, double roomPx, double heightNdc,
                     const FrameGeometry& g, int largest = 0, SharedEnds shared = {},
                     bool cutAlone = false) const;
    bool CutsAlone(int c) const;
    // The room in pixels a column's text has from its pen: the column up to
    // its right edge, or the table's where the column runs past it, short
    // of its arrow (in a body cell, arrow set) and of the inset.
    double TextRoomPx(int c, const FrameGeometry& g, bool arrow) const;
    // The one size of the table's texts (TextSize), and per column, where
    // one of its shown texts is still shortened at it, what each shown text
    // shares with the others at its ends (empty otherwise).
    struct TextsFit {
        int size = 0;
        std::vector<std::vector<SharedEnds>> ends;
    };
    TextsFit FitTexts(const FrameGeometry& g) const;
    // The geometry of the stored rectangle, as a frame lays it out.
    FrameGeometry Geometry() const;
    // How far left of its cell's right edge the arrow of a button column
    // reaches (0 in another column).
    double ArrowReach(int c, const FrameGeometry& g) const;
    // The edit cell's text scrolled by editScrollCells, its selection (a
    // fill over the cell's band from top to bottom) and its caret.
    void AddEditedText(Frame& frame, CellText& cell, double top, double bottom, bool caretOn,
                       const FrameGeometry& g, int size) const;
    // The arrow of a cell in a button column, pointing up on the open row.
    void PlaceCellArrow(CellText& cell, int row, int c, double middle,
                        const FrameGeometry& g) const;
    // A pointer position without the drag offset of a window being moved.
    void ToTable(double& x, double& y) const;
    // Within the table's width and between the header and the bottom.
    bool InBody(double x, double y, double bodyTop) const;
    // Whole rows that fit into depth (from the body's top down).
    static double RowsDown(double depth, double rowHeight);
    // Both bars followed and synced, as every frame does first.
    void KeepBarsInStep();
    // Scrolls so that the row is in view, then ClampScroll and both syncs.
    void ScrollRowIntoView(int row);
    // The anchor and moving corner when they span the selection; else the
    // fallback anchor and the selection's other corner.
    void SelectionCorners(int fallbackRow, int fallbackColumn, int& anchorR, int& anchorC,
                          int& moveR, int& moveC) const;
    void ForgetCorners();
    // The block of the selection, else the active cell, clamped; false
    // without either.
    bool TargetBlock(int& r1, int& c1, int& r2, int& c2) const;
    void ResetSelection();
    // The highlight is the current row, so that what the owner's commands
    // act on is what the user sees: a selection that does not hold the
    // current row gives way to its active cell, and without a current row
    // nothing is highlighted. After the rows were replaced (rowsReplaced) a
    // selection over other rows as well keeps only the current row's cells.
    // What the selection is to become: none, the selection as it is, or the
    // cells c1..c2 of the current row.
    struct Highlight {
        enum class Kind { None, Selection, Cells };
        Kind kind = Kind::None;
        int row = -1;
        int c1 = -1;
        int c2 = -1;
    };
    Highlight CurrentHighlight(bool rowsReplaced) const;
    // Writes CurrentHighlight into the selection: wherever the rows, the
    // model or the current row change, and in FollowOwnerChanges.
    void KeepHighlightOnCurrentRow(bool rowsReplaced);
    // What an owner changed behind the table's back between frames (the
    // shared model's rows, the public fields) brought into range, with the
    // highlight on the current row: first in the table's part of a pointer
    // pass (MouseProcessing, or EventMouseOut once the pointer has left).
    void FollowOwnerChanges();
    // The edit ends without writing.
    void EndEdit();
    // The row given exactly n cells.
    void FitRowToColumns(int row);
    void NotifyEditText();
    // The edit buffer, caret and selection as the shared editing steps
    // see them.
    EditedLine EditLine();
    // editScrollCells for the edit cell's width (LineScrollCells), or, for
    // a caret the pointer placed, only as far as it needs to be in view.
    void KeepEditCaretInView();
    // The edit cell's text, in device units before the drag offset: where
    // it starts, the cell's edges within the table, a character's advance
    // and the characters of room. False while not editing.
    struct EditBox {
        double textLeft = 0.0, left = 0.0, right = 0.0, advance = 0.0, cells = 0.0;
    };
    bool EditTextBox(EditBox& box) const;
    // The edit's caret to the character under the pointer's x (extend keeps
    // the anchor); in a drag the text scrolls while x is outside the cell.
    void PointEditCaret(double pointerX, bool extend, bool drag);
    // The cell-press part of MouseProcessing.
    void PressCell(int row, int column, double pointerX, double pointerY);
    // The row a press at the point acts on: the row under it, or the row
    // of a press just before at the same point that scrolled it into view
    // (the second press of a double click).
    int PressedRow(int row, double x, double y) const;
    // The navigation keys while not editing.
    bool NavigateKey(int key, bool shift);
    bool EditKey(int key, bool shift, bool ctrl);
    // What Delete, BackSpace and Ctrl+X do to the block of cells: it goes
    // to onClearRequested, or without a listener there ClearSelectedCells.
    void ClearByKey();
    // The cells written by a paste, reported in order.
    struct WrittenCell {
        int row;
        int column;
        std::string text;
    };
    void NotifyWritten(const std::vector<WrittenCell>& cells);

    // Reused by every Draw so that a frame allocates nothing once warm.
    Frame frame_;
    mutable std::vector<double> edges_;
};
