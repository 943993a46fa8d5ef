#pragma once

#include "ui/GLPanel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GLLabel;
class GLSpinBox;
class GLTextInput;
class GLToggleButton;
class TTF;

// One row of a property grid: its caption and its editor, both owned by the
// grid's child map, and its height in pixels (at least 24), which acts as
// its share of the grid's height.
struct PropertyGridRow {
    GLLabel* label = nullptr;
    GLChildWindow* editor = nullptr;
    double height = 24.0;
    // Spans both column pairs of a two-pair grid, below their rows, for a
    // value too long for one pair.
    bool wide = false;
    // What the editor showed when the row was last fitted (Layout): a date
    // picker keeps it while it has the keys, so that its box stays put while
    // the grower types. A text field's own text is never kept whole.
    std::string shownValue;
};

// Where a row's caption and editor go, as fractions of the grid's content
// rectangle (x from the left, y down from the top), and its column pair (0
// the left or only one, 1 the right; a wide row's is 0).
struct PropertyGridPlacement {
    double labelX1 = 0.0, labelX2 = 0.0;
    double editorX1 = 0.0, editorX2 = 0.0;
    double y1 = 0.0, y2 = 0.0;
    int column = 0;
    bool operator==(const PropertyGridPlacement&) const = default;
};

// What the placement takes of a row: its height in pixels (raised to 24),
// which acts as its share of the grid's height, the pixels its texts need
// within their boxes' outlines at their smallest readable size (minimum)
// and at the 10 px floor (floor), and whether it is wide (PropertyGridRow).
struct PropertyRowSize {
    double height = 24.0;
    double minimum = 0.0;
    double floor = 0.0;
    bool wide = false;
};

// The placement of rows in one column pair (columnPairs below 2) or two:
// line by line (row 2k left, 2k+1 right, each line as tall as its taller
// row) or, with columnMajor, even rows stacked on the left and odd rows on
// the right, each column scaled on its own; with two pairs, the wide rows
// below the others across both pairs, left out of that count. Rows fill the
// whole height in proportion to their heights, gap pixels apart. Where the
// grid is heightPx high and that would squeeze a row below its minimum, the
// row keeps its minimum and the others share the rest; where the minimums
// of a column do not fit, its rows keep their floors instead, and where
// even those do not, the floors share the height; gaps keep their pixels
// while the floors fit. heightPx 0 or less: the heights alone, with no
// minimum. labelFraction is the caption's share of a pair (used as given).
std::vector<PropertyGridPlacement> PlacePropertyRows(const std::vector<PropertyRowSize>& rows,
                                                     int columnPairs, bool columnMajor,
                                                     double labelFraction, double gap,
                                                     double heightPx);
// The same for plain heights, in proportion alone.
std::vector<PropertyGridPlacement> PlacePropertyRows(const std::vector<double>& heights,
                                                     int columnPairs, bool columnMajor,
                                                     double labelFraction, double gap);

// The rows' indices in the order the grower reads the placed rows: column
// by column with columnMajor (the left column top to bottom, then the
// right, the wide rows below both last), else line by line, left to right.
std::vector<size_t> PropertyReadingOrder(const std::vector<PropertyGridPlacement>& places,
                                         const std::vector<PropertyRowSize>& rows,
                                         bool columnMajor);

// The most of a column pair the captions' common share takes. A row whose
// own caption is too long for that share even at the floor takes more of
// its pair, as far as its editor keeps room for its least (FitRowShare).
inline constexpr double kMaxCaptionFraction = 0.5;

// The caption's share of a column pair in a grid gridWidthPx wide (columnPairs
// as PlacePropertyRows takes it) at which a caption of `cells` character
// cells, each cellWidthPx wide, fits its box with paddingPx beside it
// (GLLabel::LineInsetPx and a pixel to spare): labelFraction when it fits
// there, else the share it needs, at most maxFraction (and never below
// labelFraction). labelFraction for an unknown width (0 or less).
double CaptionFraction(double labelFraction, int columnPairs, size_t cells, double cellWidthPx,
                       double paddingPx, double gridWidthPx,
                       double maxFraction = kMaxCaptionFraction);

