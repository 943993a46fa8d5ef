#include "render/TextFit.h"

#include "render/TTF.h"

#include <algorithm>
#include <cmath>

int FitFontSize(int size, int smallest, size_t cells, double widthPx,
                const std::function<int(int)>& cellWidthPx) {
    smallest = std::min(smallest, size);
    const auto width = [&](int s) { return static_cast<double>(cells) * cellWidthPx(s); };
    if (cells == 0 || smallest >= size || width(size) <= widthPx) {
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

int LargestFittingSize(int size, int smallest, const std::function<bool(int)>& fits) {
    if (smallest >= size || fits(size)) {
        return size;
    }
    // fits fails at high and is taken to hold at low unless low is smallest.
    int low = smallest;
    int high = size;
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        if (fits(mid)) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return low;
}

int SmallestReadableSize(int size) {
    return std::min(size, std::max(11, (2 * size + 2) / 3));
}

int ReadableFontSize(int size, size_t cells, double widthPx, double heightPx,
                     const std::function<int(int)>& cellWidthPx,
                     const std::function<int(int)>& cellHeightPx) {
    if (cells == 0) {
        return size;
    }
    const int smallest = SmallestReadableSize(size);
    int fitted = FitFontSize(size, smallest, cells, widthPx, cellWidthPx);
    while (fitted > smallest && cellHeightPx(fitted) > heightPx) {
        --fitted;
    }
    return fitted;
}

int ReadableFontSize(TTF& font, int size, size_t cells, double widthPx, double heightPx) {
    return ReadableFontSize(
        size, cells, widthPx, heightPx, [&](int s) { return font.GetCellWidth(s); },
        [&](int s) { return font.GetCellHeight(s); });
}
