// Rend's fixed-function state calls in both profiles: in a core profile,
// which has no GL_TEXTURE_2D switch, they must leave no GL error behind.
#include "render/GLProfile.h"
#include "render/Rend.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <SDL.h>

namespace {

// A hidden window whose context is of the chosen profile.
struct ProfileWindow {
    explicit ProfileWindow(bool core) : env("VEXTRA_GL_CORE46", core ? "1" : "0") {}
    ScopedEnv env;
    GLTestWindow window;
};

// A hidden window with a 3.3 core-profile context (what the drivers here
// offer; the program asks for 4.6).
class CoreContext {
public:
    CoreContext() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ =
            SDL_CreateWindow("kelvara-core", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_ != nullptr) {
            context_ = SDL_GL_CreateContext(window_);
        }
        if (context_ != nullptr) {
            SDL_GL_MakeCurrent(window_, context_);
        }
    }
    ~CoreContext() {
        if (context_ != nullptr) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_GL_ResetAttributes();
        SDL_Quit();
    }
    CoreContext(const CoreContext&) = delete;
    CoreContext& operator=(const CoreContext&) = delete;
    bool Ok() const { return context_ != nullptr; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

} // namespace

TEST(RendState, CompatibilityProfileTogglesTexturing) {
    ProfileWindow gl(false);
    KELVARA_REQUIRE_GL(gl.window);
    ASSERT_FALSE(GLProfile::IsCore());
    Rend::SetTexture2D(true);
    EXPECT_TRUE(Rend::IsTexture2DEnabled());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    Rend::SetTexture2D(false);
    EXPECT_FALSE(Rend::IsTexture2DEnabled());
    Rend::SetLineWidth(5.0f);
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 5.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(RendState, CoreProfileSkipsTexturingAndDrainsLineWidthErrors) {
    CoreContext gl;
    ASSERT_TRUE(gl.Ok()) << SDL_GetError();
    ASSERT_TRUE(GLProfile::IsCore());
    // The context really refuses the switch (what the guard is for).
    glEnable(GL_TEXTURE_2D);
    EXPECT_NE(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLProfile::DrainErrors();
    Rend::SetTexture2D(true);
    EXPECT_FALSE(Rend::IsTexture2DEnabled());
    Rend::SetTexture2D(false);
    Rend::SetLineWidth(5.0f);
    Rend::SetLineWidth(0.0f);
    Rend rend;
    const Rend::FlatState flat = rend.BeginFlat();
    rend.EndFlat(flat);
    const Rend::OverlayState overlay = rend.BeginOverlay();
    rend.EndOverlay(overlay);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
