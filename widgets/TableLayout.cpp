/*
 * Divides a table into header, rows and columns, and reworks column widths when a border is
 * dragged or texts need more room. The functions keep no state: sizes come in as arguments and
 * results go out by value or through references. Column geometry rests on one rule for a single
 * column's width, which the content width sums and the edges accumulate; the hit test then reads
 * those edges. Pixel lengths become normalised ones through 2 / screen size.
 */
#include "widgets/TableLayout.h"

#include "render/Theme.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Row counts from a quotient that should be whole when the rows divide the
// body exactly: a rounding error must not lose or add a row.
constexpr double kRowCountSlack = 1e-9;

// An infinite or NaN fraction counts as 0 here, so a bad entry shrinks its column to the minimum
// width instead of spoiling the sum of all columns.
double FractionAt(const std::vector<double>& fractions, int column, int columns) {
    if (column >= 0 && static_cast<size_t>(column) < fractions.size()) {
        const double f = fractions[static_cast<size_t>(column)];
        return std::isfinite(f) ? std::max(f, 0.0) : 0.0;
    }
    return 1.0 / std::max(columns, 1);
}

} // namespace

int TableFontSize(double heightPx, int fontSize, bool scaleWithHeight, int fontBaseSize) {
    // Written as a negated comparison so that a NaN height also takes the path without a height.
    if (!(heightPx > 0.0)) {
        return fontSize <= 0 ? 14 : std::clamp(fontSize, 8, 220);
    }
    int size = fontSize;
    if (fontSize <= 0) {
        size = static_cast<int>(std::floor(0.055 * heightPx));
    } else if (scaleWithHeight) {
        // With fontBaseSize 20 the base is 44 pixels, so a table 88 pixels high doubles a font of
        // 14 to 28. The floor of 1 keeps the division valid for a zero or negative base size.
        const double base = std::max(2.2 * fontBaseSize, 1.0);
        size = static_cast<int>(std::lround(fontSize * std::clamp(heightPx / base, 0.5, 4.0)));
    }
    return ScaledFontPx(size, 8, 220);
}

TableRowMetrics TableRows(double height, double screenH, int fontSize, double headerHeightPx,
                          double headerFraction, double rowHeightPx, int visibleRows) {
    TableRowMetrics m;
    const double h = std::max(screenH, 1.0);
    const double f = std::max(fontSize, 8);
    // The text height f plus 4 pixels, doubled because 2 units span the screen: f = 16 on 800
    // pixels gives 40 / 800 = 0.05, which is 20 pixels.
    const double minRow = (2.0 * f + 8.0) / h;
    if (!(height > 0.0)) {
        m.rowHeight = rowHeightPx > 0.0 ? std::max(rowHeightPx * 2.0 / h, minRow) : minRow;
        return m;
    }
    const double minHeader = (2.0 * f + 12.0) / h;
    // Raised to minHeader for low tables, because std::clamp needs its lower bound not to exceed
    // its upper one.
    const double maxHeader = std::max(height / 2.0, minHeader);
    const double header = headerHeightPx > 0.0
                              ? headerHeightPx * 2.0 / h
                              : std::max(std::clamp(headerFraction, 0.1, 0.4) * height, minHeader);
    m.header = std::clamp(header, minHeader, maxHeader);
    // In a very low table the header's minimum can exceed the whole height; the body then stays
    // just above zero instead of turning negative.
    const double body = std::max(height - m.header, 1e-9);
    m.rowHeight = rowHeightPx > 0.0 ? std::max(rowHeightPx * 2.0 / h, minRow)
                                    : std::max(body / std::max(visibleRows, 1), minRow);
    // A body of 3.5 rows gives 3 full and 4 drawn. When 3 rows fit exactly, the quotient may come
    // out slightly below or above 3; the slack keeps floor from giving 2 and ceil from giving 4.
    const double rows = body / std::max(m.rowHeight, 1e-9);
    m.fullRows = std::max(1, static_cast<int>(std::floor(rows + kRowCountSlack)));
    m.drawnRows = std::max(1, static_cast<int>(std::ceil(rows - kRowCountSlack)));
    return m;
}

double TableColumnWidth(const std::vector<double>& fractions, int column, int columns, double width,
                        double screenW, double minColumnWidthPx) {
    const double minimum = std::max(minColumnWidthPx, 1.0) * 2.0 / std::max(screenW, 1.0);
    // The minimum wins over the fraction, so columns can add up to more than width: on a 1000
    // pixel screen a 50 pixel minimum is 0.1, which replaces a fraction's 0.04.
    return std::max(minimum, FractionAt(fractions, column, columns) * width);
}

double TableContentWidth(const std::vector<double>& fractions, int columns, double width,
                         double screenW, double minColumnWidthPx) {
    double sum = 0.0;
    for (int i = 0; i < columns; ++i) {
        sum += TableColumnWidth(fractions, i, columns, width, screenW, minColumnWidthPx);
    }
    // Never returning less than width keeps the scroll range in TableColumnEdges, contentWidth -
    // width, from going negative.
    return std::max(width, sum);
}

