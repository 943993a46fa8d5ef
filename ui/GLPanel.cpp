/*
 * Runs a container widget: it owns children by key, turns their fractions into rectangles, draws
 * them and hands input, focus and saved state down to them. Two orders live side by side: the
 * child map, ascending by key, serves key dispatch and saving, while zOrder, bottom first, serves
 * layout, drawing and pointer hits. Both drawing passes enter through BeginPass, which stores the
 * rectangle that child placement, hit tests and drags read, so mouse work does nothing until the
 * panel has one. Per-frame mouse work first continues a running drag, then delivers events to the
 * topmost child, and last lets the uncovered children do their own processing.
 */
#include "ui/GLPanel.h"

#include "framework/FrameDemand.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/Mouse.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "ui/ChildEdges.h"
#include "ui/ChildList.h"
#include "ui/ClipNesting.h"
#include "ui/GLWindow.h"
#include "ui/PanelLayout.h"
#include "ui/PointerPass.h"
#include "ui/StateJson.h"
#include "ui/Vextra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

Fractions FractionsOf(const GLChildWindow& widget) {
    return {widget.sx1, widget.sy1, widget.sx2, widget.sy2};
}

void SetFractions(GLChildWindow& widget, const Fractions& f) {
    widget.sx1 = f.sx1;
    widget.sy1 = f.sy1;
    widget.sx2 = f.sx2;
    widget.sy2 = f.sy2;
}

// One map of layout hints as an object from the key in decimal to the value.
void WriteHints(nlohmann::json& out, const char* name, const std::map<int, double>& hints) {
    // An empty map writes no member at all, and ReadHints leaves its map alone when the member is
    // missing, so a state saved without hints does not clear hints already set on the panel it is
    // applied to.
    if (hints.empty()) {
        return;
    }
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : hints) {
        object[std::to_string(key)] = value;
    }
    out[name] = std::move(object);
}

// A non-empty object replaces the map; names that are no decimal int and
// values that are no number are passed over.
void ReadHints(const nlohmann::json& in, const char* name, std::map<int, double>& hints) {
    const nlohmann::json* object = JsonMember(in, name);
    if (object == nullptr || !object->is_object() || object->empty()) {
        return;
    }
    // Cleared before the entries are checked: an object whose entries are all unusable still drops
    // the old hints.
    hints.clear();
    for (const auto& [member, value] : object->items()) {
        const std::optional<int> key = ParseDecimalInt32(member);
        if (key && value.is_number()) {
            const double v = value.get<double>();
            // Negative numbers become 0, the same rule as in SetLayoutWeight and SetLayoutFixedPx,
            // so both maps hold no negative value whichever way it came in.
            hints[*key] = v > 0.0 ? v : 0.0;
        }
    }
}

} // namespace

GLPanel::GLPanel() = default;

GLPanel::GLPanel(uint32_t widgetId) {
    id = widgetId;
}

GLPanel::~GLPanel() = default;

// Both colours exist only between Init and Destroy. Draw tests the pointers, so a panel outside
// that span draws no fill, and no border unless it shows the focus mark, whose colour comes from
// the theme.
bool GLPanel::Init() {
    GLChildWindow::Init();
    panelBackground = std::make_unique<GLColor>(0.1f, 0.1f, 0.12f, 0.85f);
    borderColor = std::make_unique<GLColor>(0.7f, 0.7f, 0.75f, 1.0f);
    return true;
}

void GLPanel::Destroy() {
    RemoveAllChildren();
    GLChildWindow::Destroy();
    panelBackground.reset();
    borderColor.reset();
}

// Takes ownership. A null child changes nothing, so the one already under the key stays. Replacing
// a child goes through RemoveChild, which also drops its layout hints, overlay links and tab stop;
// these must be set again after the call, whereas hints set for a key that had no child yet
// survive.
void GLPanel::AddChild(int key, std::unique_ptr<GLChildWindow> child, bool init) {
    if (!child) {
        return;
    }
    RemoveChild(key);
    Redraws().Request();
    GLChildWindow* raw = child.get();
    children[key] = std::move(child);
    // BringToFront may have listed the key before it named a child.
    ChildList::MoveToTop(zOrder, key);
    // Before Init, so that the child and whatever is nested in it already know their window when
    // Init runs.
    PropagateParentWindowRecursive(raw, parent);
    if (init) {
        raw->Init();
    }
}

