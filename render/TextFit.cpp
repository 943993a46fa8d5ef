#include "render/TextFit.h"

#include "framework/Utf8Text.h"
#include "render/TTF.h"

#include <algorithm>
#include <cmath>
#include <vector>

int FitFontSize(int size, int smallest, size_t cells, double widthPx,
                const std::function<int(int)>& cellWidthPx) {
    smallest = std::min(smallest, size);
    const auto width = [&](int s) { return static_cast<double>(cells) * cellWidthPx(s); };
    if (cells == 0 || smallest >= size || width(size) <= widthPx) {
        return size;
    }
    // Start from the proportional guess, so that only a size or two is
    // measured (each may build a glyph atlas).
    const double guess = std::floor(size * std::max(widthPx, 0.0) / width(size));
    int fitted = std::clamp(static_cast<int>(guess), smallest, size - 1);
    while (fitted < size - 1 && width(fitted + 1) <= widthPx) {
        ++fitted;
    }
    while (fitted > smallest && width(fitted) > widthPx) {
        --fitted;
    }
    return fitted;
}

int LargestFittingSize(int size, int smallest, const std::function<bool(int)>& fits) {
    if (smallest >= size || fits(size)) {
        return size;
    }
    // fits fails at high and is taken to hold at low unless low is smallest.
    int low = smallest;
    int high = size;
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        if (fits(mid)) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return low;
}

int SmallestReadableSize(int size) {
    return std::min(size, std::max(kReadableFloorPx, (2 * size + 2) / 3));
}

int FitInkHeight(int size, int smallest, double heightPx, const std::function<int(int)>& inkReach) {
    return LargestFittingSize(size, std::min(smallest, size),
                              [&](int s) { return 2.0 * inkReach(s) <= heightPx; });
}

int ReadableFontSize(int size, size_t cells, double widthPx, double heightPx,
                     const std::function<int(int)>& cellWidthPx,
                     const std::function<int(int)>& cellHeightPx) {
    if (cells == 0) {
        return size;
    }
    const int smallest = SmallestReadableSize(size);
    int fitted = FitFontSize(size, smallest, cells, widthPx, cellWidthPx);
    // A box's height comes from normalised coordinates: a whole number of
    // pixels may arrive a hair below itself.
    while (fitted > smallest && cellHeightPx(fitted) > heightPx + 1e-6) {
        --fitted;
    }
    return fitted;
}

int ReadableFontSize(TTF& font, int size, size_t cells, double widthPx, double heightPx) {
    return ReadableFontSize(
        size, cells, widthPx, heightPx, [&](int s) { return font.GetCellWidth(s); },
        [&](int s) { return font.GetCellHeight(s); });
}

int BoxTextSize(TTF& font, int size, double heightPx) {
    // A pixel spare above and below, where the edge pixels of the glyphs
    // and of the outline would blend. A box's height comes from normalised
    // coordinates: a whole number of pixels may arrive a hair below itself.
    return FitInkHeight(size, kReadableFloorPx, heightPx - 2.0 + 1e-6,
                        [&](int s) { return font.GetInkReach(s); });
}

namespace {

// Where each character of the text starts, and the text's end last.
std::vector<size_t> CharStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t pos = 0; pos < text.size(); pos = Utf8NextBoundary(text, pos)) {
        starts.push_back(pos);
    }
    starts.push_back(text.size());
    return starts;
}

} // namespace

std::string ElideMiddle(const std::string& text, size_t maxCells) {
    const std::vector<size_t> starts = CharStarts(text);
    const size_t n = starts.size() - 1;
    if (n <= maxCells) {
        return text;
    }
    // Four cells still show a cut: a character and the mark.
    if (maxCells == 4) {
        return text.substr(0, starts[1]) + "...";
    }
    if (maxCells < 4) {
        return text.substr(0, starts[maxCells]);
    }
    const size_t kept = maxCells - 3;
    const size_t head = (kept + 1) / 2;
    const size_t tail = kept - head;
    return text.substr(0, starts[head]) + "..." + text.substr(starts[n - tail]);
}

