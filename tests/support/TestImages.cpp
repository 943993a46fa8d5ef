/*
 * Computes test images from the pixel position, so a test can work out an expected pixel without a
 * stored picture. The patterned surface changes sharply between neighbours, while the JPEG helpers
 * use a gentle gradient that lossy coding barely alters. JPEG data goes from the encoder through a
 * temporary file into memory; the writers then save it as it is or with an EXIF segment spliced
 * in. An empty byte list carries an encoding failure up to them as false.
 */
#include "tests/support/TestImages.h"

#include "tests/support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <optional>

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

} // namespace

uint8_t TestImageChannel(int x, int y, int c) {
    // The mask keeps the low eight bits: x = 3, y = 2, c = 1 gives 111 + 182 + 53 = 346, stored as
    // 90.
    return static_cast<uint8_t>((x * 37 + y * 91 + c * 53) & 0xff);
}

SDL_Surface* MakePatternSurface(int w, int h, uint32_t format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 0, format);
    if (s == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Alpha wraps beyond column 25: column 26 gives -5, stored as 251.
            const Uint32 value =
                SDL_MapRGBA(s->format, TestImageChannel(x, y, 0), TestImageChannel(x, y, 1),
                            TestImageChannel(x, y, 2), static_cast<uint8_t>(255 - x * 10));
            // Rows are stepped by pitch, since SDL may pad them beyond width times pixel size.
            auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
            SDL_memcpy(row + static_cast<size_t>(x) * s->format->BytesPerPixel, &value,
                       s->format->BytesPerPixel);
        }
    }
    return s;
}

ExifByteList SmoothJpegBytes(int w, int h) {
    std::unique_ptr<SDL_Surface, SurfaceDeleter> s(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 0, SDL_PIXELFORMAT_RGB24));
    if (!s) {
        return {};
    }
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            row[x * 3 + 0] = 200;
            // Green climbs without a jump up to column 53 (252), and blue up to row 32 (252); the
            // next step wraps past 255, giving a hard edge that JPEG would smear.
            row[x * 3 + 1] = static_cast<uint8_t>(40 + x * 4);
            row[x * 3 + 2] = static_cast<uint8_t>(60 + y * 6);
        }
    }
    // Through a file, since SDL2_image writes JPEGs only to a stream.
    TempDir dir;
    const std::string path = (dir / "smooth.jpg").string();
    if (IMG_SaveJPG(s.get(), path.c_str(), 100) != 0) {
        return {};
    }
    const std::string bytes = ReadFileBytes(path);
    return ExifByteList(bytes.begin(), bytes.end());
}

bool WriteSmoothJpeg(const std::filesystem::path& path, int w, int h) {
    const ExifByteList bytes = SmoothJpegBytes(w, h);
    if (bytes.empty()) {
        return false;
    }
    WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    return true;
}

bool WriteJpegWithExifDate(const std::filesystem::path& path, int w, int h,
                           const std::string& taken, const std::string& written) {
    const ExifByteList jpeg = SmoothJpegBytes(w, h);
    if (jpeg.empty()) {
        return false;
    }
    std::optional<std::string> writtenTag;
    if (!written.empty()) {
        writtenTag = written;
    }
    const ExifByteList dated =
        InsertAfterStartOfImage(jpeg, ExifSegment(ExifTiff(true, writtenTag, taken)));
    WriteFileBytes(path, std::string(dated.begin(), dated.end()));
    return true;
}
