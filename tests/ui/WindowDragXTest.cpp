// A companion window of a real program window (Core::Init under Xvfb, the
// test's own process) moved by real X input: the frame loop runs on the
// test's main thread while a helper thread drives xdotool on the window of
// this process and ends the loop once the window has taken the release.
#include "framework/LaunchConfig.h"
#include "framework/core/Core.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/Mouse.h"
#include "framework/platform/CoreSDL.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/XdoWindow.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kCompanionId = 44120;
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// A titled, movable window that counts the passes in which the left button
// went up (every pass reaches it: it is the only window).
class CompanionWindow : public GLWindow {
public:
    explicit CompanionWindow(uint32_t windowId) : GLWindow(windowId) {}
    void MouseProcessing() override {
        GLWindow::MouseProcessing();
        const Mouse* mouse = CoreMouse();
        if (mouse != nullptr && mouse->ButtonReleased(MouseButtonLeft)) {
            releases.fetch_add(1);
        }
    }
    std::atomic<int> releases{0};
};

// Opens the companion window at its rectangle with the shell set up as the
// program sets it; counts frames and ends the loop when told (or after two
// minutes, so that a lost helper cannot hang the test).
class CompanionApp : public RecordingApp {
public:
    CompanionApp(double x1, double y1, double x2, double y2) : rect_{x1, y1, x2, y2} {}
    bool Init() override {
        Vextra* shell = CoreShell();
        shell->globalStatusBarShown = false;
        shell->statusPanelShown = false;
        shell->mouseHookEnabled = false;
        shell->statusPanelResizable = false;
        companion = shell->CreateWindow<CompanionWindow>(kCompanionId, kCompanionId);
        companion->title = "Companion";
        companion->x1 = rect_[0];
        companion->y1 = rect_[1];
        companion->x2 = rect_[2];
        companion->y2 = rect_[3];
        return shell->ActivateWindow(kCompanionId, true, true, false);
    }
    void Update(double seconds) override {
        frames.fetch_add(1);
        if (stop.load() || seconds > 120.0) {
            g_core->running = false;
        }
    }
    CompanionWindow* companion = nullptr;
    std::atomic<int> frames{0};
    std::atomic<bool> stop{false};

private:
    double rect_[4];
};

class WindowDragXTest : public ::testing::Test, public CoreFixtureBase {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        }
    }
    void TearDown() override {
        if (core && core->mainLoopStarted) {
            core->Destroy();
        }
    }

    // Starts the program window with the companion at the rectangle, runs
    // the frame loop while drive acts on the window, and returns once the
    // companion has taken one left release (false when something was not
    // ready in time).
    bool Run(double x1, double y1, double x2, double y2,
             const std::function<bool(const XdoWindow&)>& drive, int releases = 1) {
        auto owned = std::make_unique<CompanionApp>(x1, y1, x2, y2);
        app = owned.get();
        SetNextTestApp(std::move(owned));
        LaunchConfig::SetWindowSize(kWidth, kHeight);
        core->SetAppName("WindowDragXTest");
        if (!core->Init()) {
            ADD_FAILURE() << "Core::Init failed";
            return false;
        }
        std::atomic<bool> done{false};
        std::thread helper([&] {
            const bool looping = WaitUntil([&] { return app->frames.load() >= 2; }, 60s);
            const auto window = XdoWindow::FindByPid(getpid(), "^WindowDragXTest$", 60s);
            if (looping && window && window->Raise() && drive(*window)) {
                done = WaitUntil([&] { return app->companion->releases.load() >= releases; }, 30s);
            }
            app->stop = true;
        });
        core->MainLoop();
        helper.join();
        EXPECT_EQ(core->coreSDL->currentWidth, kWidth);
        EXPECT_EQ(core->coreSDL->currentHeight, kHeight);
        return done;
    }

    // Window pixels of a point in normalised coordinates.
    static int Px(double x) { return static_cast<int>(std::lround((x + 1.0) / 2.0 * kWidth)); }
    static int Py(double y) { return static_cast<int>(std::lround((1.0 - y) / 2.0 * kHeight)); }

    CompanionApp* app = nullptr;
};

