// The top panel read back from the framebuffer: a 1024 x 256 render fixture
// with the shell, the test font and a Mouse, the panel switched on (the
// program switches it off) and its statistics fed from fixture texts.
#include "framework/input/Mouse.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/TestClock.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/SevenSegment.h"
#include "ui/TopPanelGauges.h"
#include "ui/TopPanelPainter.h"
#include "ui/Vextra.h"

#include <SDL_opengl.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace {

// Each test sets shell state, pointer or statistics texts, draws into a cleared framebuffer and
// compares single pixels or pixel counts with expected colours. Positions come mostly from the
// same layout functions the panel offers, called with matching inputs, so a test must bring the
// shell to its final state before it asks for a layout. Drawing also takes the processor and
// memory samples, which is why several tests draw once before they measure. Panel coordinates have
// their origin at the bottom left, while the read-back pixels and the mouse count from the top,
// and the fixture's helpers convert between them.
constexpr int kPanelWidth = 1024;
constexpr int kPanelHeight = 256;

// Idle and user time are the only non-zero figures of a processor, so its total is their sum:
// (100, 400) gives total 500 and idle 400. The summary line holds fixed numbers because the parser
// skips it.
std::string TwoProcessorStat(uint64_t user0, uint64_t idle0, uint64_t user1, uint64_t idle1) {
    return "cpu  1 0 0 1 0\ncpu0 " + std::to_string(user0) + " 0 0 " + std::to_string(idle0) +
           " 0\ncpu1 " + std::to_string(user1) + " 0 0 " + std::to_string(idle1) + " 0\n";
}

class TopPanelDrawTest : public RenderFixture {
protected:
    TopPanelDrawTest() : RenderFixture(kPanelWidth, kPanelHeight) {}

    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        shell = &AddShell();
        shell->globalStatusBarShown = true;
        // A source with a text ignores its path, so the empty paths are not opened. The memory
        // text gives a share of 1 - 250/1000 = 0.75.
        shell->stats.cpuStatSource = {"", TwoProcessorStat(100, 400, 200, 800)};
        shell->stats.memInfoSource = {"", "MemTotal: 1000 kB\nMemAvailable: 250 kB\n"};
        C().mouse = std::make_unique<Mouse>();
        PointAt(1000, 4); // below the panel
    }

    // The pointer at (x, y) in panel pixels (origin bottom left).
    void PointAt(double x, double y) {
        C().mouse->x = static_cast<int32_t>(x);
        // No further 1 is taken off here, unlike in the pixel lookup: the pointer is a position,
        // not a row index. A y of 4 becomes 252.
        C().mouse->y = static_cast<int32_t>(kPanelHeight - y);
    }
    std::vector<uint8_t> DrawPanel() {
        // Without the clear, pixels of an earlier draw would remain and tests that draw twice
        // would compare a mixture.
        Clear();
        shell->DrawGlobalStatusBar();
        return Read();
    }
    // The pixel whose centre lies nearest (x, y) in panel pixels.
    RGBA Px(const std::vector<uint8_t>& pixels, double x, double y) const {
        // Rows run from 0 at the top to 255 at the bottom, hence the extra 1: y = 255.5 reads row
        // 0 and y = 0.5 reads row 255.
        return At(pixels, static_cast<int>(std::floor(x)),
                  kPanelHeight - 1 - static_cast<int>(std::floor(y)));
    }
    // Pixels inside a panel rectangle for which the test holds.
    int Count(const std::vector<uint8_t>& pixels, const PanelRect& rect,
              const std::function<bool(const RGBA&)>& test) const {
        int n = 0;
        // Edges are truncated to whole pixels and the upper ones are exclusive, so {13, 219, 103,
        // 243} covers 90 x 24 pixels, each tested at its centre.
        for (int y = static_cast<int>(rect.y1); y < static_cast<int>(rect.y2); ++y) {
            for (int x = static_cast<int>(rect.x1); x < static_cast<int>(rect.x2); ++x) {
                n += test(Px(pixels, x + 0.5, y + 0.5)) ? 1 : 0;
            }
        }
        return n;
    }
    std::function<int(int)> FontAdvance() {
        // The returned function keeps a plain pointer to the renderer's font and must not be
        // called after that font is gone.
        TTF* font = R().font.get();
        return [font](int size) { return font->GetCellWidth(size); };
    }

    Vextra* shell = nullptr;
};

