/*
 * Looks up the platform layer, the renderer and the shell through g_core anew at each call, and
 * builds the screen-size and logging helpers on that. The pointers handed out are borrowed: the
 * Core keeps ownership, so callers should fetch them again rather than store them.
 */
#include "render/CoreAccess.h"

#include "framework/core/Core.h"
#include "framework/log/Log.h"
#include "framework/platform/CoreSDL.h"
#include "render/Rend.h"
#include "ui/Vextra.h"

#include <algorithm>
#include <cstdarg>

CoreSDL* CorePlatform() {
    return g_core != nullptr ? g_core->coreSDL.get() : nullptr;
}

Rend* CoreRenderer() {
    return g_core != nullptr ? g_core->rend.get() : nullptr;
}

Vextra* CoreShell() {
    return g_core != nullptr ? g_core->vextra.get() : nullptr;
}

void CoreScreenSize(int& width, int& height) {
    width = 1;
    height = 1;
    if (const CoreSDL* sdl = CorePlatform()) {
        // The lower bound of 1 lets callers divide by the size.
        width = std::max(sdl->currentWidth, 1);
        height = std::max(sdl->currentHeight, 1);
    }
}

void CoreScreenSize(double& width, double& height) {
    int w = 1;
    int h = 1;
    CoreScreenSize(w, h);
    width = w;
    height = h;
}

void RenderPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (g_core != nullptr) {
        g_core->PrintV(format, args);
    } else {
        Log::WriteLegacyFV("Engine", format, args);
    }
    va_end(args);
}
