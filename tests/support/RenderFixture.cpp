#include "tests/support/RenderFixture.h"

#include "framework/LaunchConfig.h"
#include "framework/log/Log.h"
#include "framework/platform/CoreSDL.h"
#include "render/TTF.h"
#include "ui/Vextra.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

GlslVersionOverride::GlslVersionOverride(bool version460) {
    if (version460) {
        version.emplace("MESA_GL_VERSION_OVERRIDE", "4.6");
        glsl.emplace("MESA_GLSL_VERSION_OVERRIDE", "460");
    } else {
        version.emplace("MESA_GL_VERSION_OVERRIDE", std::nullopt);
        glsl.emplace("MESA_GLSL_VERSION_OVERRIDE", std::nullopt);
    }
}

int ContextGlslVersion() {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    int major = 0, minor = 0;
    if (text == nullptr || std::sscanf(text, "%d.%d", &major, &minor) != 2) {
        return 0;
    }
    return major * 100 + minor;
}

OverlaySwitches ReadOverlaySwitches() {
    OverlaySwitches s;
    s.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    s.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    s.blendSource = source;
    s.blendDestination = destination;
    s.texture2D = Rend::IsTexture2DEnabled();
    return s;
}

void RenderFixture::SetUp() {
    KELVARA_REQUIRE_GL(window_);
    fontEnv_.emplace("VEXTRA_FONT_FILE", KELVARA_TEST_FONT);
    const std::string root = temp_.Path().string();
    LaunchConfig::SetOverrideRoots(root, root + "/assets", root);
    Core::ConnectLayers();
    core_ = std::make_unique<Core>();
    g_core = core_.get();
    core_->coreSDL = std::make_unique<CoreSDL>();
    core_->coreSDL->currentWidth = width_;
    core_->coreSDL->currentHeight = height_;
    core_->rend = std::make_unique<Rend>();
    core_->rend->Resize(width_, height_);
    Clear();
}

void RenderFixture::TearDown() {
    if (!textures_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    }
    if (core_ && core_->vextra) {
        core_->vextra->DestroyWindows();
    }
    // The renderer's GL objects go while the context is still current.
    core_.reset();
    g_core = nullptr;
    LaunchConfig::SetOverrideRoots("", "", "");
}

void RenderFixture::LoadFont() {
    Rend& rend = R();
    rend.font = std::make_unique<TTF>();
    rend.font->baseSize = rend.fontBaseSize;
    rend.font->widthReference = rend.fontBaseSize / 2;
    ASSERT_TRUE(rend.font->Init());
}

unsigned int RenderFixture::MakeTexture(int w, int h, const std::vector<uint8_t>& rgba,
                                        bool smooth) {
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    textures_.push_back(texture);
    return texture;
}

::testing::AssertionResult IsRgb(const RGBA& p, int r, int g, int b) {
    if (std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << int(p.r) << "," << int(p.g) << "," << int(p.b)
                                         << " for " << r << "," << g << "," << b;
}

::testing::AssertionResult IsColor(const RGBA& p, const GLColor& c) {
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return IsRgb(p, channel(c.r), channel(c.g), channel(c.b));
}

Vextra& RenderFixture::AddShell() {
    if (!core_->vextra) {
        core_->vextra = std::make_unique<Vextra>();
        core_->vextra->Init();
    }
    return *core_->vextra;
}

bool RenderFixture::LitBox(const std::vector<uint8_t>& pixels, int& left, int& top, int& right,
                           int& bottom) const {
    bool any = false;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const RGBA p = At(pixels, x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0) {
                continue;
            }
            if (!any) {
                left = right = x;
                top = bottom = y;
                any = true;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return any;
}

int RenderFixture::Count(const std::vector<uint8_t>& pixels, int left, int top, int right,
                         int bottom, const std::function<bool(const RGBA&)>& test) const {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            n += test(At(pixels, x, y)) ? 1 : 0;
        }
    }
    return n;
}

RenderFixture::Ink RenderFixture::InkOf(const std::vector<uint8_t>& pixels, int left, int top,
                                        int right, int bottom,
                                        const std::function<bool(const RGBA&)>& test) const {
    Ink ink;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!test(At(pixels, x, y))) {
                continue;
            }
            ink.left = ink.Any() ? std::min(ink.left, x) : x;
            ink.top = ink.Any() ? ink.top : y;
            ink.right = std::max(ink.right, x);
            ink.bottom = y;
        }
    }
    return ink;
}

RenderFixture::Ink RenderFixture::TextInk(const std::string& text, int size,
                                          const std::function<bool(const RGBA&)>& test) {
    Clear();
    R().font->DrawText(text.c_str(), static_cast<float>(-1.0 + 8.0 / width_), 0.0f, 0.0f, size,
                       kWhite);
    return InkOf(Read(), 0, 0, width_, height_, test);
}

int RenderFixture::LitCount(const std::vector<uint8_t>& pixels) const {
    int count = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const RGBA p = At(pixels, x, y);
            count += (p.r != 0 || p.g != 0 || p.b != 0) ? 1 : 0;
        }
    }
    return count;
}

std::vector<std::string> RenderFixture::LogLinesWith(const std::string& text) const {
    std::vector<std::string> lines;
    for (const LogEntry& e : Log::GetHistory()) {
        if (e.message.find(text) != std::string::npos) {
            lines.push_back(e.message);
        }
    }
    return lines;
}
