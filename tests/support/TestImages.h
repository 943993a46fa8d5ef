#pragma once

#include "tests/support/ExifBytes.h"

#include <cstdint>
#include <filesystem>
#include <string>

struct SDL_Surface;

// Images that SDL2_image decodes, written by the tests themselves.

// The colour the patterned test images give channel c of pixel (x, y).
uint8_t TestImageChannel(int x, int y, int c);
// A surface of the given SDL pixel format filled with TestImageChannel;
// alpha (for formats that have it) is 255 - 10 x. Null on failure; the
// caller frees it.
SDL_Surface* MakePatternSurface(int w, int h, uint32_t format);
// A w x h JPEG of a smooth gradient (red 200, green 40 + 4x, blue 60 + 6y,
// which the lossy coding keeps within a few levels) at quality 100, as
// bytes; empty on failure.
ExifByteList SmoothJpegBytes(int w, int h);
// Writes SmoothJpegBytes to path; false on failure.
bool WriteSmoothJpeg(const std::filesystem::path& path, int w, int h);
// Writes a decodable w x h JPEG whose EXIF block holds DateTimeOriginal
// taken ("YYYY:MM:DD hh:mm:ss") and, when not empty, DateTime written.
bool WriteJpegWithExifDate(const std::filesystem::path& path, int w, int h,
                           const std::string& taken, const std::string& written = {});
