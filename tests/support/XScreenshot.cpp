/*
 * Copies pixels from the X screen into a row-by-row array of 8-bit colours and answers questions
 * about them without going back to the server. Take opens its own connection, works out which part
 * of the root window to read, fetches it as one image and converts its pixels through the image's
 * channel masks. The probes then work on that copy, clipping rectangles to its edges and comparing
 * colours through Near, while SavePpm writes the array out in its stored order.
 */
#include "tests/support/XScreenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// The shift that brings a channel mask's lowest bit to bit 0, and the
// channel's value scaled to 8 bits.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask has no set bit for the loop below to stop at.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) {
        ++shift;
    }
    // The shifted mask is also the channel's largest value. With mask 0xF800 the shift is 11 and
    // max is 31, so a value of 16 becomes 16 * 255 / 31 = 131, and 31 becomes exactly 255.
    const unsigned long max = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<uint8_t>(value * 255UL / max);
}

// Reading a window that goes away mid-call must not end the test program.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

bool Near(const Rgb& colour, const Rgb& expected, int tolerance) {
    // The channels are promoted to int before the subtraction, so a difference can be negative;
    // one equal to the tolerance still counts as near.
    return std::abs(colour.r - expected.r) <= tolerance &&
           std::abs(colour.g - expected.g) <= tolerance &&
           std::abs(colour.b - expected.b) <= tolerance;
}

std::optional<XScreenshot> XScreenshot::OfRoot() {
    return Take(nullptr);
}

std::optional<XScreenshot> XScreenshot::OfWindow(const std::string& windowId) {
    return Take(&windowId);
}

// A null windowId means the whole root window. Failures end in an empty result, never in a partly
// filled picture.
std::optional<XScreenshot> XScreenshot::Take(const std::string* windowId) {
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return std::nullopt;
    }
    // Xlib's error handler belongs to the whole process, not to this connection, so the one in
    // place is kept and put back at the end.
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    const Window root = DefaultRootWindow(display.get());
    XWindowAttributes rootAttributes;
    std::optional<XScreenshot> shot;
    if (XGetWindowAttributes(display.get(), root, &rootAttributes) != 0) {
        int x = 0;
        int y = 0;
        int width = rootAttributes.width;
        int height = rootAttributes.height;
        bool found = true;
        if (windowId != nullptr) {
            // Text that is not a number gives 0, which the check below turns down as a window.
            const Window window = std::strtoul(windowId->c_str(), nullptr, 10);
            XWindowAttributes attributes{};
            Window child = 0;
            found = window != 0 && XGetWindowAttributes(display.get(), window, &attributes) != 0 &&
                    attributes.map_state == IsViewable &&
                    XTranslateCoordinates(display.get(), window, root, 0, 0, &x, &y, &child) != 0;
            // Only what lies on the screen can be read.
            const int left = std::max(x, 0);
            const int top = std::max(y, 0);
            // The far edge is clipped first, then the near one is taken off. A window at x = -20
            // that is 100 wide gives min(80, screen width) - 0 = 80 columns; one wholly off the
            // screen gives zero or less and counts as not found.
            width = std::min(x + attributes.width, rootAttributes.width) - left;
            height = std::min(y + attributes.height, rootAttributes.height) - top;
            x = left;
            y = top;
            found = found && width > 0 && height > 0;
        }
        // The read is from the root at the window's place, not from the window itself, so whatever
        // covers the window is in the picture too.
        std::unique_ptr<XImage, ImageDestroyer> image(
            found ? XGetImage(display.get(), root, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap)
                  : nullptr);
        if (image) {
            std::vector<Rgb> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
            for (int row = 0; row < height; ++row) {
                for (int column = 0; column < width; ++column) {
                    const unsigned long pixel = XGetPixel(image.get(), column, row);
                    pixels[static_cast<size_t>(row) * static_cast<size_t>(width) +
                           static_cast<size_t>(column)] = {Channel(pixel, image->red_mask),
                                                           Channel(pixel, image->green_mask),
                                                           Channel(pixel, image->blue_mask)};
                }
            }
            shot = XScreenshot(width, height, std::move(pixels));
        }
    }
    // Waits until the server has handled every request, so that a late error still meets
    // IgnoreXError and not the handler restored next.
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    return shot;
}

Rgb XScreenshot::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

bool XScreenshot::ColourNear(int x, int y, const Rgb& expected, int tolerance) const {
    // The bounds are tested here as well because At answers black outside the picture, which would
    // otherwise match a dark expected colour.
    return x >= 0 && y >= 0 && x < width_ && y < height_ && Near(At(x, y), expected, tolerance);
}

int XScreenshot::CountNear(const PixelRect& rect, const Rgb& expected, int tolerance) const {
    int count = 0;
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, height_); ++y) {
        for (int x = std::max(rect.left, 0); x < std::min(rect.right, width_); ++x) {
            count += Near(At(x, y), expected, tolerance) ? 1 : 0;
        }
    }
    return count;
}

int XScreenshot::CountFar(const PixelRect& rect, const Rgb& colour, int tolerance) const {
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, width_);
    const int bottom = std::min(rect.bottom, height_);
    // Both extents must be positive before they are multiplied: -5 by -4 would otherwise count as
    // 20 pixels. The clipping has to match CountNear's, or the difference would be wrong.
    const int all = right > left && bottom > top ? (right - left) * (bottom - top) : 0;
    return all - CountNear(rect, colour, tolerance);
}

int XScreenshot::CountDifferent(const XScreenshot& other, const PixelRect& rect,
                                int tolerance) const {
    int count = 0;
    // Clipping to the smaller picture keeps At from supplying black for pixels that only one of
    // them has.
    const int right = std::min({rect.right, width_, other.width_});
    const int bottom = std::min({rect.bottom, height_, other.height_});
    for (int y = std::max(rect.top, 0); y < bottom; ++y) {
        for (int x = std::max(rect.left, 0); x < right; ++x) {
            count += Near(At(x, y), other.At(x, y), tolerance) ? 0 : 1;
        }
    }
    return count;
}

bool XScreenshot::SavePpm(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary);
    // The header gives the format, the size and the largest channel value; the raw bytes must
    // start right after its last line break.
    out << "P6\n" << width_ << " " << height_ << "\n255\n";
    for (const Rgb& pixel : pixels_) {
        const char bytes[3] = {static_cast<char>(pixel.r), static_cast<char>(pixel.g),
                               static_cast<char>(pixel.b)};
        out.write(bytes, 3);
    }
    return static_cast<bool>(out);
}
