/*
 * Renders whole frames into a 256 by 256 window and checks pixels, draw counts and the renderer's
 * counters for clipping, occlusion culling, pointer coordinates and the colour clear that may be
 * left out. A test puts windows into the shell's map and, as a separate step, into its stacking
 * order, calls Render, and then reads the frame back. SolidWindow supplies one flat rectangle per
 * window, so a single pixel tells which window was drawn last there. The renderer's counters are
 * running totals, so most tests compare a value read before Render with the one after it.
 */
#include "framework/input/Mouse.h"
#include "render/ModernRenderer.h"
#include "render/Rend.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/WindowOrder.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <SDL_opengl.h>

#include <cmath>

namespace {

// A window that fills its rectangle (shifted as GLWindow::Draw shifts it) in
// one colour and counts its draws.
class SolidWindow : public GLWindow {
public:
    SolidWindow(uint32_t id, GLColor color) : GLWindow(id), color_(color) {}
    void Draw(double offsetX, double offsetY) override {
        ++draws;
        lastOffsetX = offsetX;
        lastOffsetY = offsetY;
        // The pan is added here and not by the caller, so the offsets stored above hold the drag
        // offset alone. The drag test depends on that split.
        const Vextra& shell = *g_core->vextra;
        const double ox = offsetX + shell.globalPanX;
        const double oy = offsetY + shell.globalPanY;
        g_core->rend->FillRect(static_cast<float>(x1 + ox), static_cast<float>(y1 + oy),
                               static_cast<float>(x2 + ox), static_cast<float>(y2 + oy), color_);
    }
    int draws = 0;
    double lastOffsetX = 0.0;
    double lastOffsetY = 0.0;

private:
    GLColor color_;
};

// A solid window whose fill is cut to its left upper quarter by a clip:
// marked in the stencil when it is begun with the stencil test off, held by
// the scissor when begun with it on (as the main window's clips are).
class ClippedWindow : public SolidWindow {
public:
    ClippedWindow(uint32_t id, GLColor color, bool marked)
        : SolidWindow(id, color), marked_(marked) {}
    void Draw(double offsetX, double offsetY) override {
        // The state of the stencil test at the moment of BeginClip picks the kind of clip, so it
        // has to be set before that call and not after it.
        if (marked_) {
            glDisable(GL_STENCIL_TEST);
        } else {
            glEnable(GL_STENCIL_TEST);
        }
        // The clip runs from -1 to -0.5 across and from 1 to 0.5 down, a quarter of each axis: 64
        // by 64 of the 256 by 256 pixels.
        g_core->rend->BeginClip(-1.0f, 1.0f, -0.5f, 0.5f);
        // A marked clip was begun with the test off. Without turning it on here the fill would
        // ignore the marks and cover the whole window. For a scissor clip this changes nothing.
        glEnable(GL_STENCIL_TEST);
        SolidWindow::Draw(offsetX, offsetY);
        g_core->rend->EndClip();
    }

private:
    bool marked_;
};

// Writes value into the whole stencil buffer, as a previous frame's marks or a
// swap that left it undefined might.
void FillStencil(GLint value) {
    // glClear obeys both the scissor box and the stencil write mask, so a scissor left on or a
    // narrowed mask would leave part of the old contents in place.
    glDisable(GL_SCISSOR_TEST);
    glStencilMask(0xFF);
    glClearStencil(value);
    glClear(GL_STENCIL_BUFFER_BIT);
    // The clear value is lasting GL state. Putting it back to 0, the GL default, keeps this value
    // out of a later stencil clear.
    glClearStencil(0);
}

// glReadPixels counts rows from the bottom, while At counts them from the top. Row 200 here is row
// 55 from the top, which lies inside the 64 rows of the upper left clip.
GLubyte StencilAt(int x, int y) {
    GLubyte value = 0;
    glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
    return value;
}

class RendFrameTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // SolidWindow::Draw reads the pan through the core's vextra, so the shell has to exist
        // before the first frame is rendered.
        C().vextra = std::make_unique<Vextra>();
        // Several tests count the lit pixels of the whole frame, and a status bar would add its
        // own to them.
        Shell().globalStatusBarShown = false;
    }
    Vextra& Shell() { return *C().vextra; }
    // Adds a window at the back of the stacking order.
    SolidWindow* Add(uint32_t id, double left, double top, double right, double bottom,
                     GLColor color, bool opaque = true) {
        auto window = std::make_unique<SolidWindow>(id, color);
        window->x1 = left;
        window->y1 = top;
        window->x2 = right;
        window->y2 = bottom;
        window->opaque = opaque;
        // The raw pointer is taken before the move, since the map owns the window from then on. It
        // stays usable until the map entry is replaced or the map is cleared.
        SolidWindow* raw = window.get();
        Shell().windows[id] = std::move(window);
        // The map alone gives no stacking order. As each window goes to the back, the first one
        // added in a test is the front one.
        PutWindowInOrder(Shell(), id);
        return raw;
    }
    // A full-screen window clipped to its left upper quarter.
    void AddClipped(bool marked) {
        // The window itself covers the screen, so the size of the lit area comes from the clip
        // alone. The id is fixed at 1, so a second call would replace the first window.
        auto window = std::make_unique<ClippedWindow>(1, GLColor(1, 0, 0, 1), marked);
        window->x1 = -1;
        window->y1 = 1;
        window->x2 = 1;
        window->y2 = -1;
        Shell().windows[1] = std::move(window);
        PutWindowInOrder(Shell(), 1);
    }
};

