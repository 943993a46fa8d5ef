/*
 * Owns the SDL window, its OpenGL context and the cursors, and turns SDL's events into calls on
 * the keyboard, the mouse and the layer hooks. Init must succeed before events are pumped or
 * frames swapped, and Destroy takes everything down again. Two sizes are kept: the current one,
 * which the renderer and CoreScreenSize follow, and the windowed one, which survives fullscreen so
 * the window can return to it. Size changes, from events or from a fullscreen switch, end in
 * ResizeRenderer.
 */
#include "framework/platform/CoreSDL.h"

#include "framework/FrameDemand.h"
#include "framework/LaunchConfig.h"
#include "framework/core/Core.h"
#include "framework/core/CoreAccess.h"
#include "framework/core/LayerHooks.h"
#include "framework/input/Keyboard.h"
#include "framework/input/Mouse.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Used when the launch configuration gives no window size.
constexpr int kDefaultWidth = 2560;
constexpr int kDefaultHeight = 1440;

// Keys go where the pointer's motions so far have left the shell's hover.
void FlushPointerMotion() {
    if (Mouse* mouse = CoreMouse()) {
        mouse->FlushMotion();
    }
}

// Indexed by the cursor number given to SetCursor, so the order of the entries is part of that
// method's contract.
const SDL_SystemCursor kCursorShapes[kCursorCount] = {
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW,
    SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZENS,
    SDL_SYSTEM_CURSOR_SIZEALL,  SDL_SYSTEM_CURSOR_HAND,
};

} // namespace

// Window events of every kind count, even those HandleEvent does nothing more with. Types not
// listed, SDL_QUIT among them, ask for no frame.
bool EventAsksForDraw(uint32_t sdlEventType) {
    switch (sdlEventType) {
        case SDL_WINDOWEVENT:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return true;
        default:
            return false;
    }
}

namespace {

const char* GLText(GLenum name) {
    const GLubyte* text = glGetString(name);
    // OpenGL returns null when it cannot answer, and a null pointer must not reach a %s.
    return text != nullptr ? reinterpret_cast<const char*>(text) : "?";
}

const char* ProfileName(int mask) {
    if ((mask & SDL_GL_CONTEXT_PROFILE_CORE) != 0) {
        return "core";
    }
    if ((mask & SDL_GL_CONTEXT_PROFILE_COMPATIBILITY) != 0) {
        return "compatibility";
    }
    return "unknown";
}

} // namespace

// Compares exactly: "True" and "on" count as off, as does an unset variable.
bool IsPlatformSwitchOn(const char* value) {
    if (value == nullptr) {
        return false;
    }
    return std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0 ||
           std::strcmp(value, "TRUE") == 0 || std::strcmp(value, "yes") == 0;
}

// Centres the window, or aligns it with the area's start when it is too long, so its top left
// corner stays in reach. On an area from 0 of length 1920, size 1280 starts at 320 and size 2560
// at 0.
int WindowStartOnArea(int areaStart, int areaLength, int size) {
    return size <= areaLength ? areaStart + (areaLength - size) / 2 : areaStart;
}

namespace {

// The corner of a window on the display's usable area (without panels and
// docks); x and y stay as they are when the display does not tell it.
void UsableWindowStart(int display, int width, int height, int& x, int& y) {
    SDL_Rect area{};
    // Callers preset x and y to SDL_WINDOWPOS_CENTERED, so returning early leaves the centring to
    // SDL. A negative display is what SDL returns when it cannot tell the window's display.
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 ||
        area.h <= 0) {
        return;
    }
    x = WindowStartOnArea(area.x, area.w, width);
    y = WindowStartOnArea(area.y, area.h, height);
}

} // namespace

// A missing or empty name counts as showing nothing; a driver not listed here is taken to show
// windows.
bool VideoDriverShowsWindows(const char* name) {
    if (name == nullptr || *name == '\0') {
        return false;
    }
    for (const char* windowless : {"dummy", "evdev", "offscreen"}) {
        if (std::strcmp(name, windowless) == 0) {
            return false;
        }
    }
    return true;
}

CoreSDL::CoreSDL() {
    int width = 0;
    int height = 0;
    if (!LaunchConfig::GetWindowSize(width, height)) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    currentWidth = windowedWidth = width;
    currentHeight = windowedHeight = height;
}

