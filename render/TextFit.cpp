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

int ShrinkFloorSize(int size) {
    return std::min(size, kReadableFloorPx);
}

int GroupFontSize(int size, const std::vector<int>& fitted) {
    for (const int s : fitted) {
        size = std::min(size, s);
    }
    return size;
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
    const int smallest = ShrinkFloorSize(size);
    int fitted = FitFontSize(size, smallest, cells, widthPx, cellWidthPx);
    // A box's height comes from normalised coordinates: a whole number of
    // pixels may arrive a hair below itself.
    while (fitted > smallest && cellHeightPx(fitted) > heightPx + 1e-6) {
        --fitted;
    }
    return fitted;
}

FontCells CellsOf(TTF& font) {
    return {[&font](int s) { return font.GetCellWidth(s); },
            [&font](int s) { return font.GetCellHeight(s); }};
}

int ReadableFontSize(TTF& font, int size, size_t cells, double widthPx, double heightPx) {
    const FontCells metrics = CellsOf(font);
    return ReadableFontSize(size, cells, widthPx, heightPx, metrics.width, metrics.height);
}

int BoxTextSize(TTF& font, int size, double heightPx) {
    // A pixel spare above and below, where the edge pixels of the glyphs
    // and of the outline would blend. A box's height comes from normalised
    // coordinates: a whole number of pixels may arrive a hair below itself.
    return FitInkHeight(size, kReadableFloorPx, heightPx - 2.0 + 1e-6,
                        [&](int s) { return font.GetInkReach(s); });
}

std::string ElideMiddle(const std::string& text, size_t maxCells) {
    const std::vector<size_t> starts = Utf8CharStarts(text);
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

namespace {

// The characters of a and b that are the same from their starts: the
// bytes they share, less a character split by the first difference.
size_t SharedHeadChars(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t bytes = 0;
    while (bytes < n && a[bytes] == b[bytes]) {
        ++bytes;
    }
    size_t chars = 0;
    for (size_t pos = 0; pos < a.size();) {
        const size_t next = Utf8NextBoundary(a, pos);
        if (next > bytes) {
            break;
        }
        ++chars;
        pos = next;
    }
    return chars;
}

// The same from their ends: the characters of a that start inside the
// bytes they share there.
size_t SharedTailChars(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t bytes = 0;
    while (bytes < n && a[a.size() - 1 - bytes] == b[b.size() - 1 - bytes]) {
        ++bytes;
    }
    size_t chars = 0;
    for (size_t pos = a.size(); pos > 0 && a.size() - Utf8PrevBoundary(a, pos) <= bytes;) {
        pos = Utf8PrevBoundary(a, pos);
        ++chars;
    }
    return chars;
}

// For each text, the most `shared` gives with its sort neighbours among the
// distinct texts (in the order less): the longest shared start of a sorted
// list lies with a neighbour.
template <typename Less, typename Shared>
std::vector<size_t> MostSharedWithSorted(const std::vector<std::string_view>& texts, Less less,
                                         Shared shared) {
    std::vector<std::string_view> sorted = texts;
    std::sort(sorted.begin(), sorted.end(), less);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<size_t> most(sorted.size(), 0);
    for (size_t i = 1; i < sorted.size(); ++i) {
        const size_t chars = shared(sorted[i - 1], sorted[i]);
        most[i - 1] = std::max(most[i - 1], chars);
        most[i] = std::max(most[i], chars);
    }
    std::vector<size_t> out;
    out.reserve(texts.size());
    for (const std::string_view text : texts) {
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), text, less);
        out.push_back(most[static_cast<size_t>(at - sorted.begin())]);
    }
    return out;
}

// Ordered by their bytes read from the end: texts that share an end sort
// beside each other.
bool EndsBefore(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

} // namespace

std::vector<SharedEnds> SharedWithNeighbours(const std::vector<std::string_view>& texts) {
    const std::vector<size_t> heads =
        MostSharedWithSorted(texts, std::less<std::string_view>(), SharedHeadChars);
    const std::vector<size_t> tails = MostSharedWithSorted(texts, EndsBefore, SharedTailChars);
    std::vector<SharedEnds> out(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        out[i] = {heads[i], tails[i]};
    }
    return out;
}