// The value 7 stands in the stencil before the first frame. Finding it inside the clipped area
// after each of two frames shows that the clip neither marked nor cleared the buffer, and the
// unchanged counter confirms it.
TEST_F(RendFrameTest, AFrameWhoseClipsTheScissorHoldsLeavesTheStencilAlone) {
    AddClipped(false);
    FillStencil(7);
    const uint64_t clears = R().stencilClears;
    for (int frame = 0; frame < 2; ++frame) {
        R().Render();
        const auto px = Read();
        EXPECT_EQ(LitCount(px), 64 * 64) << frame;
        EXPECT_EQ(At(px, 10, 10), (RGBA{255, 0, 0, 255})) << frame;
        EXPECT_EQ(StencilAt(10, 200), 7) << "no clear of depth and stencil in frame " << frame;
    }
    EXPECT_EQ(R().stencilClears, clears);
}

TEST_F(RendFrameTest, AMarkedClipCutsExactlyWhateverTheStencilHeldWhenTheFrameBegan) {
    // 1 and 2 are the values a frame's first marks take, 255 the last.
    AddClipped(true);
    for (const GLint held : {0, 1, 2, 255}) {
        FillStencil(held);
        // The second frame begins with the first one's mark in the stencil.
        for (int frame = 0; frame < 2; ++frame) {
            R().Render();
            const auto px = Read();
            EXPECT_EQ(LitCount(px), 64 * 64) << "held " << held << ", frame " << frame;
            // Pixel 63 is the last one inside the clip and 64 the first outside it, so the two
            // checks fix the edge exactly in both directions.
            EXPECT_EQ(At(px, 63, 63), (RGBA{255, 0, 0, 255})) << held << ", " << frame;
            EXPECT_EQ(At(px, 64, 64), (RGBA{0, 0, 0, 255})) << held << ", " << frame;
        }
    }
}

