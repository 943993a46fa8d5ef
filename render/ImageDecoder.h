#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

// Image decoding to tightly packed RGBA bytes (4 per pixel, R G B A, rows of
// width x 4 bytes, top row first) through SDL2_image. Main thread only: the
// image library is initialised once, at the first decode, and never retried.
// Each answers false on failure and, when error is given, the reason (an
// SDL message or one of the texts below); the pixels are then empty.

bool DecodeImageFile(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
                     std::string* error = nullptr);

// "invalid image bytes" for no data or size 0; "image byte buffer too large"
// for 2^31 bytes or more, before anything is read.
bool DecodeImageBytes(const void* data, uint64_t size, std::vector<uint8_t>& pixels, int& width,
                      int& height, std::string* error = nullptr);

// Copies any surface as RGBA; "decoded image has invalid dimensions" for an
// empty one. The surface stays the caller's.
bool ConvertSurfaceToRgba(SDL_Surface* surface, std::vector<uint8_t>& pixels, int& width,
                          int& height, std::string* error = nullptr);
