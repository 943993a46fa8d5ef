#pragma once

#include <cstdint>

// An integer grid of fixed-size cells: relates a pixel size to columns and
// rows.
struct Grid2I {
    // Columns and rows from the pixel size (truncating); a zero cell size
    // changes nothing and logs an error.
    void CalcGrid();
    // The pixel size from the columns and rows.
    void CalcSize();

    int32_t width = 0;
    int32_t height = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
};
