#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Builders of the EXIF blocks and JPEG segment streams that date a photo,
// byte by byte, so that tests can make files with known (or broken) dates.
using ExifByteList = std::vector<uint8_t>;

// Appends values in one byte order, as a TIFF block holds them.
class TiffWriter {
public:
    explicit TiffWriter(bool littleEndian) : little_(littleEndian) {}

    void U16(uint32_t value) { Put(value, 2); }
    void U32(uint32_t value) { Put(value, 4); }
    void Text(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
    // A 12-byte IFD entry.
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value);

    ExifByteList bytes;

private:
    void Put(uint32_t value, int size);
    bool little_;
};

// A TIFF block: IFD0 with DateTime (when given) and a pointer to an Exif
// sub-IFD with DateTimeOriginal (when given); the texts ("YYYY:MM:DD
// hh:mm:ss") follow the IFDs.
ExifByteList ExifTiff(bool littleEndian, std::optional<std::string> written,
                      std::optional<std::string> taken);

// The marker, the big-endian length (the payload and the length's two
// bytes) and the payload.
ExifByteList JpegSegment(uint8_t marker, const ExifByteList& payload);
// An APP1 "Exif" segment holding the TIFF block.
ExifByteList ExifSegment(const ExifByteList& tiff);
// An APP1 XMP segment whose packet holds a date-like text.
ExifByteList XmpSegment();
// A JPEG stream of the given segments, followed by stand-in image data (it
// does not decode as a picture).
ExifByteList JpegOfSegments(const std::vector<ExifByteList>& segments);
// The parts one after another.
ExifByteList ConcatBytes(std::initializer_list<ExifByteList> parts);
// The JPEG bytes with the segment put right after the start-of-image marker;
// jpeg unchanged when it does not start with one.
ExifByteList InsertAfterStartOfImage(const ExifByteList& jpeg, const ExifByteList& segment);
