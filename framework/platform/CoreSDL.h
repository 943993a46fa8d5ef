#pragma once

#include <cstdint>
#include <string>

// SDL's own declarations of these types, so that the layers above can use
// the platform layer without SDL's headers.
struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;
typedef void* SDL_GLContext;

// True for exactly "1", "true", "TRUE" or "yes" (the platform switches
// VEXTRA_GL_CORE46 and VEXTRA_VSYNC); false for null.
bool IsPlatformSwitchOn(const char* value);

// Whether SDL's video driver of that name shows its windows to the user:
// false for "dummy", "evdev" and "offscreen" (which SDL may fall back to when
// it cannot reach the X server), for an empty name and for null.
bool VideoDriverShowsWindows(const char* name);

// Where a window of size starts along one axis of the screen's usable area
// (from start, length long): centred where it fits, else at the area's
// start, so that its top-left part (the toolbar, the tree, the status bar
// of a window taller than the screen) is never off the screen.
int WindowStartOnArea(int areaStart, int areaLength, int size);

// Whether an SDL event of this type can change what the window shows: input
// (keys, text, the pointer and the wheel) and every window event (exposed,
// shown, resized, restored, focus). Quitting and the events the pump drops
// cannot.
bool EventAsksForDraw(uint32_t sdlEventType);

// OpenGL profile values for SetGLAttributes.
constexpr int kGLProfileCore = 1;
constexpr int kGLProfileCompatibility = 2;

constexpr int kCursorCount = 11;

// The SDL window with its OpenGL context, vsync, the system-cursor cache, the
// per-frame event pump and the buffer swap. Main thread only.
class CoreSDL {
public:
    CoreSDL();

    // Creates the window, titled so (the application's name when empty), and
    // the OpenGL context; false (with an "<Error> " line) when SDL, the
    // window or both context attempts fail, and without trying when the video
    // driver shows no window (the line names the driver).
    bool Init(bool startFullscreen = false, const std::string& title = {});
    // OpenGL attributes for the next context; profile 1 core, 2 compatibility.
    void SetGLAttributes(int major, int minor, int profile);
    // Sets the swap interval and reads it back into vsync.
    void SetVSync(bool on);
    // The smallest size in pixels to which the user may resize the window by
    // its edges (SDL hands it to the window manager); nothing without a
    // window or for a side below 1.
    void SetMinimumSize(int width, int height);
    // Shows the system cursor of index 0..10 (anything else is the arrow);
    // each cursor is created once.
    void SetCursor(int index);
    // Handles every pending SDL event.
    void PumpEvents();
    // One event as the pump handles it.
    void HandleEvent(const SDL_Event& event);
    void SwapWindow();
    void ToggleFullScreen();
    void PrintModes();
    // Frees cursors, context and window and quits SDL.
    void Destroy();

    int32_t GetModeValue() const { return modeValue; }
    void SetModeValue(int32_t value) { modeValue = value; }

    bool doubleBuffered = true;
    // Drawing area of the window in pixels, kept up to date by the pump.
    int32_t currentWidth = 0;
    int32_t currentHeight = 0;
    int32_t modeValue = 0;
    bool fullscreen = false;
    bool vsync = false;
    // Size to use when not fullscreen.
    int32_t windowedWidth = 0;
    int32_t windowedHeight = 0;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Cursor* currentCursor = nullptr;
    SDL_Cursor* cursorCache[kCursorCount] = {};
    int32_t currentCursorIndex = -1;

private:
    // A window-size change as the pump reports it.
    void HandleResize(int width, int height);
    // The renderer follows through the resize hook (LayerHooks).
    void ResizeRenderer();
};

// The drawing area in pixels of the Core's platform layer, each side at
// least 1 (1 x 1 without a Core or a platform layer).
void CoreScreenSize(int& width, int& height);
// The same as doubles, for pixel-to-device-coordinate arithmetic.
void CoreScreenSize(double& width, double& height);