void GLPanel::RemoveChild(int key) {
    auto it = children.find(key);
    if (it == children.end()) {
        return;
    }
    // Ownership moves to a local first, because the tab order below is searched by the child's
    // address, which must be read before RetireChild takes the pointer.
    std::unique_ptr<GLChildWindow> child = std::move(it->second);
    children.erase(it);
    zOrder.erase(std::remove(zOrder.begin(), zOrder.end(), key), zOrder.end());
    layoutWeights.erase(key);
    layoutFixedPx.erase(key);
    // Links go in both directions: the child may be an overlay or the host of several overlays. A
    // link left behind would attach to whatever child is later added under the same key.
    std::erase_if(overlayHosts,
                  [key](const auto& entry) { return entry.first == key || entry.second == key; });
    // The tab order holds plain pointers that TabPosition and CycleFocus dereference, so the
    // pointer has to leave the list along with the child.
    tabOrder.erase(std::remove(tabOrder.begin(), tabOrder.end(), child.get()), tabOrder.end());
    // Only a drag of this very child ends. A drag of the panel itself has the key -1 (BeginDrag
    // from EditDragStep) and goes on.
    if (dragChildKey == key) {
        editDragState = 0;
        dragChildKey = -1;
        dragEdgeFlags = 0;
    }
    // The child may be the one whose handler removes it.
    RetireChild(std::move(child));
}

void GLPanel::RemoveAllChildren() {
    // Detached first, so that a Destroy that reaches back into the panel
    // finds it already empty.
    ChildMap removed = std::move(children);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    children.clear();
    zOrder.clear();
    layoutWeights.clear();
    layoutFixedPx.clear();
    overlayHosts.clear();
    tabOrder.clear();
    editDragState = 0;
    dragChildKey = -1;
    for (auto& [key, child] : removed) {
        RetireChild(std::move(child));
    }
}

std::vector<int> GLPanel::ChildKeys() const {
    return ChildMapKeys(children);
}

GLChildWindow* GLPanel::GetChild(int key) const {
    const auto it = children.find(key);
    return it != children.end() ? it->second.get() : nullptr;
}

void GLPanel::BringToFront(int key) {
    ChildList::RaiseWithOverlays(zOrder, key, overlayHosts);
}

// Each overlay has one host, a host may have several overlays. A negative host, or the overlay's
// own key, removes the link. Neither key needs to name a child yet, since the users of the map
// look both up when they need them.
void GLPanel::SetOverlayHost(int overlayKey, int hostKey) {
    if (hostKey < 0 || hostKey == overlayKey) {
        overlayHosts.erase(overlayKey);
    } else {
        overlayHosts[overlayKey] = hostKey;
    }
}

void GLPanel::SendToBack(int key) {
    ChildList::MoveToBottom(zOrder, key);
}

// The panel does not own these widgets. Nulls are dropped here, which lets TabPosition and
// CycleFocus use the entries unchecked.
void GLPanel::SetTabOrder(const std::vector<GLChildWindow*>& order) {
    tabOrder.clear();
    for (GLChildWindow* widget : order) {
        if (widget != nullptr) {
            tabOrder.push_back(widget);
        }
    }
}

// The index in the tab order where the focus stands, or -1 when it is on no stop. Hidden or
// inactive stops do not count even if they hold the focus.
int GLPanel::TabPosition() const {
    const int n = static_cast<int>(tabOrder.size());
    for (int i = 0; i < n; ++i) {
        const GLChildWindow* w = tabOrder[static_cast<size_t>(i)];
        if (w->visible && w->active && w->HasFocus()) {
            return i;
        }
    }
    // A widget laid over a stop (an editor over a table's cell) stands at
    // that stop.
    for (const auto& [overlayKey, hostKey] : overlayHosts) {
        const GLChildWindow* overlay = GetChild(overlayKey);
        const GLChildWindow* host = GetChild(hostKey);
        // A host key without a child gives null here, and as the tab order holds no null it is
        // simply not found.
        const auto at = std::find(tabOrder.begin(), tabOrder.end(), host);
        if (overlay != nullptr && overlay->visible && overlay->active && overlay->HasFocus() &&
            at != tabOrder.end()) {
            return static_cast<int>(at - tabOrder.begin());
        }
    }
    return -1;
}

// Gives the host of an overlay, for example the table below an editor. The answer is null for a
// child that is no overlay and for a host that has been removed, and the focus then goes to the
// window.
GLChildWindow* GLPanel::FocusReturnFor(const GLChildWindow& child) const {
    for (const auto& [overlayKey, hostKey] : overlayHosts) {
        if (GetChild(overlayKey) == &child) {
            return GetChild(hostKey);
        }
    }
    return nullptr;
}

