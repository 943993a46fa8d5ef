#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// An 8-bit RGB colour as the X server shows it.
struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    bool operator==(const Rgb&) const = default;
};

// Every channel within tolerance of the other colour's.
bool Near(const Rgb& colour, const Rgb& expected, int tolerance);

// A rectangle of pixels: left and top included, right and bottom not.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Pixels inside it; 0 when it is empty.
    int Area() const { return Width() > 0 && Height() > 0 ? Width() * Height() : 0; }
    // The rectangle less by pixels on every side, where a probe is not
    // misled by borders and rounding.
    PixelRect Inset(int by) const { return {left + by, top + by, right - by, bottom - by}; }
};

// The pixels of the X display (the root window, or the part of it a window
// covers) as they are on screen when taken, read with XGetImage from the
// display that DISPLAY names. Positions are pixels from the top-left corner
// of what was taken. What a test checks are probes: a colour at a point, or
// how many pixels of a rectangle come near a colour.
//
//   const auto shot = XScreenshot::OfWindow(window.Id());
//   ASSERT_TRUE(shot);
//   EXPECT_TRUE(shot->ColourNear(100, 40, {8, 22, 14}, 6));
//   EXPECT_GT(shot->CountNear({30, 90, 500, 980}, {255, 255, 255}, 60), 0);
class XScreenshot {
public:
    // The whole root window; nothing when the display cannot be read.
    static std::optional<XScreenshot> OfRoot();
    // The part of the root window that the window (its X id, decimal)
    // covers; nothing when the window is not mapped or the display cannot
    // be read.
    static std::optional<XScreenshot> OfWindow(const std::string& windowId);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel at (x, y); black outside the picture.
    Rgb At(int x, int y) const;
    bool ColourNear(int x, int y, const Rgb& expected, int tolerance) const;
    // Pixels of the rectangle (clipped to the picture) near the colour.
    int CountNear(const PixelRect& rect, const Rgb& expected, int tolerance) const;
    // Pixels of the rectangle (clipped) far from it, on any channel.
    int CountFar(const PixelRect& rect, const Rgb& colour, int tolerance) const;
    // Pixels of the rectangle (clipped to both pictures) whose colours in the
    // two pictures are apart by more than tolerance on some channel.
    int CountDifferent(const XScreenshot& other, const PixelRect& rect, int tolerance) const;
    // A binary PPM of the picture, to look at when a probe fails.
    bool SavePpm(const std::filesystem::path& path) const;

private:
    XScreenshot(int width, int height, std::vector<Rgb> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {}
    static std::optional<XScreenshot> Take(const std::string* windowId);

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};
