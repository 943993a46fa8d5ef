/*
 * Gives a widget inside a window its default behaviour: it draws a background, maps its rectangle
 * into the window, answers mouse and key events, and saves and restores its state. Focus and
 * popups are not recorded here; the calls ask the shell through CoreShell() and do nothing, or
 * answer false, when there is none. Hiding or deactivating through the setters runs Withdraw,
 * which closes popups in the whole subtree before it hands back the focus. The free functions at
 * the end serve containers: they retire a child, pass a window down a subtree and pick the child
 * under the pointer.
 */
#include "ui/GLChildWindow.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/Graveyard.h"
#include "framework/core/CoreAccess.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "ui/GLWindow.h"
#include "ui/PointerPass.h"
#include "ui/Vextra.h"

#include <cmath>

GLChildWindow::GLChildWindow() = default;

GLChildWindow::~GLChildWindow() {
    // The shell's focus path never names a widget that is gone, wherever on
    // it the widget stood.
    if (Vextra* shell = CoreShell()) {
        // No focus event may run from here: the derived part of a subclass is already destroyed,
        // so its overrides can no longer be reached.
        shell->ForgetDeleted(*this);
    }
}

bool GLChildWindow::Init() {
    background = std::make_unique<GLColor>();
    // The label is put together here from parent and id, so both must be set before Init. With the
    // prefix "A" and id 7 it reads "A7:". PropagateParentWindowRecursive does not rebuild it.
    const std::string prefix = parent != nullptr ? parent->childLabelPrefix : std::string();
    debugLabel = prefix + std::to_string(id) + ":";
    return true;
}

void GLChildWindow::Destroy() {
    background.reset();
}

void GLChildWindow::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                         double offsetY) {
    // Y grows upwards, so the top dy1 must be greater than the bottom dy2. The comparisons are
    // negated so that a NaN coordinate, for which each comparison is false, is refused as well.
    if (!visible || !background || background->a <= 0.0f || !(dx1 < dx2) || !(dy1 > dy2)) {
        return;
    }
    Rend* rend = CoreRenderer();
    // EndDraw is called only after a BeginDraw that returned true; a refusal leaves nothing to
    // end.
    if (rend == nullptr || !rend->BeginDraw()) {
        return;
    }
    rend->FillRect(static_cast<float>(dx1 + offsetX), static_cast<float>(dy1 + offsetY),
                   static_cast<float>(dx2 + offsetX), static_cast<float>(dy2 + offsetY),
                   *background);
    rend->EndDraw();
}

void GLChildWindow::DrawOverlay(double, double, double, double, double, double) {}

void GLChildWindow::DrawRelative(double offsetX, double offsetY) {
    if (!visible || !background || background->a <= 0.0f) {
        return;
    }
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    if (!RelativeRect(false, left, top, right, bottom)) {
        return;
    }
    Rend* rend = CoreRenderer();
    if (rend == nullptr || !rend->BeginDraw()) {
        return;
    }
    rend->FillRect(static_cast<float>(left + offsetX), static_cast<float>(top + offsetY),
                   static_cast<float>(right + offsetX), static_cast<float>(bottom + offsetY),
                   *background);
    rend->EndDraw();
}

