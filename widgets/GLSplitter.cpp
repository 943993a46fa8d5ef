/*
 * Divides a rectangle between two panes with a draggable bar and passes drawing, pointer, keys and
 * saved state on to them. The geometry comes from SplitRect, computed afresh from the stored
 * rectangle and splitRatio, and PlacePane writes it into a pane before the pane is drawn or
 * tested. In a pointer pass the bar goes first and may consume the input, then the pane under the
 * pointer gets its events, then the panes do their own processing. Handlers may replace panes
 * while this runs, so panes are kept as indexes and looked up again through Pane.
 */
#include "widgets/GLSplitter.h"

#include "framework/FrameDemand.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/Mouse.h"
#include "render/Rend.h"
#include "render/Theme.h"
#include "ui/PointerPass.h"
#include "ui/Vextra.h"
#include "widgets/WidgetDrawPass.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

bool PaneRectNotEmpty(const GLChildWindow& pane) {
    return pane.x1 < pane.x2 && pane.y1 > pane.y2;
}

} // namespace

// The ratio divides what is left after the bar, so at 0 and 1 the bar still fits inside. The
// values are listed as first pane, bar, second pane, each as left, top, right, bottom.
SplitterLayout SplitRect(double x1, double y1, double x2, double y2, int orientation, double ratio,
                         double barNdc) {
    SplitterLayout out;
    if (orientation == 0) {
        // For x from 0 to 1, a bar of 0.1 and a ratio of 0.5, 0.9 is available: the first pane
        // ends at 0.45 and the second starts at 0.55. If the box is narrower than the bar, the
        // floor keeps this positive and the second pane comes out inverted, which PaneRectNotEmpty
        // filters out.
        const double avail = std::max(std::max(x2 - x1, 1e-9) - barNdc, 1e-9);
        const double s = x1 + avail * ratio;
        out = {x1, y1, s, y2, s, y1, s + barNdc, y2, s + barNdc, y1, x2, y2};
    } else {
        const double avail = std::max(std::max(y1 - y2, 1e-9) - barNdc, 1e-9);
        // y grows upwards, so the split is measured down from the top: from 1 to 0 with a bar of
        // 0.2 and a ratio of 0.25, the bar runs from 0.8 down to 0.6.
        const double s = y1 - avail * ratio;
        out = {x1, y1, x2, s, x1, s, x2, s - barNdc, x1, s - barNdc, x2, y2};
    }
    return out;
}

GLSplitter::GLSplitter() = default;

GLSplitter::GLSplitter(uint32_t widgetId) : GLSplitter() {
    id = widgetId;
}

GLSplitter::~GLSplitter() = default;

bool GLSplitter::Init() {
    GLChildWindow::Init();
    barColor = std::make_unique<GLColor>(0.22f, 0.3f, 0.48f, 1.0f);
    barHoverColor = std::make_unique<GLColor>(0.35f, 0.5f, 0.78f, 1.0f);
    borderColor = std::make_unique<GLColor>(0.78f, 0.82f, 0.9f, 1.0f);
    SanitizeLimits();
    return true;
}

void GLSplitter::Destroy() {
    // Each pane gets its own Destroy before its memory is released, and both are gone before the
    // base is torn down.
    for (std::unique_ptr<GLChildWindow>* pane : {&first, &second}) {
        if (*pane) {
            (*pane)->Destroy();
            pane->reset();
        }
    }
    GLChildWindow::Destroy();
    barColor.reset();
    barHoverColor.reset();
    borderColor.reset();
}

// The order matters: the limits are capped and sorted before the ratio is held between them.
// Limits of 0.8 and 0.2 become 0.2 and 0.8, and a ratio of 0.9 then becomes 0.8.
void GLSplitter::SanitizeLimits() {
    if (minRatio < 0.0) {
        minRatio = 0.0;
    }
    if (maxRatio > 1.0) {
        maxRatio = 1.0;
    }
    if (minRatio > maxRatio) {
        std::swap(minRatio, maxRatio);
    }
    if (splitRatio < minRatio) {
        splitRatio = minRatio;
    } else if (splitRatio > maxRatio) {
        splitRatio = maxRatio;
    }
    if (barThickness < 2.0) {
        barThickness = 2.0;
    }
}

