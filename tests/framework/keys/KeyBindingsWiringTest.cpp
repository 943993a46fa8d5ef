/*
 * Sends SDL events through the Keyboard and Mouse of a Core and checks what arrives in the
 * process-wide KeyBindings and what travels on to the application. The fixture adds the devices,
 * the shell and a RecordingApp to a Core that already exists; the app notes its calls in an event
 * log. Other tests rebuild, run and destroy the Core to see when the bindings are loaded, when
 * presses are emptied and when all key state is cleared. The bindings outlive each Core, so the
 * tests can still ask them after it is gone.
 */
#include "framework/LaunchConfig.h"
#include "framework/Timer.h"
#include "framework/core/Core.h"
#include "framework/input/Keyboard.h"
#include "framework/input/Mouse.h"
#include "framework/keys/KeyBindings.h"
#include "tests/support/CoreTestSupport.h"
#include "ui/Vextra.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using testing::Contains;
using testing::Not;

namespace {

// The event starts zeroed and only type, key and modifiers are filled in, so the remaining fields,
// the repeat flag among them, are zero.
SDL_Event KeyEvent(bool down, SDL_Keycode sym, uint16_t mod = 0) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

// The key bindings as the Core, the frame loop and the input devices use
// the one process-wide instance.
class KeyBindingsWiringTest : public testing::Test, public CoreFixtureBase {
protected:
    void SetUp() override {
        core->keyboard = std::make_unique<Keyboard>();
        core->mouse = std::make_unique<Mouse>();
        core->vextra = std::make_unique<Vextra>();
        auto app = std::make_unique<RecordingApp>(&events);
        // Taken before the move, which leaves app empty. The Core owns the object, so the pointer
        // is good only while core->app is not replaced.
        recording = app.get();
        core->app = std::move(app);
    }

    KeyBindings& keys = KeyBindings::Instance();
    EventLog events;
    RecordingApp* recording = nullptr;
};

// The fixture's Core was built before the body runs, so the file must exist already.
TEST_F(KeyBindingsWiringTest, CoreConstructionReadsOrWritesTheFile) {
    const std::string path = LaunchConfig::GetKeyBindingsFile();
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(keys.GetPath(), path);
    EXPECT_EQ(nlohmann::json::parse(ReadFileBytes(path))["actions"].size(), 59u);

    const std::string edited = R"({"actions": {"TakeScreenshot": ["PrintScreen"]}})";
    WriteFileBytes(path, edited);
    // The old Core goes first. Assigning directly would build the new one while the old still
    // lives, and the old one's clean-up would then run after the new load.
    core.reset();
    core = std::make_unique<Core>();
    g_core = core.get();
    // An existing valid file is read and not written back, so its bytes stay the same.
    EXPECT_EQ(ReadFileBytes(path), edited);
    EXPECT_TRUE(keys.IsKeyBoundTo("TakeScreenshot", SDLK_PRINTSCREEN, false, false, false));
    // The file's list replaces the default F12 and is not added to it.
    EXPECT_FALSE(keys.IsKeyBoundTo("TakeScreenshot", SDLK_F12, false, false, false));
}

TEST_F(KeyBindingsWiringTest, ScreenshotKeyGoesNoFurtherThanTheBindings) {
    core->keyboard->HandleKeyEvent(KeyEvent(true, SDLK_F12));
    EXPECT_TRUE(keys.WasPressed("TakeScreenshot"));
    EXPECT_THAT(events, Not(Contains("app:EventKeyDown")));
    core->keyboard->HandleKeyEvent(KeyEvent(false, SDLK_F12));
    EXPECT_TRUE(keys.WasReleased("TakeScreenshot"));

    // With Ctrl or Alt the chord is not the binding and travels on.
    for (const uint16_t mod : {KMOD_LCTRL, KMOD_RALT}) {
        // The log keeps growing, so without this an entry from the earlier round would satisfy the
        // check.
        events.clear();
        core->keyboard->HandleKeyEvent(KeyEvent(true, SDLK_F12, mod));
        EXPECT_THAT(events, Contains("app:EventKeyDown")) << mod;
    }
    events.clear();
    core->keyboard->HandleKeyEvent(KeyEvent(true, SDLK_w));
    EXPECT_THAT(events, Contains("app:EventKeyDown"));
    // W is bound as well, yet it reached the app, so being bound is not by itself what stops a
    // key.
    EXPECT_TRUE(keys.IsHeld("CameraForward"));
}

TEST_F(KeyBindingsWiringTest, MouseButtonsAndWheelReachTheBindings) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    core->mouse->HandleEvent(event);
    EXPECT_TRUE(keys.IsHeld("RotateCamera"));
    event.type = SDL_MOUSEBUTTONUP;
    core->mouse->HandleEvent(event);
    EXPECT_TRUE(keys.WasReleased("RotateCamera"));

    // SDL_Event is a union: the button fields share memory with the wheel fields, and old bytes
    // would be read as wheel data.
    event = SDL_Event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = -1;
    core->mouse->HandleEvent(event);
    EXPECT_TRUE(keys.WasPressed("ZoomCameraOut"));
    // A wheel step has no matching release, so it counts as pressed but must not stay held.
    EXPECT_FALSE(keys.IsHeld("ZoomCameraOut"));
}

// An application that presses W in its first update and looks at the key
// state in its second.
class PressingApp : public RecordingApp {
public:
    void Update(double seconds) override {
        // Called first so that updates already counts this call: it is 1 in the first update and 2
        // in the second.
        RecordingApp::Update(seconds);
        KeyBindings& keys = KeyBindings::Instance();
        if (updates == 1) {
            keys.HandleKey(SDLK_w, 0, true);
        } else if (updates == 2) {
            pressedInSecond = keys.WasPressed("CameraForward");
            heldInSecond = keys.IsHeld("CameraForward");
        }
    }
    // Both start as the opposite of what the test expects, so a loop that never gets to a second
    // update fails both checks.
    bool pressedInSecond = true;
    bool heldInSecond = false;
};

TEST_F(KeyBindingsWiringTest, FrameLoopEmptiesPressedOncePerFrameAndCoreClearsAll) {
    // MainLoop runs here on a Core put together by hand, so the timers have to be supplied too.
    for (auto* timer : {&core->renderTimer, &core->frameTimer, &core->workTimer, &core->spareTimer,
                        &core->sleepTimer, &core->updateTimer}) {
        *timer = std::make_unique<Timer>();
    }
    auto app = std::make_unique<PressingApp>();
    PressingApp* pressing = app.get();
    pressing->stopAfterUpdates = 2;
    core->app = std::move(app);
    core->Rate = 1000.0f;
    core->MainLoop();
    // W went down in the first frame and never up: the press must be gone one frame later while
    // the hold remains.
    EXPECT_FALSE(pressing->pressedInSecond);
    EXPECT_TRUE(pressing->heldInSecond);

    // The results are read before this, since pressing dangles once the app is destroyed.
    core->app.reset();
    core.reset();
    g_core = nullptr;
    // No key-up was ever sent, so only the end of the Core can have cleared the hold.
    EXPECT_FALSE(keys.IsHeld("CameraForward"));
}

} // namespace
