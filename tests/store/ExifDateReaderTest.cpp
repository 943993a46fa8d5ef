#include "store/ExifDateReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kTaken = "2023:07:14 10:22:01";
constexpr const char* kWritten = "2023:07:20 08:00:00";

// Appends values in one byte order, as a TIFF block holds them.
class TiffWriter {
public:
    explicit TiffWriter(bool littleEndian) : little_(littleEndian) {}

    void U16(uint32_t value) { Put(value, 2); }
    void U32(uint32_t value) { Put(value, 4); }
    void Text(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
    // A 12-byte IFD entry.
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        U16(tag);
        U16(type);
        U32(count);
        U32(value);
    }

    Bytes bytes;

private:
    void Put(uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (little_ ? i : size - 1 - i);
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    bool little_;
};

// A TIFF block: IFD0 with DateTime (when given) and a pointer to an Exif
// sub-IFD with DateTimeOriginal (when given); the texts follow the IFDs.
Bytes Tiff(bool littleEndian, std::optional<std::string> written,
           std::optional<std::string> taken) {
    TiffWriter w(littleEndian);
    w.Text(littleEndian ? "II" : "MM");
    w.U16(42);
    w.U32(8);
    const uint32_t ifd0Entries = (written ? 1 : 0) + (taken ? 1 : 0);
    const uint32_t subIfd = 8 + 2 + 12 * ifd0Entries + 4;
    const uint32_t subIfdSize = taken ? 2 + 12 + 4 : 0;
    const uint32_t writtenText = subIfd + subIfdSize;
    const uint32_t takenText = writtenText + (written ? 20 : 0);

    w.U16(ifd0Entries);
    if (written) {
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

// The marker, the big-endian length (the payload and the length's two
// bytes) and the payload, appended byte by byte into one sized buffer.
Bytes Segment(uint8_t marker, const Bytes& payload) {
    const size_t length = payload.size() + 2;
    Bytes out(payload.size() + 4);
    out[0] = 0xFF;
    out[1] = marker;
    out[2] = static_cast<uint8_t>(length >> 8);
    out[3] = static_cast<uint8_t>(length & 0xFF);
    std::copy(payload.begin(), payload.end(), out.begin() + 4);
    return out;
}

Bytes ExifSegment(const Bytes& tiff) {
    Bytes payload = {'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    return Segment(0xE1, payload);
}

Bytes XmpSegment() {
    const std::string xmp = "http://ns.adobe.com/xap/1.0/";
    Bytes payload(xmp.begin(), xmp.end());
    payload.push_back(0);
    const std::string packet = "<x:xmpmeta>2001:01:01</x:xmpmeta>";
    payload.insert(payload.end(), packet.begin(), packet.end());
    return Segment(0xE1, payload);
}

// A JPEG of the given segments, followed by the image data.
Bytes Jpeg(const std::vector<Bytes>& segments) {
    Bytes out = {0xFF, 0xD8};
    for (const auto& segment : segments) {
        out.insert(out.end(), segment.begin(), segment.end());
    }
    const Bytes scan = Segment(0xDA, Bytes(10, 0x11));
    out.insert(out.end(), scan.begin(), scan.end());
    out.insert(out.end(), {0x12, 0x34, 0xFF, 0xD9});
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

class ExifDateReaderTest : public ::testing::Test {
protected:
    std::string Read(const Bytes& bytes) {
        WriteFileBytes(file, std::string(bytes.begin(), bytes.end()));
        return ReadExifDate(file.string());
    }

    TempDir dir;
    std::filesystem::path file = dir / "photo.jpg";
};

TEST_F(ExifDateReaderTest, DatesFromJpegFixtures) {
    const Bytes jfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0});
    const Bytes badOrder = [] {
        Bytes tiff = Tiff(true, kWritten, kTaken);
        tiff[0] = tiff[1] = 'X';
        return ExifSegment(tiff);
    }();
    // IFD0 points at a sub-IFD past the end of the block.
    const Bytes farSubIfd = [] {
        TiffWriter w(true);
        w.Text("II");
        w.U16(42);
        w.U32(8);
        w.U16(2);
        w.Entry(0x8769, 4, 1, 0x7FFFFFF0);
        w.Entry(0x0132, 2, 20, 8 + 2 + 24 + 4);
        w.U32(0);
        w.Text(kWritten);
        return ExifSegment(w.bytes);
    }();
    // A short text stands in the entry's own value field and runs on into
    // the bytes behind it.
    const Bytes inlineText = [] {
        TiffWriter w(false);
        w.Text("MM");
        w.U16(42);
        w.U32(8);
        w.U16(1);
        w.U16(0x0132);
        w.U16(2);
        w.U32(4);
        w.Text("2021");
        w.Text(":03:09");
        return ExifSegment(w.bytes);
    }();
    // The first DateTime has the wrong shape; a second one still counts.
    const Bytes secondEntry = [] {
        TiffWriter w(true);
        w.Text("II");
        w.U16(42);
        w.U32(8);
        w.U16(2);
        const uint32_t texts = 8 + 2 + 24 + 4;
        w.Entry(0x0132, 2, 20, texts);
        w.Entry(0x0132, 2, 20, texts + 20);
        w.U32(0);
        w.Text(std::string("2023-07-20 08:00:00") + '\0');
        w.Text(std::string(kWritten) + '\0');
        return ExifSegment(w.bytes);
    }();

    struct Case {
        const char* name;
        Bytes file;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"little-endian, taken wins", Jpeg({jfif, ExifSegment(Tiff(true, kWritten, kTaken))}),
         "2023-07-14"},
        {"big-endian, taken wins", Jpeg({ExifSegment(Tiff(false, kWritten, kTaken))}),
         "2023-07-14"},
        {"little-endian, written only", Jpeg({ExifSegment(Tiff(true, kWritten, std::nullopt))}),
         "2023-07-20"},
        {"big-endian, written only", Jpeg({ExifSegment(Tiff(false, kWritten, std::nullopt))}),
         "2023-07-20"},
        {"taken only", Jpeg({ExifSegment(Tiff(false, std::nullopt, kTaken))}), "2023-07-14"},
        {"no date tags", Jpeg({ExifSegment(Tiff(true, std::nullopt, std::nullopt))}), ""},
        {"taken with dashes falls back",
         Jpeg({ExifSegment(Tiff(true, kWritten, "2023-07-14 10:22:01"))}), "2023-07-20"},
        {"second entry of the tag", Jpeg({secondEntry}), "2023-07-20"},
        {"text inside the entry", Jpeg({inlineText}), "2021-03-09"},
        {"XMP before Exif", Jpeg({XmpSegment(), ExifSegment(Tiff(true, kWritten, kTaken))}),
         "2023-07-14"},
        {"first Exif has a bad byte order",
         Jpeg({badOrder, ExifSegment(Tiff(true, kWritten, kTaken))}), ""},
        {"stray bytes between segments",
         Concat({{0xFF, 0xD8, 0x00, 0x42},
                 jfif,
                 {0x13},
                 ExifSegment(Tiff(true, kWritten, kTaken)),
                 Bytes(8, 0)}),
         "2023-07-14"},
        {"image data before Exif",
         Concat({{0xFF, 0xD8},
                 Segment(0xDA, Bytes(4, 0)),
                 ExifSegment(Tiff(true, kWritten, kTaken)),
                 {0xFF, 0xD9}}),
         ""},
        {"segment runs past the end",
         Concat({{0xFF, 0xD8}, jfif, {0xFF, 0xE1, 0x40, 0x00}, Bytes(20, 'E')}), ""},
        {"sub-IFD past the end", Jpeg({farSubIfd}), "2023-07-20"},
        {"segment length below two", Concat({{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01}, Bytes(20, 0)}),
         ""},
        {"PNG", Concat({{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, Bytes(40, 0)}), ""},
        {"text file", Bytes{'2', '0', '2', '3', ':', '0', '7', ':', '1', '4', ' ', 'h', 'i', '\n'},
         ""},
        {"empty file", {}, ""},
        {"thirteen bytes", Concat({{0xFF, 0xD8}, Bytes(11, 0xFF)}), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.file), c.expected) << c.name;
    }
}

TEST_F(ExifDateReaderTest, MissingFileOrFolderGivesNothing) {
    EXPECT_EQ(ReadExifDate((dir / "absent.jpg").string()), "");
    EXPECT_EQ(ReadExifDate(dir.Path().string()), "");
}

// Every cut and every damaged byte of a good file must give the date or
// nothing, and never read outside the file (the sanitizers watch).
TEST_F(ExifDateReaderTest, EveryTruncationAndDamagedByteIsSafe) {
    const Bytes jfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0});
    for (const bool little : {true, false}) {
        const Bytes good = Jpeg({jfif, XmpSegment(), ExifSegment(Tiff(little, kWritten, kTaken))});
        ASSERT_EQ(Read(good), "2023-07-14");
        for (size_t size = 0; size < good.size(); ++size) {
            const std::string date = Read(Bytes(good.begin(), good.begin() + size));
            EXPECT_TRUE(date.empty() || date == "2023-07-14") << size << ": " << date;
        }
        for (size_t at = 0; at < good.size(); ++at) {
            for (const uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
                Bytes damaged = good;
                damaged[at] = value;
                const std::string date = Read(damaged);
                EXPECT_TRUE(date.empty() || date.size() == 10) << at << ": " << date;
            }
        }
    }
}