// The listener gets the ratio after the limits, so dragging on past a limit changes nothing and
// calls nobody.
void GLSplitter::SetSplitRatio(double ratio, bool notify) {
    const double old = splitRatio;
    splitRatio = ratio;
    SanitizeLimits();
    if (splitRatio != old) {
        Redraws().Request();
    }
    if (notify && std::fabs(splitRatio - old) > 1e-9) {
        NotifyListeners("GLSplitter::onRatioChanged", onRatioChanged, splitRatio);
    }
}

// Takes ownership: the caller's pointers are null afterwards. A null argument leaves that side
// empty, and the old panes are destroyed in either case.
void GLSplitter::SetPanes(std::unique_ptr<GLChildWindow>& newFirst,
                          std::unique_ptr<GLChildWindow>& newSecond, bool init) {
    if (first) {
        first->Destroy();
    }
    if (second) {
        second->Destroy();
    }
    first = std::move(newFirst);
    second = std::move(newSecond);
    for (GLChildWindow* pane : {first.get(), second.get()}) {
        if (pane != nullptr) {
            // The panes get the splitter's own parent, not the splitter, and get it before Init so
            // that Init can already use it.
            PropagateParentWindowRecursive(pane, parent);
            if (init) {
                pane->Init();
            }
        }
    }
}

void GLSplitter::SetPanes(std::unique_ptr<GLChildWindow>&& newFirst,
                          std::unique_ptr<GLChildWindow>&& newSecond, bool init) {
    // A named rvalue reference is an lvalue, so this picks the overload above and does not call
    // itself.
    SetPanes(newFirst, newSecond, init);
}

double GLSplitter::BarThicknessNdc() const {
    const ScreenPixels screen = CurrentScreenPixels();
    // The bar is thin along the direction of the split, so its pixels are divided by the screen's
    // extent in that direction.
    return barThickness / (Horizontal() ? screen.width : screen.height);
}

SplitterLayout GLSplitter::LayoutPanes() const {
    return SplitRect(x1, y1, x2, y2, orientation, splitRatio, BarThicknessNdc());
}

GLChildWindow* GLSplitter::Pane(int index) const {
    if (index == 0) {
        return first.get();
    }
    return index == 1 ? second.get() : nullptr;
}

// The splitter owns the panes' rectangles: whatever a pane had stored is overwritten. The pane
// must not be null, and an index other than 0 counts as the second.
void GLSplitter::PlacePane(GLChildWindow* pane, int index, const SplitterLayout& layout) {
    if (index == 0) {
        pane->x1 = layout.firstX1;
        pane->y1 = layout.firstY1;
        pane->x2 = layout.firstX2;
        pane->y2 = layout.firstY2;
    } else {
        pane->x1 = layout.secondX1;
        pane->y1 = layout.secondY1;
        pane->x2 = layout.secondX2;
        pane->y2 = layout.secondY2;
    }
}

// The splitter's parent can change after SetPanes, so each draw or pointer pass checks it. The
// comparison spares the walk through the children while nothing has changed.
void GLSplitter::PropagateToPanes() {
    for (GLChildWindow* pane : {first.get(), second.get()}) {
        if (pane != nullptr && pane->parent != parent) {
            PropagateParentWindowRecursive(pane, parent);
        }
    }
}

// Goes through the first pane, then the second. A hidden pane is skipped before placing, so it
// keeps its earlier rectangle until it is shown again.
template <typename Visit>
void GLSplitter::ForEachShownPane(const SplitterLayout& layout, Visit&& visit) const {
    for (int index = 0; index < 2; ++index) {
        GLChildWindow* pane = Pane(index);
        if (pane == nullptr || !pane->visible) {
            continue;
        }
        PlacePane(pane, index, layout);
        if (PaneRectNotEmpty(*pane)) {
            visit(*pane);
        }
    }
}

// Must come before LayoutPanes, which uses splitRatio and barThickness as they stand.
bool GLSplitter::BeginPass(const WidgetDrawPass& pass) {
    if (!pass.Shown()) {
        return false;
    }
    PropagateToPanes();
    SanitizeLimits();
    return true;
}

