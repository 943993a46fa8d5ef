/*
 * Checks that PNG and JPEG data, from a file or from memory, and SDL surfaces are turned into
 * packed RGBA rows, four bytes a pixel with the top row first. The test images follow formulas of
 * x and y, so the expected value of any pixel can be computed rather than stored. Most tests write
 * a file into a temporary directory, decode it and compare. Failures are held to one contract:
 * false, a reason, no pixels and, where sizes are checked, a width and height of 0.
 */
#include "render/ImageDecoder.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Compares each pixel with the test pattern. The tolerance applies to the colours only; alpha must
// match exactly. The size is asserted first because the loops index the vector without further
// checks. A failed ASSERT ends this helper, not the test that called it.
void ExpectPixels(const std::vector<uint8_t>& pixels, int w, int h, bool withAlpha, int tolerance) {
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows follow each other without gaps: in an image 5 wide, pixel (2, 1) starts at byte
            // (1 * 5 + 2) * 4 = 28.
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(p[c], TestImageChannel(x, y, c), tolerance)
                    << "pixel " << x << "," << y << " channel " << c;
            }
            // The pattern's alpha falls by 10 per column, which stays within a byte up to x = 25,
            // so images with alpha must be at most 26 wide.
            ASSERT_EQ(p[3], withAlpha ? 255 - x * 10 : 255) << "alpha at " << x << "," << y;
        }
    }
}

// One image to write and read back. alpha says whether the format stores transparency; without it
// every decoded pixel must be opaque.
struct PngCase {
    int w;
    int h;
    Uint32 format;
    bool alpha;
};

TEST(ImageDecoder, PngFilesDecodeToPackedRowsTopFirst) {
    TempDir dir;
    // Odd widths in 24-bit RGB have padded rows in the loaded surface.
    const PngCase cases[] = {
        {1, 1, SDL_PIXELFORMAT_RGB24, false},   {5, 3, SDL_PIXELFORMAT_RGB24, false},
        {13, 7, SDL_PIXELFORMAT_RGB24, false},  {7, 4, SDL_PIXELFORMAT_RGBA32, true},
        {3, 9, SDL_PIXELFORMAT_ARGB8888, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.w << "x" << c.h << " " << SDL_GetPixelFormatName(c.format));
        // A row of 5 pixels in RGB24 takes 15 bytes, which SDL pads to 16. Copying such rows as
        // one block would shift every row after the first.
        SDL_Surface* s = MakePatternSurface(c.w, c.h, c.format);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        const std::string path = (dir / "image.png").string();
        ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);

        std::vector<uint8_t> pixels;
        // Starting from -1 shows that the decoder sets both sizes itself.
        int w = -1, h = -1;
        std::string error;
        ASSERT_TRUE(DecodeImageFile(path, pixels, w, h, &error)) << error;
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        ExpectPixels(pixels, w, h, c.alpha, 0);

        // The same bytes from memory decode alike.
        const std::string bytes = ReadFileBytes(path);
        std::vector<uint8_t> fromMemory;
        ASSERT_TRUE(DecodeImageBytes(bytes.data(), bytes.size(), fromMemory, w, h, &error))
            << error;
        EXPECT_EQ(fromMemory, pixels);
    }
}

TEST(ImageDecoder, JpegFilesDecodeToTheirSizeAndColours) {
    TempDir dir;
    // A smooth image survives the lossy coding within a few levels.
    const int w = 33, h = 17;
    // 33 x 17 is one more than a multiple of 8 both ways, so the last JPEG blocks are only partly
    // filled and must be cut to the image size.
    const std::string path = (dir / "photo.jpg").string();
    ASSERT_TRUE(WriteSmoothJpeg(path, w, h)) << SDL_GetError();

    std::vector<uint8_t> pixels;
    int dw = 0, dh = 0;
    std::string error;
    ASSERT_TRUE(DecodeImageFile(path, pixels, dw, dh, &error)) << error;
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, h);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            // Red stays at 200, green rises with x to 168 and blue with y to 156, so swapped
            // channels or axes go beyond the tolerance of 8.
            ASSERT_NEAR(p[0], 200, 8) << x << "," << y;
            ASSERT_NEAR(p[1], 40 + x * 4, 8) << x << "," << y;
            ASSERT_NEAR(p[2], 60 + y * 6, 8) << x << "," << y;
            ASSERT_EQ(p[3], 255);
        }
    }
}

