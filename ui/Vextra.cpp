/*
 * Holds the shell's windows and carries pointer, focus, zoom, toast and state-file requests to
 * them. The windows map owns each window by id, while windowList holds ids from front to back and
 * decides drawing depth questions such as which window covers a point. Focus requests go to
 * focusRoad_, and drags, title buttons and commands go to helpers built for a single call, so what
 * must last between calls stays in the shell. MouseProcessing reads the pointer once, routes it
 * and ends the pass by flushing the Graveyard, which lets a handler replace a window while that
 * window's own code is still running.
 */
#include "ui/Vextra.h"

#include "framework/AsciiText.h"
#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/Graveyard.h"
#include "framework/LaunchConfig.h"
#include "framework/Timer.h"
#include "framework/WriteJsonFileAtomic.h"
#include "framework/core/Core.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyChord.h"
#include "framework/input/Keyboard.h"
#include "framework/input/Mouse.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/Theme.h"
#include "ui/ClockText.h"
#include "ui/Compositor.h"
#include "ui/GLWindow.h"
#include "ui/GlobalStatusBar.h"
#include "ui/PointerRouting.h"
#include "ui/TopPanelGauges.h"
#include "ui/TopPanelPainter.h"
#include "ui/WindowCommands.h"
#include "ui/WindowDrag.h"
#include "ui/WindowEdges.h"
#include "ui/WindowStateFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <vector>

namespace {

// The shell compares the click timer with the single-precision 0.3 (as a
// double 0.30000001192092896), the widget base with the double itself.
constexpr double kShellDoubleClickSeconds =
    static_cast<double>(static_cast<float>(kDoubleClickSeconds));

// A rectangle (left, top, right, bottom) scaled about the screen centre by
// factor, each half size at least half the minimum.
void ScaleAboutCentre(double& left, double& top, double& right, double& bottom, double factor,
                      double minWidth, double minHeight) {
    // The coordinates have their origin at the screen centre, so multiplying the middle by the
    // factor moves the rectangle away from or towards it. An extent from 0.2 to 0.6 scaled by 1.5
    // has its middle at 0.6 and a half size of 0.3, giving 0.3 to 0.9. The minimum widens the half
    // size and leaves the middle where it is.
    const double cx = (left + right) / 2.0 * factor;
    const double cy = (top + bottom) / 2.0 * factor;
    const double hw = std::max(std::fabs(right - left) / 2.0 * factor, minWidth / 2.0);
    const double hh = std::max(std::fabs(top - bottom) / 2.0 * factor, minHeight / 2.0);
    left = cx - hw;
    top = cy + hh;
    right = cx + hw;
    bottom = cy - hh;
}

} // namespace

Vextra::Vextra() = default;

Vextra::~Vextra() {
    // The windows left go while the shell still stands: their widgets take
    // themselves off the focus path as they are deleted.
    windows.clear();
}

// Creates the timer that tells double clicks from single ones. The click handler tests for it, so
// before this call, and after DestroyWindows, clicks still arrive but no double click is found.
bool Vextra::Init() {
    clickTimer = std::make_unique<Timer>();
    return true;
}

// Puts a window under an id and retires the one that was there. The new window is in its slot
// before the old one is destroyed, so a lookup of the id during Destroy finds the new one. The
// focus lets go of the old window first, and the Graveyard keeps the object until a flush because
// one of its handlers may be the caller. The id isn't added to windowList here; ActivateWindow
// does that.
void Vextra::StoreWindow(uint32_t windowId, std::unique_ptr<GLWindow> window) {
    std::unique_ptr<GLWindow>& slot = windows[windowId];
    std::unique_ptr<GLWindow> old = std::move(slot);
    slot = std::move(window);
    if (old) {
        ForgetFocusIn(*old);
        old->Destroy();
    }
    Graveyard::Bury(std::move(old));
}

// Returns null for an unknown id and for an id stored with an empty pointer. The search uses find,
// since the index operator would add an entry for each unknown id asked about.
GLWindow* Vextra::GetWindow(uint32_t windowId) const {
    const auto it = windows.find(windowId);
    return it != windows.end() ? it->second.get() : nullptr;
}

