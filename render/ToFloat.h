#pragma once

// Windows and widgets lay out in doubles; Rend and TTF take floats.
inline float ToFloat(double v) {
    return static_cast<float>(v);
}
