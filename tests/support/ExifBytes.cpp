/*
 * Builds small TIFF and JPEG byte sequences in memory, with or without Exif dates. ExifTiff lays
 * out directories and texts through TiffWriter in either byte order, ExifSegment wraps them in a
 * JPEG segment, and JpegOfSegments joins segments into an image.
 */
#include "tests/support/ExifBytes.h"

#include <algorithm>

void TiffWriter::Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    U16(tag);
    U16(type);
    U32(count);
    U32(value);
}

void TiffWriter::Put(uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        // For 0x0132 in two bytes the shifts are 0 and 8 in little-endian order, giving 32 01, and
        // 8 and 0 in big-endian order, giving 01 32.
        const int shift = 8 * (little_ ? i : size - 1 - i);
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

ExifByteList ExifTiff(bool littleEndian, std::optional<std::string> written,
                      std::optional<std::string> taken) {
    TiffWriter w(littleEndian);
    w.Text(littleEndian ? "II" : "MM");
    w.U16(42);
    w.U32(8);
    const uint32_t ifd0Entries = (written ? 1 : 0) + (taken ? 1 : 0);
    // Offsets count from the start of the TIFF data and are needed before their targets are
    // written. With both dates, subIfd is 8 + 2 + 24 + 4 = 38, writtenText 38 + 18 = 56 and
    // takenText 76. The writes below must keep this order and these sizes.
    const uint32_t subIfd = 8 + 2 + 12 * ifd0Entries + 4;
    const uint32_t subIfdSize = taken ? 2 + 12 + 4 : 0;
    const uint32_t writtenText = subIfd + subIfdSize;
    const uint32_t takenText = writtenText + (written ? 20 : 0);

    w.U16(ifd0Entries);
    if (written) {
        // The count of 20 is 19 characters, as in "2001:01:01 10:00:00", plus the closing zero. A
        // text of another length would no longer match the count or the offsets.
        w.Entry(0x0132, 2, 20, writtenText);
    }
    if (taken) {
        w.Entry(0x8769, 4, 1, subIfd);
    }
    w.U32(0);
    if (taken) {
        w.U16(1);
        w.Entry(0x9003, 2, 20, takenText);
        w.U32(0);
    }
    for (const auto& text : {written, taken}) {
        if (text) {
            w.Text(*text);
            w.bytes.push_back(0);
        }
    }
    return w.bytes;
}

ExifByteList JpegSegment(uint8_t marker, const ExifByteList& payload) {
    // The length field counts its own two bytes but not the marker: a payload of 10 bytes gives
    // 12, written 00 0C. Payloads above 65533 bytes do not fit.
    const size_t length = payload.size() + 2;
    ExifByteList out(payload.size() + 4);
    out[0] = 0xFF;
    out[1] = marker;
    out[2] = static_cast<uint8_t>(length >> 8);
    out[3] = static_cast<uint8_t>(length & 0xFF);
    std::copy(payload.begin(), payload.end(), out.begin() + 4);
    return out;
}

ExifByteList ExifSegment(const ExifByteList& tiff) {
    ExifByteList payload = {'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    return JpegSegment(0xE1, payload);
}

// XMP shares marker 0xE1 with Exif, so only the identifier at the start of the payload tells them
// apart.
ExifByteList XmpSegment() {
    const std::string xmp = "http://ns.adobe.com/xap/1.0/";
    ExifByteList payload(xmp.begin(), xmp.end());
    payload.push_back(0);
    const std::string packet = "<x:xmpmeta>2001:01:01</x:xmpmeta>";
    payload.insert(payload.end(), packet.begin(), packet.end());
    return JpegSegment(0xE1, payload);
}

ExifByteList JpegOfSegments(const std::vector<ExifByteList>& segments) {
    ExifByteList out = {0xFF, 0xD8};
    for (const auto& segment : segments) {
        out.insert(out.end(), segment.begin(), segment.end());
    }
    // A scan header, two bytes of image data and the end marker close the file after the given
    // segments.
    const ExifByteList scan = JpegSegment(0xDA, ExifByteList(10, 0x11));
    out.insert(out.end(), scan.begin(), scan.end());
    out.insert(out.end(), {0x12, 0x34, 0xFF, 0xD9});
    return out;
}

ExifByteList ConcatBytes(std::initializer_list<ExifByteList> parts) {
    ExifByteList out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

ExifByteList InsertAfterStartOfImage(const ExifByteList& jpeg, const ExifByteList& segment) {
    // Bytes that do not begin with the start-of-image marker come back unchanged.
    if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) {
        return jpeg;
    }
    ExifByteList out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}
