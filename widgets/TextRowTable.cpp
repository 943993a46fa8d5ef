#include "widgets/TextRowTable.h"

#include <algorithm>
#include <limits>

void TextRowTable::Build(std::vector<int32_t> lineLengths, int32_t columns, bool wrap) {
    lengths_ = std::move(lineLengths);
    if (lengths_.empty()) {
        lengths_.push_back(0);
    }
    columns_ = std::max<int32_t>(columns, 1);
    wrap_ = wrap;
    firstRows_.clear();
    if (!wrap_) {
        for (int32_t& length : lengths_) {
            length = std::max<int32_t>(length, 0);
        }
        rowCount_ = static_cast<int32_t>(lengths_.size());
        return;
    }
    firstRows_.reserve(lengths_.size());
    int64_t rows = 0;
    for (int32_t& length : lengths_) {
        length = std::max<int32_t>(length, 0);
        firstRows_.push_back(static_cast<int32_t>(rows));
        // Most lines fit one row: no division for them.
        rows += length <= columns_ ? 1 : (static_cast<int64_t>(length) + columns_ - 1) / columns_;
        rows = std::min<int64_t>(rows, std::numeric_limits<int32_t>::max());
    }
    rowCount_ = static_cast<int32_t>(std::max<int64_t>(rows, 1));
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
    const int64_t within = row - FirstRowOf(out.line);
    const int64_t start = within * columns_;
    const int32_t length = LineLength(out.line);
    if (start > length) {
        // Past the line's rows (only when the count was capped).
        out.length = length;
        return out;
    }
    out.start = static_cast<int32_t>(start);
    out.length = std::min<int32_t>(length - out.start, columns_);
    return out;
}

RowColumn TextRowTable::RowColumnOf(int32_t line, int32_t column) const {
    line = ClampLine(line);
    column = std::clamp<int32_t>(column, 0, LineLength(line));
    if (!wrap_) {
        return {line, column};
    }
    const int32_t first = FirstRowOf(line);
    if (column > 0 && column % columns_ == 0) {
        return {first + (column - 1) / columns_, columns_};
    }
    return {first + column / columns_, column % columns_};
}