void GLSplitter::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                      double offsetY) {
    WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    if (!BeginPass(pass)) {
        return;
    }
    const SplitterLayout layout = LayoutPanes();
    // The panes are drawn first, so the bar and the border lie on top of them.
    ForEachShownPane(layout, [&](GLChildWindow& pane) {
        // The clip needs the shifted position, while the pane's Draw gets the plain rectangle and
        // the offsets apart; shifting both would move the pane twice.
        const ScopedWidgetClip clip(pane.x1 + offsetX, pane.y1 + offsetY, pane.x2 + offsetX,
                                    pane.y2 + offsetY);
        pane.Draw(pane.x1, pane.y1, pane.x2, pane.y2, offsetX, offsetY);
    });
    if (!pass.Begin(offsetX, offsetY)) {
        return;
    }
    FillBox(layout.barX1 + offsetX, layout.barY1 + offsetY, layout.barX2 + offsetX,
            layout.barY2 + offsetY, barHovered ? barHoverColor.get() : barColor.get());
    if (drawBorder) {
        // The focus mark only while the keys reach it first.
        const bool marked = ShowsFocus();
        const GLColor* color = marked ? &ThemeFocusColor() : borderColor.get();
        // borderColor is null outside Init and Destroy, and the hook takes a reference, so it is
        // called only with a real colour.
        if (color != nullptr) {
            BorderDrawHook(*color, marked);
        }
        const auto [left, top, right, bottom] = pass.Box();
        OutlineBox(left, top, right, bottom, color, borderWidth);
    }
}

void GLSplitter::DrawOverlay(double dx1, double dy1, double dx2, double dy2, double offsetX,
                             double offsetY) {
    const WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    if (!BeginPass(pass)) {
        return;
    }
    // Unlike in Draw there is no clip, so what a pane draws here may reach past its edges.
    ForEachShownPane(LayoutPanes(), [&](GLChildWindow& pane) {
        pane.DrawOverlay(pane.x1, pane.y1, pane.x2, pane.y2, offsetX, offsetY);
    });
}

void GLSplitter::DrawRelative(double offsetX, double offsetY) {
    DrawAtRelativeRect(*this, offsetX, offsetY);
}

void GLSplitter::EventMouseOut() {
    hovered = false;
    barHovered = false;
    // A drag outlives the pointer leaving while the button is held, as a quick move easily outruns
    // the box.
    if (!LeftButtonHeld()) {
        dragState = 0;
    }
    for (int index = 0; index < 2; ++index) {
        GLChildWindow* pane = Pane(index);
        if (pane != nullptr && pane->hovered) {
            pane->EventMouseOut();
        }
    }
}

// Only a click on the bar reaches the base class; clicks on the panes are delivered by
// DeliverToPanes.
void GLSplitter::EventMouseClick(int button, double x, double y) {
    if (button != MouseButtonLeft || !HitTest(x, y)) {
        return;
    }
    // The layout is in stored coordinates and the pointer in scrolled ones, so the offset is added
    // to the bar's edges before comparing.
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    const SplitterLayout layout = LayoutPanes();
    // The bar runs from its top to its bottom whichever way it lies.
    const double top = std::max(layout.barY1, layout.barY2) + oy;
    const double bottom = std::min(layout.barY1, layout.barY2) + oy;
    if (layout.barX1 + ox <= x && x <= layout.barX2 + ox && bottom <= y && y <= top) {
        GLChildWindow::EventMouseClick(button, x, y);
    }
}

bool GLSplitter::TakesKeys() const {
    return false;
}

bool GLSplitter::DispatchKeyDown(int key, bool shift, bool ctrl, bool alt) {
    // The base has the first say, then the first pane, then the second; whoever takes the key ends
    // the search.
    if (GLChildWindow::DispatchKeyDown(key, shift, ctrl, alt)) {
        return true;
    }
    // A handler may replace the panes: each is looked up again.
    for (int index = 0; index < 2; ++index) {
        GLChildWindow* pane = Pane(index);
        if (pane != nullptr && pane->DispatchKeyDown(key, shift, ctrl, alt)) {
            return true;
        }
    }
    return false;
}

