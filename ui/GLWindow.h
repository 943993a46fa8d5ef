#pragma once

#include "ui/GLChildWindow.h"
#include "ui/Notify.h"
#include "ui/WindowText.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ChildList;
class GLColor;
class TTF;
class Vextra;
struct PointerPass;

// Four sides of width widthPx (pixels) through Rend::DrawLine, the corners
// closed by small triangles so that thick lines meet; nothing without a
// renderer or for a colour whose alpha is 0 or less.
void DrawFrame(double fx1, double fy1, double fx2, double fy2, const GLColor& color,
               double widthPx);

// A top-level window owned by the shell: rectangle in normalised device
// coordinates, frame, optional title bar and status bar, and its child
// widgets by key (ascending key is draw order, the last key is topmost).
class GLWindow {
public:
    explicit GLWindow(uint32_t windowId);
    virtual ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // Creates the colours, the title and the children's label prefix; true.
    virtual bool Init();
    // Destroys and deletes every child, then the colours.
    virtual void Destroy();
    // Draws the window shifted by the offset plus the shell's global pan:
    // background, title bar with title and buttons, status bar, frame,
    // children in two passes, debug overlay. Nothing when not visible.
    virtual void Draw(double offsetX, double offsetY);
    virtual void EventMouseOver();
    virtual void EventMouseOut();
    virtual void EventMouseClick(int button, double x, double y);
    virtual void EventMouseRelease(int button, double x, double y);
    virtual void EventMouseDoubleClick(int button);
    // The focused window is offered a key before its focus holder: here
    // onKeyDown, in order, until one answers true.
    virtual bool EventKeyDown(int key, bool shift, bool ctrl, bool alt);
    // onResized, when the client size in pixels differs from the one last
    // told (the first call always tells).
    void NoticeSize();
    virtual void SaveExtraState(nlohmann::json& out);
    virtual void ApplyExtraState(const nlohmann::json& in);
    // Nothing unless active and visible; an iconified window only takes the
    // hover from its children, any other runs the per-frame dispatch.
    virtual void MouseProcessing();

    // The per-frame dispatch: a press on a resize edge starts the shell's
    // resize; in transform mode a press on a child's border zone moves or
    // resizes the child and one on the status bar's top edge resizes the
    // bar; otherwise the topmost child under the pointer gets over, click and
    // release, and every visible child that it does not cover runs its own
    // MouseProcessing.
    void ChildWindowMouseProcessingScaling();
    void ChildWindowMouseProcessingScaling(PointerPass& pass);
    // A dispatch that places the children by their anchor; nothing calls it.
    void ChildWindowMouseProcessingAnchored();
    void ChildWindowMouseProcessingAnchored(PointerPass& pass);
    // The child edge bits (ui/ChildEdges.h) of a point for a child's
    // rectangle, its grab border zoom-scaled (2..128 px; ChildList's rule);
    // 0 for null.
    unsigned GetChildEdgeFlags(const GLChildWindow* child, double cx1, double cy1, double cx2,
                               double cy2, double px, double py) const;
    // Starts moving or resizing the child under key from the pointer and its
    // rectangle; nothing for a missing child or no bits.
    void BeginChildDrag(int key, unsigned flags, double px, double py, double cx1, double cy1,
                        double cx2, double cy2);
    void CancelChildDrag();
    // Moves or resizes the dragged child after the pointer, inside the client
    // rectangle and at least its minimum size; false (and the drag ended)
    // when there is no such drag or the child is gone, hidden or inactive.
    bool UpdateChildDrag(double px, double py);
    // Offers a double click at (x, y) to the deepest widget under it, child
    // and its nested children: false when child is missing, hidden, inactive
    // or not under the point.
    bool DispatchDoubleClickToDeepestChild(GLChildWindow* child, int button, double x, double y);
    // The title strip between the frame insets, from the top inset down to
    // the title bar's height (ends included).
    bool InTitleStrip(double x, double y) const;
    // The point lies on one of the title buttons that have a rectangle.
    bool OnTitleButton(double x, double y) const;

