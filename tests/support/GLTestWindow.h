#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct RGBA {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBA&) const = default;
};

// A hidden SDL window with an OpenGL context asked for the way the program
// asks (4.6, compatibility unless VEXTRA_GL_CORE46 selects core, double
// buffer, depth 24, stencil 8, RGBA 8; falling back to 3.0 compatibility),
// for tests that draw and then read the back buffer.
class GLTestWindow {
public:
    GLTestWindow(int width = 256, int height = 256);
    ~GLTestWindow();
    GLTestWindow(const GLTestWindow&) = delete;
    GLTestWindow& operator=(const GLTestWindow&) = delete;

    bool Ok() const { return context_ != nullptr; }
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    SDL_Window* Window() const { return window_; }
    SDL_GLContext Context() const { return context_; }

    void MakeCurrent();
    // Clears colour, depth and stencil of the back buffer.
    void Clear(float r, float g, float b, float a);
    // The back buffer as RGBA rows, bottom row first (as glReadPixels gives).
    std::vector<uint8_t> ReadBackBuffer() const;
    // One pixel of a read-back; y counts from the top, as window pixels do.
    RGBA At(const std::vector<uint8_t>& pixels, int x, int y) const;
    // Reads the back buffer and returns one pixel (y from the top).
    RGBA Pixel(int x, int y) const;
    // Writes a read-back to a binary PPM for looking at a failing test.
    void SavePpm(const std::vector<uint8_t>& pixels, const std::string& path) const;

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string error_;
};

// Fails the current test (and returns false) when no GL window can be made.
#define KELVARA_REQUIRE_GL(win) ASSERT_TRUE((win).Ok()) << "no OpenGL window: " << (win).Error()
