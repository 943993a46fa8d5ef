#pragma once

// Where a popup of the given height opens against the box it belongs to
// (top and bottom in normalised coordinates): below the box, above it when
// that would pass the screen's bottom edge, or down from the screen's top
// edge when that passes the top one.
void PopupSpan(double boxTop, double boxBottom, double height, double& top, double& bottom);
