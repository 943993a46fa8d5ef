#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// One visual row of a laid-out text: its line, the column of the line it
// starts at and its length in columns.
struct TextRow {
    int32_t line = 0;
    int32_t start = 0;
    int32_t length = 0;
    bool operator==(const TextRow&) const = default;
};

struct RowColumn {
    int32_t row = 0;
    int32_t column = 0;
    bool operator==(const RowColumn&) const = default;
};

// The visual rows of a text's lines at a fixed number of columns per row.
// With wrapping a line longer than a row is broken at the last space within
// reach (WrapBreak; isSpace tells which column of a line holds one), the
// space kept at the end of its row (where it may hang past the edge, so
// that every column belongs to a row), or after a row's columns where a
// word is longer; a line takes at least one row. Without wrapping every line
// is one row, cut at the right edge. Built once from the lines (O(text)), it
// answers each row query by bisection, so that drawing, hit tests and caret
// moves need not walk the lines again.
class TextRowTable {
public:
    using SpaceTest = std::function<bool(int32_t line, int32_t column)>;

    // The lines' lengths in columns (negative ones count as 0; no lines
    // count as one empty line); columns below 1 count as 1. Without
    // isSpace, wrapped rows are broken after their columns only.
    void Build(std::vector<int32_t> lineLengths, int32_t columns, bool wrap,
               const SpaceTest& isSpace = {});

    // At least 1.
    int32_t RowCount() const { return rowCount_; }
    int32_t LineCount() const { return static_cast<int32_t>(lengths_.size()); }
    int32_t Columns() const { return columns_; }
    // The line's length in columns (the line clamped to the lines).
    int32_t LineLength(int32_t line) const;
    // The line's first row (the line clamped to the lines).
    int32_t FirstRowOf(int32_t line) const;
    // The row, clamped to 0..RowCount() - 1.
    TextRow Row(int32_t row) const;
    // Where a caret at the column of the line stands (the line clamped, the
    // column to 0..its length). Wrapped, a caret where a row broken inside a
    // word ends stays at the end of that row rather than at the start of
    // the next one (after a space it starts the next); unwrapped, the column
    // may lie beyond the row's cut.
    RowColumn RowColumnOf(int32_t line, int32_t column) const;

private:
    int32_t ClampLine(int32_t line) const;
    // The first row after the line's rows.
    int32_t EndRowOf(int32_t line) const;

    std::vector<int32_t> lengths_ = {0};
    // Without wrapping empty: the first row of line i is i.
    std::vector<int32_t> firstRows_;
    // With wrapping, each row's start column in its line, and whether it
    // ends at a space (a break between words).
    std::vector<int32_t> rowStarts_;
    std::vector<bool> endsAtSpace_;
    int32_t columns_ = 1;
    bool wrap_ = false;
    int32_t rowCount_ = 1;
};