std::string ElideApart(const std::string& text, SharedEnds shared, size_t maxCells) {
    const std::vector<size_t> starts = Utf8CharStarts(text);
    const size_t n = starts.size() - 1;
    if (n <= maxCells || maxCells < 7 || (shared.head == 0 && shared.tail == 0)) {
        return ElideMiddle(text, maxCells);
    }
    const size_t kept = maxCells - 3;
    const size_t head = (kept + 1) / 2;
    if (head > shared.head || kept - head > shared.tail) {
        return ElideMiddle(text, maxCells);
    }
    // The characters each end must keep to pass what it shares (none where
    // the whole text is shared there: a name that starts a longer one).
    const size_t needHead = shared.head < n ? shared.head + 1 : n + 1;
    const size_t needTail = shared.tail < n ? shared.tail + 1 : n + 1;
    const auto cut = [&](size_t fromStart) {
        return text.substr(0, starts[fromStart]) + "..." +
               text.substr(starts[n - (kept - fromStart)]);
    };
    if (std::min(needHead, needTail) <= kept) {
        return needHead <= needTail ? cut(needHead) : cut(kept - needTail);
    }
    // The differing character right after the first mark, or right before
    // the last one.
    if (needHead <= n) {
        return MarkCutLine(text, shared.head >= 3 ? shared.head - 3 : 0, maxCells);
    }
    const size_t telling = n - needTail;
    return MarkCutLine(text, telling + 4 > maxCells ? telling + 4 - maxCells : 0, maxCells);
}

std::string ElideHeadFirst(const std::string& text, size_t headBytes, size_t maxCells,
                           SharedEnds shared) {
    if (headBytes == 0 || headBytes >= text.size()) {
        return ElideApart(text, shared, maxCells);
    }
    const std::vector<size_t> starts = Utf8CharStarts(text);
    const size_t n = starts.size() - 1;
    if (n <= maxCells) {
        return text;
    }
    const std::string head = text.substr(0, headBytes);
    const size_t headChars = Utf8CharCount(head);
    // What follows the head: " - " and the strain.
    size_t rest = headBytes;
    while (rest < text.size() && (text[rest] == ' ' || text[rest] == '-')) {
        ++rest;
    }
    const std::string separator = text.substr(headBytes, rest - headBytes);
    if (rest >= text.size()) {
        return ElideApart(head, shared, maxCells); // nothing but blanks after the name
    }
    // The head, the separator, the strain's first character and "...".
    const size_t strainStart = Utf8CharCount(separator) + 4;
    if (headChars + strainStart <= maxCells) {
        // As much of the strain as fits, without blanks before the mark.
        size_t kept = starts[maxCells - 3];
        while (kept > Utf8NextBoundary(text, rest) && text[kept - 1] == ' ') {
            --kept;
        }
        return text.substr(0, kept) + "...";
    }
    if (headChars <= maxCells) {
        return head; // the name whole, its strain dropped
    }
    if (headChars <= 4) {
        return ElideMiddle(text, maxCells); // too short a name to carry a mark
    }
    return ElideApart(head, shared, maxCells);
}