// Turns the fractions sx1 to sy2 into coordinates within the parent window. Without an inset, a
// window from x -0.5 to 0.5 with sx1 = 0.25 gives left = 1.0 * 0.25 - 0.5 = -0.25. Without a
// parent the outputs stay untouched; an empty or inverted result also returns false, but by then
// they have been written.
bool GLChildWindow::RelativeRect(bool insideFrame, double& left, double& top, double& right,
                                 double& bottom) const {
    if (parent == nullptr) {
        return false;
    }
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    const bool inset = insideFrame || parent->framed;
    // A frame 8 pixels wide on a screen 1600 wide gives ix = 8 * 0.5 / 1600 = 0.0025.
    const double ix = inset ? parent->frameWidthPx * 0.5 / screenW : 0.0;
    const double iy = inset ? parent->frameWidthPx * 0.5 / screenH : 0.0;
    const double L = parent->x1;
    const double T = parent->y1;
    const double R = parent->x2;
    const double B = parent->y2;
    left = (R - L) * sx1 + (ix + L);
    // The left edge moves in by the full ix, while the inset here scales with sx2: at sx2 = 1 the
    // edge lies ix inside R, at 0.5 half as far. The bottom edge treats iy the same way. Under a
    // title bar the top is lowered by the button size instead of by iy.
    right = (R - ix - L) * sx2 + L;
    top = parent->titleBar ? (B - T) * sy1 + T - parent->titleButtonSizeFactor
                           : (B - T) * sy1 + (T - iy);
    bottom = (iy + B - T) * sy2 + T;
    return top > bottom && left < right;
}

// Plain interpolation inside a given rectangle, with no frame or title bar inset and no check of
// the result. For left = -1, right = 1 and sx1 = 0.25, outX1 is 0.25 * 2 - 1 = -0.5.
void GLChildWindow::RectInParent(double left, double top, double right, double bottom,
                                 double& outX1, double& outY1, double& outX2, double& outY2) const {
    outX1 = sx1 * (right - left) + left;
    outY1 = sy1 * (bottom - top) + top;
    outX2 = sx2 * (right - left) + left;
    outY2 = sy2 * (bottom - top) + top;
}

void GLChildWindow::EventMouseOver() {
    hovered = true;
}

void GLChildWindow::EventMouseOut() {
    CorePrint("GLChildWindow::EventMouseOut(), ChildWindowID = %ld\n", static_cast<long>(id));
    hovered = false;
}

void GLChildWindow::EventMouseClick(int button, double, double) {
    CorePrint("GLChildWindow::EventMouseClick(), ChildWindowID = %ld\n", static_cast<long>(id));
    if (parent != nullptr) {
        parent->RearmAutoHide();
    }
    const double now = Clock::NowSeconds();
    // The clock counts whole nanoseconds, but seconds as doubles carry a
    // rounding error of their magnitude: a gap within a nanosecond of the
    // limit is the limit.
    const bool doubleClick = button == lastClickButton && lastClickTime >= 0.0 &&
                             now - lastClickTime <= kDoubleClickSeconds + 1e-9;
    lastClickButton = button;
    lastClickTime = now;

    Vextra* shell = CoreShell();
    // Only button 0 moves the focus or raises the window, and not while the pointer is on a window
    // edge. A widget that takes no keys is not made the target of a focus move; its window is only
    // raised.
    if (button == 0 && shell != nullptr && !shell->pointerOnWindowEdge) {
        if (TakesKeys()) {
            TakeFocus(true);
        } else if (parent != nullptr) {
            shell->RaiseWindow(parent->id);
        }
    }
    // Reported last, once the focus events set off by TakeFocus have run.
    if (doubleClick) {
        EventMouseDoubleClick(button);
    }
}

void GLChildWindow::TakeFocus(bool raise) {
    if (Vextra* shell = CoreShell()) {
        shell->MoveFocus(parent, this, raise);
    }
}

void GLChildWindow::ReleaseFocus() {
    // Only the holder lets it go, where hiding it would send it; a
    // listener of the loss may give the focus back: that stands.
    if (Vextra* shell = CoreShell(); shell != nullptr && HasFocus()) {
        shell->HandFocusBack(*this);
    }
}

void GLChildWindow::SetVisible(bool shown) {
    if (visible == shown) {
        return;
    }
    // The flag changes before Withdraw because the focus road reads visible and active to decide
    // where the focus may rest. It also ends repetition: a focus listener that hides this widget
    // again returns at the check above.
    visible = shown;
    Redraws().Request();
    if (!shown) {
        Withdraw();
    }
}