    // Geometry, in normalised device coordinates of the current SDL window.
    double GetFrameWidthPx() const;
    double GetFrameInsetX() const;
    double GetFrameInsetY() const;
    // The title-bar unit of the frame: the frame inset along each axis.
    double GetTitleBarUnitX() const;
    double GetTitleBarUnitY() const;
    double GetBorderWidthPx() const;
    double GetTitleButtonSize() const;
    double GetMinimumWidth() const;
    double GetMinimumHeight() const;
    void GetClientRect(double& left, double& top, double& right, double& bottom) const;
    void LayoutChild(GLChildWindow* child, double& outX1, double& outY1, double& outX2,
                     double& outY2) const;
    bool GetStatusBarRect(double& left, double& top, double& right, double& bottom) const;
    bool GetTitleButtonRect(int index, double& left, double& top, double& right,
                            double& bottom) const;
    void GetWorkArea(double& left, double& top, double& right, double& bottom) const;

    void SetWindowedRect(double wx1, double wy1, double wx2, double wy2);
    void GetWindowedRect(double& wx1, double& wy1, double& wx2, double& wy2) const;
    // Keeps the window (and its restore rectangle) inside the work area;
    // clears relayout.
    void ClampToWorkArea();
    void ClampToScreen();
    void SetMaximized(bool on);
    void EnforceMinimumSize();
    // A window smaller than its minimum size, as far as the screen holds
    // that, grows to it about its centre and is moved back inside the
    // screen; any other stays as it is (one dragged partly off the screen
    // too). A smaller screen than the main window's widest leaves no
    // companion window squeezed below the size its texts need.
    void GrowToMinimumSize();
    void SetBackgroundColor(const GLColor& color);
    // Hides what lies behind it: the opaque flag, or a background alpha of
    // at least 0.95.
    bool IsOpaque() const;

    GLChildWindow* GetChild(int key) const;
    // Constructs a T with the arguments (the widget id first), replaces a
    // child under key (destroying it), sets the parent window, calls Init.
    template <typename T, typename... Args>
    T* CreateChild(int key, Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = child.get();
        StoreChild(key, std::move(child));
        raw->parent = this;
        raw->Init();
        return raw;
    }

    void SetAutoHide(bool enabled, double seconds);
    void RearmAutoHide();
    void UpdateAutoHide();

    // Parts of Draw, with the offsets already including the global pan.
    void DrawStatusBar(double ox, double oy);
    void DrawChildren(double ox, double oy);

    // Each asks for a draw where what the status line shows changed.
    void SetStatusText(const std::string& text);
    void SetStatusSegment(const std::string& key, const std::string& text, int alignment,
                          int order);
    void RemoveStatusSegment(const std::string& key);
    void ClearStatusSegments();

    uint32_t id = 0;
    bool active = true;
    bool visible = true;
    bool iconified = false;
    bool opaque = false;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    std::unique_ptr<GLColor> backgroundColor;
    std::unique_ptr<GLColor> frameColor;
    std::unique_ptr<GLColor> accentColor;
    bool debug_overlay = false;
    bool autoHideShown = true;
    double frameWidthPx = 20.0;
    double borderPx = 8.0;
    double minWidthPx = 0.0;
    double minHeightPx = 0.0;
    bool autoHideEnabled = false;
    double autoHideSeconds = 5.0;
    bool resizable = true;
    bool movable = true;
    // Stays below every other window of the shell: a press or an activation
    // focuses it but never raises it, so that a full-screen window does not
    // hide the windows opened over it.
    bool staysAtBottom = false;
    // The owner's keys of the window (key, shift, ctrl, alt) -> handled:
    // while the window has the focus, before the widget that holds it.
    std::vector<std::function<bool(int, bool, bool, bool)>> onKeyDown;
    // The window's client size in pixels changed (its rectangle, or the
    // program window it is drawn in): told once per change by the shell's
    // relayout (NoticeSize).
    Listeners<> onResized;
    bool framed = true;
    // Set by the shell while it moves the window; the window then follows
    // the shell's window-drag offset.
    bool dragPreview = false;
    bool titleBar = true;
    bool hovered = false;
    bool maximised = false;
    std::string title;
    std::unique_ptr<GLColor> titleBarColor;
    std::unique_ptr<GLColor> titleTextColor;
    double titleButtonSizeFactor = 0.0675;
    bool statusBarOn = false;
    std::string statusText;
    std::unique_ptr<GLColor> statusBackgroundColor;
    std::unique_ptr<GLColor> statusBorderColor;
    std::unique_ptr<GLColor> statusTextColor;
    double statusHeightPx = 22.0;
    double statusBorderPx = 5.0;
    double statusTextMarginPx = 6.0;
    int32_t statusFontPx = 0;
    std::map<std::string, StatusSegment> statusSegments;
    ChildMap children;
    std::string childLabelPrefix;
    int32_t editDragState = 0;
    int32_t dragChildKey = -1;
    uint32_t dragEdgeFlags = 0;
    double dragStartPointerX = 0.0, dragStartPointerY = 0.0;
    double dragStartX1 = 0.0, dragStartY1 = 0.0, dragStartX2 = 0.0, dragStartY2 = 0.0;
    double dragStartStatusPx = 0.0;
    bool windowedRectValid = false;
    // The shell clamps the window into the work area at its next relayout.
    bool relayout = true;
    double windowedX1 = 0.0, windowedY1 = 0.0, windowedX2 = 0.0, windowedY2 = 0.0;
    int64_t autoHideDeadline = 0;

