/*
 * Turns image files and byte buffers into packed RGBA pixels. Both decoding functions clear the
 * outputs, start the image library if needed, and pass the loaded surface to one helper that
 * converts and frees it. The outputs are filled only once the conversion has succeeded, so a
 * failure at an earlier step leaves no pixels and zero sizes.
 */
#include "render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace {

// SDL_RWFromConstMem takes an int size.
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 31;

// Two flags keep "not tried yet" apart from "tried and failed", so a failed start is remembered.
bool g_imageInitTried = false;
bool g_imageInitOk = false;

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

bool EnsureImageLibrary(std::string* error) {
    if (!g_imageInitTried) {
        g_imageInitTried = true;
        // IMG_Init returns the mask of formats it started, so one of the three is enough here; an
        // image of a format that did not start fails later, at its own load.
        g_imageInitOk = IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_WEBP) != 0;
    }
    if (!g_imageInitOk) {
        SetError(error, SDL_GetError());
    }
    return g_imageInitOk;
}

void ClearImage(std::vector<uint8_t>& pixels, int& width, int& height) {
    pixels.clear();
    width = 0;
    height = 0;
}

// Converts and frees what the image library loaded (null: its error).
bool ConvertLoaded(SDL_Surface* loaded, std::vector<uint8_t>& pixels, int& width, int& height,
                   std::string* error) {
    if (loaded == nullptr) {
        SetError(error, SDL_GetError());
        return false;
    }
    const bool ok = ConvertSurfaceToRgba(loaded, pixels, width, height, error);
    SDL_FreeSurface(loaded);
    return ok;
}

} // namespace

bool DecodeImageFile(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
                     std::string* error) {
    ClearImage(pixels, width, height);
    if (!EnsureImageLibrary(error)) {
        return false;
    }
    return ConvertLoaded(IMG_Load(path.c_str()), pixels, width, height, error);
}

bool DecodeImageBytes(const void* data, uint64_t size, std::vector<uint8_t>& pixels, int& width,
                      int& height, std::string* error) {
    ClearImage(pixels, width, height);
    if (!EnsureImageLibrary(error)) {
        return false;
    }
    if (data == nullptr || size == 0) {
        SetError(error, "invalid image bytes");
        return false;
    }
    // The largest size let through is 2147483647, the greatest int, so the cast below keeps its
    // value.
    if (size >= kMaxImageBytes) {
        SetError(error, "image byte buffer too large");
        return false;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (stream == nullptr) {
        SetError(error, SDL_GetError());
        return false;
    }
    // The library closes the stream.
    return ConvertLoaded(IMG_Load_RW(stream, 1), pixels, width, height, error);
}

bool ConvertSurfaceToRgba(SDL_Surface* surface, std::vector<uint8_t>& pixels, int& width,
                          int& height, std::string* error) {
    ClearImage(pixels, width, height);
    // RGBA32 names the bytes R, G, B, A in memory order (ABGR8888 here).
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) {
        SetError(error, SDL_GetError());
        return false;
    }
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        SetError(error, "decoded image has invalid dimensions");
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    const size_t rows = static_cast<size_t>(rgba->h);
    // The pitch may exceed the row's own bytes through padding: 3 pixels take 12 bytes, yet rows
    // may start 16 apart. Copying row by row leaves the padding out.
    const size_t pitch = static_cast<size_t>(rgba->pitch);
    pixels.resize(rowBytes * rows);
    // Some surfaces, such as run-length encoded ones, have usable pixels only while locked, so the
    // pointer is read after this.
    const bool mustLock = SDL_MUSTLOCK(rgba);
    if (mustLock) {
        SDL_LockSurface(rgba);
    }
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    for (size_t row = 0; row < rows; ++row) {
        std::memcpy(pixels.data() + row * rowBytes, source + row * pitch, rowBytes);
    }
    if (mustLock) {
        SDL_UnlockSurface(rgba);
    }
    width = rgba->w;
    height = rgba->h;
    SDL_FreeSurface(rgba);
    return true;
}