// The caption share of a column pair (columnPairs as PlacePropertyRows
// takes it) that leaves an editor editorPx wide, in a grid gridWidthPx
// wide.
double EditorFraction(int columnPairs, double editorPx, double gridWidthPx);

// What one row asks of its column pair, in caption shares: its caption
// whole at the grid's caption size (caption) and cut to its least, a
// character and "..." (captionLeast); the share that leaves its editor's
// value whole at a size (valueShare: a date's, which is kept whole), the
// smallest size a date may be drawn at so that its caption stays whole
// (smallestPx), and what leaves the editor room for its least at the
// editors' size (valueLeast: a few characters of a field, a choice's or a
// read-only value's at the floor); whether the value is a date, which is
// never cut.
struct RowNeeds {
    double caption = 0.0;
    double captionLeast = 0.0;
    std::function<double(int)> valueShare;
    int smallestPx = 0;
    double valueLeast = 0.0;
    bool date = false;
};

// A row's caption share and the size its value is drawn at, the editors'
// size editorPx and the captions' common share given. Every row keeps the
// common share, so that the editors of a pair start at one edge, but for
// two: a caption too long for it takes what it needs, as far as the
// editor keeps valueLeast; and a date takes the room it needs beside its
// caption, drawn smaller, down to its smallestPx, where that keeps the
// caption whole; else the date stays at the floor (kReadableFloorPx, or
// editorPx below it) and the caption is cut, the date shrinking further
// only where the caption would lose even its least. Any other value keeps
// the editors' size and shrinks or is cut within its box by itself. Never
// below 0.
struct RowShare {
    double share = 0.0;
    int valuePx = 0;
};
RowShare FitRowShare(double common, int editorPx, const RowNeeds& row);

// A panel of property rows, each a caption on the left and an editor on the
// right, in one or two column pairs. The grid gives every row a common look
// by the editor's class, lays the rows out every frame so that they fill its
// height, and keeps the Tab order of the editors in the order the grower
// reads them, read-only rows (a label for an editor) left out. It knows
// nothing of what the rows mean: the owner adds them, attaches its own
// listeners to the editors and reads their values back; the returned
// pointers stay valid until the next Clear or the grid's destruction. Rows
// are not saved; the rest of the state is the panel's.
class GLPropertyGrid : public GLPanel {
public:
    GLPropertyGrid();
    explicit GLPropertyGrid(uint32_t widgetId);
    ~GLPropertyGrid() override;

    // The panel's Init and the grid's look: background and border drawn,
    // children not clipped, no margin or spacing; true.
    bool Init() override;
    // Layout, then the panel's Draw (DrawRelative).
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    void DrawRelative(double offsetX, double offsetY) override;

    // Adds a row of a new caption (the next widget id) and the editor,
    // both initialised and styled; answers the editor, or null (adding
    // nothing) for a null editor.
    GLChildWindow* AddRow(const std::string& labelText, std::unique_ptr<GLChildWindow> editor,
                          double heightPx);
    // The same, the row placed before the row at index (last for an index
    // past the rows).
    GLChildWindow* InsertRow(size_t index, const std::string& labelText,
                             std::unique_ptr<GLChildWindow> editor, double heightPx);
    // A read-only row whose editor is a label showing the value.
    GLLabel* AddLabelRow(const std::string& labelText, const std::string& valueText,
                         double heightPx);
    GLLabel* InsertLabelRow(size_t index, const std::string& labelText,
                            const std::string& valueText, double heightPx);
    // A read-only row across both column pairs, below the others.
    GLLabel* AddWideLabelRow(const std::string& labelText, const std::string& valueText,
                             double heightPx);
    // Removes the row at index with its caption and editor (nothing for an
    // index past the rows); the rows below move up. The other rows' editors
    // stay as they are, so a row can come and go while the user types into
    // another one.
    void RemoveRow(size_t index);
    // A text field holding text (set without notification).
    GLTextInput* AddTextInputRow(const std::string& labelText, const std::string& text,
                                 double heightPx);
    // A spin box with the range, step, decimals and value (no notification).
    GLSpinBox* AddSpinBoxRow(const std::string& labelText, double value, double minimum,
                             double maximum, double step, int decimals, double heightPx);
    // A toggle with its captions and state (no notification).
    GLToggleButton* AddToggleRow(const std::string& labelText, bool checked,
                                 const std::string& onText, const std::string& offText,
                                 double heightPx);
    // Removes every row and child (the Tab order and layout hints with
    // them); child keys start at 0 again, widget ids go on counting. The
    // row whose editor had the keys is the one whose editor takes them back
    // when a row of the same caption is added next (the grid rebuilt after
    // a change in that row keeps the grower there).
    void Clear();
    // Places every row (labelFraction clamped into 0.18..0.55 and stored;
    // once the grid has been drawn, the captions get the wider share their
    // longest text needs at the caption size, CaptionFraction, up to half a
    // pair, a row more where its own caption needs it and less where its
    // date does, FitRowShare), gives every caption one size and the
    // editors of each column pair one size of their own (FitTexts) and
    // sets the Tab order to the editors in row order.
    void Layout();
    // The editor look of its class (label, spin box, text input or date
    // picker, text area, drop-down list, toggle button); only red, green
    // and blue change. Nothing for null or another class.
    void StyleEditor(GLChildWindow* editor) const;
    // The caption look, as AddRow gives it.
    void StyleRowLabel(GLLabel* label) const;

