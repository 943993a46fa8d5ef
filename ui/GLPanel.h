#pragma once

#include "ui/GLChildWindow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ChildList;
struct PointerPass;

class GLColor;

// The widget that holds other widgets: children by key (chosen by the
// owner), a z-order list (first = bottom, last = top), placed inside the
// content rectangle by their fractions or by an automatic row or column
// layout; drawn in z-order under a clip; the mouse routed to the topmost
// child under the pointer (a clicked child comes to the top), keys and
// characters to the children, Tab focus cycling; in transform mode the user
// moves and resizes the children and the panel itself by their border zones.
class GLPanel : public GLChildWindow {
public:
    GLPanel();
    explicit GLPanel(uint32_t widgetId);
    ~GLPanel() override;

    bool Init() override;
    void Destroy() override;
    // Stores the rectangle; when visible and not empty: the background, the
    // visible children in z-order (clipped to the panel when clipChildren),
    // then the border (the focus colour while focused).
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    // The children's overlays in z-order, unclipped.
    void DrawOverlay(double x1, double y1, double x2, double y2, double offsetX,
                     double offsetY) override;
    // Draw at the panel's fractions of its window, inside the window's frame.
    void DrawRelative(double offsetX, double offsetY) override;
    // Ends a drag unless the left button is down; out to every hovered child.
    void EventMouseOut() override;
    // A left click on the panel's own background (no child under it):
    // raising the window, double clicks; the focus stays where it is.
    // Children get their clicks through MouseProcessing.
    void EventMouseClick(int button, double x, double y) override;
    // A panel only holds others: a press on its background or margin
    // leaves the keys where they are.
    bool TakesKeys() const override;
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    // Nothing while the panel is hidden or inactive; else the panel's own
    // EventKeyDown, then each child in key order until one takes it.
    bool DispatchKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    // The same for a typed byte.
    bool DispatchChar(unsigned char c) override;
    void ForEachChild(const ChildVisitor& visit) override;
    void ForEachChildConst(const ChildVisitor& visit) const override;
    void SaveState(nlohmann::json& out, const SaveChildFn& saveChild) override;
    void ApplyState(const nlohmann::json& in, const ApplyChildFn& applyChild) override;
    int GetStateVersion() const override;
    bool MigrateState(nlohmann::json& state, int from) override;
    // "auto_layout_weights" and "auto_layout_fixed_px": objects from the
    // child's key in decimal to the hint, each written only when not empty.
    void SaveExtraState(nlohmann::json& out) override;
    // A non-empty object replaces that map; members whose name is not a
    // decimal int or whose value is no number are skipped, values below 0
    // stored as 0.
    void ApplyExtraState(const nlohmann::json& in) override;
    bool HitTest(double x, double y) override;
    // Per frame: the automatic layout, transform-mode drags and border
    // cursors, over/out/click/release to the topmost child under the pointer,
    // then the children's own processing bottom first.
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // Replaces a child under key, puts it on top and gives it the panel's
    // window; calls its Init when init is true.
    void AddChild(int key, std::unique_ptr<GLChildWindow> child, bool init);
    // Detach at once (Destroy called) and delete at the next Graveyard flush,
    // so that a child may remove itself, or all of them, from its handler.
    void RemoveChild(int key);
    void RemoveAllChildren();
    // The keys of the children now, in ascending order: what a loop that
    // calls handlers walks (looking each key up again).
    std::vector<int> ChildKeys() const;
    GLChildWindow* GetChild(int key) const;
    // Puts the child under key on top, its overlays above it.
    void BringToFront(int key);
    void SendToBack(int key);
    // The child under overlayKey is laid over the one under hostKey (an
    // editor over a cell of a table): whenever the host is raised, by a click
    // or BringToFront, the overlay is put back above it. A negative host, or
    // the removal of either child, ends that.
    void SetOverlayHost(int overlayKey, int hostKey);
    void SetTabOrder(const std::vector<GLChildWindow*>& order);
    // Moves focus to the next (previous) eligible widget of the Tab order.
    bool CycleFocus(bool reverse);
    // The stop of the Tab order where the focus is: the stop that holds it,
    // or the one a focused overlay lies over (SetOverlayHost); -1 for none.
    int TabPosition() const;
    // A hidden overlay's focus goes back to its host (SetOverlayHost).
    GLChildWindow* FocusReturnFor(const GLChildWindow& child) const override;
    // Calls visit(key, child) for every key of the z-order that names a
    // child, bottom first.
    void ForEachChildInZOrder(const std::function<void(int, GLChildWindow*)>& visit);