// Tries each stop at most once and gives the focus to the first visible, active one; false when
// there is none. The current stop comes last, so if it is the only usable one it takes the focus
// again and the answer is still true.
bool GLPanel::CycleFocus(bool reverse) {
    const int n = static_cast<int>(tabOrder.size());
    if (n == 0) {
        return false;
    }
    const int current = TabPosition();
    for (int j = 0; j < n; ++j) {
        int index = 0;
        // With the focus on no stop the walk begins at the first stop, or at the last one in
        // reverse.
        if (current < 0) {
            index = reverse ? n - 1 - j : j;
        } else {
            // The remainder of a negative number is negative in C++, so n is added and the
            // remainder taken again. With three stops and the focus on stop 0, the first step back
            // gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last stop.
            index = reverse ? ((current - 1 - j) % n + n) % n : (current + 1 + j) % n;
        }
        GLChildWindow* candidate = tabOrder[static_cast<size_t>(index)];
        if (candidate->visible && candidate->active) {
            // The shell's road tells the holder; a listener of the loss
            // that gives the focus back keeps it.
            candidate->TakeFocus(false);
            return true;
        }
    }
    return false;
}

bool GLPanel::EventKeyDown(int key, bool shift, bool ctrl, bool alt) {
    // Tab is the one key used here, with Shift reversing the direction. With Ctrl or Alt, or
    // without a tab order, it is left for others.
    if (key != 9 || ctrl || alt || tabOrder.empty()) {
        return false;
    }
    // Tab is also refused while the focus is outside this panel's stops, so that several panels in
    // a window do not pull the focus to themselves.
    return (HasFocus() || TabPosition() >= 0) && CycleFocus(shift);
}

bool GLPanel::DispatchKeyDown(int key, bool shift, bool ctrl, bool alt) {
    // A field that kept its focus inside a hidden or inactive panel takes no
    // typing.
    if (!visible || !active) {
        return false;
    }
    // The panel's own EventKeyDown runs through the base, so Tab moves between the stops before a
    // child is offered the key.
    if (GLChildWindow::DispatchKeyDown(key, shift, ctrl, alt)) {
        return true;
    }
    // A handler may remove or replace children: walk the keys as they were
    // and look each one up again.
    for (const int childKey : ChildKeys()) {
        GLChildWindow* child = GetChild(childKey);
        if (child != nullptr && child->DispatchKeyDown(key, shift, ctrl, alt)) {
            return true;
        }
    }
    return false;
}

bool GLPanel::DispatchChar(unsigned char c) {
    if (!visible || !active) {
        return false;
    }
    if (GLChildWindow::DispatchChar(c)) {
        return true;
    }
    for (const int childKey : ChildKeys()) {
        GLChildWindow* child = GetChild(childKey);
        if (child != nullptr && child->DispatchChar(c)) {
            return true;
        }
    }
    return false;
}

// Walks the live map, so the visitor must not remove or replace children: erasing the current
// entry would invalidate the loop's iterator. ForEachChildInZOrder walks a copy and allows it.
void GLPanel::ForEachChild(const ChildVisitor& visit) {
    if (!visit) {
        return;
    }
    for (auto& [key, child] : children) {
        visit(child.get());
    }
}

void GLPanel::ForEachChildConst(const ChildVisitor& visit) const {
    if (!visit) {
        return;
    }
    for (const auto& [key, child] : children) {
        visit(child.get());
    }
}

void GLPanel::SaveState(nlohmann::json& out, const SaveChildFn& saveChild) {
    GLChildWindow::SaveState(out, saveChild);
    // A base that leaves the state null has nothing to save, and the children are then left out as
    // well.
    if (out.is_null()) {
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (auto& [key, child] : children) {
        nlohmann::json state = saveChild ? saveChild(child.get()) : nlohmann::json();
        // A child whose state is null gets no entry, and on loading it keeps what it has.
        if (!state.is_null()) {
            list.push_back({{"key", key}, {"state", std::move(state)}});
        }
    }
    out["children"] = std::move(list);
}

// Restores states into children that already exist; it creates none. Entries whose key names no
// child, or that lack an object as state, are passed over one at a time, so one bad entry does not
// stop the rest.
void GLPanel::ApplyState(const nlohmann::json& in, const ApplyChildFn& applyChild) {
    GLChildWindow::ApplyState(in, applyChild);
    if (!in.is_object() || !applyChild) {
        return;
    }
    const nlohmann::json* list = JsonMember(in, "children");
    if (list == nullptr || !list->is_array()) {
        return;
    }
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) {
            continue;
        }
        const nlohmann::json* key = JsonMember(entry, "key");
        const nlohmann::json* state = JsonMember(entry, "state");
        // A key outside int (4294967296) names no child, not child 0.
        const std::optional<int> childKey = key != nullptr ? JsonInt32(*key) : std::nullopt;
        if (!childKey || state == nullptr || !state->is_object()) {
            continue;
        }
        if (GLChildWindow* child = GetChild(*childKey)) {
            applyChild(child, *state);
        }
    }
}

// Raising this number needs a matching step in MigrateState, which handles the way from 1 to 2
// itself and leaves other versions to the base.
int GLPanel::GetStateVersion() const {
    return 2;
}

