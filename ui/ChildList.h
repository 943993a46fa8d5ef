#pragma once

#include "ui/GLChildWindow.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct PointerPass;

// How a child list finds a child's rectangle: from the child's fractions
// within the owner's client or content rectangle (laid out by the owner), or
// from its anchor name, the child's own rectangle taken relative to that
// point of the owner's rectangle.
enum class ChildPlacement {
    Fractions,
    Anchored,
};

// The owner's rectangle, for the anchored placement.
struct AnchorFrame {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// The point of the frame that an anchor name ("LeftTop", "CenterMiddle",
// "RightBottom", ...) names; (0, 0) for an unknown name.
void AnchorPoint(const std::string& anchor, const AnchorFrame& frame, double& ax, double& ay);

// The children of a window or a container as the pointer meets them: the
// owner's map by key and its stacking order, the placement rule, the topmost
// child under a point, the border zones of the edit drag and the over, out,
// click and release events, the edit drag's course. It is a view over the
// owner's fields, made where a pass needs it; the owner keeps owning the
// children.
class ChildList {
public:
    using PlaceFn = std::function<void(GLChildWindow*)>;

    // zOrder null: the ascending keys are the stacking order (a window);
    // place lays a child out by its fractions.
    ChildList(const ChildMap& children, const std::vector<int>* zOrder, PlaceFn place);
    // The anchored placement rule over the frame.
    static ChildList Anchored(const ChildMap& children, const AnchorFrame& frame);

    GLChildWindow* Get(int key) const;
    // The keys now, ascending (a handler may change the map: walks look each
    // key up again).
    std::vector<int> Keys() const;
    // The stacking order now, bottom first.
    std::vector<int> Order() const;
    // Moves the key to the top (bottom) of a stacking order, also when it
    // was not there (a window's order follows its keys and has no list).
    static void MoveToTop(std::vector<int>& order, int key);
    static void MoveToBottom(std::vector<int>& order, int key);
    // MoveToTop, then the key's overlays (the keys that overlayHosts maps to
    // it, and theirs in turn) above it in the order they had: an editor laid
    // over a child stays above it when that child is raised.
    static void RaiseWithOverlays(std::vector<int>& order, int key,
                                  const std::map<int, int>& overlayHosts);

    // Lays the child out (fractions) or leaves its rectangle (anchored).
    void Place(GLChildWindow* child) const;
    // The child lies under the point by the placement rule (placed first).
    bool Under(GLChildWindow& child, double x, double y) const;
    // The topmost child under the point (FindChildAt over the stacking
    // order, each child placed on the way).
    ChildHit At(double x, double y) const;

    // The child edge bits (ui/ChildEdges.h) of a point for a rectangle,
    // the child's grab border following the UI zoom (2..128 px); 0 for null.
    static unsigned EdgeBits(const GLChildWindow* child, double cx1, double cy1, double cx2,
                             double cy2, double px, double py);
    // The same for the child's rectangle on screen (its drag offset in).
    static unsigned EdgeBitsOnScreen(const GLChildWindow& child, double px, double py);

    // A child's edit drag (the caller's, in progress) goes on while
    // transform mode is on and the left button stays down: the cursor of its
    // edge bits claimed, update run, the pointer consumed, true. Otherwise
    // end runs and false comes back, the pointer consumed in transform mode.
    static bool ContinueEditDrag(PointerPass& pass, bool transform, unsigned bits,
                                 const std::function<void()>& update,
                                 const std::function<void()>& end);

    // The child under key gets the over (when the pointer moved), then this
    // pass's clicks and releases while it is still the child there; true
    // when a left click reached it.
    bool Deliver(const PointerPass& pass, int key, GLChildWindow* child) const;
    // The clicks and releases alone.
    bool DeliverButtons(const PointerPass& pass, int key, GLChildWindow* child) const;
    // EventMouseOut to every hovered child, in key order.
    void MouseOutHovered() const;

private:
    const ChildMap& children_;
    const std::vector<int>* zOrder_;
    PlaceFn place_;
    ChildPlacement placement_ = ChildPlacement::Fractions;
    AnchorFrame frame_;
};
