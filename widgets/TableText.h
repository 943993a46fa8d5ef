#pragma once

#include <string>
#include <vector>

class GLTableModel;

// The tab-separated text of a table's cells that the clipboard carries.

// The cells of rows r1..r2 and columns c1..c2 (inclusive, already within the
// table): cells joined by "\t", rows by "\n", no line end after the last row;
// a cell a row does not hold gives empty text.
std::string CellBlockText(const GLTableModel& model, int r1, int c1, int r2, int c2);

// Pasted text as rows of cells: "\r\n" and a lone "\r" count as "\n", rows
// are cut at "\n" and cells at "\t". One line end at the very end closes the
// last row instead of starting an empty one (text copied from a spreadsheet
// ends so), so "a\n" is one row and "a\n\n" two. Empty text gives no rows.
std::vector<std::vector<std::string>> SplitPastedCells(const std::string& text);
