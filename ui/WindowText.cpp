#include "ui/WindowText.h"

#include "framework/Utf8Text.h"
#include "render/TextFit.h"

#include <algorithm>
#include <cmath>

std::vector<std::string> SplitStatusLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (lines.size() < 3) {
        const size_t newline = text.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, newline - start));
        start = newline + 1;
    }
    return lines;
}

namespace {

// A line longer than maxChars: when its last " | " part holds a path (from
// its first separator on, up to a ": " that gives the reason of a failure
// about the file, or to the end) and what comes before and after the path
// leaves it 5 characters or more, the path loses its middle
// (ElidePathMiddle) and the rest stays whole. A reason too long for that
// keeps the line's start and end (ElideMiddle); any other line keeps its
// first maxChars - 3 characters and "...".
std::string ShortenStatusLine(const std::string& line, size_t maxChars) {
    const size_t bar = line.rfind(" | ");
    const size_t path = line.find('/', bar == std::string::npos ? 0 : bar + 3);
    if (path != std::string::npos) {
        const size_t reason = line.find(": ", path);
        const std::string_view after = reason == std::string::npos
                                           ? std::string_view()
                                           : std::string_view(line).substr(reason);
        const size_t before = Utf8CharCount(std::string_view(line).substr(0, path));
        const size_t kept = before + Utf8CharCount(after);
        if (kept + 5 <= maxChars) {
            return line.substr(0, path) +
                   ElidePathMiddle(line.substr(path, line.size() - path - after.size()),
                                   maxChars - kept) +
                   std::string(after);
        }
        if (!after.empty()) {
            return ElideMiddle(line, maxChars);
        }
    }
    return line.substr(0, Utf8PositionOfChar(line, maxChars - 3)) + "...";
}

} // namespace

std::string JoinSegments(double cellWidth, const std::vector<StatusSegment>& segments,
                         double width) {
    if (segments.empty()) {
        return {};
    }
    std::string joined;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            joined += " | ";
        }
        joined += segments[i].text;
    }
    const double fit = std::floor(std::max(width, 0.0) / std::max(cellWidth, 1e-9));
    // Compared as doubles first: a huge width must not overflow the count.
    const size_t maxChars =
        fit >= 1e9 ? static_cast<size_t>(1e9) : static_cast<size_t>(std::max(fit, 4.0));
    std::string out;
    const std::vector<std::string> lines = SplitStatusLines(joined);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            out += '\n';
        }
        out +=
            Utf8CharCount(lines[i]) > maxChars ? ShortenStatusLine(lines[i], maxChars) : lines[i];
    }
    return out;
}

std::array<std::vector<StatusSegment>, 3>
StatusColumns(const std::map<std::string, StatusSegment>& segments) {
    std::array<std::vector<StatusSegment>, 3> columns;
    for (const auto& [key, segment] : segments) {
        if (!segment.hasText) {
            continue;
        }
        const int column = segment.alignment == 1 ? 1 : segment.alignment == 2 ? 2 : 0;
        columns[static_cast<size_t>(column)].push_back(segment);
    }
    for (std::vector<StatusSegment>& column : columns) {
        std::stable_sort(column.begin(), column.end(),
                         [](const StatusSegment& a, const StatusSegment& b) {
                             return a.order != b.order ? a.order < b.order : a.key < b.key;
                         });
    }
    return columns;
}

std::array<StatusColumnRoom, 3> PlaceStatusColumns(const std::array<double, 3>& widths,
                                                   double barWidth, double gap) {
    const double w = std::max(barWidth, 0.0);
    std::array<double, 3> room{};
    double total = 0.0;
    int shown = 0;
    size_t widest = 0;
    for (size_t i = 0; i < 3; ++i) {
        room[i] = std::max(widths[i], 0.0);
        total += room[i];
        shown += room[i] > 0.0 ? 1 : 0;
        widest = room[i] > room[widest] ? i : widest;
    }
    const double gaps = gap * std::max(shown - 1, 0);
    if (total + gaps > w) {
        double others = 0.0;
        for (size_t i = 0; i < 3; ++i) {
            if (i != widest) {
                room[i] = std::min(room[i], w / 3.0);
                others += room[i];
            }
        }
        room[widest] = std::max(w - others - gaps, 0.0);
    }
    std::array<StatusColumnRoom, 3> out;
    out[0] = {0.0, room[0]};
    out[2] = {w - room[2], w};
    // The centre column between the others: centred on the bar where that
    // leaves it clear of them, else in the middle of the room between them.
    const double lo = room[0] > 0.0 ? room[0] + gap : 0.0;
    const double hi = (room[2] > 0.0 ? w - room[2] - gap : w) - room[1];
    const double centred = (w - room[1]) / 2.0;
    const double from = hi < lo ? lo : lo <= centred && centred <= hi ? centred : (lo + hi) / 2.0;
    out[1] = {from, from + room[1]};
    return out;
}

bool SplitRecMarker(const std::string& text, std::string& before) {
    if (text.size() < 3 || text.compare(text.size() - 3, 3, "REC") != 0) {
        return false;
    }
    before = text.substr(0, text.size() - 3);
    return true;
}

bool RecMarkerDark(uint32_t frameCounter) {
    return (frameCounter / 24) % 2 == 1;
}

namespace {

// 0.54 of the band, 8..256 (above 256: 257, below 0: 0, for the caller to
// tell).
int TitleStartSize(double bandPx) {
    const double rounded = std::round(0.54 * bandPx);
    return rounded > 256.0 ? 257 : rounded < 0.0 ? 0 : static_cast<int>(rounded);
}

// The span less a margin of max(0.18 x band, 6) px each side, at least 24.
double TitleRoom(double bandPx, double spanPx) {
    const double margin = std::max(0.18 * bandPx, 6.0);
    return std::max(std::max(spanPx, 24.0) - 2.0 * margin, 24.0);
}

} // namespace

int FitTitleFontSize(size_t titleLength, double bandPx, double spanPx,
                     const std::function<int(int)>& cellWidth,
                     const std::function<int(int)>& cellHeight) {
    const int r = TitleStartSize(bandPx);
    const int start = std::max(std::min(r, 256), 8);
    if (r <= 8) {
        return start;
    }
    const double available = TitleRoom(bandPx, spanPx);
    for (int n = start; n >= 9; --n) {
        const int height = std::max(cellHeight ? cellHeight(n) : 1, 1);
        const int width = std::max(cellWidth ? cellWidth(n) : 1, 1);
        if (height <= 0.82 * bandPx && static_cast<double>(titleLength) * width <= available) {
            return n;
        }
    }
    return 8;
}

TitleLine FitTitleLine(const std::string& title, double bandPx, double spanPx,
                       const std::function<int(int)>& cellWidth,
                       const std::function<int(int)>& cellHeight) {
    TitleLine line;
    line.text = title;
    line.size = FitTitleFontSize(Utf8CharCount(title), bandPx, spanPx, cellWidth, cellHeight);
    const int floor = SmallestReadableSize(std::max(std::min(TitleStartSize(bandPx), 256), 8));
    if (line.size < floor) {
        line.size = floor;
        const int cell = std::max(cellWidth ? cellWidth(floor) : 1, 1);
        line.text = ElideMiddle(title, static_cast<size_t>(TitleRoom(bandPx, spanPx) / cell));
    }
    return line;
}
