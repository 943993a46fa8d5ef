/*
 * Checks reading frames back through a small set of capture slots, using a known picture in a real
 * OpenGL window. StartCapture claims a free slot and issues the copy into its buffer; ReadCapture
 * hands over the pixels once a later frame is reached, or at once when forced, and frees the slot
 * but keeps the buffer. ReleaseCaptureSlots finally deletes the buffers, which needs the window's
 * context to be alive.
 */
#include "render/CaptureSlot.h"

#include "render/GLLoader.h"
#include "tests/support/GLTestWindow.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

constexpr int kW = 64;
constexpr int kH = 32;

// glClear ignores the viewport but respects the scissor box, so this paints an exact rectangle. y
// counts from the bottom of the window.
void FillRegion(int x, int y, int w, int h, float r, float g, float b) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Rows count from the top, four bytes per pixel. With a width of 64, pixel (5, 1) starts at byte
// (64 + 5) * 4 = 276. There is no range check.
RGBA PixelOf(const CaptureResult& result, int x, int row) {
    const uint8_t* p = &result.pixels[(static_cast<size_t>(row) * result.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

class CaptureSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELVARA_REQUIRE_GL(window_);
        window_.Clear(0, 0, 0, 1);
        // The capture covers the bottom-left 64 x 32 pixels: red, with its
        // top row green and a blue pixel at its bottom-left corner.
        FillRegion(0, 0, kW, kH, 1, 0, 0);
        // Later fills overwrite earlier ones, so the red base must come first. OpenGL's row 31 is
        // the top row of the capture.
        FillRegion(0, kH - 1, kW, 1, 0, 1, 0);
        FillRegion(0, 0, 1, 1, 0, 0, 1);
    }
    // TearDown also runs when SetUp stops early, so GL calls are made only if the window came up.
    void TearDown() override {
        if (window_.Ok()) {
            ReleaseCaptureSlots(slots_);
        }
    }

    GLTestWindow window_{256, 256};
    std::array<CaptureSlot, 3> slots_{};
};

// A capture from frame 10 is refused in frame 10 and read in frame 11. Green in row 0 and blue in
// row 31 prove that OpenGL's bottom-up rows were flipped.
TEST_F(CaptureSlotTest, ReadsTheFrameOneFrameLaterTopRowFirst) {
    ASSERT_EQ(FindFreeCaptureSlot(slots_), 0u);
    ASSERT_TRUE(StartCapture(slots_, 0, 10, 77, kW, kH, true));
    EXPECT_EQ(slots_[0].busy, 1);
    EXPECT_NE(slots_[0].buffer, 0u);
    EXPECT_EQ(FindFreeCaptureSlot(slots_), 1u);

    // The frame changes after the capture was issued; the capture keeps the old one.
    window_.Clear(1, 1, 1, 1);

    CaptureResult result;
    EXPECT_EQ(ReadCapture(slots_, 0, 10, false, result), kCaptureNotReady);
    EXPECT_EQ(slots_[0].busy, 1);
    ASSERT_EQ(ReadCapture(slots_, 0, 11, false, result), kCaptureRead);
    EXPECT_EQ(result.slot, 0u);
    EXPECT_EQ(result.frame, 10);
    EXPECT_EQ(result.stamp, 77u);
    EXPECT_EQ(result.width, kW);
    EXPECT_EQ(result.height, kH);
    ASSERT_EQ(result.pixels.size(), static_cast<size_t>(kW) * kH * 4);
    EXPECT_EQ(PixelOf(result, 0, 0), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(PixelOf(result, kW - 1, 0), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(PixelOf(result, 5, 1), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(PixelOf(result, 0, kH - 1), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(PixelOf(result, 1, kH - 1), (RGBA{255, 0, 0, 255}));

    // The slot is free again and its buffer kept for the next capture.
    EXPECT_EQ(slots_[0].busy, 0);
    EXPECT_EQ(slots_[0].stamp, 0u);
    EXPECT_NE(slots_[0].buffer, 0u);
    EXPECT_EQ(ReadCapture(slots_, 0, 12, true, result), kCaptureNotReady);
}

TEST_F(CaptureSlotTest, ForceReadsAtOnceAndFrameCompareIsUnsigned) {
    ASSERT_TRUE(StartCapture(slots_, 2, 5, 1, kW, kH, true));
    CaptureResult result;
    EXPECT_EQ(ReadCapture(slots_, 2, 5, true, result), kCaptureRead);
    EXPECT_EQ(PixelOf(result, 0, 0), (RGBA{0, 255, 0, 255}));

    // A negative frame number compares as a huge unsigned one.
    ASSERT_TRUE(StartCapture(slots_, 1, -1, 1, kW, kH, true));
    // As an unsigned 32-bit number -1 is 4294967295, so frame 100 does not count as later and the
    // slot stays busy.
    EXPECT_EQ(ReadCapture(slots_, 1, 100, false, result), kCaptureNotReady);
}

// A refused start must leave the running capture's fields alone, and index 3, one past the end,
// must leave the result alone; the 123 is a marker for that.
TEST_F(CaptureSlotTest, BusySlotsAndBadIndexesChangeNothing) {
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(StartCapture(slots_, i, static_cast<int32_t>(i), 100 + i, kW, kH, true));
    }
    EXPECT_EQ(FindFreeCaptureSlot(slots_), kNoCaptureSlot);
    EXPECT_EQ(FindFreeCaptureSlot(slots_), static_cast<size_t>(-1));

    const CaptureSlot before = slots_[1];
    EXPECT_FALSE(StartCapture(slots_, 1, 50, 999, 8, 8, true));
    EXPECT_EQ(slots_[1].frame, before.frame);
    EXPECT_EQ(slots_[1].stamp, before.stamp);
    EXPECT_EQ(slots_[1].width, before.width);
    EXPECT_EQ(slots_[1].buffer, before.buffer);

    EXPECT_FALSE(StartCapture(slots_, 3, 0, 0, kW, kH, true));
    CaptureResult result;
    result.width = 123;
    EXPECT_EQ(ReadCapture(slots_, 3, 100, true, result), kCaptureNotReady);
    EXPECT_EQ(result.width, 123);
}

// Width 0 and height -4 are both raised to 1, giving four bytes from the blue bottom-left pixel.
TEST_F(CaptureSlotTest, ZeroSizeCapturesOnePixel) {
    ASSERT_TRUE(StartCapture(slots_, 0, 0, 0, 0, -4, true));
    EXPECT_EQ(slots_[0].width, 1);
    EXPECT_EQ(slots_[0].height, 1);
    CaptureResult result;
    ASSERT_EQ(ReadCapture(slots_, 0, 1, false, result), kCaptureRead);
    ASSERT_EQ(result.pixels.size(), 4u);
    EXPECT_EQ(PixelOf(result, 0, 0), (RGBA{0, 0, 255, 255}));
}

TEST_F(CaptureSlotTest, NoBufferMeansNoCapture) {
    GLLoader::EntryPoints& table = GLLoader::Table();
    const auto genBuffers = table.GenBuffers;
    table.GenBuffers = nullptr;
    const bool started = StartCapture(slots_, 0, 1, 1, kW, kH, true);
    // The table is shared, so the entry is put back before the checks; TearDown and later tests
    // need it.
    table.GenBuffers = genBuffers;
    EXPECT_FALSE(started);
    EXPECT_EQ(slots_[0].busy, 0);
    EXPECT_EQ(slots_[0].buffer, 0u);
    EXPECT_EQ(FindFreeCaptureSlot(slots_), 0u);
}

// A failed mapping still ends the capture: the slot is freed and the result has its full 64 * 32 *
// 4 = 8192 bytes, all zero.
TEST_F(CaptureSlotTest, UnmappableBufferFreesTheSlotWithZeroPixels) {
    ASSERT_TRUE(StartCapture(slots_, 0, 1, 9, kW, kH, true));
    GLLoader::EntryPoints& table = GLLoader::Table();
    const auto mapBuffer = table.MapBuffer;
    table.MapBuffer = nullptr;
    CaptureResult result;
    const int read = ReadCapture(slots_, 0, 2, false, result);
    table.MapBuffer = mapBuffer;
    EXPECT_EQ(read, kCaptureNotMapped);
    EXPECT_EQ(slots_[0].busy, 0);
    ASSERT_EQ(result.pixels.size(), static_cast<size_t>(kW) * kH * 4);
    for (uint8_t byte : result.pixels) {
        ASSERT_EQ(byte, 0);
    }
}

TEST_F(CaptureSlotTest, ReleaseDeletesEveryBuffer) {
    ASSERT_TRUE(StartCapture(slots_, 0, 3, 4, kW, kH, true));
    ASSERT_TRUE(StartCapture(slots_, 2, 3, 4, kW, kH, true));
    // The name is saved first because releasing sets the field to 0, and glIsBuffer needs it to
    // show that the buffer itself is gone.
    const GLuint name = slots_[0].buffer;
    ReleaseCaptureSlots(slots_);
    for (const CaptureSlot& slot : slots_) {
        EXPECT_EQ(slot.buffer, 0u);
        EXPECT_EQ(slot.busy, 0);
        EXPECT_EQ(slot.frame, 0);
        EXPECT_EQ(slot.stamp, 0u);
    }
    const auto isBuffer = reinterpret_cast<PFNGLISBUFFERPROC>(SDL_GL_GetProcAddress("glIsBuffer"));
    ASSERT_NE(isBuffer, nullptr);
    EXPECT_FALSE(isBuffer(name));
}

} // namespace
