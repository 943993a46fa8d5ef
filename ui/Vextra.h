#pragma once

#include "render/WindowCulling.h"
#include "ui/FocusRoad.h"
#include "ui/PointerPass.h"
#include "ui/StatusPanelControl.h"
#include "ui/SystemStats.h"
#include "ui/TitleButtons.h"
#include "ui/Toast.h"
#include "ui/TopPanelLayout.h"
#include "ui/WindowDrag.h"
#include "ui/WindowSnap.h"
#include "ui/WindowsLook.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GLChildWindow;
class GLWindow;
class Mouse;
class Timer;

// The shell: owns the top-level windows by id, keeps the stacking list
// (front = topmost, as a rule focused), and sits above the windows with focus,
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
    // Clamps each window whose relayout flag is set into the work area, then
    // asks for a draw when the windows' look changed (ui/WindowsLook.h).
    void RelayoutWindows();
    // One pass of the shell's mouse processing over the Mouse's state: the
    // pan and status-panel drags, the status panel's controls, the start of
    // a window move or resize, every window's own processing and the routing
    // of over, click, release and the title buttons to the front-most window
    // under the pointer; ends by copying the Mouse's values into their
    // previous-pass copies.
    void MouseProcessing();
    // After each pass (WindowDrag): moves the dragged window (its drag offset and snap
    // preview) or its resized edges, shows the resize cursors of the zone
    // under the pointer, starts a move or resize that a left drag reaches,
    // and on release folds the offset in and snaps. True when the pointer is
    // on a resize zone or a resize runs.
    bool UpdateWindowDrag();
    // The pointer of the pass in flight; outside a pass the Mouse is read
    // into it now (its consumed flag kept).
    PointerPass& CurrentPointer();
    // A window above the given one contains the point.
    bool IsPointCovered(uint32_t windowId, double x, double y) const;
    // The status bar's extension hook; no use here, so false.
    bool CaptureMouseHook(double x, double up, bool leftClicked, bool leftReleased, bool leftDown);
    // What the action of a status panel control does: 1 steps the UI zoom
    // (in when direction is true), 2 the capture rate and 3 the frame rate by
    // one (with a toast); false for any other action.
    bool RunDebugAction(int action, bool direction);
    void ShowToast(int32_t kind, const std::string& title, const std::string& text,
                   uint64_t durationMs);
    void ExpireToasts();
    // Transform (layout-edit) mode on or off; a change shows a toast and, with
    // save, writes the window layout.
    void SetTransformMode(bool on, bool save);
    // Activates the next (previous) shown window of the window list and
    // rotates the list so that it is first; false when none is shown.
    bool CycleWindowFocus(bool reverse);
    // The focused (else the front-most shown) window: 0 left half, 1 right
    // half of the work area, 2 maximised, 3 restored; false without a window
    // (or kind 3 on a window that is not maximised).
    bool SnapFocusedWindow(int kind);
    // Zoom back to 100 %, pan and pan drag to zero, arrow cursor, a toast,
    // then the window layout written.
    void ResetGlobalPanZoom();
    // Flips the debug overlay of the focused widget (and its window), else of
    // the focused window, else of the front window; false when there is none.
    bool ToggleDebugOverlay();
    // Whether the opaque windows in front of windowId cover the rectangle
    // (all but 6 % when strict, 10 % otherwise); an empty rectangle counts as
    // covered, a disabled test as not.
    bool IsRectOccluded(uint32_t windowId, double rx1, double ry1, double rx2, double ry2,
                        bool strict) const;
    // The rectangle a window covers on screen: grown by its frame insets,
    // shifted by the global pan and, while it is moved, the drag offset.
    OcclusionRect ScreenCoverRect(const GLWindow& window) const;
    // Relayout, toast expiry and the window drag in one call.
    void UpdateAll();
    void SetStringList(const std::vector<std::string>& list);
    const std::vector<std::string>& GetStringList() const;
    // Writes the window layout; a "(WW) " line when that fails.
    bool SaveWindowState(const std::string& path);
    nlohmann::json BuildWindowStateJson() const;
    std::string ResolveWindowStatePath(const std::string& path) const;
    // The reading side (ui/WindowStateFile.h); nothing in the program calls
    // it.
    bool ApplyWindowStateJson(const nlohmann::json& document);
    bool LoadWindowState(const std::string& path);
    // Destroys every window in id order, empties the map, frees the click
    // timer and flushes the Graveyard.
    void DestroyWindows();
    // The window of the focus path (FocusPath) while it is active, visible
    // and not iconified; null for none.
    GLWindow* FindFocusedWindow() const;
    // The pointer lies inside some window, off the top panel and the bottom
    // status panel.
    bool IsMouseOverWindow() const;
    // Inside the shown window's rectangle, grown by its border in transform
    // mode when it can be resized (ends included).
    bool IsPointInWindow(const GLWindow* window, double x, double y) const;
    // A window above the given one contains the pointer.
    bool IsPointCovered(uint32_t windowId) const;
    // The top-left corner zone of a movable window without a title bar that
    // is neither iconified nor maximised: its move handle.
    bool IsPointOnWindowBorder(const GLWindow* window, double x, double y, double screenW,
                               double screenH) const;
    // The resize zone under the pointer of the front-most window that can be
    // resized there and is not covered at the pointer.
    WindowEdgeHit HitTestWindowEdges() const;
    // The window's rectangle, down to its title strip when iconified; zeros
    // without a window.
    void GetWindowHitRect(const GLWindow* window, double& hx1, double& hy1, double& hx2,
                          double& hy2) const;
    static int EdgeFlagsToCursor(uint32_t bits);
    static bool IsCornerEdge(uint32_t bits);
    // Where the window would snap when dropped at the rectangle: the work
    // area's quarters, halves, the whole of it or its bottom.
    SnapTarget ComputeSnapTarget(const GLWindow* window, double rx1, double ry1, double rx2,
                                 double ry2) const;
    // The snap preview of the window dragged to the rectangle; none until the
    // pointer has moved more than 4 px since the press.
    void UpdateSnapPreview(const GLWindow* window, double rx1, double ry1, double rx2, double ry2);
    // The rectangle of a dropped window after snapping (a maximise snap
    // maximises the window, whose rectangle before the move becomes its
    // restore rectangle); unchanged without a snap or before the pointer has
    // moved more than 4 px since the press.
    void ApplySnap(GLWindow* window, double& rx1, double& ry1, double& rx2, double& ry2);
    // Routing targets of the mouse processing; x and y are the pointer.
    void EventMouseOver(uint32_t windowId, double x, double y);
    void EventMouseOut(uint32_t windowId);
    // Raising, focus, then the window; a second click of the same button on
    // the same window within 0.3 s is first a double click. Left clicks are
    // dropped while a resize runs or the pointer is on a resize zone.
    void EventMouseClick(int button, uint32_t windowId, double x, double y);
    void EventMouseRelease(int button, uint32_t windowId, double x, double y);
    // Forwards to the window's EventMouseDoubleClick; nothing calls it.
    void EventMouseDoubleClick(int button, uint32_t windowId, double x);
    // The title buttons (TitleButton): each handler logs; over and click
    // only mark the button, release acts (Close hides, Iconify hides and
    // clears focus, Windowed restores, Maximize maximises) for any button
    // but the wheel's (3 and 4), which the title buttons ignore.
    void EventMouseOverTitleButton(int index, uint32_t windowId);
    void EventMouseClickTitleButton(int index, int button, uint32_t windowId);
    void EventMouseReleaseTitleButton(int index, int button, uint32_t windowId);
    void EventMouseOutTitleButton(int index, uint32_t windowId);
    // The over and pressed flags of a title button, and whether any is set.
    bool& TitleOver(int index);
    bool& TitlePressed(int index);
    bool AnyTitleOver() const;
    bool AnyTitlePressed() const;
    // 3 zooms in by 0.1, 4 out; true when the zoom changed.
    bool StepUiZoom(int command);
    // Scales every window (and its valid restore rectangle) about the screen
    // centre, at least to its minimum size, and the global pan.
    void RescaleWindows(double factor);
    // The last handlers of the key and text chains: they only log.
    void EventKeyDown(int key, bool shift, bool ctrl, bool alt);
    void EventChar(unsigned char c, bool shift, bool ctrl, bool alt);
    GLWindow* GetWindow(uint32_t windowId) const;
    // Focuses the window and raises it (RaiseWindow), putting it into the
    // window list when it is not there yet; false for a hidden or inactive
    // window unless show, or an iconified one unless unhide.
    bool ActivateWindow(uint32_t windowId, bool unhide, bool show, bool toast);
    // Moves the id to the front of the window list, then ArrangeWindows (a
    // window that stays at the bottom goes only to the front of those); an
    // id not in the list stays out of it. The focus stays the focus path's:
    // the front need not hold it.
    void RaiseWindow(uint32_t windowId);
    // Who holds the keyboard focus (FocusPath): key routing, the focus mark
    // (GLChildWindow::ShowsFocus), HasFocus of widgets and windows and
    // FindFocusedWindow read it; the focus road (FocusRoad) alone writes it.
    const FocusPath& Focus() const { return focusRoad_.Path(); }
    // The one road of the keyboard focus (FocusRoad::Move): the path becomes
    // the child's in the window (the window's own when child is null; both
    // null: nobody holds it); the widgets that leave it and those that join
    // it are told. raise: RaiseWindow on the window.
    void MoveFocus(GLWindow* window, GLChildWindow* child, bool raise);
    // The window takes the focus, keeping it where it already lies in the
    // window (FocusRoad::FocusWindow).
    void FocusWindow(GLWindow& window, bool raise);
    // MoveFocus to nobody.
    void ClearWindowFocus();
    // A widget is being removed (with all it holds): when it lies on the
    // focus path, the path's widgets are told they lost it and the window
    // holds the focus.
    void ForgetFocusIn(const GLChildWindow& removed);
    // A window is being replaced: when the focus lies in it, its widgets are
    // told they lost it and nobody holds the focus.
    void ForgetFocusIn(const GLWindow& removed);
    // A widget or window is being deleted (or the window destroyed): the
    // path no longer names it, and nothing is told, since it is going.
    void ForgetDeleted(const GLChildWindow& widget);
    void ForgetDeleted(const GLWindow& window);
    // A widget was hidden: when the focus lies in it, the focus goes back to
    // what its container names (GLChildWindow::FocusReturnFor: the table an
    // editor lies over), else to its window.
    void HandFocusBack(const GLChildWindow& hidden);
    // Hides the window (a close, a browser done with): its popups close,
    // the pointer's hover goes from its widgets, and when it held the
    // focus, the front-most other shown window is activated, so that the
    // keys go where the screen shows them.
    void HideWindow(GLWindow& window);
    // The one open popup, a list or calendar drawn over the others
    // (FocusRoad::OpenPopup): the widget whose popup is open, while it is
    // shown in a shown window; null for none. While one is open the keys
    // go to it first, and those it does not use reach no widget behind it.
    GLChildWindow* OpenPopup() const;
    // The widget whose popup is open, shown or not; what
    // GLChildWindow::PopupOpen asks.
    GLChildWindow* PopupHolder() const { return focusRoad_.PopupHolder(); }
    // The widget's popup is the open one (the one open before closes), or
    // it closed: GLChildWindow::SetPopupOpen.
    void ShowPopup(GLChildWindow& widget);
    void PopupClosed(const GLChildWindow& widget);
    // The widget the keys reach first, which alone shows the focus: an open
    // popup, else the holder of a shown focus path; null for none.
    GLChildWindow* KeyHolder() const;
    // A Tab that nothing on the focus path used: into the first (last)
    // stop of the Tab orders below the focus (FocusRoad::EnterTabOrder).
    bool EnterTabOrder(GLWindow& window, bool reverse);
    // The stacking order, front (topmost) first.
    const std::list<uint32_t>& WindowList() const { return windowList; }
    // The window list becomes the ids in this order, front first, each once;
    // windows that stay at the bottom go behind all others, in their order.
    // The one place that rule is kept: every writer of the list ends here.
    void ArrangeWindows(const std::list<uint32_t>& frontFirst);
    bool SetCursor(int index, bool claim);
    double GetTopPanelHeightPx() const;
    // The top panel (global status bar) of this frame: its metrics, its
    // layout (with the menu when asked), the menu's items, a window's label
    // and the window ids of the task bar.
    TopPanelMetrics GetStatusBarMetrics() const;
    TopPanelLayout LayoutGlobalStatusBar(bool withMenu) const;
    std::vector<TopPanelMenuItem> BuildMenuItems() const;
    std::string GetWindowLabel(const GLWindow* window, uint32_t windowId, bool withId) const;
    std::vector<uint32_t> GetTaskOrder() const;
    // Forwarded to the statistics sampler (stats, ui/SystemStats.h).
    void SampleCpu();
    void SampleMemory();
    uint64_t GetCpuCount() const;
    float GetCpuUsage(uint64_t index) const;
    bool HasMemoryUsage() const;
    float GetMemoryUsage() const;
    // The frames per second shown, from the Core's whole-frame timer,
    // recomputed at most every 200 ms.
    double RefreshFrameRate();
    void DrawSnapPreview();
    // The top panel over the windows while it is shown; samples first.
    void DrawGlobalStatusBar();
    // The toasts in the top-right corner, newest on top, over everything;
    // touches no GL state when there is nothing to draw.
    void DrawToasts();

    // Constructs a T with the arguments, stores windowId as its id, replaces
    // a window already under windowId (destroyed at once, deleted at the next
    // Graveyard flush, since it may be running the handler that replaces
    // it), calls Init. The id is not put into the window list;
    // ActivateWindow does that.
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
    DragState dragState = DragIdle;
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
    std::array<StatusPanelControl, kStatusPanelControlCount> statusPanelControls{};
    // The control whose action repeats while the left button stays on it
    // (0 none), its direction (true = B) and the next repeat (Clock::Ticks).
    int32_t heldControl = 0;
    bool heldDirection = false;
    uint64_t nextRepeatMs = 0;
    // The last click dispatched to a window: its button (-1 none) and window.
    int32_t lastClickButton = -1;
    uint32_t lastClickWindowId = 0;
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
    // The window being moved has left the 4 px around its press.
    bool windowDragMoved = false;
    // Where the window being moved would snap to (normalised coordinates).
    bool snapPreviewActive = false;
    double snapPreviewX1 = 0.0, snapPreviewY1 = 0.0, snapPreviewX2 = 0.0, snapPreviewY2 = 0.0;
    std::vector<std::string> stringList;
    // The pointer of the pass in flight (or of the last one); its consumed
    // flag is the claim of this pass and outlives the pass only where a
    // status-panel click swallows it.
    PointerPass pointer;
    bool pointerPassRunning = false;
    // Per-pass flags of the mouse processing.
    bool leftDragActive = false;
    bool dragReleasePending = false;
    bool cursorClaimed = false;
    bool pointerOnWindowEdge = false;
    bool menuOpen = false;
    std::vector<Toast> toasts;
    uint64_t toastCounter = 1;
    // Compared each frame by RelayoutWindows, which asks for a draw on a change.
    WindowsLook windowsLook;
    // The statistics sampler behind SampleCpu .. GetMemoryUsage.
    SystemStats stats;
    // The frame-rate readout's cached value and when it was computed.
    uint64_t frameRateTimeMs = 0;
    bool frameRateValid = false;
    double frameRateValue = 0.0;

private:
    // Stacking order, front = topmost. The front is also the focused window,
    // unless the focus went to a window that stays at the bottom: which
    // window has focus is the focus path's (Focus). Written only
    // by ActivateWindow, RaiseWindow and ArrangeWindows, which keep a window
    // that stays at the bottom behind the others.
    std::list<uint32_t> windowList;
    FocusRoad focusRoad_{*this};

    void StoreWindow(uint32_t windowId, std::unique_ptr<GLWindow> window);
    // The end of a pass: previous values copied, the last drag position, and
    // what the handlers removed is deleted.
    void EndPass(Mouse& mouse);
};
