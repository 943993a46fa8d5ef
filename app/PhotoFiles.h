#pragma once

#include "store/PlantRecords.h"

#include <string>
#include <vector>

// What the photo list tells about its linked files. Photos are links: the
// files may have been moved or deleted since they were attached.

// True when path is not empty and names a regular file; never throws.
bool PhotoFileExists(const std::string& path);

// The photo table's row of one link: date, caption, the file's name (last
// path component) and "Available" or "MISSING".
std::vector<std::string> PhotoTableRow(const PlantPhoto& photo);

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
