#include "app/PhotoFiles.h"

#include "render/ImageDecoder.h"
#include "store/ExifDateReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(PhotoFixtures, DatedJpegDecodesAndCarriesItsDate) {
    TempDir dir;
    const auto dated = dir / "dated.jpg";
    ASSERT_TRUE(WriteJpegWithExifDate(dated, 24, 16, "2023:07:14 10:22:01", "2023:07:20 08:00:00"));
    EXPECT_EQ(ReadExifDate(dated.string()), "2023-07-14");
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(DecodeImageFile(dated.string(), pixels, w, h, &error)) << error;
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 16);
    EXPECT_NEAR(pixels[0], 200, 8);

    const auto plain = dir / "plain.jpg";
    ASSERT_TRUE(WriteSmoothJpeg(plain, 8, 8));
    EXPECT_EQ(ReadExifDate(plain.string()), "");
    EXPECT_TRUE(DecodeImageFile(plain.string(), pixels, w, h, &error)) << error;
}

TEST(PhotoFiles, ExistenceRowsAndTexts) {
    TempDir dir;
    WriteFileBytes(dir / "a.jpg", "x");
    std::filesystem::create_directories(dir / "folder.jpg");
    EXPECT_TRUE(PhotoFileExists((dir / "a.jpg").string()));
    EXPECT_FALSE(PhotoFileExists(""));
    EXPECT_FALSE(PhotoFileExists((dir / "folder.jpg").string()));
    EXPECT_FALSE(PhotoFileExists((dir / "gone.jpg").string()));
    EXPECT_FALSE(PhotoFileExists((dir / "a.jpg" / "below").string()));

    PlantPhoto present;
    present.PhotoDate = "2024-01-02";
    present.Caption = "Week 3";
    present.FilePath = (dir / "a.jpg").string();
    PlantPhoto missing = present;
    missing.FilePath = (dir / "gone.jpg").string();
    EXPECT_EQ(PhotoTableRow(present),
              (std::vector<std::string>{"2024-01-02", "Week 3", "a.jpg", "Available"}));
    EXPECT_EQ(PhotoTableRow(missing)[2], "gone.jpg");
    EXPECT_EQ(PhotoTableRow(missing)[3], "MISSING");

    const PhotoListSummary none = SummarizePhotos({});
    EXPECT_EQ(PhotoStatusText(none), "No linked photos.");
    EXPECT_EQ(none.previewIndex, -1);
    const PhotoListSummary some = SummarizePhotos({missing, present, missing});
    EXPECT_EQ(some.total, 3);
    EXPECT_EQ(some.missing, 2);
    EXPECT_EQ(some.previewIndex, 1);
    EXPECT_EQ(PhotoStatusText(some), "Missing linked photos: 2 of 3.");
    EXPECT_EQ(PhotoStatusText(SummarizePhotos({present, present})),
              "All 2 linked photos are available.");
    EXPECT_EQ(PhotosCaption(0), "Photos");
    EXPECT_EQ(PhotosCaption(2), "Photos (!2)");
}

// A table 600 px wide, cells of 16 px (11 px at the smallest size), an
// inset of 12: a text of n cells needs n x 16 + 13 px (n x 11 + 13).
TEST(PhotoFiles, TheFileNamesGetTheRoomTheOtherColumnsLeave) {
    const std::vector<double> fallback = {0.27, 0.22, 0.27, 0.24};
    const auto fractions = [&](double width, const std::vector<size_t>& cells) {
        return PhotoColumnFractions(width, cells, 16.0, 11.0, 12.0, fallback);
    };
    const auto expectFractions = [](const std::vector<double>& got, const std::vector<double>& px,
                                    const char* what) {
        ASSERT_EQ(got.size(), 4u) << what;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], px[i] / 600.0, 1e-12) << what << ", column " << i;
        }
    };
    // Everything at the table's size; the file names have the rest.
    expectFractions(fractions(600, {10, 7, 5, 9}), {173, 125, 145, 157}, "short names");
    // A caption wider than a quarter takes what the file names leave at
    // the smallest size.
    expectFractions(fractions(600, {10, 15, 5, 9}), {173, 202, 68, 157}, "a longer caption");
    // One too long for that: everything at the smallest size, the file
    // names keeping what they need there.
    expectFractions(fractions(600, {10, 30, 5, 9}), {123, 297, 68, 112}, "a long caption");
    // A long file name: dates and statuses at the smallest size, the rest
    // shared by what captions and file names need there.
    const double caption = 365.0 * 211 / (211 + 530);
    expectFractions(fractions(600, {10, 18, 47, 9}), {123, caption, 365.0 - caption, 112},
                    "a long file name");
    // Without captions their header keeps its room.
    expectFractions(fractions(600, {10, 7, 47, 9}), {123, 90, 275, 112}, "no captions");
    // No photos in a narrow table: the captions' header keeps its room at
    // the smallest size, the file names' header theirs.
    const std::vector<double> headers = fractions(340, {4, 7, 4, 6});
    ASSERT_EQ(headers.size(), 4u);
    EXPECT_NEAR(headers[1] * 340.0, 340.0 - 77 - 57 - 109, 1e-9);
    EXPECT_NEAR(headers[2] * 340.0, 57.0, 1e-9);
    // Room for the file names' header only: they are shortened in it.
    const std::vector<double> narrow = fractions(390, {10, 7, 47, 9});
    ASSERT_EQ(narrow.size(), 4u);
    EXPECT_NEAR(narrow[2] * 390.0, 390.0 - 123 - 90 - 112, 1e-9);
    // Too narrow, or not laid out yet: the given fractions.
    EXPECT_EQ(fractions(300, {10, 18, 47, 9}), fallback);
    EXPECT_EQ(fractions(0, {10, 7, 5, 9}), fallback);
    // The width that holds every column's longest text within the border.
    EXPECT_DOUBLE_EQ(PhotoTableNeedPx({10, 7, 5, 9}, 16.0, 12.0, 4.0), 31 * 16.0 + 4 * 13 + 8);
    // The longest texts, headers included, in characters.
    EXPECT_EQ(PhotoColumnCells({{"2026-12-16", "", "a.jpg", "Available"},
                                {"2026-12-01", "Top", "\xc3\xa4.jpg", "MISSING"}}),
              (std::vector<size_t>{10, 7, 5, 9}));
}

// Cells three quarters of the size wide (16 at 22, 11 at its two thirds).
TEST(PhotoFiles, TheTableIsDrawnSmallerWhereItsColumnsDoNotFit) {
    const std::vector<double> fallback = {0.27, 0.22, 0.27, 0.24};
    const auto fit = [&](double width) {
        return FitPhotoTable(
            width, {10, 7, 20, 9}, 22, 16, [](int s) { return s * 3 / 4; }, 12.0, fallback);
    };
    EXPECT_EQ(fit(600).size, 22);
    EXPECT_EQ(fit(600).fractions, PhotoColumnFractions(600, {10, 7, 20, 9}, 16, 11, 12, fallback));
    // At 22 the file names would have less than their header: at 21 the
    // date, status and headers fit at 14, the names shortened.
    const PhotoTableFit smaller = fit(368);
    EXPECT_EQ(smaller.size, 21);
    EXPECT_NE(smaller.fractions, fallback);
    // Every text whole only at the smallest size: that size rather than a
    // larger one that cuts the file names.
    EXPECT_EQ(fit(420).size, 16);
    // Too narrow at every size: the smallest, with the given fractions.
    EXPECT_EQ(fit(250).size, 16);
    EXPECT_EQ(fit(250).fractions, fallback);
}