bool GLPanel::MigrateState(nlohmann::json& state, int from) {
    if (from == 1) {
        if (state.is_object()) {
            // Versions 1 and 2 differ in nothing that needs converting here, so only the number is
            // raised.
            state["state_version"] = 2;
        }
        return true;
    }
    return GLChildWindow::MigrateState(state, from);
}

// Larger than the panel's rectangle: a point outside still counts when a visible, active child
// claims it, as with an open list that reaches beyond the panel. Code that needs the bare
// rectangle calls BaseHitTest.
bool GLPanel::HitTest(double x, double y) {
    if (BaseHitTest(x, y)) {
        return true;
    }
    for (const int key : std::vector<int>(zOrder)) {
        GLChildWindow* child = GetChild(key);
        if (child != nullptr && child->visible && child->active && child->HitTest(x, y)) {
            return true;
        }
    }
    return false;
}

void GLPanel::SaveExtraState(nlohmann::json& out) {
    WriteHints(out, "auto_layout_weights", layoutWeights);
    WriteHints(out, "auto_layout_fixed_px", layoutFixedPx);
}

void GLPanel::ApplyExtraState(const nlohmann::json& in) {
    ReadHints(in, "auto_layout_weights", layoutWeights);
    ReadHints(in, "auto_layout_fixed_px", layoutFixedPx);
}

void GLPanel::ForEachChildInZOrder(const std::function<void(int, GLChildWindow*)>& visit) {
    if (!visit) {
        return;
    }
    for (const int key : std::vector<int>(zOrder)) {
        if (GLChildWindow* child = GetChild(key)) {
            visit(key, child);
        }
    }
}

// The comparison also turns NaN into 0, since NaN > 0.0 is false. The value takes effect at the
// next AutoLayout.
void GLPanel::SetLayoutWeight(int key, double weight) {
    layoutWeights[key] = weight > 0.0 ? weight : 0.0;
}

void GLPanel::SetLayoutFixedPx(int key, double px) {
    layoutFixedPx[key] = px > 0.0 ? px : 0.0;
}

// Puts the child back to the defaults AutoLayout uses for a key without hints: weight 1.0 and no
// fixed length.
void GLPanel::ClearLayoutHints(int key) {
    layoutWeights.erase(key);
    layoutFixedPx.erase(key);
}

// The rectangle that child fractions refer to. Y grows upward, so the top margin is subtracted and
// the bottom one added. A margin of 8 on a screen 800 wide moves a left edge of -1.0 to -0.99.
// Large margins can turn the rectangle inside out; AutoLayout and UpdateChildDrag guard their
// divisions against that.
void GLPanel::GetContentRect(double& left, double& top, double& right, double& bottom) const {
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    left = x1 + contentMarginPx / screenW;
    right = x2 - contentMarginPx / screenW;
    top = y1 - contentMarginPx / screenH;
    bottom = y2 + contentMarginPx / screenH;
}

void GLPanel::GetChildRect(const GLChildWindow* child, double& outX1, double& outY1, double& outX2,
                           double& outY2) const {
    // The four outputs keep their values for a null child.
    if (child == nullptr) {
        return;
    }
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    GetContentRect(l, t, r, b);
    child->RectInParent(l, t, r, b, outX1, outY1, outX2, outY2);
}

void GLPanel::PlaceChild(GLChildWindow* child) const {
    GetChildRect(child, child->x1, child->y1, child->x2, child->y2);
}

ChildHit GLPanel::ChildAt(double x, double y) const {
    return Children().At(x, y);
}

// Writes the fractions of the visible children along one axis, mode 1 in a row and mode 2 in a
// column, and stretches them over the whole other axis. Other modes leave the children alone. The
// sequence is zOrder, so changing the z-order also changes the places in the row or column.
void GLPanel::AutoLayout() {
    if (layoutMode != 1 && layoutMode != 2) {
        return;
    }
    const bool row = layoutMode == 1;
    std::vector<GLChildWindow*> placed;
    std::vector<LayoutEntry> entries;
    for (const int key : zOrder) {
        GLChildWindow* child = GetChild(key);
        if (child == nullptr || !child->visible) {
            continue;
        }
        LayoutEntry entry;
        const auto fixed = layoutFixedPx.find(key);
        // A fixed length of 0 counts as none, and the child is then sized by its weight.
        entry.fixedPx = fixed != layoutFixedPx.end() && fixed->second > 0.0 ? fixed->second : 0.0;
        const auto weight = layoutWeights.find(key);
        entry.weight = weight != layoutWeights.end() ? std::max(weight->second, 0.0) : 1.0;
        placed.push_back(child);
        entries.push_back(entry);
    }
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    GetContentRect(l, t, r, b);
    const double lengthNdc = std::max(row ? r - l : t - b, 1e-9);
    // The screen spans 2 units, hence the halving: a content width of 1.0 on a screen 800 wide is
    // 400 pixels.
    const double lengthPx = lengthNdc * (row ? screenW : screenH) / 2.0;
    const std::vector<double> lengths = AutoLayoutLengths(entries, lengthPx, layoutSpacingPx);
    // Lengths in pixels become fractions of the content. With 400 pixels, a spacing of 8 gives a
    // gap of 0.02; a first child of 100 pixels covers 0 to 0.25 and the next one starts at 0.27.
    const double gap = lengthPx > 1e-9 ? layoutSpacingPx / lengthPx : 0.0;
    double cursor = 0.0;
    for (size_t i = 0; i < placed.size(); ++i) {
        const double fraction = lengthPx > 1e-9 ? lengths[i] / lengthPx : 0.0;
        GLChildWindow& child = *placed[i];
        if (row) {
            SetFractions(child, {cursor, 0.0, cursor + fraction, 1.0});
        } else {
            SetFractions(child, {0.0, cursor, 1.0, cursor + fraction});
        }
        cursor += fraction + gap;
    }
}

