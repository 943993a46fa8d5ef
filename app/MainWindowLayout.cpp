#include "app/MainWindowLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// A pixel spare on each side of what a button or a field needs.
double WithSpare(double needPx, double w) {
    return (std::ceil(needPx) + 2.0) / w;
}

// The timeline row's children as given (fractions of the row).
const std::vector<ToolbarSpan> kTimelineRow = {
    {0.025, 0.265}, {0.275, 0.425}, {0.435, 0.665}, {0.675, 0.825}, {0.835, 0.985}};

// The children's spans with the row's own gaps, each as wide as given or
// its need, a short one taking the room from the heading first, then the
// list, then the two buttons alike, none below its own need; none where
// that room is not there.
std::vector<ToolbarSpan> WithTheRowsGaps(const std::vector<double>& needPx, double w) {
    constexpr double kGap = 0.01;
    std::vector<double> width;
    std::vector<double> need;
    double missing = 0.0;
    for (size_t i = 0; i < kTimelineRow.size(); ++i) {
        const double given = kTimelineRow[i].x2 - kTimelineRow[i].x1;
        need.push_back(WithSpare(needPx[i], w));
        width.push_back(std::max(given, need.back()));
        missing += width.back() - given;
    }
    const auto give = [&](size_t i, double most) {
        const double part = std::clamp(std::min(width[i] - need[i], most), 0.0, missing);
        width[i] -= part;
        missing -= part;
    };
    give(0, missing);
    give(2, missing);
    const double half = missing / 2.0;
    give(3, half);
    give(4, half);
    give(3, missing);
    give(4, missing);
    std::vector<ToolbarSpan> spans;
    if (missing > 1e-12) {
        return spans;
    }
    double x = kTimelineRow.front().x1;
    for (const double span : width) {
        spans.push_back({x, x + span});
        x += span + kGap;
    }
    return spans;
}

} // namespace

TimelineRowPlaces LayOutTimelineRow(double widthPx, const std::vector<TimelineRowNeeds>& needs) {
    const double w = std::max(widthPx, 1.0);
    std::vector<ToolbarSpan> spans;
    std::vector<double> last(kTimelineRow.size(), 0.0);
    TimelineRowPlaces places;
    for (size_t i = 0; i < needs.size() && spans.empty(); ++i) {
        const TimelineRowNeeds& n = needs[i];
        last = {n.heading, n.datePicker, n.typeList, n.addButton, n.deleteButton};
        places.choice = i;
        if (!n.tight) {
            spans = WithTheRowsGaps(last, w);
            continue;
        }
        // Closed up as a toolbar short of room is, 2 px apart and from the
        // row's ends, where all fit that way.
        double needed = 0.0;
        for (const double need : last) {
            needed += WithSpare(need, w);
        }
        const double gapsAndEnds = 2.0 * static_cast<double>(last.size() + 1) / w;
        if (needed <= 1.0 - gapsAndEnds) {
            spans = LayOutToolbar(widthPx, last, kTimelineRow);
        }
    }
    // None fits: the last laid out as a toolbar that is short of room.
    if (spans.empty()) {
        spans = LayOutToolbar(widthPx, last, kTimelineRow);
    }
    const auto band = [&](size_t i, double top, double bottom) {
        return ChildPlacement{spans[i].x1, top, spans[i].x2, bottom};
    };
    places.heading = band(0, 0.03, 0.16);
    places.datePicker = band(1, 0.045, 0.145);
    places.typeList = band(2, 0.045, 0.145);
    places.addButton = band(3, 0.045, 0.145);
    places.deleteButton = band(4, 0.045, 0.145);
    return places;
}

std::vector<ToolbarSpan> LayOutToolbar(double widthPx, const std::vector<double>& needPx,
                                       const std::vector<ToolbarSpan>& given) {
    const double w = std::max(widthPx, 1.0);
    if (given.empty() || needPx.size() != given.size()) {
        return given;
    }
    std::vector<double> need;
    bool holds = true;
    for (size_t i = 0; i < given.size(); ++i) {
        need.push_back(WithSpare(needPx[i], w));
        holds = holds && given[i].x2 - given[i].x1 >= need.back();
    }
    if (holds) {
        return given;
    }
    double needed = 0.0;
    for (const double n : need) {
        needed += n;
    }
    const auto count = static_cast<double>(given.size());
    // The given gaps and margins where the captions fit between them, else
    // 2 px gaps and margins.
    double gap = given.size() > 1 ? std::max(given[1].x1 - given[0].x2, 0.0) : 0.0;
    double x = given.front().x1;
    double end = given.back().x2;
    if (needed > end - x - gap * (count - 1)) {
        gap = std::min(gap, 2.0 / w);
        x = std::min(x, 2.0 / w);
        end = std::max(end, 1.0 - 2.0 / w);
    }
    const double room = end - x - gap * (count - 1);
    const double share = needed <= room ? (room - needed) / count : 0.0;
    const double scale = needed > room ? room / needed : 1.0;
    std::vector<ToolbarSpan> spans;
    for (const double n : need) {
        const double width = n * scale + share;
        spans.push_back({x, x + width});
        x += width + gap;
    }
    return spans;
}

SplitRange MainSplitRange(double splitterPx, double smallestPx, double barPx) {
    const double avail = splitterPx - barPx;
    const double smallest = smallestPx - barPx;
    if (!(avail > 0.0) || !(smallest > 0.0) || avail <= smallest) {
        return {kMainSplitDefault, kMainSplitDefault};
    }
    return {std::clamp(kMainSplitDefault * smallest / avail, kMainSplitLeast, kMainSplitDefault),
            std::clamp(1.0 - (1.0 - kMainSplitDefault) * smallest / avail, kMainSplitDefault,
                       kMainSplitMost)};
}
