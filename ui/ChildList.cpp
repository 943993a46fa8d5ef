/*
 * Finds the child that the pointer meets and passes the pointer's events to it, for windows and
 * containers alike. A list refers to the owner's map and stacking order without copying them, so
 * it must not outlive the owner. At walks the order and places children on the way; Deliver then
 * sends events to a child by its key, looking the key up again between handlers because a handler
 * may remove children. The static functions need no list: they rearrange an order, judge edges or
 * carry on an edit drag.
 */
#include "ui/ChildList.h"

#include "framework/core/CoreAccess.h"
#include "framework/input/Mouse.h"
#include "framework/platform/CoreSDL.h"
#include "render/Theme.h"
#include "ui/ChildEdges.h"
#include "ui/PointerPass.h"
#include "ui/Vextra.h"

#include <algorithm>
#include <utility>

void AnchorPoint(const std::string& anchor, const AnchorFrame& frame, double& ax, double& ay) {
    const double cx = (frame.x1 + frame.x2) / 2.0;
    const double cy = (frame.y1 + frame.y2) / 2.0;
    const std::pair<const char*, std::pair<double, double>> anchors[] = {
        {"LeftTop", {frame.x1, frame.y1}},
        {"RightTop", {frame.x2, frame.y1}},
        {"CenterTop", {cx, frame.y1}},
        {"LeftMiddle", {frame.x1, cy}},
        {"CenterMiddle", {cx, cy}},
        {"RightMiddle", {frame.x2, cy}},
        {"LeftBottom", {frame.x1, frame.y2}},
        {"CenterBottom", {cx, frame.y2}},
        {"RightBottom", {frame.x2, frame.y2}},
    };
    // These values stay when no name matches. The comparison is exact, so a name in other letter
    // case counts as unknown.
    ax = 0.0;
    ay = 0.0;
    for (const auto& [name, point] : anchors) {
        if (anchor == name) {
            ax = point.first;
            ay = point.second;
        }
    }
}

ChildList::ChildList(const ChildMap& children, const std::vector<int>* zOrder, PlaceFn place)
    : children_(children), zOrder_(zOrder), place_(std::move(place)) {}

ChildList ChildList::Anchored(const ChildMap& children, const AnchorFrame& frame) {
    // No order and no place function: the ascending keys serve as the order, and Place leaves the
    // children alone.
    ChildList list(children, nullptr, nullptr);
    list.placement_ = ChildPlacement::Anchored;
    list.frame_ = frame;
    return list;
}

GLChildWindow* ChildList::Get(int key) const {
    const auto it = children_.find(key);
    return it != children_.end() ? it->second.get() : nullptr;
}

std::vector<int> ChildList::Keys() const {
    return ChildMapKeys(children_);
}

// Returns a copy, so a caller can walk it while handlers change the owner's order.
std::vector<int> ChildList::Order() const {
    return zOrder_ != nullptr ? *zOrder_ : Keys();
}

// Every occurrence is removed before the key is added, so it is there exactly once afterwards: {1,
// 2, 3} with key 1 becomes {2, 3, 1}.
void ChildList::MoveToTop(std::vector<int>& order, int key) {
    order.erase(std::remove(order.begin(), order.end(), key), order.end());
    order.push_back(key);
}

void ChildList::RaiseWithOverlays(std::vector<int>& order, int key,
                                  const std::map<int, int>& overlayHosts) {
    MoveToTop(order, key);
    // Breadth first over the hosts raised so far; each key is raised once,
    // so that hosts naming each other cannot loop.
    std::vector<int> raised{key};
    for (size_t next = 0; next < raised.size(); ++next) {
        // Copied out of the vector, since push_back below may move its storage.
        const int host = raised[next];
        // Walks a copy, because MoveToTop changes the order meanwhile; going from bottom to top
        // keeps the overlays in their old sequence. With 5 and 6 laid over 1, raising 1 in {5, 1,
        // 2, 6} gives {5, 2, 6, 1}, then {2, 6, 1, 5}, then {2, 1, 5, 6}.
        for (const int overlay : std::vector<int>(order)) {
            const auto it = overlayHosts.find(overlay);
            if (it != overlayHosts.end() && it->second == host &&
                std::find(raised.begin(), raised.end(), overlay) == raised.end()) {
                MoveToTop(order, overlay);
                raised.push_back(overlay);
            }
        }
    }
}