// Lasts only while the automatic layout is off or in another mode than 1 or 2; otherwise the next
// AutoLayout overwrites the fractions of a visible child. The same goes for AnchorChild.
void GLPanel::SetChildMargins(int key, double mx, double my) {
    if (GLChildWindow* child = GetChild(key)) {
        SetFractions(*child, MarginFractions(mx, my));
    }
}

void GLPanel::AnchorChild(int key, int mode, double w, double h, double offX, double offY) {
    GLChildWindow* child = GetChild(key);
    Fractions placement;
    // When AnchorFractions answers false the child keeps its placement.
    if (child != nullptr && AnchorFractions(mode, w, h, offX, offY, placement)) {
        SetFractions(*child, placement);
    }
}

// The rectangle is stored even when the answer is false. The negated comparisons also reject NaN.
// The layout runs here, before any child is placed, so that both drawing passes use current
// fractions.
bool GLPanel::BeginPass(double dx1, double dy1, double dx2, double dy2) {
    x1 = dx1;
    y1 = dy1;
    x2 = dx2;
    y2 = dy2;
    if (!visible || !(x1 < x2) || !(y1 > y2)) {
        return false;
    }
    if (autoLayout) {
        AutoLayout();
    }
    return true;
}

void GLPanel::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX, double offsetY) {
    if (!BeginPass(dx1, dy1, dx2, dy2)) {
        return;
    }
    Rend* rend = CoreRenderer();
    if (rend == nullptr || !rend->BeginDraw()) {
        return;
    }
    // BeginFlat and BeginDraw are closed in reverse order at the end; a return added between them
    // must close both.
    const Rend::FlatState saved = rend->BeginFlat();
    const float l = ToFloat(x1 + offsetX);
    const float t = ToFloat(y1 + offsetY);
    const float r = ToFloat(x2 + offsetX);
    const float b = ToFloat(y2 + offsetY);
    if (drawBackground && panelBackground) {
        rend->FillRect(l, t, r, b, *panelBackground);
    }
    // The clip ends through Rend, which brings the window's clip back for
    // the panel's later siblings. Inside an open clip that the panel covers
    // (a splitter's pane) its own would cut nothing.
    const bool clip = clipChildren && !OpenClipWithin(*rend, l, t, r, b);
    if (clipChildren) {
        rend->SetStencilTest(true);
    }
    if (clip) {
        rend->BeginClip(l, t, r, b);
    }
    // A copy, since a child's drawing may change the z-order. Children get the unshifted rectangle
    // plus the offset, so their stored rectangles stay free of it.
    for (const int key : std::vector<int>(zOrder)) {
        GLChildWindow* child = GetChild(key);
        if (child != nullptr && child->visible) {
            PlaceChild(child);
            child->Draw(child->x1, child->y1, child->x2, child->y2, offsetX, offsetY);
        }
    }
    if (clip) {
        rend->EndClip();
    }
    // The focus mark only while the keys reach the panel first (no popup
    // open elsewhere).
    const bool marked = ShowsFocus();
    const GLColor* color = marked ? &ThemeFocusColor() : borderColor.get();
    if (drawBorder && color != nullptr) {
        double screenW = 1.0;
        double screenH = 1.0;
        CoreScreenSize(screenW, screenH);
        // Half the line's width: 2 pixels on a screen 800 wide give 0.0025, which is one pixel as
        // the screen spans 2 units. The path moves inward by that much.
        const double ix = borderInset ? borderWidthPx / screenW : 0.0;
        const double iy = borderInset ? borderWidthPx / screenH : 0.0;
        const std::array<Point2f, 4> corners = {
            Point2f{ToFloat(l + ix), ToFloat(t - iy)}, Point2f{ToFloat(r - ix), ToFloat(t - iy)},
            Point2f{ToFloat(r - ix), ToFloat(b + iy)}, Point2f{ToFloat(l + ix), ToFloat(b + iy)}};
        BorderDrawHook(*color, marked);
        rend->DrawPolyline(corners, *color, ToFloat(borderWidthPx), true);
    }
    rend->EndFlat(saved);
    rend->EndDraw();
}

