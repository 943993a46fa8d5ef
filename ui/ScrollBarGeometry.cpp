/*
 * Converts between a scroll position, the rectangles of track and thumb, and the first visible row
 * of a list. A bar rectangle is inset to a track, the track and a fraction give the thumb's
 * length, and the position places the thumb in the room left over; ScrollPositionForThumbEdge runs
 * that last step backwards. The functions keep no state, and positions run upwards, so a list's
 * first row lies at position 1.
 */
#include "ui/ScrollBarGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// value within [low, high], a NaN taken as low.
double ClampOrLow(double value, double low, double high) {
    // std::clamp hands a NaN back unchanged, since its comparisons fail, so NaN is tested first.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

// Insets [low, high] by inset at both ends, unless that leaves nothing.
void InsetAxis(double& low, double& high, double inset) {
    if (high - low - 2.0 * inset > 0.0) {
        low += inset;
        high -= inset;
    }
}

double Pixels(double px, double screen) {
    // Three pixels of a 600-pixel side become 0.01. The side counts as at least 1, so a window
    // without size causes no division by zero.
    return px * 2.0 / std::max(screen, 1.0);
}

} // namespace

double NormalizeScrollPosition(double position) {
    // Positive infinity also gives 0, whereas a finite 7 gives 1.
    if (!std::isfinite(position) || position < 0.0) {
        return 0.0;
    }
    return std::min(position, 1.0);
}

double NormalizeScrollStep(double step) {
    return ClampOrLow(step, 0.0, 1.0);
}

double NormalizeThumbFraction(double fraction) {
    return ClampOrLow(fraction, 0.02, 1.0);
}

ScrollRect VerticalScrollTrack(const ScrollRect& bar, double screenW, double screenH) {
    ScrollRect track = bar;
    InsetAxis(track.x1, track.x2, Pixels(3.0, screenW));
    // y2 is passed as the low end because y1 is the top.
    InsetAxis(track.y2, track.y1, Pixels(3.0, screenH));
    return track;
}

ScrollRect HorizontalScrollTrack(const ScrollRect& bar, double screenW, double screenH) {
    ScrollRect track = bar;
    InsetAxis(track.x1, track.x2, Pixels(3.0, screenW));
    InsetAxis(track.y2, track.y1, Pixels(0.5, screenH));
    return track;
}

double VerticalThumbLength(const ScrollRect& track, double fraction, double screenH) {
    const double length = track.Height();
    // The outer min lets a short track win over the 9-pixel minimum. At 600 pixels that minimum is
    // 0.03, so a fraction of 0.01 on a track of 1.98 gives 0.03, not 0.0198.
    return std::min(length, std::max(Pixels(9.0, screenH), fraction * length));
}

double HorizontalThumbLength(const ScrollRect& track, double fraction, double screenW) {
    const double length = track.Width();
    return std::min(length, std::max(Pixels(9.0, screenW), fraction * length));
}

ScrollRect VerticalScrollThumb(const ScrollRect& track, double fraction, double position,
                               double screenH) {
    const double t = VerticalThumbLength(track, fraction, screenH);
    // Only the room beside the thumb is travelled. On a track from 0 to 1 with a thumb of 0.25,
    // position 1 puts the bottom at 0.75 and the top exactly at 1.
    const double bottom = track.y2 + (track.Height() - t) * position;
    return {track.x1, bottom + t, track.x2, bottom};
}

ScrollRect HorizontalScrollThumb(const ScrollRect& track, double fraction, double position,
                                 double screenW) {
    const double t = HorizontalThumbLength(track, fraction, screenW);
    const double left = track.x1 + (track.Width() - t) * position;
    return {left, track.y1, left + t, track.y2};
}

double ScrollPositionForThumbEdge(double edge, double low, double high, double thumbLength) {
    const double room = high - low - thumbLength;
    // Written as a negated test so that a NaN ends here too. With room 0.75 and low 0, an edge at
    // 0.375 gives position 0.5.
    if (!(room > 0.0)) {
        return 0.0;
    }
    return NormalizeScrollPosition((std::min(high - thumbLength, std::max(low, edge)) - low) /
                                   room);
}

double ScrollThumbFractionForRows(double rowsInView, double rows) {
    // Ten of 40 rows give 0.25, for which ScrollStepForThumb returns 0.225.
    const double share = rows > 0.0 ? std::clamp(rowsInView / rows, 0.0, 1.0) : 1.0;
    return std::max(share, 0.03);
}

double ScrollStepForThumb(double thumbFraction) {
    return std::clamp(0.9 * thumbFraction, 0.01, 1.0);
}

double ScrollPositionForFirstRow(int firstRow, int maxFirstRow) {
    if (maxFirstRow <= 0) {
        return 1.0;
    }
    return std::clamp(1.0 - static_cast<double>(firstRow) / maxFirstRow, 0.0, 1.0);
}

int FirstRowForScrollPosition(double position, int maxFirstRow) {
    if (maxFirstRow <= 0) {
        return 0;
    }
    // Undoes ScrollPositionForFirstRow: row 7 of 30 gives about 0.767, which leads back to about
    // 7.0. Rounding keeps a tiny error from showing row 6.
    const double rows = maxFirstRow * (1.0 - NormalizeScrollPosition(position));
    return static_cast<int>(std::clamp<long long>(std::llround(rows), 0, maxFirstRow));
}