    // Every hovered child gets EventMouseOut (the pointer is another
    // window's, or the window was hidden).
    void MouseOutChildren();
    // The keys of the children now, ascending: what a loop that calls
    // handlers walks (looking each key up again, since a handler may remove
    // or replace children).
    std::vector<int> ChildKeys() const;
    // The window has the keyboard focus: the shell's focus path lies in it,
    // whether it holds the focus itself or a widget of it does. What its
    // frame and task-bar button show.
    bool HasFocus() const;
    // The window holds the keyboard focus itself, no widget of it.
    bool HoldsFocusItself() const;

private:
    // The client size in pixels onResized told last (-1: none yet).
    double toldWidthPx_ = -1.0;
    double toldHeightPx_ = -1.0;

    // The status bar's text geometry for DrawAlignedLines.
    struct StatusTextStyle {
        double top = 0.0, bottom = 0.0;
        double lineStep = 0.0;
        double margin = 0.0;
        int size = 8;
    };
    void DrawTitleBar(double ox, double oy);
    void DrawAlignedLines(const std::string& text, double left, double right, int alignment,
                          const StatusTextStyle& style);
    void DrawPlainStatusText(double L, double T, double R, double B, const StatusTextStyle& style,
                             double screenW);
    // The status segments in their left, centre and right columns between
    // L and R, every column at the one size the tightest of them needs.
    void DrawStatusColumns(TTF& font, double L, double R, const StatusTextStyle& style,
                           double screenW, double screenH);
    // The style of a status text of one or more lines in a column width wide
    // (device units): its size ReadableFontSize of the style's in the bar,
    // its lines as far apart as that size's cells.
    static StatusTextStyle FitStatusText(TTF& font, const std::string& text, double width,
                                         const StatusTextStyle& style, double screenW,
                                         double screenH);
    void DrawWindowDebugOverlay(double ox, double oy);
    // Replaces the child under key; the old one is destroyed and buried
    // (framework/Graveyard.h), since its own handler may be running.
    void StoreChild(int key, std::unique_ptr<GLChildWindow> child);
    // Writes the child's rectangle from its fractions (LayoutChild in place).
    void PlaceChild(GLChildWindow* child) const;
    void EndChildDrag();
    // The children as the pointer meets them, placed by their fractions of
    // the client rectangle.
    ChildList Children() const;
    // Steps of the per-frame dispatch; a step that answers true ends it.
    // A press on a resize edge starts the shell's resize, the move corner of
    // a window without a title bar takes the pointer; onWindowEdge tells
    // whether the pointer is on a resize edge.
    bool FrameEdgeStep(PointerPass& pass, Vextra* shell, bool& onWindowEdge);
    // The status bar's height drag in transform mode, from its top edge.
    bool StatusBarDragStep(PointerPass& pass, bool transform, bool& onStatusEdge);
    // Over, out, click, release and the children's own processing, in key
    // order; true when the pointer is over a child that it reached.
    bool DispatchToChildren(PointerPass& pass, const ChildList& list, const ChildHit& hit,
                            bool onWindowEdge, bool transform);
    static void SetShellCursor(int index, bool claim);
    // The window takes the keyboard focus where it stands in the stack,
    // keeping it where it already lies in the window (Vextra::FocusWindow).
    void TakeFocus();
    // The topmost child under a point, every child laid out on the way.
    ChildHit ChildAt(double x, double y) const;
};