std::string ElideHeadFirst(const std::string& text, size_t headBytes, size_t maxCells) {
    if (headBytes == 0 || headBytes >= text.size()) {
        return ElideMiddle(text, maxCells);
    }
    const std::vector<size_t> starts = CharStarts(text);
    const size_t n = starts.size() - 1;
    if (n <= maxCells) {
        return text;
    }
    const std::string head = text.substr(0, headBytes);
    if (Utf8CharCount(head) + 3 > maxCells) {
        return ElideMiddle(head, maxCells);
    }
    size_t kept = starts[maxCells - 3];
    while (kept > headBytes && (text[kept - 1] == ' ' || text[kept - 1] == '-')) {
        --kept;
    }
    return text.substr(0, kept) + "...";
}

std::string MarkCutLine(const std::string& line, size_t first, size_t cells) {
    const std::vector<size_t> starts = CharStarts(line);
    const size_t n = starts.size() - 1;
    const size_t from = std::min(first, n);
    const size_t to = std::min(from + cells, n);
    const bool before = from > 0;
    const bool after = to < n;
    const size_t marks = (before ? 3 : 0) + (after ? 3 : 0);
    if (to - from <= marks) {
        return line.substr(starts[from], starts[to] - starts[from]);
    }
    const size_t keptFrom = before ? from + 3 : from;
    const size_t keptTo = after ? to - 3 : to;
    return (before ? "..." : "") +
           line.substr(starts[keptFrom], starts[keptTo] - starts[keptFrom]) + (after ? "..." : "");
}

std::string ElidePathMiddle(const std::string& path, size_t maxCells) {
    const std::vector<size_t> starts = CharStarts(path);
    const size_t n = starts.size() - 1;
    if (n <= maxCells || maxCells < 5) {
        return ElideMiddle(path, maxCells);
    }
    const size_t kept = maxCells - 3;
    // The longest end that starts at a separator and fits, in characters.
    size_t tail = 0;
    for (size_t i = n; i-- > 0;) {
        if (n - i > kept) {
            break;
        }
        if (path[starts[i]] == '/') {
            tail = n - i;
        }
    }
    if (tail == 0) {
        return ElideMiddle(path, maxCells);
    }
    // The start up to its last separator within what is left, so that
    // "/.../" joins whole folder names.
    size_t head = kept - tail;
    while (head > 0 && path[starts[head - 1]] != '/') {
        --head;
    }
    return path.substr(0, starts[head]) + "..." + path.substr(starts[n - tail]);
}

namespace {

// How many cells of cellPx fit in widthPx. Compared as doubles first: a huge
// width must not overflow the count.
size_t CellsInWidth(double widthPx, int cellPx) {
    const double fit = std::floor(std::max(widthPx, 0.0) / std::max(cellPx, 1));
    return static_cast<size_t>(std::min(fit, 1e9));
}

} // namespace

bool ElideToWidth(const std::string& text, double widthPx, int cellPx, std::string& out) {
    const size_t cells = CellsInWidth(widthPx, cellPx);
    if (Utf8CharCount(text) <= cells) {
        return false;
    }
    out = ElideMiddle(text, cells);
    return true;
}

ReadableLine FitReadableLine(TTF& font, int size, const std::string& text, double widthPx,
                             double heightPx, size_t headBytes, int largest) {
    // Counted once: every cell of every table is fitted in every frame.
    const size_t chars = Utf8CharCount(text);
    ReadableLine line;
    line.size = ReadableFontSize(font, size, chars, widthPx, heightPx);
    if (largest > 0) {
        line.size = std::min(line.size, largest);
    }
    const size_t cells = CellsInWidth(widthPx, font.GetCellWidth(line.size));
    line.shortened = chars > cells;
    if (line.shortened) {
        line.text = ElideHeadFirst(text, headBytes, cells);
    }
    return line;
}