void ChildList::MoveToBottom(std::vector<int>& order, int key) {
    order.erase(std::remove(order.begin(), order.end(), key), order.end());
    order.insert(order.begin(), key);
}

void ChildList::Place(GLChildWindow* child) const {
    if (child != nullptr && placement_ == ChildPlacement::Fractions && place_) {
        place_(child);
    }
}

bool ChildList::Under(GLChildWindow& child, double x, double y) const {
    if (placement_ == ChildPlacement::Anchored) {
        double ax = 0.0;
        double ay = 0.0;
        AnchorPoint(child.anchor, frame_, ax, ay);
        // The child's rectangle is an offset from the anchor point: with ax = 0.2, a child from
        // -0.1 to 0.1 covers x from 0.1 to 0.3. y2 is the lower side, and the sides themselves
        // count as inside.
        return child.x1 + ax <= x && x <= child.x2 + ax && child.y2 + ay <= y && y <= child.y1 + ay;
    }
    Place(&child);
    return child.HitTest(x, y);
}

ChildHit ChildList::At(double x, double y) const {
    return FindChildAt(
        Order(), [this](int key) { return Get(key); },
        [this](GLChildWindow* child) { Place(child); }, x, y);
}

unsigned ChildList::EdgeBits(const GLChildWindow* child, double cx1, double cy1, double cx2,
                             double cy2, double px, double py) {
    if (child == nullptr) {
        return 0;
    }
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    const double band = ZoomScaled(child->grabBorderPx, 2.0, 128.0);
    // The screen is 2 normalised units across, hence the factor: a band of 8 px on a screen 1600
    // px wide is 0.01. The two axes differ unless the screen is square.
    return ChildEdgeBits(child->movable, child->resizable, band * 2.0 / screenW,
                         band * 2.0 / screenH, cx1, cy1, cx2, cy2, px, py);
}

unsigned ChildList::EdgeBitsOnScreen(const GLChildWindow& child, double px, double py) {
    double cx1 = 0.0, cy1 = 0.0, cx2 = 0.0, cy2 = 0.0;
    child.GetScreenRect(cx1, cy1, cx2, cy2);
    return EdgeBits(&child, cx1, cy1, cx2, cy2, px, py);
}

bool ChildList::ContinueEditDrag(PointerPass& pass, bool transform, unsigned bits,
                                 const std::function<void()>& update,
                                 const std::function<void()>& end) {
    if (transform && pass.Down(MouseButtonLeft)) {
        // Without a shell the drag still goes on, only the cursor stays as it is.
        if (Vextra* shell = CoreShell()) {
            shell->SetCursor(ChildEdgeCursor(bits), true);
        }
        update();
        pass.Consume();
        return true;
    }
    end();
    // The pass that ends the drag by releasing the button is consumed as well. When the drag ends
    // because transform mode went off, the pointer is left for normal handling.
    if (transform) {
        pass.Consume();
    }
    return false;
}

bool ChildList::Deliver(const PointerPass& pass, int key, GLChildWindow* child) const {
    if (pass.moved) {
        child->EventMouseOver();
    }
    return DeliverButtons(pass, key, child);
}

bool ChildList::DeliverButtons(const PointerPass& pass, int key, GLChildWindow* child) const {
    // Compares addresses without dereferencing child, so it may be asked after a handler has
    // deleted it. Without this test the next event would go to a freed object.
    const auto current = [&] { return Get(key) == child; };
    bool leftClicked = false;
    for (int button = 0; button < kMouseButtonCount && current(); ++button) {
        if (pass.Pressed(button)) {
            child->EventMouseClick(button, pass.x, pass.y);
            // Noted after the handler has run, without touching the child, so a left click that
            // removed the child is still reported.
            leftClicked = leftClicked || button == MouseButtonLeft;
        }
    }
    // Releases follow the presses, so a press and release within one pass arrive in that order.
    for (int button = 0; button < kMouseButtonCount && current(); ++button) {
        if (pass.Released(button)) {
            child->EventMouseRelease(button, pass.x, pass.y);
        }
    }
    return leftClicked;
}

void ChildList::MouseOutHovered() const {
    for (const int key : Keys()) {
        // The keys were copied before the walk, so a child removed by an earlier handler turns up
        // here as null.
        GLChildWindow* child = Get(key);
        if (child != nullptr && child->hovered) {
            child->EventMouseOut();
        }
    }
}
