#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The day a photo was taken, from the EXIF block of a JPEG file, for dating
// a photo link. Any other file, or a JPEG without a usable date, gives "".
// Only the file's first segments are read, never the image data.

// The two EXIF tags that date a picture.
enum class ExifDateTag : uint16_t {
    DateTime = 0x0132,         // in the first IFD: when the file was written
    DateTimeOriginal = 0x9003, // in the Exif sub-IFD: when the picture was taken
};

// DateTimeOriginal when the Exif sub-IFD has it, else DateTime of the first
// IFD, as "YYYY-MM-DD"; "" for a file that cannot be read, is no JPEG, or
// holds neither. Reads the segments up to the Exif one, at most 256 KiB.
std::string ReadExifDate(const std::string& path);

// The 32-bit value at offset in the given byte order; 0 when fewer than 4
// bytes remain there.
uint32_t ReadExifU32(std::span<const uint8_t> bytes, size_t offset, bool littleEndian);

// The date of the first entry of tag in the IFD at tiffStart + ifdOffset
// whose text reads "YYYY:MM:DD", as "YYYY-MM-DD"; "" when there is none.
// Every read is checked against the size of bytes.
std::string FindExifDateTag(std::span<const uint8_t> bytes, size_t tiffStart, uint32_t ifdOffset,
                            bool littleEndian, ExifDateTag tag);
