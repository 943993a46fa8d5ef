#pragma once

#include "store/PlantRecords.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// What the photo list tells about its linked files. Photos are links: the
// files may have been moved or deleted since they were attached.

// True when path is not empty and names a regular file; never throws.
bool PhotoFileExists(const std::string& path);

// The photo table's column titles: "Date", "Caption", "File", "Status".
const std::vector<std::string>& PhotoTableHeaders();

// The name of a link's file (the path's last component) as the grower
// reads it (ShownName: "pic.jpg " in quotes, unlike "pic.jpg").
std::string PhotoFileName(const PlantPhoto& photo);

// The photo table's row of one link: date, caption, PhotoFileName and
// "Available" or "MISSING".
std::vector<std::string> PhotoTableRow(const PlantPhoto& photo);

// How wide the photo table must be for every column to hold its longest
// text (PhotoColumnCells) in cells of cellPx past the inset, a pixel spare
// each, within its border on both sides.
double PhotoTableNeedPx(const std::vector<size_t>& cells, double cellPx, double insetPx,
                        double borderPx);

// The longest text of each column of the photo table (date, caption, file,
// status), headers included, in character cells.
std::vector<size_t> PhotoColumnCells(const std::vector<std::vector<std::string>>& rows);

// The photo table's column fractions for a table widthPx wide, from each
// column's longest text in cells, the width of a cell at the table's size
// and at the smallest size its texts shrink to, and the inset of a cell: the
// date, status and caption columns as wide as their texts need at the
// table's size (the caption no wider than the longest file name at the
// smallest size leaves it, but its header whole at the smallest size) and
// the file names the rest, when that holds the longest file name at the
// smallest size; else the date and status columns as their texts need at
// the smallest size and the rest shared by the captions (at least their
// header) and the file names: the one that needs at most half of it what it
// needs, else each in proportion to what it needs there. `fallback` when
// the file names would be left less than their header ("File") needs at the
// smallest size.
std::vector<double> PhotoColumnFractions(double widthPx, const std::vector<size_t>& cells,
                                         double cellPx, double smallestCellPx, double insetPx,
                                         const std::vector<double>& fallback);

// The photo table's font size and column fractions for a table widthPx
// wide, from `size` down to `smallest`, each size with its cells and those
// of SmallestReadableSize of it (cellWidthPx gives a size's cell width):
// the largest size at which PhotoColumnFractions gives every text its
// whole room, else the largest at which it does so for the captions, else
// the largest at which it lays the columns out by their texts (not
// `fallback`); `smallest` and what PhotoColumnFractions gives there when
// none does.
struct PhotoTableFit {
    int size = 0;
    std::vector<double> fractions;
};
PhotoTableFit FitPhotoTable(double widthPx, const std::vector<size_t>& cells, int size,
                            int smallest, const std::function<int(int)>& cellWidthPx,
                            double insetPx, const std::vector<double>& fallback);

// One look at every linked file of a list.
struct PhotoListSummary {
    int total = 0;
    int missing = 0;
    // The first photo in list order whose file exists, or -1.
    int previewIndex = -1;
};
PhotoListSummary SummarizePhotos(const std::vector<PlantPhoto>& photos);

// The photo window's status text: "No linked photos.", "Missing linked
// photos: m of n." or "All n linked photos are available.".
std::string PhotoStatusText(const PhotoListSummary& summary);
// The toolbar caption: "Photos", or "Photos (!m)" while m files are missing.
std::string PhotosCaption(int missing);