void Vextra::RelayoutWindows() {
    // Clamping comes before the size notices, so that the owners hear of the size the window
    // keeps.
    for (auto& [windowId, window] : windows) {
        if (window && window->relayout) {
            window->ClampToWorkArea();
        }
    }
    // After this frame's moves, drags and a new program window size, once:
    // the windows whose size on screen changed tell their owners (whose
    // handlers may replace windows: each id looked up again).
    std::vector<uint32_t> ids;
    ids.reserve(windows.size());
    for (const auto& [windowId, window] : windows) {
        ids.push_back(windowId);
    }
    for (const uint32_t windowId : ids) {
        if (GLWindow* window = GetWindow(windowId)) {
            window->NoticeSize();
        }
    }
    // A redraw is requested just when windowsLook reports a difference, so a frame in which
    // nothing moved doesn't ask for the next one.
    if (windowsLook.Changed(*this)) {
        Redraws().Request();
    }
}

// Shows, restores and focuses a window as far as the flags allow. Without show, a window that
// isn't already visible and active is refused; without unhide, an iconified one is. All refusals
// come before the first change, so a result of false means the window was left as it was.
bool Vextra::ActivateWindow(uint32_t windowId, bool unhide, bool show, bool toast) {
    GLWindow* window = GetWindow(windowId);
    if (window == nullptr) {
        return false;
    }
    if (!show && !(window->visible && window->active)) {
        return false;
    }
    if (!unhide && window->iconified) {
        return false;
    }
    if (show) {
        window->active = true;
        window->visible = true;
    }
    if (unhide) {
        window->iconified = false;
    }
    if (window->relayout) {
        window->ClampToWorkArea();
    }
    hoveredWindowId = windowId;
    // A window not yet in the order enters at the front. One already listed keeps its place here,
    // and raising it is left to the flag passed to FocusWindow.
    if (std::find(windowList.begin(), windowList.end(), windowId) == windowList.end()) {
        std::list<uint32_t> order = windowList;
        order.push_front(windowId);
        ArrangeWindows(order);
    }
    FocusWindow(*window, true);
    if (toast) {
        ShowToast(0, "Window Activated", WindowLabel(*window), 1300);
    }
    return true;
}

// Brings a listed window forward and ignores an id that isn't listed, so raising can't add a
// window to the order. A window that stays at the bottom rises just above the others of its kind:
// with 3 such a window, raising it in 5, 8, 3 gives 3, 5, 8 at first and 5, 8, 3 after
// ArrangeWindows.
void Vextra::RaiseWindow(uint32_t windowId) {
    const auto it = std::find(windowList.begin(), windowList.end(), windowId);
    if (it == windowList.end()) {
        return;
    }
    // To the front, and the bottom rule of ArrangeWindows over it.
    std::list<uint32_t> order = windowList;
    order.remove(windowId);
    order.push_front(windowId);
    ArrangeWindows(order);
}

// Rebuilds the order from a list given front first. Windows that stay at the bottom go behind the
// rest, and both groups keep their relative order. A repeated id keeps its first place: 4, 7, 4, 2
// with 7 at the bottom becomes 4, 2, 7. An id without a window is kept and treated as an ordinary
// one.
void Vextra::ArrangeWindows(const std::list<uint32_t>& frontFirst) {
    std::list<uint32_t> front;
    std::list<uint32_t> bottom;
    for (const uint32_t windowId : frontFirst) {
        if (std::find(front.begin(), front.end(), windowId) != front.end() ||
            std::find(bottom.begin(), bottom.end(), windowId) != bottom.end()) {
            continue;
        }
        const GLWindow* window = GetWindow(windowId);
        (window != nullptr && window->staysAtBottom ? bottom : front).push_back(windowId);
    }
    // The new order is complete before windowList is replaced, so the list passed in is no longer
    // read by then.
    front.splice(front.end(), bottom);
    windowList = std::move(front);
}

void Vextra::MoveFocus(GLWindow* window, GLChildWindow* child, bool raise) {
    focusRoad_.Move(window, child, raise);
}

void Vextra::FocusWindow(GLWindow& window, bool raise) {
    focusRoad_.FocusWindow(window, raise);
}

// Moves the focus to no window and no widget, with nothing raised.
void Vextra::ClearWindowFocus() {
    focusRoad_.Move(nullptr, nullptr, false);
}

void Vextra::ForgetFocusIn(const GLChildWindow& removed) {
    focusRoad_.ForgetIn(removed);
}

void Vextra::ForgetFocusIn(const GLWindow& removed) {
    focusRoad_.ForgetIn(removed);
}

