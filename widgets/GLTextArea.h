#pragma once

#include "render/GLColor.h"
#include "ui/GLChildWindow.h"
#include "ui/Notify.h"
#include "widgets/TextRowTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct EditedLine;
struct PointerPass;

class GLScrollBarV;
struct ColorSegment;

// Pasted text as a text area takes it: bytes that are no part of a
// well-formed UTF-8 character are dropped; CR LF and a lone CR become LF, LF
// and Tab stay, every other byte below 32 is dropped, the rest stays.
std::string NormalizePaste(std::string_view text);

// A multi-line text editor: a byte string split into lines at '\n', a caret
// and a selection, the editing keys of a small editor (Tab and Enter insert,
// Ctrl+Enter submits), the clipboard, optional wrapping into rows of a fixed
// number of character cells, scrolling by row with the wheel, the caret, an
// optional vertical scroll bar and an optional linked area, and an optional
// colour-tag mode (widgets/ColorTags.h) in which tags colour the text after
// them and are hidden. Positions are byte offsets in the text; columns count
// characters from a line's start, visible ones only in colour-tag mode. Editing
// never splits a UTF-8 sequence (framework/Utf8Text.h). The owner writes the
// fields directly, the text too: the line index follows the text at every
// entry point, and every line query stays inside the text. The rows are laid
// out once per draw or edit (TextRowTable) and reused by hit tests and caret
// moves. The saved state is the base one: the text is not saved.
class GLTextArea : public GLChildWindow {
public:
    using TextListeners = Listeners<const std::string&>;

    struct LineColumn {
        int32_t line = 0;
        int32_t column = 0;
        bool operator==(const LineColumn&) const = default;
    };

    GLTextArea();
    explicit GLTextArea(uint32_t widgetId);
    ~GLTextArea() override;

    // The base Init, the seven colours, ClampState; true.
    bool Init() override;
    void Destroy() override;
    // Stores the rectangle and ClampState; when visible and not empty, the
    // scroll bar's position, the view kept on a caret that moved (focused
    // areas; the view within the rows either way), the bar synchronised;
    // with a renderer the box, the visible rows with their selection (the
    // last of them, without focus, ending in "..." where more text follows
    // it, and a row cut at the right edge likewise), the placeholder of an
    // empty text, the blinking caret while focused, all clipped to the box,
    // then the outline over them.
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    void DrawRelative(double offsetX, double offsetY) override;
    // Clears the hover flag only: a drag goes on outside the area.
    void EventMouseOut() override;
    // What the grower selected or scrolled to while typing goes with the
    // focus: an editable area shows its text from the first row,
    // unselected, as a left field does (a read-only one keeps its view).
    void EventFocusLost() override;
    // onEntered.
    void EventFocusGained() override;
    // Left button: the base click, the caret to the pointer (Shift extends
    // the selection), the view on the caret, and a drag begins.
    void EventMouseClick(int button, double x, double y) override;
    // The left button ends a drag.
    void EventMouseRelease(int button, double x, double y) override;
    // The editing keys while active, visible and focused, without Alt.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    // A typed byte (Tab, 32..255) while active, visible and focused.
    bool EventChar(unsigned char c) override;
    // The scroll bar's position, hover, the wheel while the pointer is over
    // the area, the drag selection and the claim of the left button.
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // Text model.
    // Replaces the text (cut to maxLength), clamps the cursor, collapses the
    // selection there and rebuilds the line index; onChanged when notify is
    // set, also when the text stayed the same.
    void SetText(const std::string& value, bool notify);
    // Inserts s at the cursor (replacing a selection), cut to the room left
    // under maxLength on a character boundary; the caret behind it. Nothing
    // when read-only or s is empty.
    void InsertText(const std::string& s, bool notify);
    // Erases the character that holds the position (0 <= position < length);
    // cursor and selection to its start.
    void DeleteCharAt(int position, bool notify);
    // Erases the selection (colour-tag mode: its visible bytes only); cursor
    // and both ends to its start. Nothing without a selection.
    void DeleteSelection(bool notify);
    // Rebuilds the text from every tag anywhere in it and every other byte
    // outside lo..hi - 1: deleting never removes a tag. Cursor and both ends
    // to lo.
    void DeleteRangeKeepTags(int lo, int hi, bool notify);
    // The caret to the position (clamped, on a character boundary); with
    // extend the selection grows from its anchor (the old cursor when there
    // was none), else it collapses there.
    void MoveCaret(int position, bool extend);
    // Both selection ends to the cursor (keep) or to -1.
    void CollapseSelection(bool keep);
    // Both selection ends are set and differ.
    bool HasSelection() const;
    // The selection's range (min and max of the ends, each within the text
    // and on a character boundary).
    void GetSelectionRange(int& lo, int& hi) const;
    // maxLength at least 1 and the text cut to it; cursor, blink period,
    // line spacing and wheel step within their ranges; the line index; the
    // selection ends within the text (both the cursor when either is unset).
    void ClampState();
    // lineStarts from the text: 0, then the offset after every '\n'.
    void RebuildLineIndex();

