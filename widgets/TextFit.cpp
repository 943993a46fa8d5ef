#include "widgets/TextFit.h"

#include <algorithm>
#include <cmath>

int FitFontSize(int size, int smallest, size_t cells, double widthPx,
                const std::function<int(int)>& cellWidthPx) {
    smallest = std::min(smallest, size);
    const auto width = [&](int s) { return static_cast<double>(cells) * cellWidthPx(s); };
    if (cells == 0 || width(size) <= widthPx) {
        return size;
    }
    // Start from the proportional guess, so that only a size or two is
    // measured (each may build a glyph atlas).
    const double guess = std::floor(size * std::max(widthPx, 0.0) / width(size));
    int fitted = std::clamp(static_cast<int>(guess), smallest, size - 1);
    while (fitted < size - 1 && width(fitted + 1) <= widthPx) {
        ++fitted;
    }
    while (fitted > smallest && width(fitted) > widthPx) {
        --fitted;
    }
    return fitted;
}
