// The frame loop at rest: a real program window (Core::Init under Xvfb, the
// test's own process) whose loop draws only the frames whose picture
// changes. The loop runs on the test's main thread; the test body runs on a
// script thread that takes each frame at its start (inside the application's
// update, with the loop waiting), hands the main thread what to do in that
// frame, and probes the screen (pixels read from the X server) at the start
// of the next one. The program's clock is the test's and moves 14 ms a
// frame, so blinks and fades fall on known frames.
#include "framework/FrameDemand.h"
#include "framework/LaunchConfig.h"
#include "framework/core/Core.h"
#include "framework/core/CoreAccess.h"
#include "framework/jobs/JobSystem.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestClock.h"
#include "tests/support/XScreenshot.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLSpinBox.h"
#include "widgets/GLTextInput.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kWindowId = 44200;
constexpr int kWidth = 800;
constexpr int kHeight = 500;
constexpr int64_t kFrameMs = 14;

const GLColor kBackground(0.1f, 0.2f, 0.45f, 1.0f);
const GLColor kOtherBackground(0.45f, 0.2f, 0.1f, 1.0f);
const GLColor kFace(0.2f, 0.5f, 0.2f, 1.0f);
const GLColor kHoverFace(0.9f, 0.85f, 0.1f, 1.0f);
const GLColor kPressedFace(0.9f, 0.1f, 0.8f, 1.0f);

Rgb ToRgb(const GLColor& c) {
    const auto byte = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

// Hands each frame, at its start, to the script thread and waits until the
// script lets it go on, running on the main thread what the script gave it
// for that frame. A wait that takes longer than a minute ends the loop.
class FrameGate {
public:
    // Main thread, at the start of each frame; false once the script is done.
    bool AtFrameStart() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++starts_;
        changed_.notify_all();
        if (!changed_.wait_for(lock, 60s, [this] { return released_ == starts_ || done_; }) ||
            done_) {
            return false;
        }
        std::function<void()> action = std::move(action_);
        action_ = nullptr;
        lock.unlock();
        if (action) {
            action();
        }
        return true;
    }
    // Script thread: waits for the loop's first frame.
    bool WaitForStart() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, 60s, [this] { return starts_ > 0; });
    }
    // Script thread: the frame runs (with the action at its start) and the
    // script has the next frame at its start; false when it did not come.
    bool Frame(std::function<void()> action = {}) {
        std::unique_lock<std::mutex> lock(mutex_);
        const uint64_t frame = starts_;
        action_ = std::move(action);
        released_ = frame;
        changed_.notify_all();
        return changed_.wait_for(lock, 60s, [this, frame] { return starts_ > frame; });
    }
    void Finish() {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Frames started, and the last one the script let go on.
    uint64_t starts_ = 0;
    uint64_t released_ = 0;
    bool done_ = false;
    std::function<void()> action_;
};

// One opaque window over the whole drawing area with a text field, a button
// and its status bar, set up as the program sets its shell.
class RestApp : public RecordingApp {
public:
    explicit RestApp(FrameGate& gate) : gate_(gate) {}
    bool Init() override {
        Vextra* shell = CoreShell();
        shell->globalStatusBarShown = false;
        shell->statusPanelShown = false;
        shell->mouseHookEnabled = false;
        shell->statusPanelResizable = false;
        window = shell->CreateWindow<GLWindow>(kWindowId, kWindowId);
        window->titleBar = false;
        window->framed = false;
        window->resizable = false;
        window->movable = false;
        window->opaque = true;
        window->statusBarOn = true;
        *window->backgroundColor = kBackground;
        window->x1 = -1.0;
        window->y1 = 1.0;
        window->x2 = 1.0;
        window->y2 = -1.0;
        field = window->CreateChild<GLTextInput>(0, kWindowId + 1);
        field->sx1 = 0.05;
        field->sy1 = 0.08;
        field->sx2 = 0.45;
        field->sy2 = 0.2;
        field->fontSize = 24;
        button = window->CreateChild<GLButton>(1, kWindowId + 2);
        button->sx1 = 0.55;
        button->sy1 = 0.08;
        button->sx2 = 0.9;
        button->sy2 = 0.2;
        button->caption.clear();
        button->bevel = false;
        button->faceColor = std::make_unique<GLColor>(kFace);
        button->faceHoverColor = std::make_unique<GLColor>(kHoverFace);
        button->facePressedColor = std::make_unique<GLColor>(kPressedFace);
        button->useFaceHoverColor = true;
        button->onClick.push_back([this] { *window->backgroundColor = kOtherBackground; });
        spin = window->CreateChild<GLSpinBox>(2, kWindowId + 3);
        spin->sx1 = 0.05;
        spin->sy1 = 0.3;
        spin->sx2 = 0.45;
        spin->sy2 = 0.42;
        spin->minValue = 0.0;
        spin->maxValue = 1000.0;
        spin->step = 1.0;
        spin->decimals = 0;
        spin->SetValue(0.0, false);
        window->SetStatusText("Ready");
        if (!shell->ActivateWindow(kWindowId, true, true, false)) {
            return false;
        }
        shell->MoveFocus(window, nullptr, false);
        return true;
    }
    void Update(double) override {
        if (!gate_.AtFrameStart()) {
            g_core->running = false;
        }
    }