std::string ElideKeepingFirstWord(const std::string& text, SharedEnds shared, size_t maxCells) {
    const std::vector<size_t> starts = Utf8CharStarts(text);
    const size_t n = starts.size() - 1;
    if (n <= maxCells) {
        return text;
    }
    size_t word = 0;
    while (word < n && text[starts[word]] != ' ') {
        ++word;
    }
    // Room for the first word, the mark and a character after it.
    if (maxCells < 4 || word + 1 > maxCells - 3) {
        return ElideApart(text, shared, maxCells);
    }
    const size_t kept = maxCells - 3;
    // The characters each end keeps to pass what it shares with the
    // neighbours (more than the text has: that end tells nothing).
    const size_t needHead = shared.head + 1;
    const size_t needTail = shared.tail + 1;
    const auto tells = [&](size_t head) {
        return (shared.head == 0 && shared.tail == 0) || (needHead <= n && head >= needHead) ||
               (needTail <= n && kept - head >= needTail);
    };
    std::vector<size_t> heads{std::clamp((kept + 1) / 2, word, kept - 1)};
    // Else the end that shares less, then the other.
    const bool headFirst = needHead <= needTail;
    for (const bool byHead : {headFirst, !headFirst}) {
        if (byHead && needHead <= n && std::max(word, needHead) <= kept - 1) {
            heads.push_back(std::max(word, needHead));
        } else if (!byHead && needTail <= n && needTail < kept && kept - needTail >= word) {
            heads.push_back(kept - needTail);
        }
    }
    for (size_t head : heads) {
        if (!tells(head)) {
            continue;
        }
        // No blank right before the mark where the next character can
        // take its place.
        if (head > 0 && text[starts[head - 1]] == ' ' && head + 1 <= kept - 1 && tells(head + 1)) {
            ++head;
        }
        return text.substr(0, starts[head]) + "..." + text.substr(starts[n - (kept - head)]);
    }
    return ElideApart(text, shared, maxCells);
}

std::string MarkCutLine(const std::string& line, size_t first, size_t cells) {
    const std::vector<size_t> starts = Utf8CharStarts(line);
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

namespace {

// The cells a shortened path may leave empty before its mark moves into a
// folder's name.
constexpr size_t kPathRoomLeftUnused = 8;

} // namespace

std::string ElidePathMiddle(const std::string& path, size_t maxCells) {
    const std::vector<size_t> starts = Utf8CharStarts(path);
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
    // Whole folder names read best, unless a long one left out would leave
    // much of the room empty: then the mark goes inside the folders left
    // out, the room filled from both sides of it.
    const size_t unused = kept - tail - head;
    if (unused >= kPathRoomLeftUnused) {
        head += unused / 2;
        tail += unused - unused / 2;
    }
    return path.substr(0, starts[head]) + "..." + path.substr(starts[n - tail]);
}

size_t CellsInWidth(double widthPx, int cellPx) {
    // Compared as doubles first: a huge width must not overflow the count.
    const double fit = std::floor(std::max(widthPx, 0.0) / std::max(cellPx, 1));
    return static_cast<size_t>(std::min(fit, 1e9));
}

bool ElideToWidth(const std::string& text, double widthPx, int cellPx, std::string& out) {
    const size_t cells = CellsInWidth(widthPx, cellPx);
    if (Utf8CharCount(text) <= cells) {
        return false;
    }
    out = ElideMiddle(text, cells);
    return true;
}

bool ElideKeepingFirstWordToWidth(const std::string& text, double widthPx, int cellPx,
                                  SharedEnds shared, std::string& out) {
    const size_t cells = CellsInWidth(widthPx, cellPx);
    if (Utf8CharCount(text) <= cells) {
        return false;
    }
    out = ElideKeepingFirstWord(text, shared, cells);
    return true;
}

ReadableLine FitReadableLine(const FontCells& font, int size, const std::string& text,
                             double widthPx, double heightPx, size_t headBytes, int largest,
                             SharedEnds shared) {
    // Counted once: every cell of every table is fitted in every frame.
    const size_t chars = Utf8CharCount(text);
    ReadableLine line;
    line.size = ReadableFontSize(size, chars, widthPx, heightPx, font.width, font.height);
    if (largest > 0) {
        line.size = std::min(line.size, largest);
    }
    const size_t cells = CellsInWidth(widthPx, font.width(line.size));
    line.shortened = chars > cells;
    if (line.shortened) {
        line.text = ElideHeadFirst(text, headBytes, cells, shared);
    }
    return line;
}

ReadableLine FitReadableLine(TTF& font, int size, const std::string& text, double widthPx,
                             double heightPx, size_t headBytes, int largest, SharedEnds shared) {
    return FitReadableLine(CellsOf(font), size, text, widthPx, heightPx, headBytes, largest,
                           shared);
}