bool GLSplitter::DispatchChar(unsigned char c) {
    if (GLChildWindow::DispatchChar(c)) {
        return true;
    }
    // Looked up by index at each turn for the same reason as in DispatchKeyDown.
    for (int index = 0; index < 2; ++index) {
        GLChildWindow* pane = Pane(index);
        if (pane != nullptr && pane->DispatchChar(c)) {
            return true;
        }
    }
    return false;
}

void GLSplitter::ForEachChild(const ChildVisitor& visit) {
    if (!visit) {
        return;
    }
    if (first) {
        visit(first.get());
    }
    if (second) {
        visit(second.get());
    }
}

void GLSplitter::ForEachChildConst(const ChildVisitor& visit) const {
    if (!visit) {
        return;
    }
    if (first) {
        visit(first.get());
    }
    if (second) {
        visit(second.get());
    }
}

void GLSplitter::SaveState(nlohmann::json& out, const SaveChildFn& saveChild) {
    GLChildWindow::SaveState(out, saveChild);
    // Null means the base saved nothing. Writing a key would turn it into an object, so it is left
    // alone.
    if (out.is_null()) {
        return;
    }
    out["split_ratio"] = splitRatio;
    if (first) {
        // Without a saveChild the entry is null, which ApplyState passes over because it accepts
        // only objects.
        out["first"] = saveChild ? saveChild(first.get()) : nlohmann::json();
    }
    if (second) {
        out["second"] = saveChild ? saveChild(second.get()) : nlohmann::json();
    }
}

void GLSplitter::ApplyState(const nlohmann::json& in, const ApplyChildFn& applyChild) {
    GLChildWindow::ApplyState(in, applyChild);
    if (const nlohmann::json* ratio = JsonMember(in, "split_ratio")) {
        if (ratio->is_number()) {
            // Set directly, so loading calls no listener; the limits follow below, and a saved
            // 0.95 with maxRatio at 0.9 becomes 0.9.
            splitRatio = ratio->get<double>();
        }
    }
    SanitizeLimits();
    if (!applyChild) {
        return;
    }
    const nlohmann::json* firstState = JsonMember(in, "first");
    if (firstState != nullptr && firstState->is_object() && first) {
        applyChild(first.get(), *firstState);
    }
    const nlohmann::json* secondState = JsonMember(in, "second");
    if (secondState != nullptr && secondState->is_object() && second) {
        applyChild(second.get(), *secondState);
    }
}

// Relies on barHovered having been set for this pass by MouseProcessing. dragState is 1 from the
// press on the bar until the release.
void GLSplitter::DragBar(PointerPass& pass) {
    const double px = pass.x;
    const double py = pass.y;
    const bool held = pass.Down(MouseButtonLeft);
    if (pass.Pressed(MouseButtonLeft) && barHovered) {
        dragState = 1;
        pass.Consume();
    }
    // Checked after the press, so a press and release within one pass leave no drag behind.
    if (pass.Released(MouseButtonLeft)) {
        dragState = 0;
        return;
    }
    if (dragState != 1 || !held) {
        return;
    }
    double sx1 = 0.0, sy1 = 0.0, sx2 = 0.0, sy2 = 0.0;
    GetScreenRect(sx1, sy1, sx2, sy2);
    const double b = BarThicknessNdc();
    // The inverse of SplitRect: the bar's near edge goes to the pointer. With a box from 0 to 1
    // and a bar of 0.1, a pointer at 0.45 gives 0.45 / 0.9 = 0.5. The floor avoids dividing by
    // zero when the bar fills the box.
    const double ratio = Horizontal() ? (px - sx1) / std::max(sx2 - sx1 - b, 1e-9)
                                      : (sy1 - py) / std::max(sy1 - sy2 - b, 1e-9);
    SetSplitRatio(ratio, true);
    pass.Consume();
}

