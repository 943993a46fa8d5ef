/*
 * Maps between the lines of a text and its visual rows, both ways. Build lays the row starts of
 * the wrapped lines end to end in one array and notes for each line where its rows begin; Row and
 * RowColumnOf then bisect these arrays. Without wrapping the arrays stay empty and row and line
 * numbers are the same. The table holds lengths and not the text, so a change of text, columns or
 * wrapping needs a new Build before the next query.
 */
#include "widgets/TextRowTable.h"

#include "widgets/TextLayout.h"

#include <algorithm>
#include <limits>

void TextRowTable::Build(std::vector<int32_t> lineLengths, int32_t columns, bool wrap,
                         const SpaceTest& isSpace) {
    lengths_ = std::move(lineLengths);
    // ClampLine needs at least one line: with none, its upper bound would be -1, below the lower
    // one.
    if (lengths_.empty()) {
        lengths_.push_back(0);
    }
    for (int32_t& length : lengths_) {
        length = std::max<int32_t>(length, 0);
    }
    columns_ = std::max<int32_t>(columns, 1);
    wrap_ = wrap;
    firstRows_.clear();
    rowStarts_.clear();
    endsAtSpace_.clear();
    if (!wrap_) {
        rowCount_ = static_cast<int32_t>(lengths_.size());
        return;
    }
    firstRows_.reserve(lengths_.size());
    rowStarts_.reserve(lengths_.size());
    // Row numbers are stored as int32_t, so the count of rows stops at its maximum.
    constexpr auto kMaxRows = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    for (size_t line = 0; line < lengths_.size() && rowStarts_.size() < kMaxRows; ++line) {
        const auto length = static_cast<size_t>(lengths_[line]);
        firstRows_.push_back(static_cast<int32_t>(rowStarts_.size()));
        const auto spaceAt = [&](size_t column) {
            return isSpace && column < length &&
                   isSpace(static_cast<int32_t>(line), static_cast<int32_t>(column));
        };
        // Most lines fit one row: no search for them.
        size_t start = 0;
        // The body runs once even for length 0, which gives an empty line its row. A line of 12
        // columns with a space at 4, at 5 columns per row, gets the starts 0, 5 and 10: the first
        // break is at the space, the second inside a word.
        do {
            rowStarts_.push_back(static_cast<int32_t>(start));
            size_t end = WrapBreak(start, length, static_cast<size_t>(columns_), spaceAt);
            const bool space = end < length && spaceAt(end);
            endsAtSpace_.push_back(space);
            start = space ? end + 1 : end;
        } while (start < length && rowStarts_.size() < kMaxRows);
    }
    // Lines past a capped count start after the last row.
    firstRows_.resize(lengths_.size(), static_cast<int32_t>(rowStarts_.size()));
    rowCount_ = static_cast<int32_t>(std::max<size_t>(rowStarts_.size(), 1));
}

int32_t TextRowTable::ClampLine(int32_t line) const {
    return std::clamp<int32_t>(line, 0, LineCount() - 1);
}

int32_t TextRowTable::LineLength(int32_t line) const {
    return lengths_[static_cast<size_t>(ClampLine(line))];
}

int32_t TextRowTable::FirstRowOf(int32_t line) const {
    const int32_t clamped = ClampLine(line);
    return wrap_ ? firstRows_[static_cast<size_t>(clamped)] : clamped;
}

int32_t TextRowTable::EndRowOf(int32_t line) const {
    const int32_t clamped = ClampLine(line);
    if (!wrap_) {
        return clamped + 1;
    }
    return clamped + 1 < LineCount() ? firstRows_[static_cast<size_t>(clamped) + 1]
                                     : static_cast<int32_t>(rowStarts_.size());
}

TextRow TextRowTable::Row(int32_t row) const {
    row = std::clamp<int32_t>(row, 0, rowCount_ - 1);
    TextRow out;
    if (!wrap_) {
        out.line = ClampLine(row);
        out.length = std::min(LineLength(out.line), columns_);
        return out;
    }
    // The last line whose first row is at or before the row.
    const auto after = std::upper_bound(firstRows_.begin(), firstRows_.end(), row);
    out.line = static_cast<int32_t>(std::max<std::ptrdiff_t>(after - firstRows_.begin() - 1, 0));
    const int32_t length = LineLength(out.line);
    // Line 0 always has a row, so the clamped row is one of rowStarts_.
    out.start = rowStarts_[static_cast<size_t>(row)];
    // A row reaches to the next start, so the space it broke at counts in its length: starts 0, 5
    // and 10 in a line of 12 give lengths 5, 5 and 2.
    const int32_t next =
        row + 1 < EndRowOf(out.line) ? rowStarts_[static_cast<size_t>(row) + 1] : length;
    out.length = std::max(next - out.start, 0);
    return out;
}

RowColumn TextRowTable::RowColumnOf(int32_t line, int32_t column) const {
    line = ClampLine(line);
    column = std::clamp<int32_t>(column, 0, LineLength(line));
    if (!wrap_) {
        return {line, column};
    }
    const int32_t first = FirstRowOf(line);
    const int32_t end = std::max(EndRowOf(line), first + 1);
    if (static_cast<size_t>(first) >= rowStarts_.size()) {
        return {first, column};
    }
    // The last of the line's rows that starts at or before the column.
    const auto begin = rowStarts_.begin() + first;
    const auto stop = rowStarts_.begin() + std::min<size_t>(end, rowStarts_.size());
    // Starts begin again at 0 with each line, so the array is sorted only within one line's rows
    // and the search must stay inside them.
    const auto at = std::upper_bound(begin, stop, column);
    auto row = static_cast<int32_t>(std::max<std::ptrdiff_t>(at - rowStarts_.begin() - 1, first));
    // A caret where a row broken inside a word ends stays on that row.
    if (row > first && column == rowStarts_[static_cast<size_t>(row)] &&
        !endsAtSpace_[static_cast<size_t>(row) - 1]) {
        // With starts 0, 5 and 10, the first break at a space and the second in a word, column 10
        // goes back to the second row at column 5, while column 5 stays at the start of that row.
        --row;
    }
    return {row, column - rowStarts_[static_cast<size_t>(row)]};
}