    GLWindow* window = nullptr;
    GLTextInput* field = nullptr;
    GLButton* button = nullptr;
    GLSpinBox* spin = nullptr;

private:
    FrameGate& gate_;
};

// The test font, set before the Core exists.
struct TestFont {
    ScopedEnv font{"VEXTRA_FONT_FILE", KELVARA_TEST_FONT};
};

class FrameRestXTest : public ::testing::Test, public TestFont, public CoreFixtureBase {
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

    // Starts the window, runs the loop on this thread and the script on
    // another, which starts with the loop at rest.
    void Run(const std::function<void()>& script) {
        auto owned = std::make_unique<RestApp>(gate);
        app = owned.get();
        SetNextTestApp(std::move(owned));
        LaunchConfig::SetWindowSize(kWidth, kHeight);
        core->SetAppName("FrameRestXTest");
        ASSERT_TRUE(core->Init());
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(core->coreSDL->window, &info));
        display_ = info.info.x11.display;
        windowId_ = std::to_string(info.info.x11.window);
        std::thread runner([&] {
            if (gate.WaitForStart() && Settle()) {
                script();
            } else {
                ADD_FAILURE() << "the loop did not come to rest";
            }
            gate.Finish();
        });
        core->MainLoop();
        runner.join();
    }

    // Frames drawn so far.
    uint32_t Drawn() const { return core->rend->frameCounter; }
    // Frames until ten in a row draw nothing; false when that does not come
    // within 400 frames.
    bool Settle() {
        int quiet = 0;
        for (int i = 0; i < 400 && quiet < 10; ++i) {
            const uint32_t before = Drawn();
            if (!Frame()) {
                return false;
            }
            quiet = Drawn() == before ? quiet + 1 : 0;
        }
        return quiet >= 10;
    }
    // One frame with the action at its start; the test clock moves on first.
    bool Frame(std::function<void()> action = {}) {
        return gate.Frame([this, action] {
            clock.AdvanceMs(kFrameMs);
            if (action) {
                action();
            }
        });
    }
    // The window as the X server shows it now. The swap's pixels went out on
    // the program's own connection, which the loop does not use while it
    // waits at the frame's start.
    std::optional<XScreenshot> Screen() {
        XSync(display_, False);
        return XScreenshot::OfWindow(windowId_);
    }
    // A left click at the pixel, down in one frame and up in the next.
    bool ClickAt(int x, int y) {
        return Frame([=] { PushEvent(Button(true, x, y)); }) &&
               Frame([=] { PushEvent(Button(false, x, y)); });
    }

    // A widget's or window's rectangle in window pixels, inset by a few.
    template <typename Box>
    static PixelRect PixelsOf(const Box& w, int inset = 4) {
        const auto px = [](double x) { return static_cast<int>((x + 1.0) / 2.0 * kWidth); };
        const auto py = [](double y) { return static_cast<int>((1.0 - y) / 2.0 * kHeight); };
        return PixelRect{px(w.x1), py(w.y1), px(w.x2), py(w.y2)}.Inset(inset);
    }
    static void PushEvent(SDL_Event event) { SDL_PushEvent(&event); }
    static SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event Button(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    TestClock clock;
    FrameGate gate;
    RestApp* app = nullptr;

private:
    Display* display_ = nullptr;
    std::string windowId_;
};

} // namespace