void Vextra::ForgetDeleted(const GLChildWindow& widget) {
    focusRoad_.ForgetDeleted(widget);
}

void Vextra::ForgetDeleted(const GLWindow& window) {
    focusRoad_.ForgetDeleted(window);
}

void Vextra::HandFocusBack(const GLChildWindow& hidden) {
    focusRoad_.HandBack(hidden);
}

// The window is marked hidden first, so that the focus code called last already finds it hidden.
// Its popups are closed and its children told that the mouse has left, since neither may outlast
// the window on screen. The window keeps its entry in the map and its place in the order, ready to
// be shown again.
void Vextra::HideWindow(GLWindow& window) {
    window.visible = false;
    for (const auto& [key, child] : window.children) {
        child->ClosePopups();
    }
    window.MouseOutChildren();
    focusRoad_.LeaveHiddenWindow(window);
}

GLChildWindow* Vextra::OpenPopup() const {
    return focusRoad_.OpenPopup();
}

void Vextra::ShowPopup(GLChildWindow& widget) {
    focusRoad_.ShowPopup(widget);
}

void Vextra::PopupClosed(const GLChildWindow& widget) {
    focusRoad_.PopupClosed(widget);
}

GLChildWindow* Vextra::KeyHolder() const {
    return focusRoad_.KeyHolder();
}

bool Vextra::EnterTabOrder(GLWindow& window, bool reverse) {
    return focusRoad_.EnterTabOrder(window, reverse);
}

// The focus path can still name a window that isn't shown, and in that case the answer is null.
GLWindow* Vextra::FindFocusedWindow() const {
    GLWindow* window = focusRoad_.Path().window;
    return IsWindowShown(window) ? window : nullptr;
}

bool Vextra::IsPointInWindow(const GLWindow* window, double x, double y) const {
    if (!IsWindowShown(window)) {
        return false;
    }
    double gx = 0.0;
    double gy = 0.0;
    if (transformMode && window->resizable && !window->maximised) {
        double screenW = 1.0;
        double screenH = 1.0;
        CoreScreenSize(screenW, screenH);
        gx = window->GetBorderWidthPx() * 2.0 / screenW;
        gy = window->GetBorderWidthPx() * 2.0 / screenH;
    }
    return window->x1 - gx <= x && x <= window->x2 + gx && window->y2 - gy <= y &&
           y <= window->y1 + gy;
}

bool Vextra::IsMouseOverWindow() const {
    const Mouse* mouse = CoreMouse();
    if (CorePlatform() == nullptr || mouse == nullptr) {
        return false;
    }
    double w = 1.0;
    double h = 1.0;
    CoreScreenSize(w, h);
    if (mouse->x > w) {
        return false;
    }
    // The mouse's y counts down from the top in pixels, so it is turned into a height above the
    // bottom to compare it with the two panels.
    const double up = std::max(h - mouse->y, 0.0);
    // A pointer over the top or bottom panel counts as over no window, even if one lies beneath.
    // On a screen 900 high with a top panel of 40, a mouse y of 30 gives 870, which is past the
    // limit of 860. The bottom strip is taken as 44 to 256 px high whatever the stored height
    // says.
    if (up > h || up >= h - GetTopPanelHeightPx() ||
        up <= std::clamp(statusPanelHeightPx, 44.0, 256.0)) {
        return false;
    }
    for (uint32_t windowId : windowList) {
        if (IsPointInWindow(GetWindow(windowId), mouse->pointerX, mouse->pointerY)) {
            return true;
        }
    }
    return false;
}

double Vextra::GetTopPanelHeightPx() const {
    return globalStatusBarShown ? TopPanelHeightForRows(topPanelRows) : 0.0;
}

// Command 3 enlarges and command 4 shrinks the interface by 0.1, within 0.2 to 3.0. The result is
// true just when the zoom changed, so any other command, or a step against a limit, gives false.
bool Vextra::StepUiZoom(int command) {
    double step = 0.0;
    if (command == 3) {
        step = 0.1;
    } else if (command == 4) {
        step = -0.1;
    } else {
        return false;
    }
    const double zoom = GetUiZoom();
    const double next = std::clamp(zoom + step, 0.2, 3.0);
    if (std::fabs(next - zoom) < 1e-9) {
        return false;
    }
    // The windows need the ratio of the two zooms, not the step: going from 2.0 to 1.9 scales them
    // by 0.95. The floor under the divisor keeps a zoom of zero from dividing by zero.
    RescaleWindows(next / std::max(zoom, 0.0001));
    SetUiZoom(next);
    CorePrint("Vextra UI zoom: %.2f\n", next);
    return true;
}