void GLChildWindow::SetActive(bool on) {
    if (active == on) {
        return;
    }
    // Set before Withdraw for the same reason as in SetVisible.
    active = on;
    Redraws().Request();
    if (!on) {
        Withdraw();
    }
}

void GLChildWindow::Withdraw() {
    // Nothing hidden or inactive stays open over the others, to show again
    // later, nor holds the keys: nothing would be marked, and Tab would
    // lead nowhere.
    ClosePopups();
    // This acts when the widget lies anywhere on the focus path, so hiding a panel also takes the
    // focus from a holder deep inside it.
    if (Vextra* shell = CoreShell()) {
        shell->HandFocusBack(*this);
    }
}

void GLChildWindow::ClosePopups() {
    // Does nothing for a widget whose popup is not the open one, so the whole subtree can be
    // walked without asking first.
    ClosePopup();
    ForEachChild([](GLChildWindow* child) { child->ClosePopups(); });
}

// Null sends the focus to the window itself. A container that wants it to go to another of its
// widgets, when the given one is hidden or gone, returns that widget.
GLChildWindow* GLChildWindow::FocusReturnFor(const GLChildWindow&) const {
    return nullptr;
}

bool GLChildWindow::HasFocus() const {
    const Vextra* shell = CoreShell();
    return shell != nullptr && shell->Focus().Holder() == this;
}

// True for the holder and also for each container between it and the window, unlike HasFocus.
bool GLChildWindow::OnFocusPath() const {
    const Vextra* shell = CoreShell();
    return shell != nullptr && shell->Focus().Contains(this);
}

bool GLChildWindow::ShowsFocus() const {
    // Drawn by every widget each frame: only the path's holder or an open
    // popup can hold the keys, so the rest skip the walk for popups.
    if (!HasFocus() && !PopupOpen()) {
        return false;
    }
    const Vextra* shell = CoreShell();
    // KeyHolder prefers a shown popup to the path, so the focus holder answers false here while
    // another widget's popup takes the keys.
    return shell != nullptr && shell->KeyHolder() == this;
}

bool GLChildWindow::TakesKeys() const {
    return true;
}

bool GLChildWindow::PopupOpen() const {
    const Vextra* shell = CoreShell();
    // Asks PopupHolder rather than OpenPopup, which is null for a widget that is not shown.
    // Withdraw runs after the widget was hidden and could not close its popup otherwise.
    return shell != nullptr && shell->PopupHolder() == this;
}

void GLChildWindow::SetPopupOpen(bool open) {
    Vextra* shell = CoreShell();
    // Comparing with the shell's record makes repeated calls harmless, and a close request from
    // one widget leaves the popup of another open.
    if (shell == nullptr || open == PopupOpen()) {
        return;
    }
    Redraws().Request();
    if (open) {
        shell->ShowPopup(*this);
    } else {
        shell->PopupClosed(*this);
    }
}

void GLChildWindow::ClosePopup() {
    SetPopupOpen(false);
}

void GLChildWindow::EventFocusGained() {}

void GLChildWindow::EventFocusLost() {}

void GLChildWindow::EventMouseRelease(int, double, double) {
    CorePrint("GLChildWindow::EventMouseRelease(), ChildWindowID = %ld\n", static_cast<long>(id));
}

void GLChildWindow::EventMouseDoubleClick(int) {
    CorePrint("GLChildWindow::EventMouseDoubleClick(), ChildWindowID = %ld\n",
              static_cast<long>(id));
}

bool GLChildWindow::EventKeyDown(int, bool, bool, bool) {
    return false;
}

bool GLChildWindow::EventChar(unsigned char) {
    return false;
}

bool GLChildWindow::CapturesKey(int, bool, bool, bool) {
    return false;
}

