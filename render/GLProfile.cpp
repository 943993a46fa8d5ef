/*
 * Finds out whether the current OpenGL context lacks the fixed-function calls, and empties the
 * driver's error queue. IsCore compares the current context with the last one it saw and runs
 * QueryCore only on a change.
 */
#include "render/GLProfile.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>

#ifndef GL_CONTEXT_PROFILE_MASK
#define GL_CONTEXT_PROFILE_MASK 0x9126
#endif
#ifndef GL_CONTEXT_CORE_PROFILE_BIT
#define GL_CONTEXT_CORE_PROFILE_BIT 0x00000001
#endif
#ifndef GL_CONTEXT_FLAGS
#define GL_CONTEXT_FLAGS 0x821E
#endif
#ifndef GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT
#define GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT 0x00000001
#endif

namespace {

bool QueryCore() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    // "4.6.0" gives 4 and 6; text that does not begin with a number, as on OpenGL ES, counts as
    // not core.
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) {
        return false;
    }
    bool core = false;
    if (major >= 3) {
        // Before 3.2 only the forward-compatible flag removes the old calls.
        GLint flags = 0;
        glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
        core = (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0;
        if (major > 3 || minor >= 2) {
            GLint mask = 0;
            glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
            core = core || (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
        }
    }
    // Drivers may reject these queries; later error checks must not see that.
    GLProfile::DrainErrors();
    return core;
}

} // namespace

bool GLProfile::IsCore() {
    static SDL_GLContext known = nullptr;
    static bool core = false;
    const SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (current == nullptr) {
        return false;
    }
    // One context is remembered, so alternating between two queries each time.
    if (current != known) {
        known = current;
        core = QueryCore();
    }
    return core;
}

void GLProfile::DrainErrors() {
    // The bound ends the loop even if glGetError never reports GL_NO_ERROR.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}