void Vextra::RescaleWindows(double factor) {
    if (factor <= 0.0 || std::fabs(factor - 1.0) < 1e-9) {
        return;
    }
    for (auto& [windowId, window] : windows) {
        if (!window) {
            continue;
        }
        GLWindow& w = *window;
        // The minimum sizes are read before the rectangle changes and serve both the current and
        // the restore rectangle.
        const double minWidth = w.GetMinimumWidth();
        const double minHeight = w.GetMinimumHeight();
        ScaleAboutCentre(w.x1, w.y1, w.x2, w.y2, factor, minWidth, minHeight);
        // The restore rectangle follows, or a restore after a zoom would
        // bring back the old scale.
        if (w.windowedRectValid) {
            ScaleAboutCentre(w.windowedX1, w.windowedY1, w.windowedX2, w.windowedY2, factor,
                             minWidth, minHeight);
        }
        w.ClampToWorkArea();
    }
    // The pan is an offset in the same space as the windows, so it scales along with them to keep
    // its proportion.
    globalPanX *= factor;
    globalPanY *= factor;
}

void Vextra::EventKeyDown(int key, bool, bool, bool) {
    CorePrint("Key Input: KeySym = '%d'\n", key);
}

void Vextra::EventChar(unsigned char c, bool, bool, bool) {
    CorePrint("Key Input: '%c'\n", c);
}

// The platform is called just when the index changes, so repeated requests during one pass cost
// nothing. A claim by a cursor other than 0 stands until the next MouseProcessing clears it. The
// result tells whether index 0 was asked for, not whether anything changed.
bool Vextra::SetCursor(int index, bool claim) {
    if (index != cursorIndex) {
        if (CoreSDL* sdl = CorePlatform()) {
            sdl->SetCursor(index);
        }
        cursorIndex = index;
    }
    if (index != 0 && claim) {
        cursorClaimed = true;
    }
    return index == 0;
}

bool Vextra::IsPointCovered(uint32_t windowId) const {
    const Mouse* mouse = CoreMouse();
    return mouse != nullptr && IsPointCovered(windowId, mouse->pointerX, mouse->pointerY);
}

// Walks the order from back to front and tests the windows that come after the given one, which
// are those in front of it. With the order 9, 4, 6 and window 4, just 9 is tested. The flag is set
// after the test, so a window doesn't cover itself, and an id that isn't listed is never covered.
bool Vextra::IsPointCovered(uint32_t windowId, double x, double y) const {
    bool passed = false;
    for (auto it = windowList.rbegin(); it != windowList.rend(); ++it) {
        if (passed && IsPointInWindow(GetWindow(*it), x, y)) {
            return true;
        }
        if (*it == windowId) {
            passed = true;
        }
    }
    return false;
}

void Vextra::EventMouseOver(uint32_t windowId, double, double) {
    pointerOverWindow = true;
    hoveredWindowId = windowId;
    if (GLWindow* window = GetWindow(windowId)) {
        window->EventMouseOver();
    }
}

void Vextra::EventMouseOut(uint32_t windowId) {
    if (GLWindow* window = GetWindow(windowId)) {
        window->EventMouseOut();
    }
}

void Vextra::EventMouseClick(int button, uint32_t windowId, double x, double y) {
    // A left press on a window edge belongs to resizing. It is dropped before the timer and the
    // last target are touched, so it neither raises a window nor counts as half of a double click.
    if (button == 0 && (dragState == DragResizingWindow || pointerOnWindowEdge)) {
        CorePrint(
            "Vextra::EventMouseClick() suppressed during top-level resize, InWindowID = %ld\n",
            static_cast<long>(windowId));
        return;
    }
    GLWindow* window = GetWindow(windowId);
    if (clickTimer) {
        // The timer was started by the previous click, so stopping it here makes Elapsed the time
        // between the two.
        clickTimer->Stop();
        // Only a second click of the same button on the same window is a
        // double click; a click elsewhere in between starts over.
        const bool sameTarget = button == lastClickButton && windowId == lastClickWindowId;
        // A double click is reported in addition to the ordinary click below, and ahead of it. The
        // timer restarts at each click, so three clicks 0.2 seconds apart on one window give two
        // double clicks.
        if (sameTarget && clickTimer->Elapsed() < kShellDoubleClickSeconds && window != nullptr) {
            window->EventMouseDoubleClick(button);
        }
    }
    lastClickButton = button;
    lastClickWindowId = windowId;
    // Only the left button changes the order; other buttons reach the window where it lies.
    if (button == 0) {
        RaiseWindow(windowId);
    }
    if (clickTimer) {
        clickTimer->Start();
    }
    // The window's own click focuses it (GLWindow::EventMouseClick), keeping
    // the focus where it lies in it: no click on a window leaves the keys
    // with nobody.
    window = GetWindow(windowId);
    // The double-click handler may have replaced or removed the window, which is why the pointer
    // used here was fetched anew and is tested again.
    if (window != nullptr) {
        window->RearmAutoHide();
        window->EventMouseClick(button, x, y);
    }
}

