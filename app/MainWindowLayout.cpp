#include "app/MainWindowLayout.h"

#include <algorithm>
#include <cmath>

TimelineRowPlaces LayOutTimelineRow(double widthPx, double datePickerNeedPx, double headingMinPx,
                                    double listMinPx) {
    const double w = std::max(widthPx, 1.0);
    constexpr double kGap = 0.01;
    double heading = 0.24;
    double picker = 0.15;
    double list = 0.23;
    double button = 0.15;
    // A pixel spare on each side of the date.
    double extra = std::max((std::ceil(datePickerNeedPx) + 2.0) / w - picker, 0.0);
    const auto give = [&](double& width, double leastPx) {
        const double given = std::clamp(width - leastPx / w, 0.0, extra);
        width -= given;
        extra -= given;
    };
    picker += extra;
    give(heading, headingMinPx);
    give(list, listMinPx);
    const double perButton = std::min(extra / 2.0, button);
    button -= perButton;

    TimelineRowPlaces places;
    double x = 0.025;
    const auto next = [&](double width, double top, double bottom) {
        const ChildPlacement at{std::min(x, 0.985), top, std::min(x + width, 0.985), bottom};
        x += width + kGap;
        return at;
    };
    places.heading = next(heading, 0.03, 0.16);
    places.datePicker = next(picker, 0.045, 0.145);
    places.typeList = next(list, 0.045, 0.145);
    places.addButton = next(button, 0.045, 0.145);
    places.deleteButton = next(button, 0.045, 0.145);
    return places;
}

std::vector<ToolbarSpan> LayOutToolbar(double widthPx, const std::vector<double>& needPx,
                                       const std::vector<ToolbarSpan>& given) {
    const double w = std::max(widthPx, 1.0);
    if (given.empty() || needPx.size() != given.size()) {
        return given;
    }
    // A pixel spare on each side of a caption's room.
    std::vector<double> need;
    bool holds = true;
    for (size_t i = 0; i < given.size(); ++i) {
        need.push_back((std::ceil(needPx[i]) + 2.0) / w);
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