// At rest nothing is drawn for seconds; the pointer over the button, a press
// and a release on it, a typed key and a change the application makes by a
// call (the status text), by a field (the window's rectangle) or from a
// main-thread callback are each on screen one frame later, in one or two
// drawn frames, after which the loop rests again.
TEST_F(FrameRestXTest, EachChangeIsOnScreenOneFrameLaterAndNothingElseIsDrawn) {
    Run([this] {
        // The field does not hold the focus, so no caret blinks.
        const uint32_t resting = Drawn();
        for (int i = 0; i < 150; ++i) {
            ASSERT_TRUE(Frame());
        }
        EXPECT_EQ(Drawn(), resting) << "frames drawn in two seconds at rest";

        const PixelRect face = PixelsOf(*app->button);
        const int faceArea = face.Area();
        const int cx = (face.left + face.right) / 2;
        const int cy = (face.top + face.bottom) / 2;
        struct Step {
            const char* what;
            std::function<void()> action;
            std::function<bool(const XScreenshot&)> shows;
        };
        const Step steps[] = {
            {"the pointer over the button", [&] { PushEvent(Motion(cx, cy)); },
             [&](const XScreenshot& s) {
                 return s.CountNear(face, ToRgb(kHoverFace), 8) > faceArea * 9 / 10;
             }},
            {"the button pressed", [&] { PushEvent(Button(true, cx, cy)); },
             [&](const XScreenshot& s) {
                 return s.CountNear(face, ToRgb(kPressedFace), 8) > faceArea * 9 / 10;
             }},
            {"the click's handler", [&] { PushEvent(Button(false, cx, cy)); },
             [&](const XScreenshot& s) {
                 return s.ColourNear(kWidth / 2, kHeight / 2, ToRgb(kOtherBackground), 8);
             }},
            {"the pointer away", [&] { PushEvent(Motion(kWidth / 2, kHeight / 2)); },
             [&](const XScreenshot& s) {
                 return s.CountNear(face, ToRgb(kFace), 8) > faceArea * 9 / 10;
             }},
            {"a main-thread callback",
             [&] {
                 core->jobSystem->PostToMainThread(
                     [this] { *app->window->backgroundColor = kBackground; });
             },
             [&](const XScreenshot& s) {
                 return s.ColourNear(kWidth / 2, kHeight / 2, ToRgb(kBackground), 8);
             }},
            {"the window narrowed by its field", [&] { app->window->x2 = 0.5; },
             [&](const XScreenshot& s) {
                 return s.ColourNear(kWidth * 7 / 8, kHeight / 2, {0, 0, 0}, 8) &&
                        s.ColourNear(kWidth / 2, kHeight / 2, ToRgb(kBackground), 8);
             }},
            {"the window widened again", [&] { app->window->x2 = 1.0; },
             [&](const XScreenshot& s) {
                 return s.ColourNear(kWidth * 7 / 8, kHeight / 2, ToRgb(kBackground), 8);
             }},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const uint32_t before = Drawn();
            ASSERT_TRUE(Frame(step.action));
            const auto shot = Screen();
            ASSERT_TRUE(shot);
            EXPECT_TRUE(step.shows(*shot));
            EXPECT_GE(Drawn(), before + 1);
            ASSERT_TRUE(Frame());
            ASSERT_TRUE(Frame());
            EXPECT_LE(Drawn(), before + 2);
            const uint32_t after = Drawn();
            for (int i = 0; i < 20; ++i) {
                ASSERT_TRUE(Frame());
            }
            EXPECT_EQ(Drawn(), after) << "frames drawn at rest after the change";
        }

        // A key typed into the field, focused by a click: its glyph in the
        // text colour (the caret has its own) is on screen one frame later.
        const PixelRect fieldBox = PixelsOf(*app->field, 6);
        ASSERT_TRUE(
            ClickAt((fieldBox.left + fieldBox.right) / 2, (fieldBox.top + fieldBox.bottom) / 2));
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(app->field->HasFocus());
        const Rgb text = ToRgb(*app->field->textColor);
        const auto empty = Screen();
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->CountNear(fieldBox, text, 30), 0);
        ASSERT_TRUE(Frame([] {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.text[0] = 'W';
            PushEvent(e);
        }));
        const auto typed = Screen();
        ASSERT_TRUE(typed);
        EXPECT_GT(typed->CountNear(fieldBox, text, 30), 20);

        // The status text, set by the application between events.
        // The status bar runs along the window's bottom edge.
        const PixelRect window = PixelsOf(*app->window, 0);
        const PixelRect statusBand{window.left, window.bottom - 30, window.right, window.bottom};
        const auto ready = Screen();
        ASSERT_TRUE(ready);
        ASSERT_TRUE(Frame([this] { app->window->SetStatusText("Plants 12 | Veg 3"); }));
        const auto status = Screen();
        ASSERT_TRUE(status);

        EXPECT_GT(status->CountDifferent(*ready, statusBand, 40), 20);
        EXPECT_EQ(app->field->text, "W");
    });
}