TEST_F(RendFrameTest, StackedOpaqueWindowsDrawOnlyTheFrontOne) {
    // Added first, window 2 stands in front. It is opaque and has the same rectangle as window 1,
    // so the back window is culled: its Draw is not called and its id is listed in culledWindows.
    SolidWindow* front = Add(2, -1, 1, 1, -1, GLColor(0, 0, 1, 1));
    SolidWindow* back = Add(1, -1, 1, 1, -1, GLColor(1, 0, 0, 1));
    R().Render();
    EXPECT_EQ(front->draws, 1);
    EXPECT_EQ(back->draws, 0);
    EXPECT_EQ(Shell().culledWindows, std::vector<uint32_t>{1});
    const auto px = Read();
    EXPECT_EQ(At(px, 128, 128), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(At(px, 0, 0), (RGBA{0, 0, 255, 255}));
    EXPECT_GE(R().uiSeconds, 0.0);
    EXPECT_GE(R().swapSeconds, 0.0);
}

TEST_F(RendFrameTest, PartlyCoveredWindowsAreDrawnBackToFront) {
    // The front window leaves 9 % of the back one showing on the right.
    SolidWindow* front = Add(2, -1, 1, 0.82, -1, GLColor(0, 0, 1, 1));
    SolidWindow* back = Add(1, -1, 1, 1, -1, GLColor(1, 0, 0, 1));
    R().Render();
    EXPECT_EQ(front->draws, 1);
    EXPECT_EQ(back->draws, 1);
    EXPECT_TRUE(Shell().culledWindows.empty());
    const auto px = Read();
    // With the order reversed, the red back window would have overwritten this pixel.
    EXPECT_EQ(At(px, 10, 128), (RGBA{0, 0, 255, 255})) << "the front window is drawn last";
    EXPECT_EQ(At(px, 250, 128), (RGBA{255, 0, 0, 255}));
}

TEST_F(RendFrameTest, HiddenIconifiedAndTranslucentWindows) {
    SolidWindow* hidden = Add(4, -1, 1, 1, -1, GLColor(1, 1, 1, 1));
    // Both white windows stand in front of the others and are marked opaque, so if either still
    // counted as a cover, the windows behind would be culled.
    hidden->visible = false;
    SolidWindow* iconified = Add(3, -1, 1, 1, -1, GLColor(1, 1, 1, 1));
    iconified->iconified = true;
    SolidWindow* glass = Add(2, -1, 1, 1, -1, GLColor(0, 1, 0, 0.5f), false);
    SolidWindow* back = Add(1, -1, 1, 1, -1, GLColor(1, 0, 0, 1));
    R().Render();
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(iconified->draws, 0);
    EXPECT_EQ(glass->draws, 1);
    EXPECT_EQ(back->draws, 1) << "neither hidden windows nor glass hide what is behind";
    const RGBA p = At(Read(), 128, 128);
    // Green at alpha 0.5 over red leaves half of each, 127.5 of 255. The tolerance of 1 allows for
    // rounding either way.
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.g, 128, 1);
}

TEST_F(RendFrameTest, CullingOffDrawsEveryWindowAndDraggedWindowsGetTheOffset) {
    // With the occlusion test off, the back window is drawn although the front one hides it
    // completely, and the list of culled windows stays empty.
    Shell().occlusionTestEnabled = false;
    Shell().windowDragOffsetX = 0.25;
    Shell().windowDragOffsetY = -0.5;
    Shell().globalPanX = 0.1;
    SolidWindow* front = Add(2, -1, 1, 1, -1, GLColor(0, 0, 1, 1));
    SolidWindow* back = Add(1, -1, 1, 1, -1, GLColor(1, 0, 0, 1));
    // Of the two windows this one alone is marked as dragged, so the shell's drag offset reaches
    // its Draw while the back window receives 0.
    front->dragPreview = true;
    R().Render();
    EXPECT_EQ(front->draws, 1);
    EXPECT_EQ(back->draws, 1);
    EXPECT_TRUE(Shell().culledWindows.empty());
    EXPECT_DOUBLE_EQ(front->lastOffsetX, 0.25) << "the window adds the pan itself";
    EXPECT_DOUBLE_EQ(front->lastOffsetY, -0.5);
    EXPECT_DOUBLE_EQ(back->lastOffsetX, 0.0);
}

