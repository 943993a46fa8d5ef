#pragma once

#include <cstddef>
#include <functional>

// The largest font size from `size` down to `smallest` at which a text of
// `cells` monospaced character cells is at most `widthPx` pixels wide, given
// the cell width in pixels at a size; `smallest` when none is, and `size`
// for an empty text. The cell width is taken to grow with the size.
int FitFontSize(int size, int smallest, size_t cells, double widthPx,
                const std::function<int(int)>& cellWidthPx);