// The colour (0..1 components over black) within a few steps.
void ExpectColour(const RGBA& p, double r, double g, double b, int tolerance = 3) {
    EXPECT_NEAR(p.r, r * 255.0, tolerance) << "r";
    EXPECT_NEAR(p.g, g * 255.0, tolerance) << "g";
    EXPECT_NEAR(p.b, b * 255.0, tolerance) << "b";
}

bool IsBlack(const RGBA& p) {
    return p.r == 0 && p.g == 0 && p.b == 0;
}

// The result points into the given layout, so the layout has to outlive it. It is null when
// neither row has a button for the id, which callers must check before reading the rectangle.
const TaskButton* FindButton(const TopPanelLayout& layout, uint32_t windowId) {
    for (const auto* row : {&layout.firstRowButtons, &layout.otherRowButtons}) {
        for (const TaskButton& button : *row) {
            if (button.windowId == windowId) {
                return &button;
            }
        }
    }
    return nullptr;
}

} // namespace

TEST_F(TopPanelDrawTest, TheFrameDrawsTheBandItsStripAndTheStartButton) {
    // This goes through the renderer's whole frame instead of calling the panel directly, so it
    // also proves that a frame includes the panel.
    R().Render();
    const std::vector<uint8_t> px = Read();
    // 118 px high at the top: its bottom at 138, the boxes and rows above 149.
    ExpectColour(Px(px, 500, 145), 0.96 * 0.06, 0.96 * 0.08, 0.96 * 0.12);
    ExpectColour(Px(px, 500, 139.5), 0.82, 0.78, 0.24);
    ExpectColour(Px(px, 500, 255.5), 0.82, 0.78, 0.24); // the outline's top edge
    EXPECT_TRUE(IsBlack(Px(px, 500, 130)));
    EXPECT_TRUE(IsBlack(Px(px, 10, 10)));

    // "Start" at (11, 217)-(105, 245): its face, its outline and its text.
    ExpectColour(Px(px, 14.5, 220.5), 0.08, 0.26, 0.14);
    ExpectColour(Px(px, 11.5, 230.5), 0.7, 0.9, 0.5);
    // The rectangle is 2 px inside the button on every side. The outline's red of about 178 would
    // otherwise pass the threshold of 160 and be counted as text; the face's red is only about 20.
    EXPECT_GT(Count(px, {13, 219, 103, 243}, [](const RGBA& p) { return p.r > 160; }), 20);
}