bool GLChildWindow::DispatchKeyDown(int key, bool shift, bool ctrl, bool alt) {
    // Checked here so that an override of EventKeyDown need not test the flags itself.
    // DispatchChar does the same for EventChar.
    if (!visible || !active) {
        return false;
    }
    return EventKeyDown(key, shift, ctrl, alt);
}

bool GLChildWindow::DispatchChar(unsigned char c) {
    if (!visible || !active) {
        return false;
    }
    return EventChar(c);
}

// A plain widget has no children. A container must override this and ForEachChildConst alike: the
// search for a focus path uses this one, while the focus road looks for a popup inside a removed
// widget through the const one.
void GLChildWindow::ForEachChild(const ChildVisitor&) {}

void GLChildWindow::ForEachChildConst(const ChildVisitor&) const {}

void GLChildWindow::SaveState(nlohmann::json& out, const SaveChildFn&) {
    if (!HasState()) {
        // A widget without state leaves a JSON null, replacing whatever out held.
        out = nullptr;
        return;
    }
    const unsigned flags = GetStateFlags();
    // Indexing by key turns a null value into an object, but throws on an array or a plain value,
    // so out must come in as null or an object.
    out["id"] = id;
    out["type"] = GetStateType();
    out["state_version"] = GetStateVersion();
    if ((flags & StateFlagRect) != 0) {
        out["sx1"] = sx1;
        out["sy1"] = sy1;
        out["sx2"] = sx2;
        out["sy2"] = sy2;
    }
    if ((flags & StateFlagActive) != 0) {
        out["active"] = active;
    }
    if ((flags & StateFlagVisible) != 0) {
        out["visible"] = visible;
    }
    if ((flags & StateFlagDebugOverlay) != 0) {
        out["debug_overlay"] = debug_overlay;
    }
    // Written last, so a subclass can add to the common keys or replace them.
    if ((flags & StateFlagExtra) != 0) {
        SaveExtraState(out);
    }
}

void GLChildWindow::ApplyState(const nlohmann::json& in, const ApplyChildFn&) {
    const unsigned flags = GetStateFlags();
    if ((flags & StateFlagRect) != 0) {
        static const char* const kRect[] = {"sx1", "sy1", "sx2", "sy2"};
        // Refused whole when inverted or not finite: the widget keeps its own.
        if (const std::optional<JsonRect> rect =
                JsonRectOr(in, kRect, JsonRect{sx1, sy1, sx2, sy2}, false)) {
            sx1 = rect->x1;
            sy1 = rect->y1;
            sx2 = rect->x2;
            sy2 = rect->y2;
        }
    }
    if ((flags & StateFlagActive) != 0) {
        // The present value is passed as the fallback, as for the other flags.
        active = JsonBoolOr(in, "active", active);
    }
    if ((flags & StateFlagVisible) != 0) {
        visible = JsonBoolOr(in, "visible", visible);
    }
    if ((flags & StateFlagDebugOverlay) != 0) {
        debug_overlay = JsonBoolOr(in, "debug_overlay", debug_overlay);
    }
    // The rectangle and the flags above are applied whatever version was saved; only the extra
    // part depends on it.
    if ((flags & StateFlagExtra) == 0) {
        return;
    }
    const std::optional<int> saved = SavedStateVersion(in);
    const int current = GetStateVersion();
    // An empty optional never equals a number, so a version that could not be read falls through
    // to the warning below.
    if (saved == current) {
        ApplyExtraState(in);
        return;
    }
    if (!saved) {
        // Out of the range of int: no class can migrate it.
        const nlohmann::json* value = JsonMember(in, "state_version");
        const std::string text = value != nullptr ? value->dump() : std::string("?");
        CorePrint("(WW) GLChildWindow::ApplyState() skipped incompatible widget state "
                  "type='%s' id=%lu saved_v=%s current_v=%d\n",
                  GetStateType(), static_cast<unsigned long>(id), text.c_str(), current);
        return;
    }
    // Migration rewrites the state, while in is const and belongs to the caller. If saved is 1 and
    // current is 2, a class that accepts 1 changes this copy and has it applied; a refusal leaves
    // the extra state as it was.
    nlohmann::json copy = in;
    if (MigrateState(copy, *saved)) {
        CorePrint("(II) GLChildWindow::ApplyState() migrated widget state type='%s' "
                  "id=%lu from v%d to v%d\n",
                  GetStateType(), static_cast<unsigned long>(id), *saved, current);
        ApplyExtraState(copy);
    } else {
        CorePrint("(WW) GLChildWindow::ApplyState() skipped incompatible widget state "
                  "type='%s' id=%lu saved_v=%d current_v=%d\n",
                  GetStateType(), static_cast<unsigned long>(id), *saved, current);
    }
}