// Segments that push the Exif block past the first 256 KiB are not read.
TEST_F(ExifDateReaderTest, ExifBeyondTheReadLimitIsNotFound) {
    const Bytes exif = ExifSegment(Tiff(true, kWritten, kTaken));
    auto withPadding = [&](size_t segments) {
        std::vector<Bytes> parts(segments, Segment(0xFE, Bytes(65000, 'c')));
        parts.push_back(exif);
        return Jpeg(parts);
    };
    EXPECT_EQ(Read(withPadding(4)), "2023-07-14");
    EXPECT_EQ(Read(withPadding(5)), "");
}

// The image data behind the Exif block is never read.
TEST_F(ExifDateReaderTest, ReadsOnlyTheHeaderOfALargePhoto) {
    std::ifstream io("/proc/self/io");
    if (!io) {
        GTEST_SKIP() << "no /proc/self/io";
    }
    Bytes photo = Jpeg({ExifSegment(Tiff(true, kWritten, kTaken))});
    photo.insert(photo.end() - 2, 8 << 20, 0x55);
    WriteFileBytes(file, std::string(photo.begin(), photo.end()));

    auto bytesRead = [] {
        std::ifstream stats("/proc/self/io");
        std::string key;
        long long value = 0;
        while (stats >> key >> value) {
            if (key == "rchar:") {
                return value;
            }
        }
        return -1LL;
    };
    const long long before = bytesRead();
    EXPECT_EQ(ReadExifDate(file.string()), "2023-07-14");
    const long long read = bytesRead() - before;
    EXPECT_LT(read, 300 * 1024) << "read " << read << " bytes";
}

TEST(ExifByteReads, ByteOrderAndBounds) {
    const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
    EXPECT_EQ(ReadExifU32(bytes, 0, true), 0x04030201u);
    EXPECT_EQ(ReadExifU32(bytes, 0, false), 0x01020304u);
    EXPECT_EQ(ReadExifU32(bytes, 1, false), 0x02030405u);
    EXPECT_EQ(ReadExifU32(bytes, 2, true), 0u);
    EXPECT_EQ(ReadExifU32(bytes, 99, true), 0u);

    const Bytes tiff = Tiff(true, kWritten, std::nullopt);
    EXPECT_EQ(FindExifDateTag(tiff, 0, 8, true, ExifDateTag::DateTime), "2023-07-20");
    EXPECT_EQ(FindExifDateTag(tiff, 0, 8, true, ExifDateTag::DateTimeOriginal), "");
    EXPECT_EQ(FindExifDateTag(tiff, 0, 0xFFFFFFFFu, true, ExifDateTag::DateTime), "");
    EXPECT_EQ(FindExifDateTag(tiff, tiff.size(), 0, true, ExifDateTag::DateTime), "");
}

} // namespace
