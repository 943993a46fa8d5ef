#include "app/PhotoWindowLayout.h"

#include <algorithm>
#include <cmath>

PhotoWindowPlaces LayOutPhotoWindow(double widthPx, double heightPx, bool fullscreen,
                                    const std::array<CaptionRoom, 3>& rooms, double tableNeedPx) {
    const double w = std::max(widthPx, 1.0);
    const double h = std::max(heightPx, 1.0);
    // A room as a share of the client's width or height, with a pixel spare
    // on each side for the rounding between pixels and device units.
    const auto share = [](double px, double of) {
        return px > 0.0 ? (std::ceil(px) + 2.0) / of : 0.0;
    };
    const auto across = [&](const CaptionRoom& room) { return share(room.widthPx, w); };
    const double rowTop = 0.02;
    double rowBottom = 0.058;
    for (const CaptionRoom& room : rooms) {
        rowBottom = std::max(rowBottom, rowTop + share(room.heightPx, h));
    }
    // Where no caption needs more, the window keeps its usual places.
    const double below = rowBottom > 0.058 ? rowBottom + 0.017 : 0.075;

    // The preview keeps its 0.03 gap beside the table.
    const double tableRight = std::clamp(0.02 + share(tableNeedPx, w), 0.48, 0.95 - kPreviewShare);

    PhotoWindowPlaces places;
    places.table = {0.02, below, tableRight, 0.96};
    places.preview = fullscreen ? PhotoPlacement{0.02, 0.02, 0.98, 0.96}
                                : PhotoPlacement{tableRight + 0.03, below, 0.98, 0.96};
    const auto button = [&](double x1, double x2) {
        return PhotoPlacement{std::min(x1, 0.98), rowTop, std::min(x2, 0.98), rowBottom};
    };
    places.add = button(0.02, std::max(0.18, 0.02 + across(rooms[0])));
    const double removeLeft = std::max(0.2, places.add.x2 + 0.02);
    places.remove = button(removeLeft, removeLeft + std::max(0.18, across(rooms[1])));
    if (fullscreen) {
        places.fullscreen = button(std::min(0.84, 0.98 - across(rooms[2])), 0.98);
    } else {
        const double left = std::max(0.4, places.remove.x2 + 0.02);
        places.fullscreen = button(left, left + std::max(0.08, across(rooms[2])));
    }
    return places;
}
