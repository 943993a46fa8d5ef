/*
 * Runs the date reader over small photo files built byte by byte and checks that it returns the
 * day as YYYY-MM-DD, or an empty text where it finds none. The fixture writes the bytes to a
 * temporary file and hands over its path, so file access is tested along with parsing. Hand-made
 * TIFF blocks add odd layouts to those of the shared builders. The last test calls the byte and
 * tag readers directly, without a file.
 */
#include "store/ExifDateReader.h"
#include "tests/support/ExifBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = ExifByteList;

// The two dates differ in the day, so a result tells which tag it came from: 14 is the taken date,
// 20 the written one. Both have 19 characters, or 20 with a closing NUL.
constexpr const char* kTaken = "2023:07:14 10:22:01";
constexpr const char* kWritten = "2023:07:20 08:00:00";

class ExifDateReaderTest : public ::testing::Test {
protected:
    std::string Read(const Bytes& bytes) {
        WriteFileBytes(file, std::string(bytes.begin(), bytes.end()));
        return ReadExifDate(file.string());
    }

    TempDir dir;
    // Built from dir, so it has to be declared after it.
    std::filesystem::path file = dir / "photo.jpg";
};

TEST_F(ExifDateReaderTest, DatesFromJpegFixtures) {
    const Bytes jfif = JpegSegment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0});
    const Bytes badOrder = [] {
        Bytes tiff = ExifTiff(true, kWritten, kTaken);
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
        // Tag 0x8769 points to the Exif sub-IFD. This offset lies far outside the block, yet
        // DateTime in IFD0 must still be found.
        w.Entry(0x8769, 4, 1, 0x7FFFFFF0);
        // The text follows the directory: 8 bytes of header, 2 for the entry count, two entries of
        // 12 bytes and 4 for the next-IFD link put it at offset 38.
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
        // Four characters fit the 4-byte value field, so the entry holds text here and no offset.
        // The field starts at 18 (8 + 2 + 8), and the ten characters from there read 2021:03:09.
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
    // Rules the cases pin down: the taken date wins over the written one, but gives way to it when
    // its shape is wrong; the first Exif block settles the answer even if its byte order is
    // unreadable; stray bytes between segments are skipped; an Exif block after the start of the
    // image data (0xDA) doesn't count. A segment length includes its own two bytes, so a value
    // below 2 is invalid.
    const std::vector<Case> cases = {
        {"little-endian, taken wins",
         JpegOfSegments({jfif, ExifSegment(ExifTiff(true, kWritten, kTaken))}), "2023-07-14"},
        {"big-endian, taken wins", JpegOfSegments({ExifSegment(ExifTiff(false, kWritten, kTaken))}),
         "2023-07-14"},
        {"little-endian, written only",
         JpegOfSegments({ExifSegment(ExifTiff(true, kWritten, std::nullopt))}), "2023-07-20"},
        {"big-endian, written only",
         JpegOfSegments({ExifSegment(ExifTiff(false, kWritten, std::nullopt))}), "2023-07-20"},
        {"taken only", JpegOfSegments({ExifSegment(ExifTiff(false, std::nullopt, kTaken))}),
         "2023-07-14"},
        {"no date tags", JpegOfSegments({ExifSegment(ExifTiff(true, std::nullopt, std::nullopt))}),
         ""},
        {"taken with dashes falls back",
         JpegOfSegments({ExifSegment(ExifTiff(true, kWritten, "2023-07-14 10:22:01"))}),
         "2023-07-20"},
        {"second entry of the tag", JpegOfSegments({secondEntry}), "2023-07-20"},
        {"text inside the entry", JpegOfSegments({inlineText}), "2021-03-09"},
        {"XMP before Exif",
         JpegOfSegments({XmpSegment(), ExifSegment(ExifTiff(true, kWritten, kTaken))}),
         "2023-07-14"},
        {"first Exif has a bad byte order",
         JpegOfSegments({badOrder, ExifSegment(ExifTiff(true, kWritten, kTaken))}), ""},
        {"stray bytes between segments",
         ConcatBytes({{0xFF, 0xD8, 0x00, 0x42},
                      jfif,
                      {0x13},
                      ExifSegment(ExifTiff(true, kWritten, kTaken)),
                      Bytes(8, 0)}),
         "2023-07-14"},
        {"image data before Exif",
         ConcatBytes({{0xFF, 0xD8},
                      JpegSegment(0xDA, Bytes(4, 0)),
                      ExifSegment(ExifTiff(true, kWritten, kTaken)),
                      {0xFF, 0xD9}}),
         ""},
        {"segment runs past the end",
         ConcatBytes({{0xFF, 0xD8}, jfif, {0xFF, 0xE1, 0x40, 0x00}, Bytes(20, 'E')}), ""},
        {"sub-IFD past the end", JpegOfSegments({farSubIfd}), "2023-07-20"},
        {"segment length below two",
         ConcatBytes({{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01}, Bytes(20, 0)}), ""},
        {"PNG", ConcatBytes({{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, Bytes(40, 0)}), ""},
        {"text file", Bytes{'2', '0', '2', '3', ':', '0', '7', ':', '1', '4', ' ', 'h', 'i', '\n'},
         ""},
        {"empty file", {}, ""},
        {"thirteen bytes", ConcatBytes({{0xFF, 0xD8}, Bytes(11, 0xFF)}), ""},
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
    const Bytes jfif = JpegSegment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0});
    for (const bool little : {true, false}) {
        const Bytes good =
            JpegOfSegments({jfif, XmpSegment(), ExifSegment(ExifTiff(little, kWritten, kTaken))});
        ASSERT_EQ(Read(good), "2023-07-14");
        for (size_t size = 0; size < good.size(); ++size) {
            const std::string date = Read(Bytes(good.begin(), good.begin() + size));
            // A cut must not bring out the written date: a shortened Exif segment claims more
            // bytes than the file has left and is dropped whole.
            EXPECT_TRUE(date.empty() || date == "2023-07-14") << size << ": " << date;
        }
        for (size_t at = 0; at < good.size(); ++at) {
            for (const uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
                Bytes damaged = good;
                damaged[at] = value;
                const std::string date = Read(damaged);
                // Only the length is checked, since damage to a tag or pointer may leave the
                // written date as the one that can be found.
                EXPECT_TRUE(date.empty() || date.size() == 10) << at << ": " << date;
            }
        }
    }
}

