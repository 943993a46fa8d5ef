/*
 * Grows and reads a ragged grid of cell texts. Writes create the rows and cells they need, reads
 * leave the grid as it is, and an edit that shows asks for a new frame.
 */
#include "widgets/GLTableModel.h"

#include "framework/FrameDemand.h"

#include <algorithm>
#include <cstddef>

void GLTableModel::SetCell(int row, int column, const std::string& text) {
    if (row < 0 || column < 0) {
        return;
    }
    const auto r = static_cast<size_t>(row);
    const auto c = static_cast<size_t>(column);
    if (r >= rows.size()) {
        rows.resize(r + 1);
    }
    Row& cells = rows[r];
    if (c >= cells.size()) {
        cells.resize(c + 1);
    }
    // Writing the text a cell already holds costs no frame.
    if (cells[c] != text) {
        cells[c] = text;
        Redraws().Request();
    }
}

void GLTableModel::SetRowCount(int count) {
    Redraws().Request();
    rows.resize(static_cast<size_t>(std::max(count, 0)));
}

const std::string* GLTableModel::Cell(int row, int column) const {
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= rows.size()) {
        return nullptr;
    }
    const Row& cells = rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= cells.size()) {
        return nullptr;
    }
    return &cells[static_cast<size_t>(column)];
}

const std::string& GLTableModel::CellText(int row, int column) const {
    // Static, so that the reference stays good after the call. A reference to a stored cell ends
    // when the rows or that row's cells are resized.
    static const std::string kEmpty;
    const std::string* cell = Cell(row, column);
    return cell != nullptr ? *cell : kEmpty;
}