// The drag flag is cleared even when the window is gone, since EndPass would otherwise go on
// updating the drag position after the button is up.
void Vextra::EventMouseRelease(int button, uint32_t windowId, double x, double y) {
    if (button == 0) {
        leftDragActive = false;
    }
    if (GLWindow* window = GetWindow(windowId)) {
        window->EventMouseRelease(button, x, y);
    }
}

void Vextra::EventMouseDoubleClick(int button, uint32_t windowId, double) {
    if (GLWindow* window = GetWindow(windowId)) {
        window->EventMouseDoubleClick(button);
    }
}

// The helper is gone when this returns, so the reference has to lead to a flag that outlives it,
// such as those of the shell.
bool& Vextra::TitleOver(int index) {
    return TitleButtons(*this).Over(index);
}

bool& Vextra::TitlePressed(int index) {
    return TitleButtons(*this).Pressed(index);
}

bool Vextra::AnyTitleOver() const {
    return overClose || overIconify || overWindowed || overMaximize;
}

bool Vextra::AnyTitlePressed() const {
    return pressedClose || pressedIconify || pressedWindowed || pressedMaximize;
}

void Vextra::EventMouseOverTitleButton(int index, uint32_t windowId) {
    TitleButtons(*this).Hover(index, windowId);
}

void Vextra::EventMouseClickTitleButton(int index, int button, uint32_t windowId) {
    TitleButtons(*this).Click(index, button, windowId);
}

void Vextra::EventMouseReleaseTitleButton(int index, int button, uint32_t windowId) {
    TitleButtons(*this).Release(index, button, windowId);
}

void Vextra::EventMouseOutTitleButton(int index, uint32_t windowId) {
    TitleButtons(*this).Out(index, windowId);
}

bool Vextra::CaptureMouseHook(double, double, bool, bool, bool) {
    return false;
}

// During a pass this returns the reading MouseProcessing took, so all handlers of the pass see the
// same pointer. Outside a pass the mouse is read afresh, and the consumed mark is carried over
// because the new reading replaces the whole object. Without a mouse the last reading is returned.
PointerPass& Vextra::CurrentPointer() {
    if (!pointerPassRunning) {
        if (const Mouse* mouse = CoreMouse()) {
            const bool consumed = pointer.consumed;
            pointer = PointerPass::Read(*mouse, KeyModifiersNow());
            pointer.consumed = consumed;
        }
    }
    return pointer;
}

// Closes a pass by making the current mouse state the previous one. During a left drag the drag
// position follows the pointer, so the next pass measures just the movement since this one.
void Vextra::EndPass(Mouse& mouse) {
    pointerPassRunning = false;
    mouse.StorePrevious();
    if (leftDragActive) {
        mouse.lastDragX = mouse.pointerX;
        mouse.lastDragY = mouse.pointerY;
    }
    // What the handlers of this pass removed goes now that none runs.
    Graveyard::Flush();
}

void Vextra::MouseProcessing() {
    Mouse* mouse = CoreMouse();
    if (mouse == nullptr) {
        return;
    }
    // The pointer is read here once for the whole pass; a claim that a
    // swallowed status-panel click left standing carries over.
    const bool consumed = pointer.consumed;
    pointer = PointerPass::Read(*mouse, KeyModifiersNow());
    pointer.consumed = consumed;
    // Set before the routing so that CurrentPointer hands out this reading, and the cursor claim
    // is cleared next so that the handlers of this pass can set it anew.
    pointerPassRunning = true;
    cursorClaimed = false;
    PointerRouting(*this).Run(*mouse);
    EndPass(*mouse);
}

