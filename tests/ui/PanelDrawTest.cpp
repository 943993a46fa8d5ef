// A panel as drawn, read back from the 256 x 256 framebuffer of the render
// fixture: its background and border, its children under its clip, and the
// clip of its window and of an outer panel for what is drawn after it.
#include "render/GLColor.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/WindowOrder.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const GLColor kSea(0.2f, 0.4f, 0.6f, 1.0f);

// A widget that fills its rectangle (the base Draw) in a colour of its own,
// and its overlay, when it has one, over the given rectangle in pixels.
class Fill : public GLChildWindow {
public:
    Fill(const GLColor& color, double sx1_, double sy1_, double sx2_, double sy2_) : colour(color) {
        sx1 = sx1_;
        sy1 = sy1_;
        sx2 = sx2_;
        sy2 = sy2_;
    }
    bool Init() override {
        GLChildWindow::Init();
        background->Set(colour);
        return true;
    }
    void DrawOverlay(double, double, double, double, double, double) override {
        if (overlay) {
            overlay();
        }
    }
    GLColor colour;
    std::function<void()> overlay;
};

class PanelDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        shell = &AddShell();
    }
    // A panel over pixels left..right, top..bottom, with a sea-blue
    // background, a 4 px border of its own colour and no content margin.
    std::unique_ptr<GLPanel> MakePanel() {
        auto panel = std::make_unique<GLPanel>(20u);
        EXPECT_TRUE(panel->Init());
        panel->panelBackground->Set(kSea);
        panel->borderWidthPx = 4.0;
        panel->contentMarginPx = 0.0;
        return panel;
    }
    // Window 1 over pixels 40..216 without frame, title or background of
    // its own, so that its client rectangle is that square.
    GLWindow* MakeWindow() {
        GLWindow* window = shell->CreateWindow<GLWindow>(1, 1u);
        window->x1 = X(40);
        window->y1 = Y(40);
        window->x2 = X(216);
        window->y2 = Y(216);
        window->framed = false;
        window->titleBar = false;
        window->autoHideShown = false;
        window->backgroundColor->a = 0.0f;
        PutWindowInOrder(*shell, 1);
        return window;
    }
    Vextra* shell = nullptr;
};

} // namespace

TEST_F(PanelDrawTest, BackgroundAndBorder) {
    auto panel = MakePanel();
    const auto draw = [&] {
        Clear();
        panel->Draw(X(40), Y(40), X(216), Y(216), 0.0, 0.0);
        return Read();
    };
    auto px = draw();
    EXPECT_TRUE(IsRgb(At(px, 128, 128), 51, 102, 153)); // background
    EXPECT_TRUE(IsRgb(At(px, 40, 128), 179, 179, 191)); // border (0.7, 0.7, 0.75), on the edge
    EXPECT_TRUE(IsRgb(At(px, 128, 215), 179, 179, 191));
    EXPECT_TRUE(IsRgb(At(px, 36, 128), 0, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 44, 128), 51, 102, 153));
    // Inset, the border lies inside the rectangle.
    panel->borderInset = true;
    px = draw();
    EXPECT_TRUE(IsRgb(At(px, 43, 128), 179, 179, 191));
    EXPECT_TRUE(IsRgb(At(px, 38, 128), 0, 0, 0));
    // Focused: the focus colour.
    panel->TakeFocus(false);
    EXPECT_TRUE(IsRgb(At(draw(), 43, 128), 255, 255, 0));
    // Without background, border and clip only the children are drawn.
    panel->drawBackground = false;
    panel->drawBorder = false;
    panel->clipChildren = false;
    EXPECT_EQ(LitCount(draw()), 0);
    panel->AddChild(0, std::make_unique<Fill>(kRed, 0.25, 0.25, 0.75, 0.75), true);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(LitBox(draw(), left, top, right, bottom));
    EXPECT_EQ(left, 84);
    EXPECT_EQ(right, 171);
    // Hidden or upside down: nothing.
    panel->visible = false;
    EXPECT_EQ(LitCount(draw()), 0);
    panel->visible = true;
    Clear();
    panel->Draw(X(40), Y(216), X(216), Y(40), 0.0, 0.0);
    EXPECT_EQ(LitCount(Read()), 0);
    panel->Destroy();
}

TEST_F(PanelDrawTest, AChildIsClippedAtThePanelsEdge) {
    auto panel = MakePanel();
    panel->drawBorder = false;
    // From the panel's centre to beyond its right and bottom edges.
    panel->AddChild(0, std::make_unique<Fill>(kRed, 0.5, 0.5, 1.5, 1.5), true);
    Clear();
    panel->Draw(X(40), Y(40), X(216), Y(216), 0.0, 0.0);
    auto px = Read();
    EXPECT_TRUE(IsRgb(At(px, 200, 200), 255, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 100, 100), 51, 102, 153));
    EXPECT_TRUE(IsRgb(At(px, 230, 200), 0, 0, 0)); // cut off
    EXPECT_TRUE(IsRgb(At(px, 200, 230), 0, 0, 0));
    EXPECT_EQ(R().ClipDepth(), 0u); // the clip ended
    // Unclipped it reaches beyond.
    panel->clipChildren = false;
    Clear();
    panel->Draw(X(40), Y(40), X(216), Y(216), 0.0, 0.0);
    px = Read();
    EXPECT_TRUE(IsRgb(At(px, 230, 200), 255, 0, 0));
    panel->Destroy();
}

