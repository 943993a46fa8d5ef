#include "app/PhotoFiles.h"

#include <filesystem>
#include <system_error>

bool PhotoFileExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(path, error);
    return regular && !error;
}

std::vector<std::string> PhotoTableRow(const PlantPhoto& photo) {
    return {photo.PhotoDate, photo.Caption,
            std::filesystem::path(photo.FilePath).filename().string(),
            PhotoFileExists(photo.FilePath) ? "Available" : "MISSING"};
}

PhotoListSummary SummarizePhotos(const std::vector<PlantPhoto>& photos) {
    PhotoListSummary summary;
    summary.total = static_cast<int>(photos.size());
    for (int i = 0; i < summary.total; ++i) {
        if (!PhotoFileExists(photos[static_cast<size_t>(i)].FilePath)) {
            ++summary.missing;
        } else if (summary.previewIndex < 0) {
            summary.previewIndex = i;
        }
    }
    return summary;
}

std::string PhotoStatusText(const PhotoListSummary& summary) {
    if (summary.total == 0) {
        return "No linked photos.";
    }
    if (summary.missing > 0) {
        return "Missing linked photos: " + std::to_string(summary.missing) + " of " +
               std::to_string(summary.total) + ".";
    }
    return "All " + std::to_string(summary.total) + " linked photos are available.";
}

std::string PhotosCaption(int missing) {
    return missing > 0 ? "Photos (!" + std::to_string(missing) + ")" : "Photos";
}
