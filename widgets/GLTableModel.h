#pragma once

#include <string>
#include <vector>

// The data of a GLTable: column titles and rows of cell texts (bytes). The
// table and its owner share it (std::shared_ptr); it has no listeners, so the
// owner changes it between frames and the table reads it again at every
// frame. A row may hold fewer or more cells than the table has columns; a cell
// a row does not hold reads as empty text.
class GLTableModel {
public:
    using Row = std::vector<std::string>;

    // Needs row and column of 0 or more (else nothing changes). Grows the rows
    // with empty rows to row + 1 and that row with empty cells to column + 1
    // as needed, then sets the cell to text.
    void SetCell(int row, int column, const std::string& text);
    // Resizes the rows to max(0, count): new rows are empty, surplus ones go.
    void SetRowCount(int count);

    // The number of rows.
    int RowCount() const { return static_cast<int>(rows.size()); }
    // The cell's text, or null for a negative index, a missing row or a cell
    // the row does not hold.
    const std::string* Cell(int row, int column) const;
    // The cell's text, empty where Cell answers null.
    const std::string& CellText(int row, int column) const;

    std::vector<std::string> headers;
    std::vector<Row> rows;
};