TEST_F(RendFrameTest, CullingLogNamesChangesOnly) {
    Shell().cullingLogEnabled = true;
    Add(2, -1, 1, 1, -1, GLColor(0, 0, 1, 1));
    SolidWindow* back = Add(1, -1, 1, 1, -1, GLColor(1, 0, 0, 1));
    R().Render();
    // The second frame culls the same window as the first, so it adds no line and the count below
    // stays at one.
    R().Render();
    EXPECT_EQ(LogLinesWith("Vextra occlusion culling: 1").size(), 1u);
    // The back window now spans 0.5 to 1.5 and reaches past the front one's right edge at 1. It is
    // no longer fully covered, so the culled set goes from window 1 to none, and that change is
    // logged once.
    back->x2 = 1.5; // now it shows beside the front window
    back->x1 = 0.5;
    R().Render();
    EXPECT_EQ(LogLinesWith("Vextra occlusion culling: none").size(), 1u);
}

TEST_F(RendFrameTest, FrameCounterAnglesAndMousePosition) {
    C().mouse = std::make_unique<Mouse>();
    // The pointer is 40 pixels beyond the right edge, and its coordinate is still held at 1.0.
    // Height 256 maps to -1 because pixel rows run downwards while the coordinates run upwards.
    C().mouse->x = kWidth + 40;
    C().mouse->y = kHeight;
    R().Render();
    EXPECT_EQ(R().frameCounter, 1u);
    // The angle has advanced by one degree after one frame, given here in radians.
    EXPECT_FLOAT_EQ(R().frameSin, std::sin(3.1415927f / 180.0f));
    EXPECT_FLOAT_EQ(R().frameCos, std::cos(3.1415927f / 180.0f));
    EXPECT_DOUBLE_EQ(C().mouse->pointerX, 1.0);
    EXPECT_DOUBLE_EQ(C().mouse->pointerY, -1.0);

    Shell().globalPanX = 0.25;
    Shell().globalPanY = -0.5;
    C().mouse->x = 0;
    C().mouse->y = 0;
    R().UpdateMouseNdc();
    // The pan is subtracted after the limit to the screen, so results may leave the range -1 to 1:
    // the left edge gives -1 - 0.25 = -1.25 and the top edge 1 + 0.5 = 1.5.
    EXPECT_DOUBLE_EQ(C().mouse->pointerX, -1.25);
    EXPECT_DOUBLE_EQ(C().mouse->pointerY, 1.5);
    C().mouse->x = 64;
    C().mouse->y = 192;
    R().UpdateMouseNdc();
    // Column 64 is 64 / 256 x 2 - 1 = -0.5, less the pan of 0.25. Row 192 is 1 - 1.5 = -0.5, and
    // subtracting the pan of -0.5 gives 0.
    EXPECT_DOUBLE_EQ(C().mouse->pointerX, -0.75);
    EXPECT_DOUBLE_EQ(C().mouse->pointerY, 0.0);
}

