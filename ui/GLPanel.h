#pragma once

#include "ui/GLChildWindow.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class GLColor;

// The widget that holds other widgets: children by key (chosen by the
// owner), a z-order list (first = bottom), key and character routing to the
// children, and Tab focus cycling.
class GLPanel : public GLChildWindow {
public:
    GLPanel();
    explicit GLPanel(uint32_t widgetId);
    ~GLPanel() override;

    bool Init() override;
    void Destroy() override;
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    bool DispatchKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    bool DispatchChar(unsigned char c) override;
    void ForEachChild(const ChildVisitor& visit) override;
    void ForEachChildConst(const ChildVisitor& visit) const override;
    void SaveState(nlohmann::json& out, const SaveChildFn& saveChild) override;
    void ApplyState(const nlohmann::json& in, const ApplyChildFn& applyChild) override;
    int GetStateVersion() const override;
    bool MigrateState(nlohmann::json& state, int from) override;
    bool HitTest(double x, double y) override;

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
    void BringToFront(int key);
    void SendToBack(int key);
    void SetTabOrder(const std::vector<GLChildWindow*>& order);
    // Moves focus to the next (previous) eligible widget of the Tab order.
    bool CycleFocus(bool reverse);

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
    int32_t editDragState = 0;
    int32_t dragChildKey = -1;
    uint32_t dragEdgeFlags = 0;
    double dragStartPointerX = 0.0, dragStartPointerY = 0.0;
    double dragStartSx1 = 0.0, dragStartSy1 = 0.0, dragStartSx2 = 1.0, dragStartSy2 = 1.0;
    std::vector<GLChildWindow*> tabOrder;
};