void TableColumnEdges(double left, double width, double screenW,
                      const std::vector<double>& fractions, int columns, double minColumnWidthPx,
                      double scrollXPx, std::vector<double>& edges, double& contentWidth) {
    // At least one column is laid out, so edges receives two or more entries even for a count of
    // 0.
    const int n = std::max(columns, 1);
    contentWidth = TableContentWidth(fractions, n, width, screenW, minColumnWidthPx);
    const double scroll =
        std::clamp(scrollXPx * 2.0 / std::max(screenW, 1.0), 0.0, contentWidth - width);
    edges.resize(static_cast<size_t>(n) + 1);
    // A NaN passes through std::clamp unchanged and would spread to every edge, hence the test for
    // a finite scroll.
    double x = left - (std::isfinite(scroll) ? scroll : 0.0);
    edges[0] = x;
    for (int i = 0; i < n; ++i) {
        x += TableColumnWidth(fractions, i, n, width, screenW, minColumnWidthPx);
        edges[static_cast<size_t>(i) + 1] = x;
    }
}

int TableColumnAtX(const std::vector<double>& edges, double x, double width) {
    if (!(width > 0.0) || edges.size() < 2) {
        return -1;
    }
    const int n = static_cast<int>(edges.size()) - 1;
    if (x <= edges.front()) {
        return 0;
    }
    if (x >= edges.back()) {
        return n - 1;
    }
    for (int i = 0; i < n; ++i) {
        // Both ends are inclusive, so an x exactly on a shared border belongs to the column on its
        // left: with edges 0, 0.5 and 1, x = 0.5 gives column 0.
        if (x >= edges[static_cast<size_t>(i)] && x <= edges[static_cast<size_t>(i) + 1]) {
            return i;
        }
    }
    return n - 1;
}

std::vector<double> DragWidthsWithin(std::vector<double> widths, size_t column, double wanted,
                                     double width, double minimum) {
    if (column >= widths.size()) {
        return widths;
    }
    wanted = std::max(wanted, minimum);
    double grow = wanted - widths[column];
    if (grow <= 0.0) {
        widths[column] = wanted;
        return widths;
    }
    double total = 0.0;
    for (const double w : widths) {
        total += w;
    }
    // Widths 3, 3, 3 in a table of 10 with minimum 1, first column wanted 8: it must grow by 5.
    // The free 1 comes first, the second column gives 2 and the third 2, which ends at 8, 1, 1.
    const double free = std::min(std::max(width - total, 0.0), grow);
    widths[column] += free;
    grow -= free;
    for (size_t i = column + 1; i < widths.size() && grow > 0.0; ++i) {
        // A column already narrower than the minimum gives nothing, rather than a negative amount
        // that would widen it.
        const double given = std::min(grow, std::max(widths[i] - minimum, 0.0));
        widths[i] -= given;
        widths[column] += given;
        grow -= given;
    }
    return widths;
}

std::vector<double> FitColumnFractions(double widthPx, const std::vector<double>& given,
                                       const std::vector<double>& needPx, size_t flexible) {
    if (!(widthPx > 0.0) || given.size() != needPx.size() || flexible >= given.size()) {
        return given;
    }
    std::vector<double> widths(given.size());
    double taken = 0.0;
    double surplus = 0.0;
    for (size_t i = 0; i < given.size(); ++i) {
        if (i != flexible) {
            widths[i] = std::max(given[i] * widthPx, needPx[i]);
            taken += widths[i];
            surplus += widths[i] - needPx[i];
        }
    }
    // Width 100, fractions 0.5, 0.3, 0.2, needs 30, 20, 35, last column flexible: the others take
    // 50 and 30, leaving 20, so 15 are missing. Their surplus of 20 and 10 gives back 10 and 5,
    // and the widths become 40, 25, 35.
    const double missing = std::max(needPx[flexible] - (widthPx - taken), 0.0);
    const double back = std::min(missing, surplus);
    for (size_t i = 0; i < given.size() && back > 0.0; ++i) {
        if (i != flexible) {
            // Dividing by surplus is valid because the loop runs only while back is positive, and
            // back is at most surplus.
            const double share = (widths[i] - needPx[i]) / surplus;
            widths[i] -= back * share;
            taken -= back * share;
        }
    }
    // Zero when the other columns' needs alone fill or exceed the table.
    widths[flexible] = std::max(widthPx - taken, 0.0);
    std::vector<double> fractions;
    fractions.reserve(widths.size());
    for (const double w : widths) {
        fractions.push_back(w / widthPx);
    }
    return fractions;
}

void NormalizeFractionList(std::vector<double>& fractions) {
    if (fractions.empty()) {
        return;
    }
    double sum = 0.0;
    for (double& f : fractions) {
        if (!std::isfinite(f) || f < 0.0) {
            f = 0.0;
        }
        sum += f;
    }
    // Only a list with practically no width is replaced: 0, 0, 0 becomes a third each, while 2, 2
    // stays as it is.
    if (sum <= 1e-9) {
        std::fill(fractions.begin(), fractions.end(), 1.0 / static_cast<double>(fractions.size()));
    }
}
