#pragma once

#include "framework/log/Log.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/RenderFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

// The shader program builds with the version the context offers. Each case
// creates its own context so the environment applies to it.
struct ShaderContext {
    explicit ShaderContext(bool override46)
        : glsl(override46), window(std::make_unique<GLTestWindow>(64, 64)) {}
    int GlslVersion() const { return ContextGlslVersion(); }
    GlslVersionOverride glsl;
    std::unique_ptr<GLTestWindow> window;
};

// Log lines containing the text.
inline size_t LogCount(const std::string& text) {
    size_t n = 0;
    for (const LogEntry& e : Log::GetHistory()) {
        n += e.message.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

// A fresh Rend on the window's context fills it green.
inline void ExpectDrawsGreen(GLTestWindow& window) {
    Rend rend;
    rend.Resize(64, 64);
    window.Clear(0, 0, 0, 1);
    ASSERT_TRUE(rend.FillRect(-1, 1, 1, -1, GLColor(0.0f, 1.0f, 0.0f, 1.0f)));
    EXPECT_EQ(window.Pixel(32, 32), (RGBA{0, 255, 0, 255}));
}
