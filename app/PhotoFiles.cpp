#include "app/PhotoFiles.h"

#include "framework/Utf8Text.h"
#include "render/TextFit.h"
#include "widgets/FileDialogEntry.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// The photo table's columns, in PhotoTableHeaders' order.
constexpr size_t kCaptionColumn = 1;
constexpr size_t kFileColumn = 2;

// The length of a column's title in character cells.
size_t HeaderCells(size_t column) {
    return Utf8CharCount(PhotoTableHeaders()[column]);
}

} // namespace

bool PhotoFileExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(path, error);
    return regular && !error;
}

const std::vector<std::string>& PhotoTableHeaders() {
    static const std::vector<std::string> kHeaders = {"Date", "Caption", "File", "Status"};
    return kHeaders;
}

std::string PhotoFileName(const PlantPhoto& photo) {
    return ShownName(std::filesystem::path(photo.FilePath).filename().string());
}

std::vector<std::string> PhotoTableRow(const PlantPhoto& photo) {
    return {photo.PhotoDate, photo.Caption, PhotoFileName(photo),
            PhotoFileExists(photo.FilePath) ? "Available" : "MISSING"};
}

double PhotoTableNeedPx(const std::vector<size_t>& cells, double cellPx, double insetPx,
                        double borderPx) {
    double need = 2.0 * borderPx;
    for (const size_t count : cells) {
        need += static_cast<double>(count) * cellPx + insetPx + 1.0;
    }
    return need;
}

std::vector<size_t> PhotoColumnCells(const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> cells;
    for (size_t c = 0; c < PhotoTableHeaders().size(); ++c) {
        cells.push_back(HeaderCells(c));
    }
    for (const std::vector<std::string>& row : rows) {
        for (size_t c = 0; c < cells.size() && c < row.size(); ++c) {
            cells[c] = std::max(cells[c], Utf8CharCount(row[c]));
        }
    }
    return cells;
}

namespace {

// The photo table's columns laid out at one size (PhotoColumnFractions),
// and whether every text, or every caption, is whole there.
struct PhotoColumnLayout {
    std::vector<double> fractions;
    bool whole = false;
    bool captionsWhole = false;
};

PhotoColumnLayout LayOutPhotoColumns(double widthPx, const std::vector<size_t>& cells,
                                     double cellPx, double smallestCellPx, double insetPx,
                                     const std::vector<double>& fallback) {
    PhotoColumnLayout layout;
    layout.fractions = fallback;
    if (!(widthPx > 0.0) || cells.size() != PhotoTableHeaders().size()) {
        return layout;
    }
    // A text fits a cell that holds its cells past the inset (a pixel spare).
    const auto need = [&](size_t cellCount, double cell) {
        return static_cast<double>(cellCount) * cell + insetPx + 1.0;
    };
    const double fileNeed = need(cells[2], smallestCellPx);
    const double captionNeed = need(cells[1], smallestCellPx);
    // The headers "Caption" and "File" whole at the smallest size.
    const double captionHeader = need(HeaderCells(kCaptionColumn), smallestCellPx);
    double date = need(cells[0], cellPx);
    double status = need(cells[3], cellPx);
    // The captions as wide as they need, as far as the file names keep what
    // they need at the smallest size.
    double caption = std::min(need(cells[1], cellPx),
                              std::max(captionHeader, widthPx - date - status - fileNeed));
    if (widthPx - date - status - caption < fileNeed || caption < captionNeed) {
        // Too little room: everything at its smallest size, the captions
        // and the file names sharing what is left: the one that needs at
        // most half of it gets what it needs, else each by what it needs;
        // the captions' header whole.
        date = need(cells[0], smallestCellPx);
        status = need(cells[3], smallestCellPx);
        const double left = widthPx - date - status;
        if (captionNeed <= left / 2.0) {
            caption = captionNeed;
        } else if (fileNeed <= left / 2.0) {
            caption = left - fileNeed;
        } else {
            caption = left * captionNeed / (captionNeed + fileNeed);
        }
        caption = std::min(captionNeed, std::max(captionHeader, caption));
    }
    const double file = widthPx - date - status - caption;
    if (file < need(HeaderCells(kFileColumn), smallestCellPx)) {
        return layout;
    }
    layout.fractions = {date / widthPx, caption / widthPx, file / widthPx, status / widthPx};
    layout.captionsWhole = caption >= captionNeed - 1e-9;
    layout.whole = layout.captionsWhole && file >= fileNeed - 1e-9;
    return layout;
}

} // namespace

std::vector<double> PhotoColumnFractions(double widthPx, const std::vector<size_t>& cells,
                                         double cellPx, double smallestCellPx, double insetPx,
                                         const std::vector<double>& fallback) {
    return LayOutPhotoColumns(widthPx, cells, cellPx, smallestCellPx, insetPx, fallback).fractions;
}

PhotoTableFit FitPhotoTable(double widthPx, const std::vector<size_t>& cells, int size,
                            int smallest, const std::function<int(int)>& cellWidthPx,
                            double insetPx, const std::vector<double>& fallback) {
    // The largest size at which every text is whole, else the largest at
    // which the captions are, else the largest laid out by the texts.
    std::optional<PhotoTableFit> whole, captionsWhole, laidOut;
    PhotoTableFit fit;
    for (int s = size; s >= std::min(smallest, size) && !whole; --s) {
        const PhotoColumnLayout layout =
            LayOutPhotoColumns(widthPx, cells, cellWidthPx(s), cellWidthPx(SmallestReadableSize(s)),
                               insetPx, fallback);
        fit = {s, layout.fractions};
        if (layout.whole) {
            whole = fit;
        }
        if (layout.captionsWhole && !captionsWhole) {
            captionsWhole = fit;
        }
        if (layout.fractions != fallback && !laidOut) {
            laidOut = fit;
        }
    }
    return whole ? *whole : captionsWhole ? *captionsWhole : laidOut ? *laidOut : fit;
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