// Gives the rectangle in which a window can be hit, or all zeros for null. An iconified window
// shows little more than its title, so its bottom moves up to there: a top of 0.5, a button size
// of 0.06 and a frame of 4 px on a screen 800 high give 0.5 - 0.06 - 0.005 = 0.435.
void Vextra::GetWindowHitRect(const GLWindow* window, double& hx1, double& hy1, double& hx2,
                              double& hy2) const {
    if (window == nullptr) {
        hx1 = hy1 = hx2 = hy2 = 0.0;
        return;
    }
    hx1 = window->x1;
    hy1 = window->y1;
    hx2 = window->x2;
    hy2 = window->y2;
    if (window->iconified) {
        double w = 1.0;
        double h = 1.0;
        CoreScreenSize(w, h);
        hy2 = window->y1 - window->GetTitleButtonSize() - window->GetFrameWidthPx() / h;
    }
}

// The helper lives for this one call, so the progress of a drag from frame to frame has to be held
// outside it, as dragState is in the shell.
bool Vextra::UpdateWindowDrag() {
    return WindowDrag(*this).Update();
}

WindowEdgeHit Vextra::HitTestWindowEdges() const {
    return WindowDrag::HitTestEdges(*this);
}

bool Vextra::IsPointOnWindowBorder(const GLWindow* window, double x, double y, double screenW,
                                   double screenH) const {
    return WindowDrag::OnMoveHandle(window, x, y, screenW, screenH);
}

SnapTarget Vextra::ComputeSnapTarget(const GLWindow* window, double rx1, double ry1, double rx2,
                                     double ry2) const {
    return WindowDrag::ComputeSnapTarget(*this, window, rx1, ry1, rx2, ry2);
}

void Vextra::UpdateSnapPreview(const GLWindow* window, double rx1, double ry1, double rx2,
                               double ry2) {
    WindowDrag(*this).UpdateSnapPreview(window, rx1, ry1, rx2, ry2);
}

void Vextra::ApplySnap(GLWindow* window, double& rx1, double& ry1, double& rx2, double& ry2) {
    WindowDrag(*this).ApplySnap(window, rx1, ry1, rx2, ry2);
}

void Vextra::DrawSnapPreview() {
    WindowDrag(*this).DrawSnapPreview();
}

bool Vextra::RunDebugAction(int action, bool direction) {
    return RunStatusPanelAction(*this, action, direction);
}

int Vextra::EdgeFlagsToCursor(uint32_t bits) {
    return WindowEdgeCursor(bits);
}

bool Vextra::IsCornerEdge(uint32_t bits) {
    return IsCornerEdgeBits(bits);
}

void Vextra::ShowToast(int32_t kind, const std::string& title, const std::string& text,
                       uint64_t durationMs) {
    Toast toast;
    toast.id = toastCounter++;
    toast.kind = kind;
    toast.title = title;
    toast.text = text;
    toast.start = Clock::Ticks();
    // A toast lasts at least 250 ms, so a duration of zero still leaves it up for a moment.
    toast.duration = std::max<uint64_t>(durationMs, 250);
    toasts.push_back(std::move(toast));
    // New toasts are added at the end, so cutting from the front drops the oldest. A fifth toast
    // pushes out the first.
    if (toasts.size() > 4) {
        toasts.erase(toasts.begin(), toasts.end() - 4);
    }
    Redraws().Request();
}

// One time is read for the whole list, so all toasts are judged at the same moment. A redraw is
// requested just when one was removed.
void Vextra::ExpireToasts() {
    const uint64_t now = Clock::Ticks();
    const auto expired = std::remove_if(toasts.begin(), toasts.end(), [now](const Toast& toast) {
        return IsToastExpired(toast, now);
    });
    if (expired != toasts.end()) {
        toasts.erase(expired, toasts.end());
        Redraws().Request();
    }
}

// The leading :: selects the free function, because inside the class the plain name finds this
// member. The other forwarding methods with a namesake outside the class need it too.
bool Vextra::ApplyWindowStateJson(const nlohmann::json& document) {
    return ::ApplyWindowStateJson(*this, document);
}

bool Vextra::LoadWindowState(const std::string& path) {
    return ::LoadWindowState(*this, path);
}