    // Lines (line numbers clamped to 0..LineCount() - 1).
    int LineCount() const;
    int LineStart(int line) const;
    // The offset of the line's '\n', or the length for the last line.
    int LineEnd(int line) const;
    // The line's visible bytes (colour tags removed in colour-tag mode).
    std::string LineText(int line) const;
    int LineLength(int line) const;
    // The line's length in columns: one column per character on screen.
    int VisibleLineLength(int line) const;
    // The column of the position within the line (clamped into it): the
    // visible characters that start before it.
    int ColumnOf(int line, int position) const;
    // The position of the column of the line: the offset of the visible
    // character with that index, the line's end for an index past the last.
    int PositionOfColumn(int line, int column) const;
    // Whether the byte at offset starts a character (not a continuation
    // byte of a well-formed one).
    bool StartsCharacter(size_t offset) const;
    // The line that holds the position (clamped to the text) and its column.
    LineColumn LineColumnOf(int position) const;
    int PositionOfLineColumn(int line, int column) const;
    // Colour-tag mode: the visible byte before the position (the previous
    // line's '\n' at a line's start), or -1 at the start of the text.
    int PreviousVisiblePosition(int position) const;
    // Colour-tag mode: the visible byte at the position (the line's '\n' at
    // its end), or -1 at the end of the text.
    int VisiblePositionAt(int position) const;
    // The visible bytes of [start, end) and their offsets, each when given.
    void ScanVisible(int start, int end, std::string* out, std::vector<int32_t>* offsets) const;
    std::string VisibleText(int start, int end) const;
    bool ColorTagMode() const { return colorTags == 1; }

    // Layout, at the effective font size s.
    // fontSize when above 0; else 10 % of the area's height in pixels within
    // 9..42; 14 without a screen.
    int EffectiveFontSize() const;
    // The advance of one byte, normalised across.
    double CharAdvance(int s) const;
    // The height of a row, normalised up: the font's line height times
    // lineSpacing, at least 10 pixels; closer with closeUpRows (Band).
    double LineHeight(int s) const;
    // The rows' inset from the top and bottom edges, normalised up:
    // textPadding, narrower with closeUpRows (Band).
    double RowsInset(int s) const;
    int ColumnsPerRow(int s) const;
    int VisibleRows(int s) const;
    // The rows a box heightPx pixels high (as wide as this one) shows at s.
    int RowsInHeight(int s, double heightPx) const;
    int TotalRows(int s) const;
    // The row (clamped to the rows): its line, start column and length.
    TextRow RowInfo(int row, int s) const;
    // Where the caret at the position stands.
    RowColumn VisualRowColumnOf(int position, int s) const;
    // The position at the column of the row (both clamped).
    int PositionOfRowColumn(int row, int column, int s) const;
    int MaxScroll(int s) const;
    // scrollRow moved just enough to show the caret's row, within
    // 0..MaxScroll.
    void ScrollToCaret(int s);
    // Attaches a scroll bar (not owned; null detaches) and synchronises it.
    void SetScrollBar(GLScrollBarV* bar);
    // The attached bar shows the rows and scrollRow (its position left alone
    // while the user operates it); a linked area takes the same row.
    void SyncScrollBar(int s);
    // scrollRow from the attached bar's position; the linked area follows.
    void SyncFromScrollBar(int s);
    // The caret position under a point in screen coordinates.
    int CaretPositionAt(double x, double y, int s) const;

    // The caret is shown, its blink counted from now.
    void RestartBlink();
    // Advances the blink on the clock; whether the caret is shown now.
    bool UpdateCaretBlink();

