#include "widgets/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Appends the pieces of one line longer than m bytes.
void WrapLine(const std::string& line, size_t m, std::vector<std::string>& out) {
    size_t p = 0;
    while (p < line.size()) {
        while (p < line.size() && IsBlank(line[p])) {
            ++p;
        }
        if (p >= line.size()) {
            return;
        }
        size_t end = line.size();
        if (p + m < line.size()) {
            end = p + m;
            // The last space within reach, searched from p + m down.
            for (size_t c = p + m + 1; c-- > p + 1;) {
                if (line[c] == ' ') {
                    end = c;
                    break;
                }
            }
        }
        out.push_back(line.substr(p, end - p));
        p = end;
    }
}

} // namespace

std::vector<std::string> WrapLines(const std::string& text, int maxChars) {
    std::vector<std::string> out;
    for (const std::string& line : SplitLines(text)) {
        if (maxChars <= 3 || line.size() <= static_cast<size_t>(maxChars)) {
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
    const double factor =
        std::clamp(heightPx / std::max(1.2 * static_cast<double>(fontBaseSize), 1.0), 0.5, 4.0);
    return static_cast<int>(std::lround(static_cast<double>(fontSize) * factor));
}

size_t LongestLineLength(const std::vector<std::string>& lines) {
    size_t longest = 0;
    for (const std::string& line : lines) {
        longest = std::max(longest, line.size());
    }
    return longest;
}