void GLPanel::DrawOverlay(double dx1, double dy1, double dx2, double dy2, double offsetX,
                          double offsetY) {
    if (!BeginPass(dx1, dy1, dx2, dy2)) {
        return;
    }
    // No clip is opened here, which lets an open list reach past the panel's edge.
    for (const int key : std::vector<int>(zOrder)) {
        GLChildWindow* child = GetChild(key);
        if (child != nullptr && child->visible) {
            PlaceChild(child);
            child->DrawOverlay(child->x1, child->y1, child->x2, child->y2, offsetX, offsetY);
        }
    }
}

void GLPanel::DrawRelative(double offsetX, double offsetY) {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    if (visible && RelativeRect(true, left, top, right, bottom)) {
        Draw(left, top, right, bottom, offsetX, offsetY);
    }
}

void GLPanel::EventMouseOut() {
    hovered = false;
    bool leftDown = false;
    WithPointerPass(
        [&leftDown](const PointerPass& pass) { leftDown = pass.Down(MouseButtonLeft); });
    // With the left button down a drag has merely carried the pointer out of the panel, and it
    // must go on.
    if (!leftDown) {
        if (editDragState == 1 || editDragState == 2) {
            editDragState = 0;
        }
        dragChildKey = -1;
    }
    // Children hear of the pointer leaving only if they were hovered. The keys are copied and
    // looked up again because these handlers may change the children.
    for (const int key : ChildKeys()) {
        GLChildWindow* child = GetChild(key);
        if (child != nullptr && child->hovered) {
            child->EventMouseOut();
        }
    }
}

bool GLPanel::TakesKeys() const {
    return false;
}

void GLPanel::EventMouseClick(int button, double x, double y) {
    if (button != 0 || !BaseHitTest(x, y)) {
        return;
    }
    // The base handling (focus, raising the window, double click) runs only for a press on bare
    // panel; a child under the point gets its click through DeliverToTopmost.
    if (ChildAt(x, y).child == nullptr) {
        GLChildWindow::EventMouseClick(button, x, y);
    }
}

int GLPanel::EdgeFlagsToCursor(unsigned bits) {
    return ChildEdgeCursor(bits);
}

void GLPanel::StopDrag() {
    editDragState = 0;
    dragChildKey = -1;
    dragEdgeFlags = 0;
}

// State 1 drags a child, state 2 the panel itself with the key -1. The fractions and pointer
// position at the start are kept so that a move is computed from the start each time and rounding
// or clamping does not add up from frame to frame.
void GLPanel::BeginDrag(int32_t state, int key, unsigned bits, double px, double py,
                        const GLChildWindow& widget) {
    editDragState = state;
    dragChildKey = key;
    dragEdgeFlags = bits;
    dragStartPointerX = px;
    dragStartPointerY = py;
    dragStartSx1 = widget.sx1;
    dragStartSy1 = widget.sy1;
    dragStartSx2 = widget.sx2;
    dragStartSy2 = widget.sy2;
}

// A drag of the panel itself keeps running, as its state is 2 and its key is -1 already.
void GLPanel::CancelChildDrag() {
    if (editDragState == 1) {
        editDragState = 0;
    }
    dragChildKey = -1;
}

void GLPanel::EndDrag() {
    if (editDragState != 1) {
        if (editDragState == 2) {
            editDragState = 0;
        }
        dragChildKey = -1;
    }
    dragEdgeFlags = 0;
}