// Returns true once a window and a context exist. Refused vsync, cursor or fullscreen requests are
// only logged, since the program can run without them.
bool CoreSDL::Init(bool startFullscreen, const std::string& title) {
    CorePrint("CoreSDL.Init()\n");
    fullscreen = false;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER |
                 SDL_INIT_EVENTS) != 0) {
        CorePrint("<Error> SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    const bool coreRequested = IsPlatformSwitchOn(std::getenv("VEXTRA_GL_CORE46"));
    const int profile = coreRequested ? kGLProfileCore : kGLProfileCompatibility;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SetGLAttributes(4, 6, profile);

    // A program whose window nobody sees would run on until killed.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!VideoDriverShowsWindows(driver)) {
        CorePrint("<Error> SDL_CreateWindow failed: video driver '%s' shows no window\n",
                  driver != nullptr ? driver : "");
        // Stopped again, so that a later start picks its driver anew.
        SDL_Quit();
        return false;
    }

    // After an earlier run the current size may still be that of the fullscreen desktop; the new
    // window starts at the windowed one.
    currentWidth = windowedWidth;
    currentHeight = windowedHeight;
    std::string name = title;
    if (name.empty()) {
        name = g_core != nullptr ? g_core->GetAppName() : std::string("Vextra");
    }
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    UsableWindowStart(0, windowedWidth, windowedHeight, x, y);
    window = SDL_CreateWindow(name.c_str(), x, y, windowedWidth, windowedHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        CorePrint("<Error> SDL_CreateWindow failed: %s\n", SDL_GetError());
        return false;
    }

    context = SDL_GL_CreateContext(window);
    // The second attempt keeps the window and lowers only the request, from 4.6 to 3.0. Init gives
    // up when that fails too.
    if (context == nullptr) {
        CorePrint("(WW) SDL_GL_CreateContext failed for OpenGL 4.6 %s profile: %s\n",
                  coreRequested ? "core" : "compatibility", SDL_GetError());
        CorePrint("(WW) Falling back to OpenGL 3.0 compatibility profile for legacy renderer "
                  "support.\n");
        SetGLAttributes(3, 0, kGLProfileCompatibility);
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            CorePrint("<Error> SDL_GL_CreateContext failed: %s\n", SDL_GetError());
            return false;
        }
    }
    SDL_GL_MakeCurrent(window, context);

    int mask = 0;
    // Asks for the profile actually granted, which after the fallback need not be the one first
    // requested.
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &mask);
    CorePrint("OpenGL context: version=%s renderer=%s profile=%s%s\n", GLText(GL_VERSION),
              GLText(GL_RENDERER), ProfileName(mask),
              coreRequested ? " (VEXTRA_GL_CORE46 requested)" : "");

    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    SetVSync(IsPlatformSwitchOn(std::getenv("VEXTRA_VSYNC")));
    SDL_StartTextInput();
    SetCursor(0);

    // The window system may have given another size than requested, so the real one is read back.
    SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    currentWidth = windowedWidth;
    currentHeight = windowedHeight;

    if (startFullscreen) {
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            CorePrint("(WW) Initial fullscreen request failed: %s\n", SDL_GetError());
        } else {
            fullscreen = true;
            // Only the current size changes, so the windowed one stays ready for the way back. The
            // renderer is told directly because the resize event that follows carries the same
            // size, which HandleResize ignores.
            SDL_GetWindowSize(window, &currentWidth, &currentHeight);
            ResizeRenderer();
        }
    }
    return true;
}

void CoreSDL::SetGLAttributes(int major, int minor, int profile) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, doubleBuffered ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

// Does nothing before the window exists, or for sizes below 1.
void CoreSDL::SetMinimumSize(int width, int height) {
    if (window != nullptr && width >= 1 && height >= 1) {
        SDL_SetWindowMinimumSize(window, width, height);
    }
}

void CoreSDL::SetVSync(bool on) {
    CorePrint("CoreSDL.SetVSync(%d)\n", on ? 1 : 0);
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
        CorePrint("(WW) SDL_GL_SetSwapInterval failed: %s\n", SDL_GetError());
    }
    // The driver may refuse or alter the request, so vsync records the interval read back and not
    // the one asked for.
    const int interval = SDL_GL_GetSwapInterval();
    vsync = interval > 0;
    if (on && interval <= 0) {
        CorePrint("(WW) VSync requested but swap interval is %d; using software frame pacing "
                  "only.\n",
                  interval);
    } else {
        CorePrint("CoreSDL swap interval = %d\n", interval);
    }
}

void CoreSDL::SetCursor(int index) {
    // An unknown index shows the arrow, entry 0.
    const int i = (index >= 0 && index < kCursorCount) ? index : 0;
    // The index alone is not enough: a cursor must really have been set for the call to be
    // redundant.
    if (i == currentCursorIndex && currentCursor != nullptr) {
        return;
    }
    SDL_Cursor* cursor = cursorCache[i];
    // Each shape is created on first use and kept until Destroy. If creation fails, the old cursor
    // stays, and the next call tries again.
    if (cursor == nullptr) {
        cursor = SDL_CreateSystemCursor(kCursorShapes[i]);
        if (cursor == nullptr) {
            CorePrint("(WW) SDL_CreateSystemCursor(%d) failed: %s\n", i, SDL_GetError());
            return;
        }
        cursorCache[i] = cursor;
    }
    SDL_SetCursor(cursor);
    currentCursor = cursor;
    currentCursorIndex = i;
}

// Empties the queue, so all waiting input is handled before the caller goes on.
void CoreSDL::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
    }
}