TEST(ImageDecoder, SurfaceRowsLongerThanThePixelsAreRepacked) {
    const int w = 3, h = 4;
    const int pitch = w * 4 + 12;
    // Each row has 12 bytes of pixels and 12 bytes of 0xEE filler. Copying 48 bytes in one go,
    // without regard to the pitch, would put filler where the second row belongs.
    std::vector<uint8_t> source(static_cast<size_t>(pitch) * h, 0xEE);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &source[static_cast<size_t>(y) * pitch + x * 4];
            p[0] = TestImageChannel(x, y, 0);
            p[1] = TestImageChannel(x, y, 1);
            p[2] = TestImageChannel(x, y, 2);
            p[3] = static_cast<uint8_t>(255 - x * 10);
        }
    }
    // The surface uses the memory of source without copying it, so source has to outlive the
    // surface; SDL_FreeSurface() does not release that memory.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(source.data(), w, h, 32, pitch, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    std::vector<uint8_t> pixels;
    int dw = 0, dh = 0;
    ASSERT_TRUE(ConvertSurfaceToRgba(s, pixels, dw, dh));
    SDL_FreeSurface(s);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    ExpectPixels(pixels, w, h, true, 0);
}

TEST(ImageDecoder, EmptySurfaceHasInvalidDimensions) {
    // SDL accepts a width of 0 and returns a surface, so the refusal has to come from the
    // conversion.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 0, 5, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    // The outputs start with leftovers, to show that a failure clears them instead of leaving old
    // values.
    std::vector<uint8_t> pixels{1, 2, 3};
    int w = 7, h = 7;
    std::string error;
    EXPECT_FALSE(ConvertSurfaceToRgba(s, pixels, w, h, &error));
    SDL_FreeSurface(s);
    EXPECT_EQ(error, "decoded image has invalid dimensions");
    EXPECT_TRUE(pixels.empty());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(ImageDecoder, BadInputFailsWithAReasonAndNoPixels) {
    TempDir dir;
    SDL_Surface* s = MakePatternSurface(16, 16, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    const std::string good = (dir / "good.png").string();
    ASSERT_EQ(IMG_SavePNG(s, good.c_str()), 0);
    SDL_FreeSurface(s);
    const std::string png = ReadFileBytes(good);
    // Half of the file still begins with the PNG signature, so it is recognised as a PNG and fails
    // only during decoding. The next two files fail for their content despite the .png name, and
    // missing.png is never written.
    WriteFileBytes(dir / "truncated.png", png.substr(0, png.size() / 2));
    WriteFileBytes(dir / "notes.png", "Day 12: first pistils showing.\n");
    WriteFileBytes(dir / "empty.png", "");

    for (const char* name : {"truncated.png", "notes.png", "empty.png", "missing.png"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> pixels{9};
        int w = 5, h = 5;
        std::string error;
        EXPECT_FALSE(DecodeImageFile((dir / name).string(), pixels, w, h, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(pixels.empty());
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        // Without an error text to fill, it fails the same way.
        EXPECT_FALSE(DecodeImageFile((dir / name).string(), pixels, w, h));
    }

    // The same cut data from memory, where no file is opened and only the decoding can fail.
    const std::string truncated = png.substr(0, png.size() / 2);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    std::string error;
    EXPECT_FALSE(DecodeImageBytes(truncated.data(), truncated.size(), pixels, w, h, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(pixels.empty());
}

TEST(ImageDecoder, ByteBufferLimits) {
    const uint8_t tiny[4] = {0x89, 'P', 'N', 'G'};
    struct Case {
        const void* data;
        uint64_t size;
        const char* error;
    } cases[] = {
        {tiny, 0, "invalid image bytes"},
        {nullptr, 4, "invalid image bytes"},
        // Sizes that do not fit SDL's int are refused before the 4 bytes are
        // read past (the sanitizer would see a read).
        {tiny, uint64_t{1} << 31, "image byte buffer too large"},
        {tiny, ~uint64_t{0}, "image byte buffer too large"},
    };
    // 2^31 is one more than the largest 32-bit int, and ~0 would turn into -1 when narrowed to
    // one. The size must therefore be compared as 64 bits, before any conversion.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        std::string error;
        EXPECT_FALSE(DecodeImageBytes(c.data, c.size, pixels, w, h, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ImageDecoder, InstalledImagesDecodeToTheirKnownSizes) {
    struct Case {
        const char* path;
        int w;
        int h;
        bool required;
    } cases[] = {
        // From the git package, which the build needs anyway (palette PNGs).
        {"/usr/share/gitweb/static/git-logo.png", 72, 27, true},
        {"/usr/share/gitweb/static/git-favicon.png", 16, 16, true},
        // From the nodejs package where it is installed (progressive JPEGs
        // of odd width).
        {"/usr/share/doc/nodejs/thin-white-stripe.jpg", 493, 58, false},
        {"/usr/share/doc/nodejs/full-white-stripe.jpg", 493, 312, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Only optional images may be absent. A missing required one goes on to the decoder and
        // fails the test there.
        if (!c.required && !std::filesystem::exists(c.path)) {
            continue;
        }
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        std::string error;
        ASSERT_TRUE(DecodeImageFile(c.path, pixels, w, h, &error)) << error;
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // Palette images also come out with four bytes a pixel: 72 x 27 gives 7776 bytes.
        EXPECT_EQ(pixels.size(), static_cast<size_t>(c.w) * c.h * 4);
    }
}

} // namespace