// A focused field's caret is drawn at its blinks and at no other frame: each
// blink is on screen the frame it is due, and the frames between draw nothing.
TEST_F(FrameRestXTest, ACaretBlinkDrawsOnlyTheFramesWhereItTurns) {
    Run([this] {
        const PixelRect box = PixelsOf(*app->field);
        ASSERT_TRUE(ClickAt((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Frame());
        }
        ASSERT_TRUE(app->field->HasFocus());
        auto previous = Screen();
        ASSERT_TRUE(previous);
        int turns = 0;
        int drawnFrames = 0;
        int lastTurn = -1;
        const int period = static_cast<int>((530 + kFrameMs - 1) / kFrameMs);
        for (int i = 0; i < 160; ++i) {
            const uint32_t before = Drawn();
            ASSERT_TRUE(Frame());
            const bool drawn = Drawn() != before;
            drawnFrames += drawn ? 1 : 0;
            const auto shot = Screen();
            ASSERT_TRUE(shot);
            const bool turned = shot->CountDifferent(*previous, box, 40) > 0;
            EXPECT_EQ(turned, drawn) << "frame " << i;
            if (turned) {
                if (lastTurn >= 0) {
                    // 530 ms at 14 ms a frame: the 38th frame after the last turn.
                    EXPECT_EQ(i - lastTurn, period) << "frame " << i;
                }
                lastTurn = i;
                ++turns;
            }
            previous = std::move(shot);
        }
        EXPECT_GE(turns, 3);
        EXPECT_EQ(drawnFrames, turns);
    });
}

// A toast is on screen the frame after it is shown, draws every frame of its
// fade-in and fade-out, holds without drawing and is gone the frame after it
// expires, after which the loop rests.
TEST_F(FrameRestXTest, AToastDrawsItsFadesAndRestsWhileItHolds) {
    Run([this] {
        // Toasts stack down from the top right corner.
        const PixelRect corner{kWidth / 4, 0, kWidth, kHeight / 3};
        const auto rest = Screen();
        ASSERT_TRUE(rest);
        ASSERT_TRUE(Frame([] { CoreShell()->ShowToast(1, "Saved", "Plant 12", 1000); }));
        // Frame i after the one that showed it runs 14 x i ms into its life.
        const auto firstFrameAt = [](int64_t ms) { return static_cast<int>((ms + 13) / 14); };
        const int fadedIn = firstFrameAt(140);
        const int fadeOut = firstFrameAt(1000 - 259);
        const int expired = firstFrameAt(1001);
        for (int i = 1; i <= expired + 30; ++i) {
            SCOPED_TRACE(i);
            const uint32_t before = Drawn();
            ASSERT_TRUE(Frame());
            const bool drawn = Drawn() != before;
            const bool fading = i <= fadedIn || (i >= fadeOut && i <= expired);
            EXPECT_EQ(drawn, fading);
            const auto shot = Screen();
            ASSERT_TRUE(shot);
            const int changed = shot->CountDifferent(*rest, corner, 3);
            // Faint at the ends of its fades, it is clearly there between.
            if (i <= fadeOut) {
                EXPECT_GT(changed, 50);
            } else if (i >= expired) {
                EXPECT_EQ(changed, 0);
            }
            if (i >= fadedIn && i < fadeOut) {
                EXPECT_GT(shot->CountNear(corner, {56, 204, 117}, 12), 50);
            }
        }
        EXPECT_TRUE(CoreShell()->toasts.empty());
    });
}

// A larger window is drawn over all of its new area in the frame that takes
// the size change, then rests.
TEST_F(FrameRestXTest, AResizeIsDrawnInTheFrameThatTakesIt) {
    Run([this] {
        ASSERT_TRUE(Frame([this] { SDL_SetWindowSize(core->coreSDL->window, 1000, 640); }));
        int waited = 0;
        while (core->coreSDL->currentWidth != 1000 && waited < 200) {
            ASSERT_TRUE(Frame());
            ++waited;
        }
        ASSERT_EQ(core->coreSDL->currentWidth, 1000);
        const auto shot = Screen();
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->Width(), 1000);

        EXPECT_TRUE(shot->ColourNear(960, 300, ToRgb(kBackground), 8));
        EXPECT_TRUE(shot->ColourNear(500, 480, ToRgb(kBackground), 8));
        const uint32_t after = Drawn();
        int more = 0;
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(Frame());
            more = static_cast<int>(Drawn() - after);
        }
        EXPECT_LE(more, 3) << "frames drawn after the resize";
    });
}