    std::string text;
    std::string placeholder = "Type multi-line text...";
    int32_t maxLength = 65536;
    int32_t cursor = 0;
    int32_t scrollRow = 0;
    int32_t wheelStep = 3;
    bool readOnly = false;
    int32_t colorTags = 0; // 1: colour-tag mode
    bool alwaysShowScrollBar = false;
    bool wordWrap = true;
    // Tab (and a typed Tab byte) inserts a tab character; off, the area is
    // a form field whose Tab and Shift+Tab go on to its panel, which moves
    // the focus on (a property grid's rows), and no tab is stored.
    bool tabInserts = true;
    // A box a little short of one row more at lineSpacing shows that row:
    // the rows close up, down to their ink, and the top and bottom inset
    // narrows to the outline (a property grid's notes box two rows high
    // shows two rows rather than one cut with "...").
    bool closeUpRows = false;
    std::unique_ptr<GLColor> backgroundColor;
    std::unique_ptr<GLColor> borderColor;
    std::unique_ptr<GLColor> focusBorderColor;
    std::unique_ptr<GLColor> textColor;
    std::unique_ptr<GLColor> placeholderColor;
    std::unique_ptr<GLColor> caretColor;
    std::unique_ptr<GLColor> selectionColor;
    bool drawBorder = true;
    double borderWidth = 5.0; // pixels
    // Inset of the text: textPadding / screen width from the sides,
    // textPadding / screen height from the top and bottom.
    double textPadding = 6.0;
    int32_t fontSize = 0; // 0 or less: automatic
    double lineSpacing = 1.25;
    int64_t blinkPeriodMs = 530;
    GLScrollBarV* scrollBar = nullptr;
    GLTextArea* linkedArea = nullptr;
    TextListeners onChanged;
    TextListeners onSubmitted;
    TextListeners onClipboard;
    // The area took the keyboard focus: the grower entered it.
    TextListeners onEntered;
    bool caretVisible = true;
    int64_t blinkStart = 0;
    bool dragging = false;
    int32_t selectionAnchor = -1;
    int32_t selectionEnd = -1;
    int32_t preferredColumn = -1;
    std::vector<int32_t> lineStarts;

private:
    int Length() const { return static_cast<int>(text.size()); }
    // The position clamped into the text and moved to the start of the
    // character that holds it.
    int BoundaryAt(int position) const;
    // Every line's length in columns.
    std::vector<int32_t> LineLengthsInColumns() const;
    // The rows at the size, laid out again only when the text, the columns,
    // wrapping or the mode changed.
    const TextRowTable& Rows(int s) const;
    void NotifyChanged();
    // After an edit: the line index, then onChanged when notify is set.
    void Edited(bool notify);
    // The end of each handled key: the view on the caret, the bar, and the
    // caret shown.
    void FinishKey(int s);
    bool MoveKey(int key, bool shift, bool ctrl, int s);
    bool EditKey(int key, bool ctrl);
    bool ControlKey(int key, int s);
    // Where Ctrl+Home goes: the first visible byte in colour-tag mode.
    int TextStart() const;
    // The text, caret and selection for the shared editing steps
    // (widgets/TextEditing.h).
    EditedLine EditedText();
    // The bytes Ctrl+C and Ctrl+X take (ClipboardRange), each end on the
    // start of the character that holds it.
    void ClipboardBytes(int& lo, int& hi) const;
    void Copy();
    void Cut();
    void Paste(int s);
    // The caret placement of a press or drag at the pointer.
    void PlaceCaretAtPointer(double x, double y, bool extend);
    // Whether the attached bar is held by the user.
    bool BarOperated() const;
    // The linked area's scrollRow to row within its own range.
    void FollowLinkedArea() const;
    // The part of the selection [lo, hi) on a visual row of its line, as
    // columns of the row, each within it; from < to when any is selected.
    void SelectedColumns(const TextRowTable& table, const TextRow& row, int lo, int hi,
                         int64_t& from, int64_t& to) const;
    void DrawRows(double left, double right, double top, int s);
    // Without focus, what a visible row of plain text shows where text
    // follows it out of view: the text from the row's start (line breaks as
    // blanks) in the row's columns, ending in "..." where it goes on (the
    // last visible row, or a row cut at the right edge); false where the
    // row shows all that follows it.
    bool CutRowText(const TextRow& row, int64_t k, int rows, std::string& out) const;
    // A colour-tag line's runs where they fall in one of its visual rows.
    void DrawColorRuns(const std::vector<ColorSegment>& segments, const TextRow& row, double left,
                       double right, double middle, int s) const;

    // The text the line index was built for, and a count of the builds.
    std::string indexedText_;
    uint64_t indexVersion_ = 0;
    mutable TextRowTable rows_;
    struct RowsKey {
        uint64_t version = 0;
        int32_t columns = 0;
        bool wrap = false;
        bool tags = false;
        bool operator==(const RowsKey&) const = default;
    };
    mutable RowsKey rowsKey_;
    mutable bool rowsBuilt_ = false;
    // The rows' inset from the top and bottom edges and their height,
    // normalised up.
    struct RowBand {
        double inset = 0.0;
        double step = 0.0;
    };
    RowBand Band(int s) const;
    // The same for a box of that height (normalised).
    RowBand BandIn(int s, double box) const;
    // What the view last followed: the caret and the layout it stood in.
    struct FollowKey {
        int32_t cursor = -1;
        uint64_t version = 0;
        int32_t columns = 0;
        int32_t rows = 0;
        bool operator==(const FollowKey&) const = default;
    };
    FollowKey followed_;
};