TEST_F(RendFrameTest, TheColourClearIsLeftOutOnlyUnderAWindowThatReplacesEveryPixel) {
    struct Case {
        const char* name;
        double left, top, right, bottom;
        GLColor color;
        double panX;
        bool skipped;
        RGBA inside; // at (128, 128)
        RGBA corner; // at (0, 0), outside the window unless it covers the frame
    };
    const RGBA blue{0, 0, 255, 255};
    const RGBA black{0, 0, 0, 255};
    // The clear may be left out when the fill covers the screen after panning and its colour is
    // solid. A pan of 0.25 moves the left edge to -0.75 and bares 32 columns. The translucent case
    // is also flagged opaque, as Add does by default, so there the fill's alpha of 0.5 alone
    // forces the clear, and blue blends with black to 128.
    const Case cases[] = {
        {"full-screen opaque window", -1, 1, 1, -1, GLColor(0, 0, 1, 1), 0.0, true, blue, blue},
        {"larger than the screen", -1.5, 1.2, 1.1, -1.3, GLColor(0, 0, 1, 1), 0.0, true, blue,
         blue},
        {"smaller window", -0.5, 0.5, 0.5, -0.5, GLColor(0, 0, 1, 1), 0.0, false, blue, black},
        {"one pixel short of the left edge", X(1), 1, 1, -1, GLColor(0, 0, 1, 1), 0.0, false, blue,
         black},
        {"panned off the left edge", -1, 1, 1, -1, GLColor(0, 0, 1, 1), 0.25, false, blue, black},
        {"translucent full-screen window", -1, 1, 1, -1, GLColor(0, 0, 1, 0.5f), 0.0, false,
         RGBA{0, 0, 128, 255}, RGBA{0, 0, 128, 255}},
    };
    for (const Case& c : cases) {
        // Map and stacking order are emptied together, so that id 1 can be added afresh and the
        // order names no window that is gone. Pointers returned by earlier Add calls are dead from
        // here on.
        Shell().windows.clear();
        Shell().ArrangeWindows({});
        Shell().globalPanX = c.panX;
        Add(1, c.left, c.top, c.right, c.bottom, c.color);
        // Last frame's pixels: none of them may survive this frame.
        window_.Clear(1.0f, 0.0f, 1.0f, 1.0f);
        const uint64_t skippedBefore = R().colourClearsSkipped;
        R().Render();
        // The counter runs on through all cases, so the difference across this one Render is
        // compared.
        EXPECT_EQ(R().colourClearsSkipped - skippedBefore, c.skipped ? 1u : 0u) << c.name;
        const auto px = Read();
        const RGBA inside = At(px, 128, 128);
        EXPECT_NEAR(inside.b, c.inside.b, 1) << c.name;
        // Red is the telltale: the magenta put down before the frame has red 255, while each
        // expected colour has red 0. A pixel left over from it would fail here or at the corner.
        EXPECT_EQ(inside.r, c.inside.r) << c.name;
        const RGBA corner = At(px, 0, 0);
        EXPECT_EQ(corner.r, c.corner.r) << c.name;
        EXPECT_NEAR(corner.b, c.corner.b, 1) << c.name;
    }
}

