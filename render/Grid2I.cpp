/*
 * Converts between a pixel size and a cell count; CalcGrid drops partial cells, so CalcSize
 * afterwards can shrink the size.
 */
#include "render/Grid2I.h"

#include "framework/core/CoreAccess.h"

void Grid2I::CalcGrid() {
    if (cellWidth == 0 || cellHeight == 0) {
        CorePrint("<Error> Grid2I::CalcGrid() - Invalid Cell Size\n");
        return;
    }
    columns = width / cellWidth;
    rows = height / cellHeight;
}

void Grid2I::CalcSize() {
    width = cellWidth * columns;
    height = cellHeight * rows;
}