    // The panel's rectangle inset by the content margin (contentMarginPx /
    // window size on each side, not zoomed).
    void GetContentRect(double& left, double& top, double& right, double& bottom) const;
    // A child's rectangle from its fractions of the content rectangle: what
    // every layout, hit test and drawing of a child uses.
    void GetChildRect(const GLChildWindow* child, double& outX1, double& outY1, double& outX2,
                      double& outY2) const;
    // With layoutMode 1 (a row) or 2 (a column): the visible children of
    // the z-order side by side (stacked), layoutSpacingPx apart, each its
    // fixed length or its weight's share of the rest (PanelLayout.h).
    void AutoLayout();
    // Margins mx and my (each 0..0.49) around the child on every side.
    void SetChildMargins(int key, double mx, double my);
    // A w x h box at anchor mode 1..9 (top left to bottom right), or margins
    // with mode 10 (AnchorFractions in PanelLayout.h).
    void AnchorChild(int key, int mode, double w, double h, double offX, double offY);
    // Hints of the automatic layout, stored as max(value, 0): the share of
    // the free room (a child without one counts 1), a fixed length in
    // pixels (0: flexible).
    void SetLayoutWeight(int key, double weight);
    void SetLayoutFixedPx(int key, double px);
    void ClearLayoutHints(int key);

    // Transform-mode drags. The dragged child's (the panel's own) fractions
    // follow the pointer: moved by the top-left zone, resized by the others,
    // never below the widget's minimum size nor out of the content rectangle
    // (the parent window's rectangle). With auto layout on a child is not
    // moved, and its new length becomes its fixed length. False, the drag
    // ended, when the child is gone, hidden or inactive.
    bool UpdateChildDrag(double px, double py);
    bool UpdateSelfDrag(double px, double py);
    // A child drag ends (state 1 only).
    void CancelChildDrag();
    // A self drag ends (not a child drag); the edge bits are cleared.
    void EndDrag();
    // The child edge bits (ui/ChildEdges.h) of a point for the child's
    // rectangle: the window's rule (ChildList), its grab border following
    // the UI zoom.
    unsigned GetChildEdgeFlags(const GLChildWindow* child, double cx1, double cy1, double cx2,
                               double cy2, double px, double py) const;
    static int EdgeFlagsToCursor(unsigned bits);

    std::unique_ptr<GLColor> panelBackground;
    std::unique_ptr<GLColor> borderColor;
    bool drawBackground = true;
    bool drawBorder = true;
    bool borderInset = false;
    bool clipChildren = true;
    double borderWidthPx = 5.0;
    double contentMarginPx = 8.0;
    double layoutSpacingPx = 8.0;
    int32_t layoutMode = 0; // 0 none, 1 row, 2 column
    bool autoLayout = false;
    ChildMap children;
    std::vector<int> zOrder;
    std::map<int, double> layoutWeights;
    std::map<int, double> layoutFixedPx;
    // Overlay key to host key (SetOverlayHost).
    std::map<int, int> overlayHosts;
    int32_t editDragState = 0;
    int32_t dragChildKey = -1;
    uint32_t dragEdgeFlags = 0;
    double dragStartPointerX = 0.0, dragStartPointerY = 0.0;
    double dragStartSx1 = 0.0, dragStartSy1 = 0.0, dragStartSx2 = 1.0, dragStartSy2 = 1.0;
    std::vector<GLChildWindow*> tabOrder;

private:
    // Stores the rectangle of a drawing pass; true when the panel is visible
    // and the rectangle not empty, after the automatic layout.
    bool BeginPass(double dx1, double dy1, double dx2, double dy2);
    // Writes the child's rectangle (GetChildRect in place).
    void PlaceChild(GLChildWindow* child) const;
    // The topmost child under a point, every child placed on the way.
    ChildHit ChildAt(double x, double y) const;
    // Edit drag state 0, no drag child, no bits.
    void StopDrag();
    void BeginDrag(int32_t state, int key, unsigned bits, double px, double py,
                   const GLChildWindow& widget);
    // The children as the pointer meets them, in the z-order, placed in the
    // content rectangle.
    ChildList Children() const;
    static void ClaimShellCursor(int cursor);
    // Steps of MouseProcessing. The self and child drags in transform mode
    // (they end without it); true while one goes on or a self drag starts.
    bool EditDragStep(PointerPass& pass, bool transform, bool inside);
    // Out to every child left or covered, over, a child drag's start or the
    // clicks and releases to the topmost child under the pointer; true when
    // that child got its events, raisedKey the child to raise.
    bool DeliverToTopmost(PointerPass& pass, const ChildList& list, const ChildHit& hit,
                          bool transform, int& raisedKey);
    // The children's own processing, bottom first, the covered ones left out.
    void ProcessChildren(PointerPass& pass, const ChildList& list, const ChildHit& hit);
};