const char* GLChildWindow::GetStateType() const {
    return "widget";
}

unsigned GLChildWindow::GetStateFlags() const {
    return StateFlagAll;
}

bool GLChildWindow::HasState() const {
    return GetStateFlags() != 0;
}

int GLChildWindow::GetStateVersion() const {
    return 1;
}

bool GLChildWindow::CanMigrateState(int from) const {
    // ApplyState handles equal versions before it asks for a migration, so with this default any
    // other version is refused. A class that reads older states has to override this.
    return from == GetStateVersion();
}

bool GLChildWindow::MigrateState(nlohmann::json& state, int from) {
    if (!CanMigrateState(from)) {
        return false;
    }
    // Indexing a value that is neither an object nor null by key would throw, so only an object
    // gets the new version stamped.
    if (state.is_object()) {
        state["state_version"] = GetStateVersion();
    }
    return true;
}

void GLChildWindow::SaveExtraState(nlohmann::json&) {}

void GLChildWindow::ApplyExtraState(const nlohmann::json&) {}

bool GLChildWindow::HitTest(double x, double y) {
    return BaseHitTest(x, y);
}

bool GLChildWindow::BaseHitTest(double x, double y) const {
    double ox = 0.0;
    double oy = 0.0;
    GetScrollOffset(ox, oy);
    // All four edges count as inside, and y1 is the upper one. Two widgets that share an edge are
    // therefore both hit on it.
    return x1 + ox <= x && x <= x2 + ox && y2 + oy <= y && y <= y1 + oy;
}

void GLChildWindow::MouseProcessing(PointerPass&) {}

void GLChildWindow::MouseProcessing() {
    WithPointerPass([this](PointerPass& pass) { MouseProcessing(pass); });
}

void GLChildWindow::DrawDebugOverlay(double dx1, double dy1, double dx2, double dy2, double offsetX,
                                     double offsetY) {
    if (!debug_overlay || !visible || !(dy1 > dy2) || !(dx1 < dx2)) {
        return;
    }
    Rend* rend = CoreRenderer();
    if (rend == nullptr) {
        return;
    }
    // The returned state must go back through EndFlat, so nothing may return early from here on.
    const Rend::FlatState saved = rend->BeginFlat();

    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    // Screen coordinates span 2 units, so one pixel is 2 / width: 0.00125 on a screen 1600 wide.
    const double px = 2.0 / screenW;
    const double py = 2.0 / screenH;
    const float l = static_cast<float>(dx1 + offsetX + px);
    const float t = static_cast<float>(dy1 + offsetY - py);
    const float r = static_cast<float>(dx2 + offsetX - px);
    const float b = static_cast<float>(dy2 + offsetY + py);
    // Pulling each side in by a pixel can invert a tiny rectangle; then the outline is left out,
    // but the label is still drawn.
    if (l < r && t > b) {
        const GLColor outline(0.72f, 0.8f, 0.92f, 0.88f);
        rend->DrawLine(l, t, r, t, outline, 3.5f);
        rend->DrawLine(r, t, r, b, outline, 3.5f);
        rend->DrawLine(r, b, l, b, outline, 3.5f);
        rend->DrawLine(l, b, l, t, outline, 3.5f);
    }
    if (rend->font != nullptr) {
        rend->SetTexture2D(true);
        rend->font->DrawText(debugLabel.c_str(), static_cast<float>(l + px),
                             static_cast<float>(t - 2.5 * py), 0.0f, rend->defaultTextSize,
                             GLColor(1.0f, 1.0f, 1.0f, 1.0f));
        rend->SetTexture2D(false);
    }
    rend->EndFlat(saved);
}

