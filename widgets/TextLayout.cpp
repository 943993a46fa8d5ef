/*
 * Breaks text into lines by character count and looks for the font size at which the broken lines
 * fit a box. WrapToFit has LargestFittingSize try sizes against its fits test; each try runs
 * WrapLines, which sends a line that is too long to WrapLine, and that takes its cuts from
 * WrapBreak. No state is kept between calls, so the text is wrapped anew for each size tried.
 */
#include "widgets/TextLayout.h"

#include "framework/Utf8Text.h"
#include "render/TextFit.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Appends the pieces of one line longer than m characters.
void WrapLine(const std::string& line, size_t m, std::vector<std::string>& out) {
    // Where each character starts, and the end: pieces are cut between them.
    const std::vector<size_t> starts = Utf8CharStarts(line);
    const size_t n = starts.size() - 1;
    size_t p = 0;
    while (p < n) {
        // Skips the space the last cut stopped at, and also the blanks a long line begins with. A
        // long line of blanks alone adds no piece, so WrapLines can end up with nothing and adds
        // an empty line.
        while (p < n && IsBlank(line[starts[p]])) {
            ++p;
        }
        if (p >= n) {
            return;
        }
        const size_t end =
            WrapBreak(p, n, m, [&](size_t c) { return c < n && line[starts[c]] == ' '; });
        out.push_back(line.substr(starts[p], starts[end] - starts[p]));
        p = end;
    }
}

} // namespace

size_t WrapBreak(size_t start, size_t length, size_t maxChars,
                 const std::function<bool(size_t)>& isSpace) {
    // With 0 a caller that goes on from the result would never advance. In "hello big world" from
    // 0, a limit of 9 finds the space at index 9 and keeps "hello big"; a limit of 8 falls back to
    // the space at 5.
    const size_t m = std::max<size_t>(maxChars, 1);
    if (start + m >= length) {
        return length;
    }
    // The last space within reach, searched from start + m down.
    for (size_t c = start + m + 1; c-- > start + 1;) {
        if (isSpace(c)) {
            return c;
        }
    }
    return start + m;
}

std::vector<std::string> WrapLines(const std::string& text, int maxChars) {
    std::vector<std::string> out;
    for (const std::string& line : SplitLines(text)) {
        if (maxChars <= 3 || Utf8CharCount(line) <= static_cast<size_t>(maxChars)) {
            out.push_back(line);
        } else {
            WrapLine(line, static_cast<size_t>(maxChars), out);
        }
    }
    if (out.empty()) {
        out.emplace_back();
    }
    return out;
}

int HeightScaledFontSize(int fontSize, double heightPx, int fontBaseSize) {
    // At height 18 and base size 10 the factor is 18 / 12 = 1.5, so size 14 becomes 21.
    const double factor =
        std::clamp(heightPx / std::max(1.2 * static_cast<double>(fontBaseSize), 1.0), 0.5, 4.0);
    return static_cast<int>(std::lround(static_cast<double>(fontSize) * factor));
}

size_t LongestLineLength(const std::vector<std::string>& lines) {
    size_t longest = 0;
    for (const std::string& line : lines) {
        longest = std::max(longest, Utf8CharCount(line));
    }
    return longest;
}

WrappedText WrapToFit(const std::string& text, int size, double widthPx, double heightPx,
                      int maxLines, const std::function<int(int)>& cellWidthPx,
                      const std::function<int(int)>& cellHeightPx) {
    const double room = std::max(widthPx, 1.0);
    const auto cellsAcross = [&](int s) {
        const double cells = std::floor(room / std::max(cellWidthPx(s), 1));
        // At least 4, because WrapLines stops wrapping at 3 or less; fits still rejects a size
        // whose lines are wider than the room.
        return std::max(static_cast<int>(std::min(cells, 1e9)), 4);
    };
    const auto lineLimit = [&](int s) {
        if (maxLines > 0) {
            return static_cast<size_t>(maxLines);
        }
        const double rows =
            std::floor(std::max(heightPx, 1.0) / (kTextLineStep * std::max(cellHeightPx(s), 1)));
        return static_cast<size_t>(std::clamp(rows, 1.0, 1e9));
    };
    const auto fits = [&](int s) {
        const std::vector<std::string> lines = WrapLines(text, cellsAcross(s));
        return lines.size() <= lineLimit(s) &&
               static_cast<double>(LongestLineLength(lines)) * std::max(cellWidthPx(s), 1) <= room;
    };
    WrappedText out;
    out.size = LargestFittingSize(size, ShrinkFloorSize(size), fits);
    out.lines = WrapLines(text, cellsAcross(out.size));
    if (out.lines.size() > lineLimit(out.size)) {
        out.lines.resize(lineLimit(out.size));
    }
    return out;
}