void ExpectRect(const GLWindow& w, double x1, double y1, double x2, double y2) {
    EXPECT_NEAR(w.x1, x1, 1e-9);
    EXPECT_NEAR(w.y1, y1, 1e-9);
    EXPECT_NEAR(w.x2, x2, 1e-9);
    EXPECT_NEAR(w.y2, y2, 1e-9);
}

} // namespace

// 200 px right and 150 px down by the title: the window moves as far.
TEST_F(WindowDragXTest, ADragByTheTitleMovesTheWindowByThePointersTravel) {
    const int x = Px(-0.2);
    const int y = Py(0.4 - 0.03);
    ASSERT_TRUE(Run(-0.5, 0.4, 0.1, -0.3,
                    [&](const XdoWindow& window) { return window.Drag(x, y, x + 200, y + 150); }));
    ExpectRect(*app->companion, -0.25, 0.1, 0.35, -0.6);
    EXPECT_FALSE(app->companion->maximised);
    EXPECT_FALSE(app->companion->dragPreview);
    EXPECT_EQ(CoreShell()->dragState, 0);
}

// Dropped with its left edge 4 px from the work area's, the window fills
// the work area's left half.
TEST_F(WindowDragXTest, DroppedAtTheLeftEdgeTheWindowSnapsToTheLeftHalf) {
    const int x = Px(-0.2);
    const int y = Py(0.4 - 0.03);
    // The work area: 8 px inside the screen, above the 69 px status panel.
    const double left = -1.0 + 16.0 / kWidth;
    const double top = 1.0 - 16.0 / kHeight;
    const double bottom = -1.0 + 2.0 * (69 + 8) / kHeight;
    const int travel = Px(left + 8.0 / kWidth) - Px(-0.5); // to 4 px from the edge
    ASSERT_TRUE(Run(-0.5, 0.4, 0.1, -0.3, [&](const XdoWindow& window) {
        return window.Drag(x, y, x + travel, y + 20);
    }));
    ExpectRect(*app->companion, left, top, 0.0, bottom);
    EXPECT_FALSE(app->companion->maximised);
}

// A click on the title without motion, of a window whose top lies in the
// snap zone of the work area's top: the window neither moves nor maximises.
TEST_F(WindowDragXTest, AClickOnTheTitleWithoutMotionLeavesTheWindowWhereItIs) {
    const double y1 = 1.0 - 16.0 / kHeight - 10.0 / kHeight; // 5 px below the area's top
    ASSERT_TRUE(Run(-0.5, y1, 0.1, -0.3, [&](const XdoWindow& window) {
        return window.Click(Px(-0.2), Py(y1 - 0.03));
    }));
    ExpectRect(*app->companion, -0.5, y1, 0.1, -0.3);
    EXPECT_FALSE(app->companion->maximised);
}

// Dragged by the lower part of its title far above the program window and
// released there, the window comes back with its title strip's top on the
// work area's top, where a second drag by the title moves it again.
TEST_F(WindowDragXTest, AWindowDroppedAboveTheTopCanBeDraggedBackByItsTitle) {
    const int x = Px(-0.2);
    const int y = Py(0.4) + 25; // low in the 34 px strip
    const double areaTop = 1.0 - 16.0 / kHeight;
    const double droppedY1 = areaTop + 5.0 / kHeight; // the strip starts 2.5 px below
    ASSERT_TRUE(Run(
        -0.5, 0.4, 0.1, -0.3,
        [&](const XdoWindow& window) {
            if (!window.Drag(x, y, x + 100, -90) ||
                !WaitUntil([&] { return app->companion->releases.load() >= 1; }, 30s)) {
                return false;
            }
            // Past the double-click time, so that the next press on the
            // title does not maximise the window.
            std::this_thread::sleep_for(600ms);
            const int grabY = Py(droppedY1) + 20;
            return window.Drag(x + 100, grabY, x + 150, grabY + 150);
        },
        2));
    ExpectRect(*app->companion, -0.3125, droppedY1 - 0.3, 0.2875, droppedY1 - 0.3 - 0.7);
    EXPECT_FALSE(app->companion->maximised);
}
