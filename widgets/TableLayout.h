#pragma once

#include <cstddef>
#include <vector>

// The pure geometry rules of GLTable, so that tests and the table share them
// without a window. Lengths are in normalised device coordinates unless named
// ...Px; screenW and screenH are the window's size in pixels (one pixel is
// 2 / screenW across, 2 / screenH up), each at least 1.

// The table's font size in pixels. heightPx is the table's height in pixels,
// 0 or less when the table has no size or there is no window: then 14 for an
// automatic size (fontSize 0 or less), else fontSize within 8..220. With a
// height: floor(0.055 x heightPx) when automatic; a fixed size scaled by
// heightPx / (2.2 x fontBaseSize), that factor within 0.5..4, when
// scaleWithHeight; the result passes through ScaledFontPx (8..220).
int TableFontSize(double heightPx, int fontSize, bool scaleWithHeight, int fontBaseSize);

// The vertical division of a table: header band, row height, the rows that
// fit whole and the rows drawn (a partly visible last one included).
struct TableRowMetrics {
    double header = 0.0;
    double rowHeight = 0.0;
    int fullRows = 1;
    int drawnRows = 1;
};

// For a table height (top minus bottom) and font size f (at least 8 is
// used): the header is headerHeightPx when positive, else headerFraction
// (0.1..0.4) of the height, kept within f + 6 pixels and max(half the height,
// f + 6 pixels); rows are rowHeightPx high when positive, else the body
// divided into visibleRows (at least 1), never below f + 4 pixels. Without a
// positive height the header is 0 and one row counts as full and drawn.
TableRowMetrics TableRows(double height, double screenH, int fontSize, double headerHeightPx,
                          double headerFraction, double rowHeightPx, int visibleRows);

// Each column is fractions[i] x width wide (a missing fraction counts as
// 1 / columns, a negative one as 0) but at least minColumnWidthPx (at least
// 1) pixels.
double TableColumnWidth(const std::vector<double>& fractions, int column, int columns, double width,
                        double screenW, double minColumnWidthPx);

// The sum of the column widths, at least width.
double TableContentWidth(const std::vector<double>& fractions, int columns, double width,
                         double screenW, double minColumnWidthPx);

// The columns + 1 edges of the columns, from left to right: the first at
// left less the horizontal scroll (scrollXPx, kept within 0 and the
// overflow), each next one a column width further. contentWidth receives
// TableContentWidth. edges is reused (no allocation once large enough).
void TableColumnEdges(double left, double width, double screenW,
                      const std::vector<double>& fractions, int columns, double minColumnWidthPx,
                      double scrollXPx, std::vector<double>& edges, double& contentWidth);

// The column under x for those edges: -1 without a positive width or edges;
// 0 at or left of the first edge, the last column at or right of the last
// edge, else the first column whose edges enclose x.
int TableColumnAtX(const std::vector<double>& edges, double x, double width);

// The column widths once the border right of `column` is dragged so that
// the column would be `wanted` wide, in a table `width` wide that cannot
// scroll across: a wider column takes the room left free at the right
// first, then from the columns right of it, nearest first, down to
// `minimum` each, and grows no further than that; a narrower one (not below
// minimum) leaves the others as they were.
std::vector<double> DragWidthsWithin(std::vector<double> widths, size_t column, double wanted,
                                     double width, double minimum);

// The column fractions of a table widthPx wide whose texts need needPx
// across in each column: every column but `flexible` as wide as its given
// fraction makes it, or as its texts need where that is more; the flexible
// column the rest, and where that is less than it needs, the others give
// back what they have above their need, in proportion, until it has its
// need or they have none left. Fractions that sum to more than 1 only when
// the needs do; `given` where the width or the lists do not fit.
std::vector<double> FitColumnFractions(double widthPx, const std::vector<double>& given,
                                       const std::vector<double>& needPx, size_t flexible);

// The fraction list as the table keeps it: a negative (or not finite) value
// becomes 0, and when the sum is 1e-9 or less every value becomes 1 / size.
// The values are not scaled to a sum of 1.
void NormalizeFractionList(std::vector<double>& fractions);
