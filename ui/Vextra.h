#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GLWindow;
class Timer;

// A short notice stacked in the top-right corner.
struct Toast {
    uint64_t id = 0;
    int32_t kind = 0;
    std::string title;
    std::string text;
    uint64_t start = 0;       // Clock::Ticks at push time (milliseconds)
    uint64_t duration = 5000; // milliseconds
};

// A toast has expired once more than its duration has passed since its
// start (a start in the future never expires).
bool IsToastExpired(const Toast& toast, uint64_t nowMs);

// Height in pixels of the top panel for a row count (clamped to 1..6).
double TopPanelHeightForRows(int rows);

// The shell: owns the top-level windows by id, keeps the focus and stacking
// list (front = topmost, focused), and sits above the windows with focus,
// zoom and pan, relayout, toasts, the last-resort key and text handlers and
// the window-layout file. Main thread only.
class Vextra {
public:
    Vextra();
    virtual ~Vextra();
    Vextra(const Vextra&) = delete;
    Vextra& operator=(const Vextra&) = delete;

    // Creates the click timer; true.
    bool Init();
    // Clamps each window whose relayout flag is set into the work area.
    void RelayoutWindows();
    // One pass of the shell's mouse processing over the Mouse's state.
    void MouseProcessing();
    // Advances a window move or resize; draws nothing.
    void UpdateWindowDrag();
    void ShowToast(int32_t kind, const std::string& title, const std::string& text,
                   uint64_t durationMs);
    void ExpireToasts();
    // Writes the window layout; a "(WW) " line when that fails.
    bool SaveWindowState(const std::string& path);
    nlohmann::json BuildWindowStateJson() const;
    std::string ResolveWindowStatePath(const std::string& path) const;
    // Destroys every window in id order, empties the map, frees the click
    // timer.
    void DestroyWindows();
    // The first window of the focus list that is active, visible, not
    // iconified and has focus itself or in a direct child; null if none.
    GLWindow* FindFocusedWindow() const;
    // The pointer lies inside some window, off the top panel and the bottom
    // status panel.
    bool IsMouseOverWindow() const;
    bool IsPointInWindow(const GLWindow* window, double x, double y) const;
    // A window above the given one contains the pointer.
    bool IsPointCovered(uint32_t windowId) const;
    // Routing targets of the mouse processing; x and y are the pointer.
    void EventMouseOver(uint32_t windowId, double x, double y);
    void EventMouseOut(uint32_t windowId);
    // Double-click timing across windows, raising, focus, then the window.
    void EventMouseClick(int button, uint32_t windowId, double x, double y);
    void EventMouseRelease(int button, uint32_t windowId, double x, double y);
    // 3 zooms in by 0.1, 4 out; true when the zoom changed.
    bool StepUiZoom(int command);
    void RescaleWindows(double factor);
    // The last handlers of the key and text chains: they only log.
    void EventKeyDown(int key, bool shift, bool ctrl, bool alt);
    void EventChar(unsigned char c, bool shift, bool ctrl, bool alt);
    GLWindow* GetWindow(uint32_t windowId) const;
    bool ActivateWindow(uint32_t windowId, bool unhide, bool show, bool toast);
    // Moves the id to the front of the window list; an id not in the list
    // stays out of it.
    void RaiseWindow(uint32_t windowId);
    void ClearWindowFocus();
    bool SetCursor(int index, bool claim);
    double GetTopPanelHeightPx() const;
    void DrawSnapPreview();
    void DrawGlobalStatusBar();
    void DrawToasts();

    // Constructs a T with the arguments, stores windowId as its id, replaces
    // (destroying) a window already under windowId, calls Init. The id is
    // not put into the window list; ActivateWindow does that.
    template <typename T, typename... Args>
    T* CreateWindow(uint32_t windowId, Args&&... args) {
        auto window = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = window.get();
        raw->id = windowId;
        StoreWindow(windowId, std::move(window));
        raw->Init();
        return raw;
    }

    std::map<uint32_t, std::unique_ptr<GLWindow>> windows;
    // Focus and stacking order: front = topmost and focused.
    std::list<uint32_t> windowList;
    bool occlusionTestEnabled = true;
    bool cullingLogEnabled = false;
    // Written by the window compositor (ui/Compositor.h).
    std::vector<uint32_t> culledWindows;
    std::vector<uint32_t> lastLoggedCulledWindows;
    uint32_t hoveredWindowId = 0;
    bool pointerOverWindow = false;
    bool overClose = false, overIconify = false, overWindowed = false, overMaximize = false;
    bool pressedClose = false, pressedIconify = false, pressedWindowed = false,
         pressedMaximize = false;
    std::unique_ptr<Timer> clickTimer;
    // 0 idle, 1 moving a window, 2 resizing, 3 status-panel height, 4 pan.
    int32_t dragState = 0;
    uint32_t dragWindowId = 0;
    uint32_t edgeBits = 0;
    bool sideResize = false;
    bool cornerResize = false;
    bool edgeHovered = false;
    bool edgeCursorSet = false;
    double pressX = 0.0, pressY = 0.0;
    double pressPxX = 0.0, pressPxY = 0.0;
    double startHeight = 0.0;
    double startPanX = 0.0, startPanY = 0.0;
    bool transformMode = false;
    bool globalStatusBarShown = true;
    bool statusPanelShown = true;
    bool mouseHookEnabled = true;
    bool statusPanelResizable = true;
    double statusPanelHeightPx = 69.0;
    // Subtracted from the pointer before hit tests, added to every window
    // when drawn.
    double globalPanX = 0.0;
    double globalPanY = 0.0;
    int32_t topPanelRows = 3;
    int32_t cursorIndex = 0;
    // Live offset of the window being moved.
    double windowDragOffsetX = 0.0;
    double windowDragOffsetY = 0.0;
    std::vector<std::string> stringList;
    // Per-pass flags of the mouse processing.
    bool leftDragActive = false;
    bool dragReleasePending = false;
    bool mouseConsumed = false;
    bool cursorClaimed = false;
    bool pointerOnWindowEdge = false;
    bool menuOpen = false;
    std::vector<Toast> toasts;
    uint64_t toastCounter = 1;

private:
    void StoreWindow(uint32_t windowId, std::unique_ptr<GLWindow> window);
};