void CoreSDL::HandleEvent(const SDL_Event& event) {
    if (EventAsksForDraw(event.type)) {
        // This frame shows the event, the next one what its update makes of it.
        Redraws().Request(2);
    }
    switch (event.type) {
        case SDL_QUIT:
            if (g_core != nullptr) {
                // Only lowers a flag; the window and context stay up until Destroy.
                g_core->running = false;
            }
            break;
        case SDL_WINDOWEVENT:
            // SDL sends this one for changes made by the program as well as by the user, so no
            // other size event is needed.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                HandleResize(event.window.data1, event.window.data2);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            FlushPointerMotion();
            if (Keyboard* keyboard = CoreKeyboard()) {
                keyboard->HandleKeyEvent(event);
            }
            break;
        case SDL_TEXTINPUT:
            FlushPointerMotion();
            if (Keyboard* keyboard = CoreKeyboard()) {
                keyboard->HandleTextInput(event.text.text);
            }
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            if (Mouse* mouse = CoreMouse()) {
                mouse->HandleEvent(event);
            }
            break;
        default:
            break;
    }
}

// Repeated sizes stop here, which spares the renderer a second resize after a fullscreen switch
// has already applied it.
void CoreSDL::HandleResize(int width, int height) {
    if (width == currentWidth && height == currentHeight) {
        return;
    }
    currentWidth = width;
    currentHeight = height;
    // A fullscreen size must not overwrite the one the window returns to.
    if (!fullscreen) {
        windowedWidth = width;
        windowedHeight = height;
    }
    ResizeRenderer();
}

void CoreSDL::ResizeRenderer() {
    Hooks().Resize(currentWidth, currentHeight);
}

void CoreSDL::SwapWindow() {
    if (window != nullptr) {
        SDL_GL_SwapWindow(window);
    }
}

// In both directions the flag changes only after SDL has accepted the switch, so a failure leaves
// the recorded state matching the window.
void CoreSDL::ToggleFullScreen() {
    if (window == nullptr) {
        return;
    }
    if (fullscreen) {
        if (SDL_SetWindowFullscreen(window, 0) != 0) {
            CorePrint("(WW) ToggleFullScreen(disable) failed: %s\n", SDL_GetError());
            return;
        }
        fullscreen = false;
        // Size and place are set after leaving fullscreen, when they apply to the normal window
        // again.
        if (windowedWidth > 0 && windowedHeight > 0) {
            SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        }
        int x = SDL_WINDOWPOS_CENTERED;
        int y = SDL_WINDOWPOS_CENTERED;
        // Uses the display the window is on now, so it does not jump back to the first one.
        UsableWindowStart(SDL_GetWindowDisplayIndex(window), windowedWidth, windowedHeight, x, y);
        SDL_SetWindowPosition(window, x, y);
        // Reads back what the window system granted, which also becomes the size for the next
        // return.
        SDL_GetWindowSize(window, &currentWidth, &currentHeight);
        windowedWidth = currentWidth;
        windowedHeight = currentHeight;
        ResizeRenderer();
        CorePrint("CoreSDL fullscreen: OFF (%dx%d)\n", currentWidth, currentHeight);
        return;
    }
    int width = 0;
    int height = 0;
    // Must be read before the switch, since afterwards SDL reports the desktop's size.
    SDL_GetWindowSize(window, &width, &height);
    if (width > 0 && height > 0) {
        windowedWidth = width;
        windowedHeight = height;
    }
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        CorePrint("(WW) ToggleFullScreen(enable) failed: %s\n", SDL_GetError());
        return;
    }
    fullscreen = true;
    SDL_GetWindowSize(window, &currentWidth, &currentHeight);
    ResizeRenderer();
    CorePrint("CoreSDL fullscreen: ON (%dx%d)\n", currentWidth, currentHeight);
}

void CoreSDL::PrintModes() {
    CorePrint("CoreSDL.PrintModes()\n");
    // A negative count, SDL's sign of an error, just skips the loop; the same holds for the modes.
    const int displays = SDL_GetNumVideoDisplays();
    for (int d = 0; d < displays; ++d) {
        const int modes = SDL_GetNumDisplayModes(d);
        for (int m = 0; m < modes; ++m) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(d, m, &mode) == 0) {
                CorePrint("Display %d Mode %d: %dx%d @ %dhz\n", d, m, mode.w, mode.h,
                          mode.refresh_rate);
            }
        }
    }
}

// Goes from dependants to owners: cursors and context before the window, and SDL_Quit last,
// because the calls before it need SDL running. The cleared pointers keep a later Destroy from
// freeing anything twice.
void CoreSDL::Destroy() {
    CorePrint("CoreSDL.Destroy()\n");
    for (SDL_Cursor*& cursor : cursorCache) {
        if (cursor != nullptr) {
            SDL_FreeCursor(cursor);
            cursor = nullptr;
        }
    }
    currentCursor = nullptr;
    // No valid index equals -1, so the first SetCursor after a new Init sets its shape.
    currentCursorIndex = -1;
    if (context != nullptr) {
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    SDL_StopTextInput();
    SDL_Quit();
}

// Gives at least 1 by 1, also without a platform or with a window of size 0, so callers can divide
// by the result.
void CoreScreenSize(int& width, int& height) {
    width = 1;
    height = 1;
    if (const CoreSDL* sdl = CorePlatform()) {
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