    // A caption's share of one column pair, 0.18..0.55.
    double labelFraction = 0.34;
    double rowGap = 8.0; // pixels, negative counts as 0
    int32_t columnPairs = 1;
    bool columnMajor = false;
    int32_t labelTextSize = 18;  // pixels
    int32_t editorTextSize = 18; // pixels
    std::vector<PropertyGridRow> rows;
    int32_t nextChildKey = 0;
    uint32_t nextWidgetId = 33000;

private:
    uint32_t TakeWidgetId() { return nextWidgetId++; }
    // The caption of the row whose editor had the keys when the rows were
    // cleared (Clear); empty for none.
    std::string refocusCaption_;
    // The row as the placement takes it, its minimum and floor from the
    // font's ink at the caption and editor sizes.
    PropertyRowSize RowSize(const PropertyGridRow& row) const;
    // The pixels a row needs within its box for its caption at captionSize
    // and its editor's line (a notes box's one row) at editorSize.
    static double RowNeedPx(const PropertyGridRow& row, int captionSize, int editorSize, TTF& font);
    // The single-line editors' sizes, one for each column pair (a wide
    // row counts with the left one): the largest at which every single-line
    // row of the pair keeps what it needs when the rows share rowsPx, the
    // notes taking the rest, each pair from its own rows and room; the
    // rows' minimums (sizes) raised to them.
    void SingleLineSize(const std::vector<const PropertyGridRow*>& placed,
                        std::vector<PropertyRowSize>& sizes, double rowsPx);
    // The sizes of the grid's texts in the rows as placed (places, each
    // row's boxes from the common caption share): one for every caption (a
    // label's fontSize), so that they do not read at several sizes side by
    // side, one for the editors of each column pair and one for its notes
    // (pixels, by the column of PropertyGridPlacement), each the largest
    // at which the tightest of them fits, and each row's caption share. A
    // pair's editors take their size from its own rows: a column of more
    // rows does not shrink the other's.
    struct TextFit {
        int captionFontSize = 0;
        std::array<int, 2> editorPx{};
        std::array<int, 2> notesPx{};
        std::vector<RowShare> rows;
    };
    TextFit FitTexts(const std::vector<const PropertyGridRow*>& placed,
                     const std::vector<PropertyGridPlacement>& places, double contentPx,
                     double inset);
    // The caption share of a pair common to the rows: what the longest
    // caption needs at the caption size, at most half the pair.
    double CommonCaptionShare(const std::vector<const PropertyGridRow*>& placed, TTF& font) const;
    // The editors' sizes of each column pair: for the single-line ones
    // editorTextSize, else the largest at which every line of the pair
    // stays inside its outline; for the notes (a kind of their own) the
    // largest, no larger, at which every notes box of the pair shows two
    // rows (or all it can at the floor).
    struct EditorSizes {
        int single = 0;
        int notes = 0;
    };
    std::array<EditorSizes, 2> EditorSize(const std::vector<const PropertyGridRow*>& placed,
                                          const std::vector<PropertyGridPlacement>& places,
                                          double rowsPx, TTF& font) const;
    // The captions' size: labelTextSize where each fits, else the least of
    // the sizes each is drawn at (as a label fits a line) in the widest box
    // its row gives it: the common share; for a caption too long for it at
    // the floor, what leaves its editor its least; for a date whole beside
    // its caption at the floor, no more than leaves the date whole at its
    // pair's editorPx. In pixels.
    int CaptionPx(const std::vector<const PropertyGridRow*>& placed,
                  const std::vector<PropertyGridPlacement>& places, double common,
                  const std::array<int, 2>& editorPx, double rowsPx, TTF& font) const;
    // What the row asks of its pair (RowNeeds) for captions of captionPx
    // and editors of editorPx.
    RowNeeds NeedsOf(const PropertyGridRow& row, int captionPx, int editorPx, TTF& font) const;
    // Each row's caption share and value size (FitRowShare) for captions
    // of captionPx and the editors of its pair at editorPx.
    std::vector<RowShare> RowShares(const std::vector<const PropertyGridRow*>& placed,
                                    const std::vector<PropertyGridPlacement>& places, double common,
                                    int captionPx, const std::array<int, 2>& editorPx,
                                    TTF& font) const;
    // Each pair's single-line editors' size beside captions of captionPx:
    // its single, no larger than the captions where these are at the floor
    // (the pane has no room for more: a larger editor would cut its text),
    // and no larger than the captions either where a field's placeholder
    // of the pair, the grid's own words in it, would be cut beside its
    // caption at a larger size. Never from a value the grower typed.
    std::array<int, 2> EditorPxBeside(const std::vector<const PropertyGridRow*>& placed,
                                      const std::vector<PropertyGridPlacement>& places,
                                      double common, const std::array<int, 2>& single,
                                      int captionPx, TTF& font) const;
    // Whether a field's placeholder in the column pair is cut at editors
    // of editorPx.
    bool CutsAPlaceholder(const std::vector<const PropertyGridRow*>& placed,
                          const std::vector<PropertyGridPlacement>& places, int column,
                          double common, int captionPx, int editorPx, TTF& font) const;
    // The fontSize a label (a drop-down, a toggle) of the UI zoom draws at
    // no more than px.
    static int FontSizeFor(int px, int largest);
    // Every editor at its pair's editor size, a date drawn smaller where
    // its row fitted it smaller.
    void SizeEditors(const std::vector<const PropertyGridRow*>& placed,
                     const std::vector<PropertyGridPlacement>& places, const TextFit& fit) const;