// Moves or resizes the dragged child to follow the pointer. The drag ends, with false, once the
// child is gone, hidden or inactive, or no edge is held.
bool GLPanel::UpdateChildDrag(double px, double py) {
    GLChildWindow* child = editDragState == 1 ? GetChild(dragChildKey) : nullptr;
    if (child == nullptr || !child->visible || !child->active || dragEdgeFlags == 0) {
        StopDrag();
        return false;
    }
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    GetContentRect(l, t, r, b);
    const double w = std::max(r - l, 1e-9);
    const double h = std::max(t - b, 1e-9);
    // The minimum size as a fraction of the content: 48 pixels on a screen 960 wide are 0.1 units,
    // so with a content width of 0.5 the least width is 0.2. The floor of 0.002 keeps it above
    // zero when the child's minimum is 0.
    const double mw = std::max(2.0 / screenW * child->minWidthPx / w, 0.002);
    const double mh = std::max(2.0 / screenH * child->minHeightPx / h, 0.002);
    if ((dragEdgeFlags & ChildEdgeMove) != 0) {
        // The automatic layout places its children itself.
        if (!autoLayout) {
            const Fractions start{dragStartSx1, dragStartSy1, dragStartSx2, dragStartSy2};
            // The vertical difference is reversed because y grows upward while the fractions grow
            // downward.
            SetFractions(*child, MoveFractions(start, (px - dragStartPointerX) / w,
                                               (dragStartPointerY - py) / h, mw, mh));
        }
        return true;
    }
    // A resize puts the edge at the pointer itself, held within the content, instead of adding the
    // pointer's travel to the start as a move does.
    const double fx = std::clamp((px - l) / w, 0.0, 1.0);
    const double fy = std::clamp((t - py) / h, 0.0, 1.0);
    SetFractions(*child,
                 ResizeFractions(FractionsOf(*child), dragEdgeFlags, fx, fx, fy, fy, mw, mh));
    // AutoLayout would overwrite the new fractions on its next run, so the size is kept as a fixed
    // length in pixels along the layout axis. Half of a content height of 1.0 on a screen 600 high
    // is 0.5 * 1.0 * 600 / 2 = 150 pixels.
    if (autoLayout && layoutMode == 2) {
        SetLayoutFixedPx(dragChildKey, std::max((child->sy2 - child->sy1) * h * screenH / 2.0,
                                                child->minHeightPx));
    } else if (autoLayout && layoutMode == 1) {
        SetLayoutFixedPx(dragChildKey, std::max((child->sx2 - child->sx1) * w * screenW / 2.0,
                                                child->minWidthPx));
    }
    return true;
}

// The panel's own fractions refer to its window, so the parent's full rectangle is the scale here
// and not the content rectangle. Without a parent the drag ends.
bool GLPanel::UpdateSelfDrag(double px, double py) {
    if (editDragState != 2 || parent == nullptr || dragEdgeFlags == 0) {
        StopDrag();
        return false;
    }
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    const double w = std::max(parent->x2 - parent->x1, 1e-9);
    const double h = std::max(std::fabs(parent->y1 - parent->y2), 1e-9);
    const double mw = std::max(2.0 / screenW * minWidthPx / w, 0.002);
    const double mh = std::max(2.0 / screenH * minHeightPx / h, 0.002);
    const double dx = (px - dragStartPointerX) / w;
    const double dy = (dragStartPointerY - py) / h;
    const Fractions start{dragStartSx1, dragStartSy1, dragStartSx2, dragStartSy2};
    if ((dragEdgeFlags & ChildEdgeMove) != 0) {
        SetFractions(*this, MoveFractions(start, dx, dy, mw, mh));
    } else {
        // The edges are offset from where they stood at the press, so the pointer need not lie
        // exactly on the edge.
        SetFractions(*this, ResizeFractions(start, dragEdgeFlags, start.sx1 + dx, start.sx2 + dx,
                                            start.sy1 + dy, start.sy2 + dy, mw, mh));
    }
    return true;
}

// Built anew for each use. The placement function captures this panel, so the list must not
// outlive it.
ChildList GLPanel::Children() const {
    return ChildList(children, &zOrder, [this](GLChildWindow* child) { PlaceChild(child); });
}

void GLPanel::MouseProcessing(PointerPass& pass) {
    if (!active || !visible || !(x2 > x1) || !(y1 > y2)) {
        return;
    }
    // Laid out before the hit tests, so that they meet the children where the hints now put them.
    if (autoLayout) {
        AutoLayout();
    }
    Vextra* shell = CoreShell();
    const bool transform = shell != nullptr && shell->transformMode;
    const bool inside = BaseHitTest(pass.x, pass.y);
    // True means a drag of the panel or a child used this pass, and nothing is delivered to the
    // children.
    if (EditDragStep(pass, transform, inside)) {
        return;
    }
    const ChildList list = Children();
    const ChildHit hit = list.At(pass.x, pass.y);
    bool borderCursor = false;
    if (transform && inside) {
        // The panel's own edge comes before that of the child under the pointer, the same
        // precedence a press has in EditDragStep.
        unsigned bits = ChildList::EdgeBitsOnScreen(*this, pass.x, pass.y);
        if (bits == 0 && hit.child != nullptr) {
            bits = ChildList::EdgeBitsOnScreen(*hit.child, pass.x, pass.y);
        }
        if (bits != 0) {
            ClaimShellCursor(EdgeFlagsToCursor(bits));
            pass.Consume();
            borderCursor = true;
        }
    }
    int raisedKey = -1;
    const bool childGotEvents = DeliverToTopmost(pass, list, hit, transform, raisedKey);
    // Under the automatic layout a raise would move the child to another place in the row or
    // column. The lookup is repeated because the click's handler may have removed the child.
    if (raisedKey >= 0 && !autoLayout && GetChild(raisedKey) != nullptr) {
        BringToFront(raisedKey);
    }
    // After the handlers above, hit.child may point to a removed child; from here on only hit.key
    // may be used.
    ProcessChildren(pass, list, hit);
    // Consumed only after ProcessChildren, whose children have to see the press first.
    if (childGotEvents) {
        pass.Consume();
    }
    // The plain cursor is set unclaimed, and only if no child, edge or drag has asked for one in
    // this pass.
    if (inside && !borderCursor && editDragState == 0 && shell != nullptr &&
        !shell->cursorClaimed) {
        shell->SetCursor(0, false);
    }
}

