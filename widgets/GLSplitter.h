#pragma once

#include "render/GLColor.h"
#include "ui/GLChildWindow.h"
#include "ui/Notify.h"

#include <cstdint>
#include <memory>
#include <vector>

struct PointerPass;
class WidgetDrawPass;

// The rectangles of a splitter's two panes and its bar, in normalised
// device coordinates (left, top, right, bottom each).
struct SplitterLayout {
    double firstX1 = 0.0, firstY1 = 0.0, firstX2 = 0.0, firstY2 = 0.0;
    double barX1 = 0.0, barY1 = 0.0, barX2 = 0.0, barY2 = 0.0;
    double secondX1 = 0.0, secondY1 = 0.0, secondX2 = 0.0, secondY2 = 0.0;
};

// Two panes side by side (orientation 0, first on the left) or stacked (any
// other orientation, first on top) in the rectangle (x1, y1, x2, y2), with a
// bar barNdc thick between them: the first pane takes ratio of the room the
// bar leaves.
SplitterLayout SplitRect(double x1, double y1, double x2, double y2, int orientation, double ratio,
                         double barNdc);

// Divides its rectangle into two panes with a bar between them that the user
// drags to change the first pane's share. It owns the two panes (any widget,
// often a GLPanel or another splitter): lays them out and draws each clipped
// to its own rectangle every frame, routes the window's mouse, keys and
// typed characters to them, and nests their saved states in its own
// ("first", "second" beside "split_ratio"). The owner writes orientation,
// limits, bar thickness and drawBorder directly and the ratio through
// SetSplitRatio; the next sanitising step brings the ratio within new
// limits.
class GLSplitter : public GLChildWindow {
public:
    GLSplitter();
    explicit GLSplitter(uint32_t widgetId);
    // Deletes panes still held (without Destroy).
    ~GLSplitter() override;

    // The base Init, the three colours, SanitizeLimits; true. The panes are
    // initialised by SetPanes.
    bool Init() override;
    // Destroys and deletes the first pane, then the second; the base
    // Destroy; the colours.
    void Destroy() override;
    // Stores the rectangle; when visible and not empty: each visible pane
    // clipped to its rectangle, the bar (hover colour while the pointer is on
    // it), then the outline (the focus colour only while the keys reach
    // the splitter first, which a press never makes so: it takes none).
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    // The panes' overlays, unclipped.
    void DrawOverlay(double x1, double y1, double x2, double y2, double offsetX,
                     double offsetY) override;
    void DrawRelative(double offsetX, double offsetY) override;
    // Not hovered, the bar not hovered, a drag ends unless the left button
    // is held; out to each hovered pane.
    void EventMouseOut() override;
    // A left click on the bar: raising the window and double clicks.
    // Clicks on the panes reach them through MouseProcessing.
    void EventMouseClick(int button, double x, double y) override;
    // It takes no keys: a press on its bar leaves the focus where it is.
    bool TakesKeys() const override;
    // The splitter's own EventKeyDown (when active and visible), then the
    // first pane's DispatchKeyDown, then the second's: true at the first
    // taker. The panes are asked even while the splitter is hidden.
    bool DispatchKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    bool DispatchChar(unsigned char c) override;
    void ForEachChild(const ChildVisitor& visit) override;
    void ForEachChildConst(const ChildVisitor& visit) const override;
    // The base state, "split_ratio", and "first" and "second" from
    // saveChild for the panes that exist.
    void SaveState(nlohmann::json& out, const SaveChildFn& saveChild) override;
    // The base state; a number under "split_ratio" (sanitised, no listener
    // called); applyChild for each existing pane whose object is there.
    void ApplyState(const nlohmann::json& in, const ApplyChildFn& applyChild) override;
    // Per frame: the bar's hover and drag (the ratio follows the pointer,
    // onRatioChanged called), then over, out, click and release to the pane
    // under the pointer and every pane's own processing.
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // Limits within 0..1 and in order, the ratio within them, the bar at
    // least 2 px thick.
    void SanitizeLimits();
    // Stores the ratio (sanitised); onRatioChanged with it when notify is
    // set and it moved by more than 1e-9.
    void SetSplitRatio(double ratio, bool notify);
    // Replaces the panes: the current ones are destroyed and deleted, the
    // new ones taken over (the caller's pointers become empty; an empty one
    // leaves that pane empty), given the splitter's window and, with init,
    // initialised, first then second.
    void SetPanes(std::unique_ptr<GLChildWindow>& newFirst,
                  std::unique_ptr<GLChildWindow>& newSecond, bool init);
    void SetPanes(std::unique_ptr<GLChildWindow>&& newFirst,
                  std::unique_ptr<GLChildWindow>&& newSecond, bool init);
    // The panes' and the bar's rectangles within the stored rectangle.
    SplitterLayout LayoutPanes() const;
    // The bar's thickness in normalised device coordinates across the split.
    double BarThicknessNdc() const;
    GLChildWindow* First() const { return first.get(); }
    GLChildWindow* Second() const { return second.get(); }

    int32_t orientation = 0; // 0 side by side, else stacked
    double splitRatio = 0.5;
    double minRatio = 0.1;
    double maxRatio = 0.9;
    // In screen pixels x 2 (barThickness / screen width across); not zoomed.
    double barThickness = 10.0;
    double borderWidth = 5.0; // pixels
    bool drawBorder = true;
    std::unique_ptr<GLColor> barColor;
    std::unique_ptr<GLColor> barHoverColor;
    std::unique_ptr<GLColor> borderColor;
    Listeners<double> onRatioChanged;
    std::unique_ptr<GLChildWindow> first;
    std::unique_ptr<GLChildWindow> second;
    int32_t dragState = 0; // 1 while the bar is dragged
    bool barHovered = false;

private:
    bool Horizontal() const { return orientation == 0; }
    // Gives each pane the splitter's window when it has another.
    void PropagateToPanes();
    // True when the pass's widget is shown, the panes then given the
    // splitter's window and the limits sanitised.
    bool BeginPass(const WidgetDrawPass& pass);
    // The pane by index (0 first, 1 second), null for anything else.
    GLChildWindow* Pane(int index) const;
    // Writes the pane's rectangle of the layout into it.
    static void PlacePane(GLChildWindow* pane, int index, const SplitterLayout& layout);
    // Places each visible pane by the layout and visits those of non-empty
    // size, first then second.
    template <typename Visit>
    void ForEachShownPane(const SplitterLayout& layout, Visit&& visit) const;
    // The bar and its drag by the left button, for the pointer at (px, py).
    void DragBar(PointerPass& pass);
    bool DeliverToPanes(const PointerPass& pass, const std::vector<int>& candidates,
                        const SplitterLayout& layout, bool own, const GLChildWindow* top);
    void ProcessPanes(PointerPass& pass, const std::vector<int>& candidates,
                      const SplitterLayout& layout, bool own, const GLChildWindow* top);
};
