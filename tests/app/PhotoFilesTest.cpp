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