void GLPanel::ClaimShellCursor(int cursor) {
    if (Vextra* shell = CoreShell()) {
        shell->SetCursor(cursor, true);
    }
}

bool GLPanel::EditDragStep(PointerPass& pass, bool transform, bool inside) {
    // Leaving transform mode in the middle of a drag ends it where it stands.
    if (!transform) {
        if (editDragState == 1 || editDragState == 2) {
            StopDrag();
        }
        return false;
    }
    // A drag goes on while the left button stays down and ends with it.
    if (editDragState == 2) {
        if (pass.Down(MouseButtonLeft)) {
            ClaimShellCursor(EdgeFlagsToCursor(dragEdgeFlags));
            UpdateSelfDrag(pass.x, pass.y);
            pass.Consume();
            return true;
        }
        StopDrag();
        pass.Consume();
    }
    if (pass.Pressed(MouseButtonLeft) && inside) {
        const unsigned bits = ChildList::EdgeBitsOnScreen(*this, pass.x, pass.y);
        if (bits != 0) {
            // The base version is called by name: this class's override would ignore the press
            // when a child lies under the edge, and the window would not be raised.
            GLChildWindow::EventMouseClick(MouseButtonLeft, pass.x, pass.y);
            BeginDrag(2, -1, bits, pass.x, pass.y, *this);
            pass.Consume();
            return true;
        }
    }
    return editDragState == 1 &&
           ChildList::ContinueEditDrag(
               pass, transform, dragEdgeFlags, [&] { UpdateChildDrag(pass.x, pass.y); },
               [this] { StopDrag(); });
}

bool GLPanel::DeliverToTopmost(PointerPass& pass, const ChildList& list, const ChildHit& hit,
                               bool transform, int& raisedKey) {
    // Over, out, click and release; handlers may remove or replace children,
    // so the z-order is walked as it was and each key looked up again.
    const std::vector<int> order = list.Order();
    bool topmostDone = false;
    bool gotEvents = false;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const int key = *it;
        GLChildWindow* child = list.Get(key);
        if (child == nullptr || !child->active || !child->visible) {
            continue;
        }
        const bool under = list.Under(*child, pass.x, pass.y);
        // Covered children are treated like those away from the pointer: if still hovered, they
        // are told it left. That is why the loop runs on after the topmost child was served.
        if (!under || (hit.key >= 0 && hit.key != key)) {
            if (child->hovered) {
                child->EventMouseOut();
            }
            continue;
        }
        if (topmostDone) {
            continue;
        }
        topmostDone = true;
        if (pass.moved) {
            child->EventMouseOver();
        }
        // The over handler just called may have replaced the child, so a drag begins only if the
        // key still names the same one.
        if (transform && pass.Pressed(MouseButtonLeft) && list.Get(key) == child) {
            const unsigned bits = ChildList::EdgeBitsOnScreen(*child, pass.x, pass.y);
            if (bits != 0) {
                BeginDrag(1, key, bits, pass.x, pass.y, *child);
                child->GLChildWindow::EventMouseClick(MouseButtonLeft, pass.x, pass.y);
                pass.Consume();
                raisedKey = key;
                // The press became a drag and is already consumed, so the caller is told that no
                // child got events; raisedKey still has the child brought to the front.
                return false;
            }
        }
        if (list.DeliverButtons(pass, key, child)) {
            raisedKey = key;
        }
        // Set for a child that merely lies under the pointer, also without a press, so that what
        // is behind the panel does not react to it.
        gotEvents = true;
    }
    return gotEvents;
}

void GLPanel::ProcessChildren(PointerPass& pass, const ChildList& list, const ChildHit& hit) {
    // Every child not covered runs its own processing, bottom first, as a
    // window's children do, also once another one has taken the press: an
    // open list or calendar away from the pointer must see it to close.
    for (const int key : list.Order()) {
        GLChildWindow* child = list.Get(key);
        if (child == nullptr || !child->active || !child->visible) {
            continue;
        }
        const bool covered = list.Under(*child, pass.x, pass.y) && hit.key >= 0 && hit.key != key;
        if (!covered) {
            child->MouseProcessing(pass);
        }
    }
}

unsigned GLPanel::GetChildEdgeFlags(const GLChildWindow* child, double cx1, double cy1, double cx2,
                                    double cy2, double px, double py) const {
    return ChildList::EdgeBits(child, cx1, cy1, cx2, cy2, px, py);
}