TEST_F(TopPanelDrawTest, SwitchedOffItDrawsAndSamplesNothingAndTheGlStateIsKept) {
    // Depth testing on, blending off and an unusual blend function make a state the panel fails to
    // restore show up in the comparison below.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    // The switched-off case has to come first: the sample time is 0 and memory usage is absent
    // only until the first draw with the panel on.
    shell->globalStatusBarShown = false;
    EXPECT_EQ(LitCount(DrawPanel()), 0);
    EXPECT_EQ(shell->stats.cpuSampleTimeMs, 0u);
    EXPECT_FALSE(shell->HasMemoryUsage());

    const OverlaySwitches before = ReadOverlaySwitches();
    ASSERT_EQ(before, (OverlaySwitches{false, true, GL_ONE, GL_ZERO, false}));
    shell->globalStatusBarShown = true;
    EXPECT_GT(LitCount(DrawPanel()), 0);
    EXPECT_EQ(ReadOverlaySwitches(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(TopPanelDrawTest, TaskButtonsShowTheirWindowsAndTheHoveredOneLightsUp) {
    GLWindow* main = shell->CreateWindow<GLWindow>(1, 1u);
    main->title = "Main";
    GLWindow* photos = shell->CreateWindow<GLWindow>(2, 2u);
    photos->title = "Photos";
    // Photos takes the focus so that the three windows cover the ordinary, focused and iconified
    // button colours.
    shell->MoveFocus(photos, nullptr, false);
    GLWindow* hidden = shell->CreateWindow<GLWindow>(3, 3u);
    hidden->title = "Hidden";
    hidden->iconified = true;
    DrawPanel(); // the first sample, so the layout counts the fixture's processors
    const TopPanelLayout layout = shell->LayoutGlobalStatusBar(false);
    // The logs button is in the layout although this test creates no such window, and it is
    // expected in the ordinary colour.
    const TaskButton* logs = FindButton(layout, kLogsWindowId);
    const TaskButton* one = FindButton(layout, 1);
    const TaskButton* two = FindButton(layout, 2);
    const TaskButton* three = FindButton(layout, 3);
    ASSERT_TRUE(logs && one && two && three);
    EXPECT_EQ(one->label, "Main");

    // Faces sampled 3 px inside the bottom-left corner, clear of the labels.
    const auto face = [this](const std::vector<uint8_t>& px, const TaskButton* b) {
        return Px(px, b->rect.x1 + 3.5, b->rect.y1 + 3.5);
    };
    std::vector<uint8_t> px = DrawPanel();
    ExpectColour(face(px, one), 0.14, 0.18, 0.26);
    ExpectColour(face(px, two), 0.18, 0.22, 0.1);    // focused
    ExpectColour(face(px, three), 0.18, 0.14, 0.08); // iconified
    ExpectColour(face(px, logs), 0.14, 0.18, 0.26);  // no such window

    // Only the pointer moves, so the layout taken above still applies. The other button is checked
    // again to show that the hover colour stays with the button under the pointer.
    PointAt((one->rect.x1 + one->rect.x2) / 2, (one->rect.y1 + one->rect.y2) / 2);
    px = DrawPanel();
    ExpectColour(face(px, one), 0.22, 0.26, 0.34);
    ExpectColour(face(px, two), 0.18, 0.22, 0.1);
    // Half a pixel from the left edge lies in the outline, and 10.5 px up keeps clear of the
    // corner.
    ExpectColour(Px(px, one->rect.x1 + 0.5, one->rect.y1 + 10.5), 0.5, 0.58, 0.74);
}

// The task bar reads the focus path: the window in which a field holds the
// keys shows as the focused one.
TEST_F(TopPanelDrawTest, TheTaskButtonOfTheFocusedFieldsWindowShowsItFocused) {
    shell->CreateWindow<GLWindow>(1, 1u)->title = "Main";
    GLWindow* photos = shell->CreateWindow<GLWindow>(2, 2u);
    photos->title = "Photos";
    auto* panel = photos->CreateChild<GLPanel>(0, 10u);
    auto owned = std::make_unique<GLChildWindow>();
    // The plain pointer is taken before ownership passes to the panel; afterwards the unique
    // pointer can no longer supply it.
    GLChildWindow* field = owned.get();
    panel->AddChild(0, std::move(owned), true);
    field->TakeFocus(false);
    DrawPanel(); // the first sample, so the layout counts the fixture's processors
    const TopPanelLayout layout = shell->LayoutGlobalStatusBar(false);
    const TaskButton* one = FindButton(layout, 1);
    const TaskButton* two = FindButton(layout, 2);
    ASSERT_TRUE(one && two);
    const std::vector<uint8_t> px = DrawPanel();
    ExpectColour(Px(px, two->rect.x1 + 3.5, two->rect.y1 + 3.5), 0.18, 0.22, 0.1); // focused
    ExpectColour(Px(px, one->rect.x1 + 3.5, one->rect.y1 + 3.5), 0.14, 0.18, 0.26);
}

TEST_F(TopPanelDrawTest, TheMemoryDiscAndTheProcessorBarsFollowAFixtureSample) {
    // The test clock exists before the first draw, so both samples are timed by the same clock.
    TestClock clock;
    DrawPanel(); // first samples: the counters' base
    // Processor 0: total +100 and idle +25, so 0.3375; processor 1 idle.
    shell->stats.cpuStatSource.text = TwoProcessorStat(175, 425, 200, 900);
    // 300 ms satisfies both periods, 180 ms for the processors and 300 ms for memory. The memory
    // text is unchanged, so smoothing leaves its share at 0.75.
    clock.AdvanceMs(300);
    const std::vector<uint8_t> px = DrawPanel();
    ASSERT_NEAR(shell->GetCpuUsage(0), 0.3375f, 1e-6);
    ASSERT_FLOAT_EQ(shell->GetMemoryUsage(), 0.75f);

    const TopPanelLayout layout = shell->LayoutGlobalStatusBar(false);
    const TopPanelMetrics metrics = shell->GetStatusBarMetrics();
    const MemoryGauge g = LayoutMemoryGauge(layout.memoryBox, metrics.rows, metrics.textSize, true,
                                            0.75f, FontAdvance());
    ASSERT_TRUE(g.drawn);
    // Three quarters from straight below, counter-clockwise: the lower-left
    // quarter stays dark.
    const auto disc = [&](double angle) {
        return Px(px, g.cx + 0.6 * g.r * std::cos(angle), g.cy + 0.6 * g.r * std::sin(angle));
    };
    // The lit sweep is 270 degrees, from -90 to 180. The angles -45, 45 and 135 are the middles of
    // its three quarters, and -135 is the middle of the dark one.
    for (const double angle :
         {-0.25 * std::numbers::pi, 0.25 * std::numbers::pi, 0.75 * std::numbers::pi}) {
        SCOPED_TRACE(angle);
        ExpectColour(disc(angle), 0.18, 0.82, 0.5, 6);
    }
    ExpectColour(disc(-0.75 * std::numbers::pi), 0.1, 0.13, 0.17, 6);

    const std::vector<CpuBar> bars =
        LayoutCpuBars(layout.cpuBox, 2, [this](uint64_t i) { return shell->GetCpuUsage(i); });
    ASSERT_EQ(bars.size(), 2u);
    const double mid0 = (bars[0].slot.x1 + bars[0].slot.x2) / 2;
    const double mid1 = (bars[1].slot.x1 + bars[1].slot.x2) / 2;
    const double q = bars[0].slot.y1;
    const double ih = bars[0].slot.Height();
    ExpectColour(Px(px, mid0, q + 2.5), 0.96, 0.192, 0.192, 6); // lit to 33.75 %
    // The samples at 0.3 and 0.4 of the slot's height bracket the expected fill of 0.3375.
    ExpectColour(Px(px, mid0, q + 0.3 * ih), 0.96, 0.192, 0.192, 6);
    ExpectColour(Px(px, mid0, q + 0.4 * ih), 0.05, 0.07, 0.11, 6); // the slot above
    ExpectColour(Px(px, mid1, q + 2.5), 0.05, 0.07, 0.11, 6);      // no load
    EXPECT_GT(Px(px, mid1, bars[1].slot.y2 - 1).r, 120);           // its cap
}

TEST_F(TopPanelDrawTest, WithoutTheFilesTheDiscIsEmptyAndEveryBarDark) {
    TempDir dir;
    shell->stats.cpuStatSource = {(dir.Path() / "stat").string(), std::nullopt};
    shell->stats.memInfoSource = {(dir.Path() / "meminfo").string(), std::nullopt};
    const std::vector<uint8_t> px = DrawPanel();
    const TopPanelLayout layout = shell->LayoutGlobalStatusBar(false);
    // With no sample stored, the shell reports the hardware thread count as its processor count,
    // so the panel draws that many bars.
    const uint64_t threads = HardwareThreadCount();
    const std::vector<CpuBar> bars = LayoutCpuBars(layout.cpuBox, threads, nullptr);
    EXPECT_EQ(bars.size(), threads);
    for (const CpuBar& bar : bars) {
        const RGBA p = Px(px, (bar.slot.x1 + bar.slot.x2) / 2, bar.slot.y1 + 2.5);
        // An unlit slot has a red of about 13 and a lit bar about 245, so 40 separates them
        // clearly.
        EXPECT_LT(p.r, 40);
    }
    // No green anywhere in the memory box: "--%" beside an empty disc.
    EXPECT_EQ(Count(px, layout.memoryBox,
                    [](const RGBA& p) { return p.g > 150 && p.r < 100 && p.b < 160; }),
              0);
    EXPECT_EQ(LayoutMemoryGauge(layout.memoryBox, 3, 19, shell->HasMemoryUsage(), 0, FontAdvance())
                  .valueText,
              "--%");
}

TEST_F(TopPanelDrawTest, ClockDigitsLightTheirSegmentsOnly) {
    const TopPanelMetrics metrics = ComputeTopPanelMetrics(3, 20, kPanelWidth, kPanelHeight);
    const PanelRect box{700, 20, 950, 116};
    TopPanelPainter painter(R(), *R().font, kPanelWidth, kPanelHeight);
    Clear();
    // The painter is used here without the shell, so the test itself must open the overlay state
    // and hand the saved one back after drawing.
    const Rend::OverlayState saved = R().BeginOverlay();
    DrawClockBox(painter, box, metrics, "9:05:07 PM", "05/03/2024");
    R().EndOverlay(saved);
    const std::vector<uint8_t> px = Read();

    // The date takes the lower 34 % of the box and the digits the rest: 20 + 96 * 0.34 puts the
    // cut at 52.64.
    const double cut = box.y1 + box.Height() * 0.34;
    const SevenSegmentTime shapes =
        LayoutSevenSegmentTime({box.x1, cut, box.x2, box.y2 - 2}, "9:05:07 PM");
    // The digits 9, 0, 5, 0 and 7 light 6 + 6 + 5 + 6 + 3 = 26 segments, and two colons add 4
    // dots.
    ASSERT_EQ(shapes.rects.size(), 30u);
    for (const PanelRect& r : shapes.rects) {
        ExpectColour(Px(px, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2), 1.0, 0.17, 0.08);
    }
    // Every red pixel lies on a lit segment or dot: the unlit ones stay dark.
    const auto red = [](const RGBA& p) { return p.r > 200 && p.g < 80 && p.b < 60; };
    int stray = 0;
    for (int y = static_cast<int>(box.y1); y < static_cast<int>(box.y2); ++y) {
        for (int x = static_cast<int>(box.x1); x < static_cast<int>(box.x2); ++x) {
            if (!red(Px(px, x + 0.5, y + 0.5))) {
                continue;
            }
            bool onShape = false;
            for (const PanelRect& r : shapes.rects) {
                // Each shape is widened by 1 px so that pixels on its rim do not count as stray.
                onShape = onShape || PanelRect{r.x1 - 1, r.y1 - 1, r.x2 + 1, r.y2 + 1}.Contains(
                                         x + 0.5, y + 0.5);
            }
            stray += onShape ? 0 : 1;
        }
    }
    EXPECT_EQ(stray, 0);
    // "PM" beside the digits, the date below them, both drawn.
    EXPECT_GT(Count(px, shapes.suffixArea,
                    [](const RGBA& p) { return p.r > 150 && p.g > 70 && p.g < 170 && p.b < 110; }),
              0);
    EXPECT_GT(Count(px, {box.x1, box.y1, box.x2, cut},
                    [](const RGBA& p) { return p.r > 150 && p.g > 140 && p.b < 90; }),
              10);

    // One row: the time as yellow text, no segments.
    Clear();
    const Rend::OverlayState again = R().BeginOverlay();
    DrawClockBox(painter, {700, 160, 950, 188},
                 ComputeTopPanelMetrics(1, 20, kPanelWidth, kPanelHeight), "9:05:07 PM",
                 "05/03/2024");
    R().EndOverlay(again);
    const std::vector<uint8_t> oneRow = Read();
    EXPECT_EQ(Count(oneRow, {690, 0, 960, 256}, red), 0);
    EXPECT_GT(Count(oneRow, {690, 150, 960, 200},
                    [](const RGBA& p) { return p.r > 150 && p.g > 140 && p.b < 90; }),
              10);
}

TEST_F(TopPanelDrawTest, AnOpenMenuHangsBelowThePanelWithItsHoveredEntry) {
    // The flag makes the shell draw the menu, while the argument below asks for a layout with menu
    // entries; both must agree for the positions to match.
    shell->menuOpen = true;
    const TopPanelLayout layout = shell->LayoutGlobalStatusBar(true);
    ASSERT_EQ(layout.menuEntries.size(), 10u);
    const PanelRect& first = layout.menuEntries[0].rect;
    const PanelRect& second = layout.menuEntries[1].rect;
    PointAt(first.x1 + 100, (first.y1 + first.y2) / 2);
    const std::vector<uint8_t> px = DrawPanel();
    ExpectColour(Px(px, first.x1 + 3.5, first.y1 + 3.5), 0.18, 0.24, 0.34);
    ExpectColour(Px(px, second.x1 + 3.5, second.y1 + 3.5), 0.11, 0.14, 0.18);
    // This point lies in the margin left of the entries, where the menu's own background shows at
    // alpha 0.98 over black.
    ExpectColour(Px(px, layout.menu.x1 + 4.5, first.y1 + 3.5), 0.98 * 0.07, 0.98 * 0.09,
                 0.98 * 0.13);
    // The "Start" button shows the menu open.
    ExpectColour(Px(px, 14.5, 220.5), 0.12, 0.34, 0.2);
    ExpectColour(Px(px, 11.5, 230.5), 0.94, 1.0, 0.64);
}
