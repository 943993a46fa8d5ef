#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A named piece of a window's status bar.
struct StatusSegment {
    std::string key;
    std::string text;
    int32_t alignment = 0; // 1 centre, 2 right, anything else left
    int32_t order = 0;
    bool hasText = false;
};

// The pure text rules of a window's title and status bars; GLWindow::Draw
// draws what they answer.

// The text split at every newline, at most 3 lines (an empty text is one
// empty line).
std::vector<std::string> SplitStatusLines(const std::string& text);

// The segment texts joined with " | ", split into lines, each line longer
// than max(floor(max(width, 0) / max(cellWidth, 1e-9)), 4) characters cut to
// that many less 3 followed by "...", the lines joined again with newlines;
// empty for no segments. cellWidth and width in the same unit. A path at the
// end of a line (the grow log's, after the counts) loses its middle instead
// and keeps its end, what comes before it whole, while that leaves the path
// 5 characters or more.
std::string JoinSegments(double cellWidth, const std::vector<StatusSegment>& segments,
                         double width);

// The segments that have text in three columns by alignment (0 left, 1
// centre, 2 right; any other alignment left), each sorted by order, then key.
std::array<std::vector<StatusSegment>, 3>
StatusColumns(const std::map<std::string, StatusSegment>& segments);

// Where the three columns of a status bar lie: each one's room from..to, in
// the bar's own units from its left edge (0) to its right (barWidth).
struct StatusColumnRoom {
    double from = 0.0;
    double to = 0.0;
};
// Given each column's natural width (0 for an empty column): when they fit
// side by side, gap apart, each keeps its width, the left column at the left
// edge, the right one at the right edge and the centre one centred on the
// bar where that keeps it clear of the others, else in the middle of the
// room between them: the right column's counts and path take the room the
// bar has free. When
// they do not fit, the widest column takes what the other two leave it,
// each of those keeping its width up to a third of the bar.
std::array<StatusColumnRoom, 3> PlaceStatusColumns(const std::array<double, 3>& widths,
                                                   double barWidth, double gap);

// A text of at least 3 characters that ends in "REC" (the blinking marker):
// true, with the text before the marker in before.
bool SplitRecMarker(const std::string& text, std::string& before);
// The marker blinks every 24 frames: dark when frame / 24 is odd.
bool RecMarkerDark(uint32_t frameCounter);

// The font size of a title of titleLength bytes in a title band bandPx
// pixels high over spanPx pixels of width: 0.54 of the band (8..256), and
// when that is above 8 the largest size down to 9 whose line height is at
// most 0.82 of the band and whose text fits the span less two margins of
// max(0.18 x band, 6) px (at least 24 px), else 8. cellWidth and cellHeight
// give the font's cell size of a pixel size.
int FitTitleFontSize(size_t titleLength, double bandPx, double spanPx,
                     const std::function<int(int)>& cellWidth,
                     const std::function<int(int)>& cellHeight);

// A title as its band draws it: at FitTitleFontSize, not below two thirds
// of 0.54 of the band (SmallestReadableSize); where even that is too wide
// for the span less its margins, its start and end around "..."
// (ElideMiddle) in the cells that fit, so that it ends in the band rather
// than at the window's edges.
struct TitleLine {
    int size = 8;
    std::string text;
};
TitleLine FitTitleLine(const std::string& title, double bandPx, double spanPx,
                       const std::function<int(int)>& cellWidth,
                       const std::function<int(int)>& cellHeight);