TEST_F(RendFrameTest, AFrameFillMadeAsTheClearGivesTheFillsOwnPixels) {
    // Whole eighths, halves between them (where rounding could part ways)
    // and colours out of range, in the first draw (made as the clear) and
    // in a fill drawn after the frame's clear.
    std::vector<GLColor> colors;
    // For v = 10, red is exactly 10 / 255 and green is 10.5 / 255, halfway between two stored
    // values, where a clear and a shader could round differently. Blue takes scattered values in
    // between.
    for (int v = 0; v < 256; ++v) {
        colors.emplace_back(static_cast<float>(v) / 255.0f, (static_cast<float>(v) + 0.5f) / 255.0f,
                            std::fmod(static_cast<float>(v) * 0.1234567f, 1.0f), 1.0f);
    }
    // Channels below 0 or above 1 have to be limited alike on both paths, and an alpha of 2 still
    // counts as solid, since the loop requires the clear to be replaced for this colour too.
    colors.emplace_back(1.5f, -0.25f, 0.5f, 2.0f);
    for (const GLColor& c : colors) {
        Shell().windows.clear();
        Shell().ArrangeWindows({});
        Add(1, -1, 1, 1, -1, c);
        const uint64_t skipped = R().colourClearsSkipped;
        const uint64_t draws = R().modern->drawCalls;
        R().Render();
        ASSERT_EQ(R().colourClearsSkipped, skipped + 1);
        // An unchanged draw count proves that the window's fill went through the clear. Otherwise
        // the comparison below would set two ordinary draws against each other.
        ASSERT_EQ(R().modern->drawCalls, draws) << "made as the clear";
        const RGBA cleared = At(Read(), 100, 100);

        window_.Clear(1.0f, 0.0f, 1.0f, 1.0f);
        // This fill is made outside a Render call, where it goes through the shader and adds one
        // draw call. The magenta beneath it would show if the fill failed to replace the pixel.
        ASSERT_TRUE(R().FillRect(-1.0f, 1.0f, 1.0f, -1.0f, c));
        ASSERT_EQ(R().modern->drawCalls, draws + 1);
        ASSERT_EQ(At(Read(), 100, 100), cleared) << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(RendFrameTest, TheMainWindowReplacesTheClearAndAnEmptyFrameIsCleared) {
    // With no window at all the frame is the clear colour.
    window_.Clear(1.0f, 0.0f, 1.0f, 1.0f);
    R().Render();
    EXPECT_EQ(R().colourClearsSkipped, 0u);
    EXPECT_EQ(At(Read(), 100, 100), (RGBA{0, 0, 0, 255}));

    // The application's main window: full screen, opaque, no frame or title.
    GLWindow* main = Shell().CreateWindow<GLWindow>(1, 1);
    main->x1 = -1;
    main->y1 = 1;
    main->x2 = 1;
    main->y2 = -1;
    main->titleBar = false;
    main->framed = false;
    main->autoHideShown = false;
    main->opaque = true;
    *main->backgroundColor = GLColor(0.2f, 0.4f, 0.6f, 1.0f);
    PutWindowInOrder(Shell(), 1, true);
    window_.Clear(1.0f, 0.0f, 1.0f, 1.0f);
    // Taken right before Render, so the comparison covers the clips of this frame alone.
    const uint64_t clips = R().clipsCut;
    R().Render();
    EXPECT_EQ(R().colourClearsSkipped, 1u);
    EXPECT_EQ(R().clipsCut, clips) << "a clip as large as the screen cuts nothing";
    const auto px = Read();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{255, 255}, std::pair{128, 7}}) {
        // The colour 0.2, 0.4, 0.6 times 255 gives 51, 102 and 153. Two opposite corners and a
        // point near the top edge show that the fill reaches the borders.
        EXPECT_EQ(At(px, x, y), (RGBA{51, 102, 153, 255})) << x << ", " << y;
    }
}

TEST_F(RendFrameTest, AClipLeftOpenByOneWindowDoesNotCutTheNext) {
    // A window that clips itself to a corner and never ends the clip.
    class Careless : public SolidWindow {
    public:
        using SolidWindow::SolidWindow;
        void Draw(double ox, double oy) override {
            // The test is on when the clip begins, so the scissor holds it. Neither the clip nor
            // this switch is undone here, which leaves both to Render.
            glEnable(GL_STENCIL_TEST);
            g_core->rend->BeginClip(-1.0f, 1.0f, -0.5f, 0.5f);
            SolidWindow::Draw(ox, oy);
        }
    };
    auto careless = std::make_unique<Careless>(1, GLColor(1, 0, 0, 1));
    careless->x1 = -1;
    careless->y1 = 1;
    careless->x2 = 0;
    careless->y2 = 0;
    Shell().windows[1] = std::move(careless);
    PutWindowInOrder(Shell(), 1);
    Add(2, 0, 0, 1, -1, GLColor(0, 1, 0, 1));
    // The list runs from front to back, so the careless window is drawn first and its open clip
    // would apply to window 2 if it were still in force.
    Shell().ArrangeWindows({2, 1}); // window 2 is drawn after window 1
    // Sets a known starting state, so that the last check shows Render has undone the switch made
    // inside the window's Draw.
    glDisable(GL_STENCIL_TEST);
    R().Render();
    const auto px = Read();
    EXPECT_EQ(At(px, 10, 10), (RGBA{255, 0, 0, 255}));
    // The pixel lies inside the careless window, which covers columns and rows 0 to 127, but
    // outside its clip of 64 by 64.
    EXPECT_EQ(At(px, 100, 100), (RGBA{0, 0, 0, 255})) << "outside the careless clip";
    EXPECT_EQ(R().ClipDepth(), 0u);
    EXPECT_EQ(At(px, 200, 200), (RGBA{0, 255, 0, 255}));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

} // namespace