// The left button held on the spin box's plus zone steps it once at the
// press, then repeats after the delay: the loop draws the press and then
// only at the repeats it asks for, each repeat on screen at its frame; the
// release stops it and the loop rests.
TEST_F(FrameRestXTest, AHeldSpinBoxZoneDrawsOnlyAtItsRepeats) {
    Run([this] {
        GLSpinBox& spin = *app->spin;
        const PixelRect box = PixelsOf(spin);
        const int x = box.right - 6;
        const int y = (box.top + box.bottom) / 2;
        ASSERT_TRUE(Frame([=] { PushEvent(Button(true, x, y)); }));
        EXPECT_EQ(spin.value, 1.0);
        auto previous = Screen();
        ASSERT_TRUE(previous);
        const uint32_t pressed = Drawn();
        // 320 ms of delay: nothing to draw after the press's two frames.
        const int delayFrames = static_cast<int>(spin.repeatDelayMs / kFrameMs);
        for (int i = 1; i < delayFrames; ++i) {
            ASSERT_TRUE(Frame());
        }
        EXPECT_LE(Drawn(), pressed + 1);
        int steps = 0;
        int drawnFrames = 0;
        const int held = 60;
        for (int i = 0; i < held; ++i) {
            SCOPED_TRACE(i);
            const double value = spin.value;
            const uint32_t before = Drawn();
            ASSERT_TRUE(Frame());
            drawnFrames += Drawn() != before ? 1 : 0;
            const auto shot = Screen();
            ASSERT_TRUE(shot);
            if (spin.value != value) {
                ++steps;
                EXPECT_NE(Drawn(), before);
                EXPECT_GT(shot->CountDifferent(*previous, box, 40), 0);
            }
            previous = std::move(shot);
        }
        // A step at least every 45 ms when drawn on its due frame (every
        // fourth at 14 ms), and the frames between steps draw at most once.
        EXPECT_GE(steps, held / 4 - 1);
        EXPECT_LE(drawnFrames, 2 * steps + 1);
        EXPECT_EQ(spin.value, 1.0 + steps);
        ASSERT_TRUE(Frame([=] { PushEvent(Button(false, x, y)); }));
        ASSERT_TRUE(Frame());
        const double released = spin.value;
        const uint32_t after = Drawn();
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(Frame());
        }
        EXPECT_EQ(Drawn(), after);
        EXPECT_EQ(spin.value, released);
    });
}
