/*
 * Joins a block of cells into tab-separated text and cuts such text back into rows of cells.
 * Neither direction quotes or escapes, so a tab or line break inside a cell's text comes back as a
 * border between cells or rows.
 */
#include "widgets/TableText.h"

#include "framework/AsciiText.h"
#include "widgets/GLTableModel.h"

#include <cstddef>

namespace {

// A line with n tabs gives n + 1 cells, so an empty line still yields one empty cell.
std::vector<std::string> SplitAtTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

} // namespace

std::string CellBlockText(const GLTableModel& model, int r1, int c1, int r2, int c2) {
    std::string out;
    for (int r = r1; r <= r2; ++r) {
        if (r > r1) {
            out += '\n';
        }
        for (int c = c1; c <= c2; ++c) {
            if (c > c1) {
                out += '\t';
            }
            out += model.CellText(r, c);
        }
    }
    return out;
}

std::vector<std::vector<std::string>> SplitPastedCells(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    if (text.empty()) {
        return rows;
    }
    std::string unified;
    unified.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            unified += '\n';
            // Steps over the second half of a "\r\n" pair, which would otherwise add an empty row
            // after each line.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            unified += text[i];
        }
    }
    std::vector<std::string> lines = SplitLines(unified);
    // The size test keeps a single empty line as a row.
    if (lines.size() > 1 && lines.back().empty()) {
        lines.pop_back();
    }
    rows.reserve(lines.size());
    for (const std::string& line : lines) {
        rows.push_back(SplitAtTabs(line));
    }
    return rows;
}