void GLChildWindow::GetScrollOffset(double& x, double& y) const {
    x = 0.0;
    y = 0.0;
    Vextra* shell = CoreShell();
    // Only widgets of a window shown as a drag preview are shifted. BaseHitTest and GetScreenRect
    // both add this offset, so the two agree during the drag.
    if (parent != nullptr && parent->dragPreview && shell != nullptr) {
        x = shell->windowDragOffsetX;
        y = shell->windowDragOffsetY;
    }
}

void GLChildWindow::GetScreenRect(double& outX1, double& outY1, double& outX2,
                                  double& outY2) const {
    double ox = 0.0;
    double oy = 0.0;
    GetScrollOffset(ox, oy);
    outX1 = x1 + ox;
    outY1 = y1 + oy;
    outX2 = x2 + ox;
    outY2 = y2 + oy;
}

void GLChildWindow::SetBackgroundColor(const GLColor& color) {
    // There is no background before Init or after Destroy, and a colour set then is dropped.
    if (background) {
        background->Set(color);
    }
}

// A copy of the keys in the map's own order, which stays usable when children are added or removed
// during a walk.
std::vector<int> ChildMapKeys(const ChildMap& children) {
    std::vector<int> keys;
    keys.reserve(children.size());
    for (const auto& [key, child] : children) {
        keys.push_back(key);
    }
    return keys;
}

void RetireChild(std::unique_ptr<GLChildWindow> child) {
    if (child) {
        if (Vextra* shell = CoreShell()) {
            // Must come before Destroy: the widgets leaving the focus path get their popup closed
            // and hear EventFocusLost, which needs them still whole. Ownership goes to the
            // Graveyard last.
            shell->ForgetFocusIn(*child);
        }
        // What it covered shows again.
        Redraws().Request();
        child->Destroy();
        Graveyard::Bury(std::move(child));
    }
}

void PropagateParentWindowRecursive(GLChildWindow* widget, GLWindow* window) {
    if (widget == nullptr) {
        return;
    }
    // Each widget keeps its own pointer to the window, so moving a subtree means visiting every
    // descendant. A null window detaches them all.
    widget->parent = window;
    widget->ForEachChild(
        [window](GLChildWindow* child) { PropagateParentWindowRecursive(child, window); });
}

// Searches from the last key to the first, so among ordinary hits the later key wins. A child hit
// outside its own rectangle, such as by an overridden HitTest that covers more, wins at once over
// an ordinary hit already found. If 3 is hit inside its rectangle and 1 outside its own, 1 is
// returned; without 1 it is 3. With no hit the result is a default ChildHit.
ChildHit FindChildAt(const std::vector<int>& keys, const std::function<GLChildWindow*(int)>& lookup,
                     const std::function<void(GLChildWindow*)>& layout, double x, double y) {
    ChildHit candidate;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        GLChildWindow* child = lookup ? lookup(*it) : nullptr;
        if (child == nullptr || !child->visible || !child->active) {
            continue;
        }
        // Runs before the hit tests because BaseHitTest reads the rectangle x1 to y2, which the
        // layout may still have to set.
        if (layout) {
            layout(child);
        }
        if (!child->HitTest(x, y)) {
            continue;
        }
        if (!child->BaseHitTest(x, y)) {
            return {*it, child, true};
        }
        if (candidate.child == nullptr) {
            candidate = {*it, child, false};
        }
    }
    return candidate;
}