// Each window is told to go while the whole map still stands, so a handler can look up the others.
// The map is emptied afterwards, then the focus path and the timer are dropped. The flush comes
// last to take along whatever the earlier steps buried.
void Vextra::DestroyWindows() {
    for (auto& [windowId, window] : windows) {
        if (window) {
            window->Destroy();
        }
    }
    windows.clear();
    focusRoad_.Clear();
    clickTimer.reset();
    Graveyard::Flush();
}

// The processor and memory readings are held in stats, and this method and the five after it just
// pass the request on.
void Vextra::SampleCpu() {
    stats.SampleCpu();
}

void Vextra::SampleMemory() {
    stats.SampleMemory();
}

uint64_t Vextra::GetCpuCount() const {
    return stats.GetCpuCount();
}

float Vextra::GetCpuUsage(uint64_t index) const {
    return stats.GetCpuUsage(index);
}

bool Vextra::HasMemoryUsage() const {
    return stats.HasMemoryUsage();
}

float Vextra::GetMemoryUsage() const {
    return stats.GetMemoryUsage();
}

// Setting the mode it already has does nothing, so neither a toast nor a write follows. The toast
// needs a core to exist, while saving depends on the flag alone, which lets a caller change the
// mode without writing the state file.
void Vextra::SetTransformMode(bool on, bool save) {
    if (on == transformMode) {
        return;
    }
    transformMode = on;
    if (g_core != nullptr) {
        ShowToast(0, "Transform Mode", on ? "Enabled" : "Disabled", 1600);
    }
    if (save) {
        SaveWindowState(LaunchConfig::GetWindowStateFile());
    }
}

// The windows are clamped before the drag is updated, so a rectangle the drag changes here is
// clamped and reported by the next RelayoutWindows.
void Vextra::UpdateAll() {
    RelayoutWindows();
    ExpireToasts();
    UpdateWindowDrag();
}

void Vextra::SetStringList(const std::vector<std::string>& list) {
    stringList = list;
}

const std::vector<std::string>& Vextra::GetStringList() const {
    return stringList;
}

bool Vextra::CycleWindowFocus(bool reverse) {
    return WindowCommands(*this).CycleFocus(reverse);
}

bool Vextra::SnapFocusedWindow(int kind) {
    return WindowCommands(*this).SnapFocused(kind);
}

void Vextra::ResetGlobalPanZoom() {
    WindowCommands(*this).ResetPanZoom();
}

bool Vextra::ToggleDebugOverlay() {
    return WindowCommands(*this).ToggleDebugOverlay();
}

std::string Vextra::ResolveWindowStatePath(const std::string& path) const {
    return ::ResolveWindowStatePath(path);
}

nlohmann::json Vextra::BuildWindowStateJson() const {
    return ::BuildWindowStateJson(*this);
}

bool Vextra::SaveWindowState(const std::string& path) {
    return ::SaveWindowState(*this, path);
}

TopPanelMetrics Vextra::GetStatusBarMetrics() const {
    return ::StatusBarMetrics(*this);
}

std::vector<uint32_t> Vextra::GetTaskOrder() const {
    return ::TaskOrder(*this);
}

std::string Vextra::GetWindowLabel(const GLWindow* window, uint32_t windowId, bool withId) const {
    return ::WindowLabelFor(window, windowId, withId);
}

std::vector<TopPanelMenuItem> Vextra::BuildMenuItems() const {
    return ::MenuItems(*this);
}

TopPanelLayout Vextra::LayoutGlobalStatusBar(bool withMenu) const {
    return ::LayoutStatusBar(*this, withMenu);
}

// This isn't const, unlike the layout queries above it, because the function it calls gets a shell
// it may change.
double Vextra::RefreshFrameRate() {
    return ::RefreshFrameRate(*this);
}

void Vextra::DrawGlobalStatusBar() {
    ::DrawStatusBar(*this);
}

// Draws the list as it stands. Toasts leave it through ExpireToasts or the limit in ShowToast, not
// by being drawn.
void Vextra::DrawToasts() {
    ::DrawToasts(toasts);
}

OcclusionRect Vextra::ScreenCoverRect(const GLWindow& window) const {
    return WindowCoverRect(*this, window);
}

// Asks about a whole rectangle, where IsPointCovered asks about a single point.
bool Vextra::IsRectOccluded(uint32_t windowId, double rx1, double ry1, double rx2, double ry2,
                            bool strict) const {
    return IsRectOccludedBy(*this, windowId, rx1, ry1, rx2, ry2, strict);
}
