/*
 * Creates a hidden SDL window with a current OpenGL context and turns its back buffer into pixels
 * that tests can compare. The constructor stops at the first failure with error_ set and context_
 * null, so Ok() must hold before drawing or reading. A test usually clears, draws, calls
 * ReadBackBuffer once and looks pixels up with At. Read-backs are stored bottom row first, and At
 * does the flip to window coordinates.
 */
#include "tests/support/GLTestWindow.h"

#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool EnvSelectsCore() {
    const char* v = std::getenv("VEXTRA_GL_CORE46");
    if (v == nullptr) {
        return false;
    }
    return std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0 || std::strcmp(v, "TRUE") == 0 ||
           std::strcmp(v, "yes") == 0;
}

void SetAttributes(int major, int minor, int profile) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

} // namespace

GLTestWindow::GLTestWindow(int width, int height) : width_(width), height_(height) {
    // X11 only: when the X server refuses the connection, SDL would quietly
    // take its offscreen driver, and the test would pass or fail for that
    // driver's reasons; this way it fails saying so. SDL_VIDEODRIVER in the
    // environment still wins.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL_Init: ") + SDL_GetError();
        return;
    }
    // The attributes go before the window, because SDL chooses the window's pixel format from them
    // when it creates it.
    SetAttributes(4, 6,
                  EnvSelectsCore() ? SDL_GL_CONTEXT_PROFILE_CORE
                                   : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    window_ = SDL_CreateWindow("kelvara-test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        error_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        // The window is kept with the pixel format it already has; what matters for the second try
        // is the lower version and the profile.
        SetAttributes(3, 0, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        context_ = SDL_GL_CreateContext(window_);
    }
    if (context_ == nullptr) {
        error_ = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, width_, height_);
}

GLTestWindow::~GLTestWindow() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_Quit();
}

void GLTestWindow::MakeCurrent() {
    if (context_ != nullptr) {
        SDL_GL_MakeCurrent(window_, context_);
    }
}

void GLTestWindow::Clear(float r, float g, float b, float a) {
    // glClear obeys the scissor box and the write masks, so state left by earlier drawing is
    // opened up first; otherwise parts of the buffers would keep their old values.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glClearColor(r, g, b, a);
    glClearStencil(0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

std::vector<uint8_t> GLTestWindow::ReadBackBuffer() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, which the index arithmetic in At relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

RGBA GLTestWindow::At(const std::vector<uint8_t>& pixels, int x, int y) const {
    // Outside the window the answer is transparent black instead of a read past the vector.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    // In a 256 x 256 window, y = 0 is stored row 255, so the pixel at x = 2 starts at byte (255 *
    // 256 + 2) * 4 = 261128.
    const size_t row = static_cast<size_t>(height_ - 1 - y);
    const size_t i = (row * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

// Each call reads back the whole buffer, so to check many pixels take one ReadBackBuffer and use
// At on it.
RGBA GLTestWindow::Pixel(int x, int y) const {
    return At(ReadBackBuffer(), x, y);
}

void GLTestWindow::SavePpm(const std::vector<uint8_t>& pixels, const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const RGBA p = At(pixels, x, y);
            const unsigned char rgb[3] = {p.r, p.g, p.b};
            std::fwrite(rgb, 1, 3, f);
        }
    }
    std::fclose(f);
}