// Segments that push the Exif block past the first 256 KiB are not read.
TEST_F(ExifDateReaderTest, ExifBeyondTheReadLimitIsNotFound) {
    const Bytes exif = ExifSegment(ExifTiff(true, kWritten, kTaken));
    // Each padding segment takes 65004 bytes with its marker and length. Four end near 260,000,
    // below the limit of 262,144, and leave room for the Exif block; five reach 325,000.
    auto withPadding = [&](size_t segments) {
        std::vector<Bytes> parts(segments, JpegSegment(0xFE, Bytes(65000, 'c')));
        parts.push_back(exif);
        return JpegOfSegments(parts);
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
    Bytes photo = JpegOfSegments({ExifSegment(ExifTiff(true, kWritten, kTaken))});
    // The 8 MiB go in before the last two bytes. 0x55 can't be mistaken for the 0xFF that starts a
    // marker.
    photo.insert(photo.end() - 2, 8 << 20, 0x55);
    WriteFileBytes(file, std::string(photo.begin(), photo.end()));

    // rchar counts the bytes that read calls brought into this process, cached or not. Reading
    // this statistics file counts too, so the bound below is 300 KiB rather than exactly 256.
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
    // Four bytes from position 2 would need a length of 6, and there are 5: out of range gives 0.
    EXPECT_EQ(ReadExifU32(bytes, 2, true), 0u);
    EXPECT_EQ(ReadExifU32(bytes, 99, true), 0u);

    const Bytes tiff = ExifTiff(true, kWritten, std::nullopt);
    EXPECT_EQ(FindExifDateTag(tiff, 0, 8, true, ExifDateTag::DateTime), "2023-07-20");
    EXPECT_EQ(FindExifDateTag(tiff, 0, 8, true, ExifDateTag::DateTimeOriginal), "");
    // Added to a base in 32 bits, this offset could wrap round to a small position that looks
    // valid.
    EXPECT_EQ(FindExifDateTag(tiff, 0, 0xFFFFFFFFu, true, ExifDateTag::DateTime), "");
    EXPECT_EQ(FindExifDateTag(tiff, tiff.size(), 0, true, ExifDateTag::DateTime), "");
}

} // namespace