    // What a caption's fitting reads of its label, and what a value's room
    // reads of its editor.
    struct RowLook {
        std::string caption;
        bool wordWrap = false;
        double padding = 0.0;
        int32_t maxLines = 0;
        int32_t vAlign = 0;
        bool drawBorder = false;
        double borderWidth = 0.0;
        std::string value;
    };
    // All that FitTexts reads but the placements and the rows' looks:
    // fitting every text again and again is left to the frames where one
    // of these has changed.
    struct FitInputs {
        const TTF* font = nullptr;
        int cellWidth = 0;
        int cellHeight = 0;
        double screenWidth = 0.0;
        double screenHeight = 0.0;
        double contentWidth = 0.0;
        double contentPx = 0.0;
        double inset = 0.0;
        int32_t labelTextSize = 0;
        int32_t editorTextSize = 0;
        double labelFraction = 0.0;
        double uiScale = 0.0; // the base scale times the zoom
        bool operator==(const FitInputs&) const = default;
    };
    // Whether the rows look as fitRows_ holds, compared in place.
    bool SameLooks(const std::vector<const PropertyGridRow*>& placed) const;
    FitInputs fitInputs_;
    std::vector<PropertyGridPlacement> fitPlaces_;
    std::vector<RowLook> fitRows_;
    TextFit fitted_;
    bool hasFit_ = false;
};