TEST_F(PanelDrawTest, WhatFollowsThePanelStaysClippedByItsWindowAndOuterPanel) {
    GLWindow* window = MakeWindow();
    // The window's children: a panel over its left half, whose own child
    // reaches out of it, and a later sibling reaching out of the window.
    GLPanel* panel = window->CreateChild<GLPanel>(0, 20u);
    panel->sx2 = 0.5;
    panel->drawBorder = false;
    panel->contentMarginPx = 0.0;
    panel->panelBackground->Set(kSea);
    panel->AddChild(0, std::make_unique<Fill>(kRed, 0.5, 0.25, 1.5, 0.5), true);
    window->CreateChild<Fill>(1, kBlue, 0.0, 0.75, 1.5, 1.0);
    Clear();
    window->Draw(0.0, 0.0);
    auto px = Read();
    EXPECT_TRUE(IsRgb(At(px, 110, 100), 255, 0, 0)); // the panel's child, inside it
    EXPECT_TRUE(IsRgb(At(px, 140, 100), 0, 0, 0));   // and cut off at its edge
    EXPECT_TRUE(IsRgb(At(px, 200, 200), 0, 0, 255)); // the later sibling
    EXPECT_TRUE(IsRgb(At(px, 230, 200), 0, 0, 0));   // still cut off by the window

    // Inside an outer panel: the inner panel's clip ends, the outer one's
    // comes back for the sibling after it.
    auto outer = MakePanel();
    outer->drawBorder = false;
    auto inner = MakePanel();
    inner->drawBorder = false;
    inner->sx2 = 0.5;
    inner->AddChild(0, std::make_unique<Fill>(kRed, 0.0, 0.0, 1.0, 1.0), true);
    outer->AddChild(0, std::move(inner), true);
    outer->AddChild(1, std::make_unique<Fill>(kBlue, 0.5, 0.75, 1.5, 1.0), true);
    Clear();
    outer->Draw(X(40), Y(40), X(216), Y(216), 0.0, 0.0);
    px = Read();
    EXPECT_TRUE(IsRgb(At(px, 100, 100), 255, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 200, 200), 0, 0, 255));
    EXPECT_TRUE(IsRgb(At(px, 230, 200), 0, 0, 0));
    outer->Destroy();
}

TEST_F(PanelDrawTest, OverlaysAreDrawnUnclipped) {
    GLWindow* window = MakeWindow();
    GLPanel* panel = window->CreateChild<GLPanel>(0, 20u);
    panel->sx2 = 0.5;
    panel->drawBackground = false;
    panel->drawBorder = false;
    auto list = std::make_unique<Fill>(kRed, 0.0, 0.0, 1.0, 0.2);
    list->overlay = [this] { R().FillRect(X(100), Y(220), X(250), Y(250), kBlue); };
    panel->AddChild(0, std::move(list), true);
    Clear();
    window->Draw(0.0, 0.0);
    const auto px = Read();
    EXPECT_TRUE(IsRgb(At(px, 240, 240), 0, 0, 255)); // out of the panel and the window
}

TEST_F(PanelDrawTest, InsideAClipItCoversThePanelMakesNoClipOfItsOwn) {
    auto panel = MakePanel();
    panel->drawBorder = false;
    panel->AddChild(0, std::make_unique<Fill>(kRed, 0.5, 0.5, 1.5, 1.5), true);
    Clear();
    // An open clip over pixels 60..196, within the panel (as a splitter's pane).
    R().SetStencilTest(true);
    R().BeginClip(X(60), Y(60), X(196), Y(196));
    const uint64_t clips = R().clipsCut;
    panel->Draw(X(40), Y(40), X(216), Y(216), 0.0, 0.0);
    EXPECT_EQ(R().clipsCut, clips);
    EXPECT_EQ(R().ClipDepth(), 1u);
    // What follows is still cut by the open clip.
    R().FillRect(X(0), Y(0), X(256), Y(50), kBlue);
    R().EndClip();
    const auto px = Read();
    EXPECT_TRUE(IsRgb(At(px, 190, 190), 255, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 100, 100), 51, 102, 153));
    EXPECT_TRUE(IsRgb(At(px, 200, 190), 0, 0, 0)); // cut by the open clip
    EXPECT_TRUE(IsRgb(At(px, 50, 100), 0, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 128, 40), 0, 0, 0));
    // Inside a larger clip the panel cuts its child itself.
    Clear();
    R().SetStencilTest(true);
    R().BeginClip(X(0), Y(0), X(250), Y(250));
    panel->Draw(X(40), Y(40), X(216), Y(216), 0.0, 0.0);
    R().EndClip();
    const auto cut = Read();
    EXPECT_TRUE(IsRgb(At(cut, 210, 210), 255, 0, 0));
    EXPECT_TRUE(IsRgb(At(cut, 230, 230), 0, 0, 0));
    panel->Destroy();
}
