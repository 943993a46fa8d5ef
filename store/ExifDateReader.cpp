#include "store/ExifDateReader.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

// A JPEG's EXIF block sits in the first segments; a file that needs more
// than this before it is not worth reading further.
constexpr size_t kMaxHeaderBytes = 256 * 1024;
constexpr size_t kReadChunk = 16 * 1024;
constexpr uint16_t kExifPointerTag = 0x8769;
constexpr uint16_t kAsciiType = 2;

// The first bytes of a file, read only as far as the walk gets.
class FilePrefix {
public:
    explicit FilePrefix(const std::string& path) : file_(path, std::ios::binary) {}

    bool IsOpen() const { return file_.is_open(); }

    // True when the first count bytes are in memory; false when the file,
    // or what we are willing to read of it, is shorter.
    bool Reach(size_t count) {
        while (bytes_.size() < count && !ended_ && count <= kMaxHeaderBytes) {
            const size_t have = bytes_.size();
            const size_t want =
                std::min(kMaxHeaderBytes - have, std::max(count - have, kReadChunk));
            bytes_.resize(have + want);
            file_.read(reinterpret_cast<char*>(bytes_.data() + have),
                       static_cast<std::streamsize>(want));
            const auto got = static_cast<size_t>(std::max<std::streamsize>(file_.gcount(), 0));
            bytes_.resize(have + got);
            ended_ = got < want;
        }
        return bytes_.size() >= count;
    }

    uint8_t operator[](size_t index) const { return bytes_[index]; }
    std::span<const uint8_t> First(size_t count) const { return {bytes_.data(), count}; }

private:
    std::ifstream file_;
    std::vector<uint8_t> bytes_;
    bool ended_ = false;
};

// Whether count bytes from pos lie within bytes; positions are 64-bit so
// that no offset from the file can wrap around.
bool Fits(std::span<const uint8_t> bytes, uint64_t pos, uint64_t count) {
    return pos <= bytes.size() && bytes.size() - pos >= count;
}

uint16_t ReadU16(std::span<const uint8_t> bytes, uint64_t pos, bool littleEndian) {
    if (!Fits(bytes, pos, 2)) {
        return 0;
    }
    const uint16_t a = bytes[pos];
    const uint16_t b = bytes[pos + 1];
    return littleEndian ? static_cast<uint16_t>(a | (b << 8)) : static_cast<uint16_t>((a << 8) | b);
}

// "YYYY:MM:DD" at pos as "YYYY-MM-DD"; the other bytes are taken as they are.
std::string DateAt(std::span<const uint8_t> bytes, uint64_t pos) {
    if (!Fits(bytes, pos, 10) || bytes[pos + 4] != ':' || bytes[pos + 7] != ':') {
        return {};
    }
    std::string date(reinterpret_cast<const char*>(bytes.data() + pos), 10);
    date[4] = '-';
    date[7] = '-';
    return date;
}

// Hands the position of each 12-byte entry of tag in the IFD at ifd to
// visit, in order, until visit answers a text that is not empty; "" when
// none does. The walk ends at the first entry that does not fit in bytes.
template <typename Visit>
std::string FirstOfTag(std::span<const uint8_t> bytes, uint64_t ifd, bool littleEndian,
                       uint16_t tag, Visit visit) {
    if (!Fits(bytes, ifd, 2)) {
        return {};
    }
    const uint16_t count = ReadU16(bytes, ifd, littleEndian);
    for (uint64_t k = 0; k < count; ++k) {
        const uint64_t entry = ifd + 2 + 12 * k;
        if (!Fits(bytes, entry, 12)) {
            break;
        }
        if (ReadU16(bytes, entry, littleEndian) != tag) {
            continue;
        }
        std::string found = visit(entry);
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}

// The DateTime of IFD0, unless an Exif sub-IFD it points to has DateTimeOriginal.
std::string DateFromTiff(std::span<const uint8_t> bytes, uint64_t tiffStart) {
    if (!Fits(bytes, tiffStart, 8)) {
        return {};
    }
    bool littleEndian = false;
    if (bytes[tiffStart] == 'I' && bytes[tiffStart + 1] == 'I') {
        littleEndian = true;
    } else if (bytes[tiffStart] != 'M' || bytes[tiffStart + 1] != 'M') {
        return {};
    }
    const uint32_t ifdOffset = ReadExifU32(bytes, tiffStart + 4, littleEndian);
    std::string original = FirstOfTag(
        bytes, tiffStart + ifdOffset, littleEndian, kExifPointerTag, [&](uint64_t entry) {
            const uint32_t subIfd = ReadExifU32(bytes, entry + 8, littleEndian);
            return FindExifDateTag(bytes, tiffStart, subIfd, littleEndian,
                                   ExifDateTag::DateTimeOriginal);
        });
    if (!original.empty()) {
        return original;
    }
    return FindExifDateTag(bytes, tiffStart, ifdOffset, littleEndian, ExifDateTag::DateTime);
}

bool IsExifHeader(const FilePrefix& file, size_t pos) {
    static constexpr uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    for (size_t i = 0; i < sizeof kExif; ++i) {
        if (file[pos + i] != kExif[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

uint32_t ReadExifU32(std::span<const uint8_t> bytes, size_t offset, bool littleEndian) {
    if (!Fits(bytes, offset, 4)) {
        return 0;
    }
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t byte = bytes[offset + (littleEndian ? 3 - i : i)];
        value = (value << 8) | byte;
    }
    return value;
}

std::string FindExifDateTag(std::span<const uint8_t> bytes, size_t tiffStart, uint32_t ifdOffset,
                            bool littleEndian, ExifDateTag tag) {
    const uint64_t ifd = static_cast<uint64_t>(tiffStart) + ifdOffset;
    return FirstOfTag(bytes, ifd, littleEndian, static_cast<uint16_t>(tag), [&](uint64_t entry) {
        const uint16_t type = ReadU16(bytes, entry + 2, littleEndian);
        const uint32_t valueCount = ReadExifU32(bytes, entry + 4, littleEndian);
        // Texts of up to four bytes live in the entry itself.
        const uint64_t text =
            type == kAsciiType && valueCount < 5
                ? entry + 8
                : tiffStart + uint64_t{ReadExifU32(bytes, entry + 8, littleEndian)};
        return DateAt(bytes, text);
    });
}

std::string ReadExifDate(const std::string& path) {
    FilePrefix file(path);
    if (!file.IsOpen() || !file.Reach(14) || file[0] != 0xFF || file[1] != 0xD8) {
        return {};
    }
    size_t pos = 2;
    for (;;) {
        // The walk only ever stands where at least five bytes remain.
        size_t next = pos + 1; // stray bytes between segments are passed one by one
        if (file[pos] == 0xFF) {
            const uint8_t marker = file[pos + 1];
            if (marker == 0xD9 || marker == 0xDA) {
                return {}; // end of image or image data: no EXIF before it
            }
            const size_t length = (size_t{file[pos + 2]} << 8) | file[pos + 3];
            if (length < 2) {
                return {};
            }
            next = pos + 2 + length;
            if (!file.Reach(next)) {
                return {};
            }
            if (marker == 0xE1 && length >= 10 && IsExifHeader(file, pos + 4)) {
                // The first Exif segment decides; its TIFF data ends with it.
                return DateFromTiff(file.First(next), pos + 10);
            }
        }
        if (!file.Reach(next + 5)) {
            return {};
        }
        pos = next;
    }
}
