#pragma once

// The pure rules of the two scroll bars (GLScrollBarV, GLScrollBarH) and of
// the coupling between a scrolled list of rows and its vertical bar, so that
// tests and widgets can use them without a window. Rectangles are in
// normalised device coordinates with y1 the top; screenW and screenH are the
// window's size in pixels (one pixel is 2 / screenW across, 2 / screenH up).

struct ScrollRect {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    double Width() const { return x2 - x1; }
    double Height() const { return y1 - y2; }
    // Bounds inclusive.
    bool Contains(double x, double y) const { return x1 <= x && x <= x2 && y2 <= y && y <= y1; }
    ScrollRect Shifted(double dx, double dy) const { return {x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }
};

// The bar's fields as the bars keep them: a position that is not finite or is
// negative becomes 0, at most 1; the step lies in 0..1 and the thumb
// fraction in 0.02..1 (a NaN becomes the lower bound).
double NormalizeScrollPosition(double position);
double NormalizeScrollStep(double step);
double NormalizeThumbFraction(double fraction);

// The track of a vertical bar: the bar 3 px in on every side; of a
// horizontal bar: 3 px in at the left and right, half a pixel at the top and
// bottom. An axis whose inset length would not be positive keeps the bar's
// extent.
ScrollRect VerticalScrollTrack(const ScrollRect& bar, double screenW, double screenH);
ScrollRect HorizontalScrollTrack(const ScrollRect& bar, double screenW, double screenH);

// The thumb's length along the track: fraction x the track's length, never
// shorter than 9 px unless the track is.
double VerticalThumbLength(const ScrollRect& track, double fraction, double screenH);
double HorizontalThumbLength(const ScrollRect& track, double fraction, double screenW);
// The thumb across the track; position 0 puts it at the bottom (vertical) or
// the left (horizontal) end.
ScrollRect VerticalScrollThumb(const ScrollRect& track, double fraction, double position,
                               double screenH);
ScrollRect HorizontalScrollThumb(const ScrollRect& track, double fraction, double position,
                                 double screenW);

// The position (0..1) that puts a thumb of the given length with its lower
// (left) edge at edge, the edge kept within [low, high - thumbLength]; 0 when
// the thumb leaves no room.
double ScrollPositionForThumbEdge(double edge, double low, double high, double thumbLength);

// The coupling of a list of rows to a vertical bar, shared by every widget
// that has one (table, tree, text area, drop-down list). Position 1 is the
// top of the list.
// The visible share rowsInView / rows within 0..1 (1 with no rows), at least
// 0.03.
double ScrollThumbFractionForRows(double rowsInView, double rows);
// 0.9 x the thumb fraction, within 0.01..1.
double ScrollStepForThumb(double thumbFraction);
// 1 - firstRow / maxFirstRow, within 0..1; 1 (the top) when everything fits
// (maxFirstRow <= 0), never a division by zero.
double ScrollPositionForFirstRow(int firstRow, int maxFirstRow);
// The first row a position shows: maxFirstRow x (1 - position), rounded half
// away from zero, within 0..maxFirstRow; 0 when everything fits.
int FirstRowForScrollPosition(double position, int maxFirstRow);