void GLSplitter::MouseProcessing(PointerPass& pass) {
    if (!active || !visible || !(x2 > x1) || !(y1 > y2)) {
        return;
    }
    PropagateToPanes();
    const double px = pass.x;
    const double py = pass.y;
    // Taken before the drag and used to the end of the pass, so a ratio changed by DragBar moves
    // the panes only when the layout is next computed.
    const SplitterLayout layout = LayoutPanes();
    const bool own = HitTest(px, py);
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    const double barTop = std::max(layout.barY1, layout.barY2) + oy;
    const double barBottom = std::min(layout.barY1, layout.barY2) + oy;
    barHovered = own && layout.barX1 + ox <= px && px <= layout.barX2 + ox && barBottom <= py &&
                 py <= barTop;

    std::vector<int> candidates;
    for (int index = 0; index < 2; ++index) {
        const GLChildWindow* pane = Pane(index);
        if (pane != nullptr && pane->visible && pane->active) {
            candidates.push_back(index);
        }
    }
    const auto place = [&](GLChildWindow* pane) {
        PlacePane(pane, pane == first.get() ? 0 : 1, layout);
    };
    // Over the bar no pane is looked for, so the bar wins where its edge touches a pane.
    const ChildHit hit =
        barHovered ? ChildHit{}
                   : FindChildAt(
                         candidates, [this](int index) { return Pane(index); }, place, px, py);

    // Comes before the delivery so that a press on the bar is already consumed and does not click
    // a pane too.
    DragBar(pass);

    const bool paneGotEvents = DeliverToPanes(pass, candidates, layout, own, hit.child);
    ProcessPanes(pass, candidates, layout, own, hit.child);
    // Consumed only after ProcessPanes, so the panes' own processing does not find the pass taken
    // on account of their own events.
    if (paneGotEvents) {
        pass.Consume();
    }
}

// Over, out, click and release to the pane under the pointer (top is the
// pane on top there, if any); a handler may replace the panes, so each is
// looked up again before its events. True when a pane got them.
bool GLSplitter::DeliverToPanes(const PointerPass& pass, const std::vector<int>& candidates,
                                const SplitterLayout& layout, bool own, const GLChildWindow* top) {
    const double px = pass.x;
    const double py = pass.y;
    bool paneGotEvents = false;
    for (const int index : candidates) {
        GLChildWindow* pane = Pane(index);
        // Checked again although the candidates were filtered, since the other pane's handler may
        // have hidden, disabled or removed this one.
        if (pane == nullptr || !pane->visible || !pane->active) {
            continue;
        }
        PlacePane(pane, index, layout);
        const bool under = own && pane->HitTest(px, py) && (top == nullptr || top == pane);
        if (!under) {
            if (pane->hovered) {
                pane->EventMouseOut();
            }
            continue;
        }
        // At most one pane gets the events, even if the pointer is on an edge that both panes
        // count as theirs.
        if (paneGotEvents || pass.consumed) {
            continue;
        }
        // A click handler may swap the pane out. The loops compare the slot with the old pointer
        // before each button and stop once it differs, without touching the old pane.
        const auto current = [&] { return Pane(index) == pane; };
        if (pass.moved) {
            pane->EventMouseOver();
        }
        for (int button = 0; button < kMouseButtonCount && current(); ++button) {
            if (pass.Pressed(button)) {
                pane->EventMouseClick(button, px, py);
            }
        }
        // Releases follow presses, so a quick click that falls into one pass arrives in its
        // natural order.
        for (int button = 0; button < kMouseButtonCount && current(); ++button) {
            if (pass.Released(button)) {
                pane->EventMouseRelease(button, px, py);
            }
        }
        // Set even when no button changed, so a pointer merely resting on a pane claims the pass
        // as well.
        paneGotEvents = true;
    }
    return paneGotEvents;
}

// Each pane's own per-pass processing, but for one covered by the other.
void GLSplitter::ProcessPanes(PointerPass& pass, const std::vector<int>& candidates,
                              const SplitterLayout& layout, bool own, const GLChildWindow* top) {
    for (const int index : candidates) {
        GLChildWindow* pane = Pane(index);
        if (pane == nullptr || !pane->visible || !pane->active) {
            continue;
        }
        PlacePane(pane, index, layout);
        // Only a pane covered at the pointer is skipped. One away from the pointer is still
        // processed, so that it can clear its hover or end a held action, as GLSpinBox does on
        // release.
        if (own && pane->HitTest(pass.x, pass.y) && top != nullptr && top != pane) {
            continue;
        }
        pane->MouseProcessing(pass);
    }
}
