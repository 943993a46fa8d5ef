/*
 * Checks how key, text, mouse and window events travel from SDL-style input to the UI, and what
 * each stage does when the one before declines. The recording window, widget and app append short
 * text entries to one shared log, so a test compares the exact order of calls across objects. The
 * fixture builds a core with real keyboard, mouse and shell objects; tests add windows, set the
 * focus, send an event and read the log back. Plain tests beside it pin down the helper functions
 * for key chords, pointer conversion, platform switches, window placement and redraw requests. The
 * last test makes handlers throw and checks that later events still arrive.
 */
#include "framework/FrameDemand.h"
#include "framework/LaunchConfig.h"
#include "framework/core/Core.h"
#include "framework/input/KeyChord.h"
#include "framework/input/Keyboard.h"
#include "framework/input/Mouse.h"
#include "framework/log/Log.h"
#include "framework/platform/CoreSDL.h"
#include "render/Theme.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/WindowOrder.h"
#include "ui/GLChildWindow.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

// A window that records the keys offered to it and answers as told.
class RecordingWindow : public GLWindow {
public:
    RecordingWindow(uint32_t windowId, EventLog* log) : GLWindow(windowId), log_(log) {}

    // The entry is written before the answer is given, so a window that declines a key still shows
    // up in the log, for example as "w2:key:113".
    bool EventKeyDown(int key, bool, bool, bool) override {
        log_->push_back("w" + std::to_string(id) + ":key:" + std::to_string(key));
        return handleKeys;
    }
    void MouseProcessing() override {
        const Mouse& mouse = *g_core->mouse;
        // The two digits are the wheel-up and wheel-down flags in that order: "w1:mouse:10" means
        // that window 1 was processed while wheel-up was set.
        log_->push_back("w" + std::to_string(id) +
                        ":mouse:" + std::to_string(mouse.buttons[MouseButtonWheelUp]) +
                        std::to_string(mouse.buttons[MouseButtonWheelDown]));
    }

    bool handleKeys = false;

private:
    // Not owned: it points at the fixture's log, which has to outlive any handler call.
    EventLog* log_;
};

// A widget that records keys, capture queries and bytes.
class RecordingWidget : public GLChildWindow {
public:
    // The id is a base class member, so it is assigned in the body; the initialiser list cannot
    // name it.
    RecordingWidget(uint32_t widgetId, EventLog* log) : log_(log) { id = widgetId; }

    // Logs the query itself, whatever the answer, so expected lists contain capture entries even
    // for widgets that capture nothing.
    bool CapturesKey(int key, bool, bool, bool) override {
        log_->push_back("c" + std::to_string(id) + ":capture:" + std::to_string(key));
        return captures;
    }
    bool EventKeyDown(int key, bool, bool, bool) override {
        log_->push_back("c" + std::to_string(id) + ":key:" + std::to_string(key));
        return handleKeys;
    }
    bool EventChar(unsigned char c) override {
        // std::to_string promotes the unsigned char to int, so the log holds the byte's number:
        // 0xC3 becomes "195", not a character.
        log_->push_back("c" + std::to_string(id) + ":char:" + std::to_string(c));
        return handleChars;
    }

    bool captures = false;
    bool handleKeys = false;
    bool handleChars = false;

private:
    EventLog* log_;
};

// A window and a widget whose handlers throw, as a fault in their code would.
class ThrowingWindow : public GLWindow {
public:
    using GLWindow::GLWindow;
    bool EventKeyDown(int, bool, bool, bool) override { throw std::runtime_error("key broke"); }
    void MouseProcessing() override { throw std::runtime_error("mouse broke"); }
};

// Throws std::out_of_range where the window throws std::runtime_error. Their nearest common base
// is std::exception, so a handler for just one of the two kinds would not satisfy the throwing
// test.
class ThrowingWidget : public GLChildWindow {
public:
    bool EventChar(unsigned char) override { throw std::out_of_range("text broke"); }
};

class InputTest : public ::testing::Test, public CoreFixtureBase {
protected:
    void SetUp() override {
        // Set before CoreSDL is created, since PumpedEventsQuitAndResize expects the new object to
        // start at 1600 x 1000. The pixel positions in the mouse tests also rest on this size.
        LaunchConfig::SetWindowSize(1600, 1000);
        core->coreSDL = std::make_unique<CoreSDL>();
        core->mouse = std::make_unique<Mouse>();
        core->keyboard = std::make_unique<Keyboard>();
        core->vextra = std::make_unique<Vextra>();
        auto app = std::make_unique<RecordingApp>(&events);
        // The raw pointer is taken before the move, because the local unique_ptr is empty
        // afterwards. The core owns the app; app_ is just a view of it.
        app_ = app.get();
        core->app = std::move(app);
    }

    // Window id with one child widget of id id * 10 + 1; the window list
    // follows the creation order.
    RecordingWindow* AddWindow(uint32_t windowId) {
        // The first windowId is for CreateWindow itself; the second and the log pointer are the
        // arguments of the RecordingWindow constructor.
        auto* window = core->vextra->CreateWindow<RecordingWindow>(windowId, windowId, &events);
        // These corners span the full normalised range, with y pointing up, so a pointer anywhere
        // inside the 1600 x 1000 area is over the window. A test that needs free space narrows the
        // window afterwards.
        window->x1 = -1.0;
        window->y1 = 1.0;
        window->x2 = 1.0;
        window->y2 = -1.0;
        window->CreateChild<RecordingWidget>(0, windowId * 10 + 1, &events);
        PutWindowInOrder(*core->vextra, windowId);
        return window;
    }
    RecordingWidget* ChildOf(RecordingWindow* window) {
        // The cast is unchecked. It holds because AddWindow puts a RecordingWidget at index 0; a
        // window filled in another way must not be passed here.
        return static_cast<RecordingWidget*>(window->GetChild(0));
    }
    // Enters at DispatchKeyDown, past the SDL event handling. The default scancode 4 is not one of
    // the media scancodes tested below, so the key code is dispatched as given.
    void Press(int32_t keyCode, int32_t modifiers = 0, bool repeat = false, int32_t scancode = 4) {
        core->keyboard->DispatchKeyDown(MakeKeyChord(keyCode, scancode, modifiers, repeat));
    }
    // Key events recorded apart from the capture queries.
    EventLog KeysOnly() const {
        EventLog keys;
        for (const std::string& e : events) {
            // Drops just the capture entries. Mouse, text and app entries stay in, and some tests
            // rely on that to check their order against the keys.
            if (e.find(":capture:") == std::string::npos) {
                keys.push_back(e);
            }
        }
        return keys;
    }

    // Every recorder of a test writes here, which makes the order between window, widget and app
    // visible. Tests with several phases clear it or count on from the earlier entries.
    EventLog events;
    RecordingApp* app_ = nullptr;
};

} // namespace

TEST(KeyChordRules, ModifierFlagsAndMediaKeys) {
    const KeyChord plain = MakeKeyChord('v', 25, 0, false);
    // One sum covers the four flags: a single flag set would make it non-zero.
    EXPECT_EQ(plain.shift + plain.ctrl + plain.alt + plain.repeat, 0);
    // Mixes right and left modifiers, so a flag that looked at just one side of the keyboard would
    // fail: right Shift, left Ctrl and right Alt must each count.
    const KeyChord mods = MakeKeyChord('v', 25, KMOD_RSHIFT | KMOD_LCTRL | KMOD_RALT, true);
    EXPECT_EQ(mods.shift, 1);
    EXPECT_EQ(mods.ctrl, 1);
    EXPECT_EQ(mods.alt, 1);
    EXPECT_EQ(mods.repeat, 1);
    EXPECT_EQ(mods.modifiers, KMOD_RSHIFT | KMOD_LCTRL | KMOD_RALT);

    EXPECT_EQ(DispatchKeyFor(plain), 'v');
    // Media keys by scancode, whatever keycode the layout reported.
    for (int32_t scancode : {128, 129, 258, 259, 260, 261, 262, 285, 286}) {
        // The result is the scancode with SDL's scancode bit set: 128 gives 0x40000080 and 285
        // gives 0x4000011D. The key code 12345 must leave no trace.
        EXPECT_EQ(DispatchKeyFor(MakeKeyChord(12345, scancode, 0, false)), scancode | 0x40000000);
    }
    // 58 is 0x3A, so this key code already has the scancode form and must come out unchanged.
    EXPECT_EQ(DispatchKeyFor(MakeKeyChord(0x4000003A, 58, 0, false)), 0x4000003A);
}

TEST(KeyChordRules, OnlyRepeatedCtrlClipboardKeysAreDropped) {
    // Dropping takes three things together: one of these four keys, Ctrl, and the repeat flag.
    // Each negative check removes one of them, and 'z' after the loop removes the first.
    for (int32_t key : {'a', 'c', 'v', 'x'}) {
        EXPECT_TRUE(IsSuppressedRepeat(MakeKeyChord(key, 0, KMOD_LCTRL, true))) << key;
        EXPECT_FALSE(IsSuppressedRepeat(MakeKeyChord(key, 0, KMOD_LCTRL, false))) << key;
        EXPECT_FALSE(IsSuppressedRepeat(MakeKeyChord(key, 0, 0, true))) << key;
    }
    EXPECT_FALSE(IsSuppressedRepeat(MakeKeyChord('z', 0, KMOD_LCTRL, true)));
}

// The keys go only where the focus is: the focused window and its holder,
// never another window or widget.
TEST_F(InputTest, UnhandledKeyVisitsTheFocusedWindowAndItsHolderThenAppThenShell) {
    AddWindow(1);
    RecordingWindow* w2 = AddWindow(2);
    AddWindow(3);
    core->vextra->MoveFocus(w2, ChildOf(w2), false);
    core->vextra->ArrangeWindows({2, 1, 3});
    Press('q');
    // 'q' is 113. The focus holder is first asked whether it captures the key; after it declines,
    // the window hears the key before its widget does, and the app comes last.
    EXPECT_EQ(events,
              (EventLog{"c21:capture:113", "w2:key:113", "c21:key:113", "app:EventKeyDown"}));
    // The shell's log line is the end of the chain, written here because the app declined too.
    EXPECT_EQ(LogMessagesContaining("Key Input: KeySym = '113'").size(), 1u);

    // A window that holds the focus itself: its widgets hear nothing.
    events.clear();
    core->vextra->MoveFocus(w2, nullptr, false);
    Press('q');
    // The capture query still reaches widget 21 although the window itself holds the focus; what
    // the widget no longer gets is the key.
    EXPECT_EQ(events, (EventLog{"c21:capture:113", "w2:key:113", "app:EventKeyDown"}));
}

TEST_F(InputTest, WithoutAFocusedWindowKeysGoOnlyToTheApplication) {
    AddWindow(2);
    AddWindow(1);
    core->vextra->ArrangeWindows({2, 1});
    Press('q');
    // With no focus set there is no capture query either, although both windows are in the order
    // list and have a widget.
    EXPECT_EQ(events, (EventLog{"app:EventKeyDown"}));
}

TEST_F(InputTest, FirstHandlerThatAnswersTrueEndsTheChain) {
    struct Case {
        const char* name;
        int handler; // 0 capturing child, 1 focused window, 2 its child, 3 other window, 4 app
        EventLog expected;
    };
    // Another window would take the key, but hears none: the chain goes on
    // to the application (which takes it in that case too).
    const std::vector<Case> cases = {
        {"capturing child", 0, {"c11:key:113"}},
        {"focused window", 1, {"w1:key:113"}},
        {"focused child", 2, {"w1:key:113", "c11:key:113"}},
        {"other window", 3, {"w1:key:113", "c11:key:113", "app:EventKeyDown"}},
        {"application", 4, {"w1:key:113", "c11:key:113", "app:EventKeyDown"}},
    };
    for (const Case& c : cases) {
        events.clear();
        // The history must be empty for each case, since the loop asserts that no shell line was
        // written.
        Log::ClearHistory();
        // Windows and order list are both emptied, so that ids 1 and 2 can be created afresh with
        // default answers.
        core->vextra->windows.clear();
        core->vextra->ArrangeWindows({});
        RecordingWindow* w1 = AddWindow(1);
        RecordingWindow* w2 = AddWindow(2);
        core->vextra->MoveFocus(w1, ChildOf(w1), false);
        // Cases 0 and 2 both let the child take the key. Capturing moves the child ahead of its
        // window, so case 0 logs "c11:key:113" alone while case 2 logs "w1:key:113" first.
        ChildOf(w1)->captures = c.handler == 0;
        ChildOf(w1)->handleKeys = c.handler == 0 || c.handler == 2;
        w1->handleKeys = c.handler == 1;
        w2->handleKeys = c.handler == 3;
        ChildOf(w2)->handleKeys = c.handler == 3;
        // The app also takes the key in case 3, where window 2 is never asked. Without that the
        // key would fall through to the shell and the empty-log check would fail.
        app_->handleKeys = c.handler == 3 || c.handler == 4;
        Press('q');
        EXPECT_EQ(KeysOnly(), c.expected) << c.name;
        EXPECT_TRUE(LogMessagesContaining("Key Input: KeySym").empty()) << c.name;
    }
}

TEST_F(InputTest, HiddenAndInactiveWindowsAndWidgetsAreSkipped) {
    RecordingWindow* w1 = AddWindow(1);
    RecordingWindow* w2 = AddWindow(2);
    RecordingWindow* w3 = AddWindow(3);
    w1->visible = false;
    w2->active = false;
    ChildOf(w3)->visible = false;
    // A hidden holder in a shown window: the window hears the key.
    core->vextra->MoveFocus(w3, ChildOf(w3), false);
    Press('q');
    EXPECT_EQ(KeysOnly(), (EventLog{"w3:key:113", "app:EventKeyDown"}));
    // Focus alone is not enough: a focused window that is hidden (1) or inactive (2) is passed
    // over together with its widget, and the key goes straight to the app.
    for (RecordingWindow* window : {w1, w2}) {
        events.clear();
        core->vextra->MoveFocus(window, ChildOf(window), false);
        Press('q');
        EXPECT_EQ(KeysOnly(), (EventLog{"app:EventKeyDown"})) << window->id;
    }
}

TEST_F(InputTest, MediaKeyReachesWidgetsAndAppAsScancodeKeyAndWindowsAsItsKeyCode) {
    RecordingWindow* w1 = AddWindow(1);
    core->vextra->MoveFocus(w1, ChildOf(w1), false);
    const int32_t volumeUp = 0x40000080;
    Press(999, 0, false, 128);
    // One press carries two values. The capture query and the app see the converted key, 128 |
    // 0x40000000, while the EventKeyDown calls of window and widget, and the log line, see 999.
    EXPECT_EQ(events, (EventLog{"c11:capture:" + std::to_string(volumeUp), "w1:key:999",
                                "c11:key:999", "app:EventKeyDown"}));
    EXPECT_EQ(app_->keys, (std::vector<int>{volumeUp}));
    EXPECT_EQ(LogMessagesContaining("Key Input: KeySym = '999'").size(), 1u);
}

TEST_F(InputTest, HeldCtrlVPastesOnceButHeldVRepeats) {
    AddWindow(1);
    Press('v', KMOD_LCTRL);
    Press('v', KMOD_LCTRL, true);
    Press('v', KMOD_LCTRL, true);
    // The first press is no repeat and goes through; the two repeats with Ctrl are dropped,
    // leaving one key. The two repeats without Ctrl below then bring the count to three.
    EXPECT_EQ(app_->keys.size(), 1u);
    Press('v', 0, true);
    Press('v', 0, true);
    EXPECT_EQ(app_->keys.size(), 3u);
}

TEST_F(InputTest, KeyUpEventsAreNotDispatched) {
    RecordingWindow* w1 = AddWindow(1);
    core->vextra->MoveFocus(w1, ChildOf(w1), false);
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.sym = 'q';
    core->keyboard->HandleKeyEvent(up);
    EXPECT_TRUE(events.empty());
    // A copy with just the type changed, so the different outcome can come from nothing but key-up
    // against key-down.
    SDL_Event down = up;
    down.type = SDL_KEYDOWN;
    core->keyboard->HandleKeyEvent(down);
    // Window, widget and app each log the key once, as nobody takes it.
    EXPECT_EQ(KeysOnly().size(), 3u);
}

TEST_F(InputTest, TextGoesByteByByteToTheFocusHolderOnly) {
    RecordingWindow* w1 = AddWindow(1);
    RecordingWindow* w2 = AddWindow(2);
    core->vextra->MoveFocus(w2, ChildOf(w2), false);
    ChildOf(w1)->handleChars = true;
    ChildOf(w2)->handleChars = true;
    core->keyboard->HandleTextInput("\xC3\xA9"); // e with an acute accent
    // One character arrives as two calls, since its UTF-8 form is the bytes 195 and 169. Window
    // 1's widget would take them as well, yet hears neither.
    EXPECT_EQ(events, (EventLog{"c21:char:195", "c21:char:169"}));
    EXPECT_TRUE(LogMessagesContaining("Key Input: '").empty());
}

TEST_F(InputTest, UntakenTextEndsAtTheShell) {
    RecordingWindow* w1 = AddWindow(1);
    // Nobody holds the focus: no widget hears the byte.
    core->keyboard->HandleTextInput("k");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(LogMessagesContaining("Key Input: 'k'").size(), 1u);
    core->vextra->MoveFocus(w1, ChildOf(w1), false);
    core->keyboard->HandleTextInput("k");
    EXPECT_EQ(events, (EventLog{"c11:char:107"}));
    // The widget heard the byte but declined it, so the shell logs it a second time.
    EXPECT_EQ(LogMessagesContaining("Key Input: 'k'").size(), 2u);
    // Null text is accepted and does nothing: the event count stays at one.
    core->keyboard->HandleTextInput(nullptr);
    EXPECT_EQ(events.size(), 1u);
}

TEST(PointerConversion, PixelsToNormalisedCoordinatesLessThePan) {
    struct Case {
        int px, py, w, h;
        double panX, panY;
        double x, y;
    };
    for (const Case& c : {
             // The expected values follow x = 2 * px / w - 1 - panX and y = 1 - 2 * py / h - panY.
             // For pixel 800 of 1600 with pan 0.25, x is 0 - 0.25 = -0.25. Pixels outside the
             // window are not clamped: -160 gives -1.2. A zero size gives the same result as a
             // size of 1, so there is no division by zero.
             Case{0, 0, 1600, 1000, 0, 0, -1.0, 1.0},
             Case{1600, 1000, 1600, 1000, 0, 0, 1.0, -1.0},
             Case{800, 500, 1600, 1000, 0.25, -0.5, -0.25, 0.5},
             Case{-160, 500, 1600, 1000, 0, 0, -1.2, 0.0},
             Case{1, 1, 0, 0, 0, 0, 1.0, -1.0},
         }) {
        const PointerPosition p = PixelToPointer(c.px, c.py, c.w, c.h, c.panX, c.panY);
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.px << "," << c.py;
        EXPECT_DOUBLE_EQ(p.y, c.y) << c.px << "," << c.py;
    }
}

TEST_F(InputTest, MouseEventsTrackPositionButtonsAndPan) {
    core->vextra->globalPanX = 0.5;
    Mouse& mouse = *core->mouse;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 0;
    motion.motion.y = 0;
    EXPECT_TRUE(mouse.HandleEvent(motion));
    // Pixel 0 is -1.0 before the pan and -1.5 once the pan of 0.5 is subtracted. The right edge
    // below goes from 1.0 to 0.5 in the same way.
    EXPECT_DOUBLE_EQ(mouse.pointerX, -1.5);
    EXPECT_DOUBLE_EQ(mouse.pointerY, 1.0);

    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.x = 1600;
    button.button.y = 1000;
    // SDL numbers its buttons from 1 and the array starts at 0. Buttons 1 to 5 set the first five
    // entries; 6 and 7 must leave the next two at 0.
    for (uint8_t b = 1; b <= 7; ++b) {
        button.button.button = b;
        mouse.HandleEvent(button);
    }
    EXPECT_EQ(std::vector<uint8_t>(mouse.buttons, mouse.buttons + 7),
              (std::vector<uint8_t>{1, 1, 1, 1, 1, 0, 0}));
    EXPECT_DOUBLE_EQ(mouse.pointerX, 0.5);
    EXPECT_DOUBLE_EQ(mouse.pointerY, -1.0);
    button.type = SDL_MOUSEBUTTONUP;
    button.button.button = SDL_BUTTON_RIGHT;
    mouse.HandleEvent(button);
    EXPECT_EQ(mouse.buttons[MouseButtonRight], 0);
    EXPECT_EQ(mouse.buttons[MouseButtonLeft], 1);
}

TEST_F(InputTest, WheelPulsesItsButtonThroughTwoShellPasses) {
    AddWindow(1);
    core->vextra->ArrangeWindows({1});
    core->mouse->HandleWheel(800, 500, 1, false);
    // A wheel step has no release event, so one call does both halves: a pass with the flag set,
    // then a pass with it cleared.
    EXPECT_EQ(events, (EventLog{"w1:mouse:10", "w1:mouse:00"}));
    core->mouse->HandleWheel(800, 500, -2, false);
    // A step of -2 still makes one pulse, so two more entries, not four.
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2], "w1:mouse:01");
    EXPECT_EQ(core->mouse->buttons[MouseButtonWheelDown], 0);
    // Horizontal scrolling only moves the pointer.
    core->mouse->HandleWheel(-5, 20, 0, false);
    EXPECT_EQ(events.size(), 4u);
    // The stored pixel position is clamped: -5 becomes 0, while 20 is kept.
    EXPECT_EQ(core->mouse->x, 0);
    EXPECT_EQ(core->mouse->y, 20);
}

TEST_F(InputTest, CtrlWheelZoomsOverAWindowWithoutMouseProcessing) {
    RecordingWindow* window = AddWindow(1);
    // Narrowed to the middle half, so that pixel 800 (x = 0.0) is over the window and pixel 50 (x
    // = -0.9375) is beside it.
    window->x1 = -0.5;
    window->x2 = 0.5;
    core->vextra->ArrangeWindows({1});
    ASSERT_DOUBLE_EQ(GetUiZoom(), 1.0);
    core->mouse->HandleWheel(800, 500, 1, true);
    // One step up takes the zoom from 1.0 to 1.1, and the step down below must bring it back. The
    // comparison allows for rounding.
    EXPECT_NEAR(GetUiZoom(), 1.1, 1e-9);
    EXPECT_TRUE(events.empty());
    // With Ctrl the wheel flag is not left set, and the empty log shows that no window was
    // processed.
    EXPECT_EQ(core->mouse->buttons[MouseButtonWheelUp], 0);
    core->mouse->HandleWheel(800, 500, -1, true);
    EXPECT_NEAR(GetUiZoom(), 1.0, 1e-9);
    // Outside every window only the pointer moves.
    core->mouse->HandleWheel(50, 500, 1, true);
    EXPECT_NEAR(GetUiZoom(), 1.0, 1e-9);
    EXPECT_LT(core->mouse->pointerX, -0.9);
    EXPECT_TRUE(events.empty());
}

TEST(PlatformSwitches, OnlyTheFourExactTextsSwitchOn) {
    for (const char* on : {"1", "true", "TRUE", "yes"}) {
        EXPECT_TRUE(IsPlatformSwitchOn(on)) << on;
    }
    // The match is exact: other letter cases such as "True" and "YES" fail, and " 1" fails because
    // blanks are not trimmed.
    for (const char* off : {"on", "True", "YES", "0", "", " 1", "false"}) {
        EXPECT_FALSE(IsPlatformSwitchOn(off)) << off;
    }
    EXPECT_FALSE(IsPlatformSwitchOn(nullptr));
}

TEST(PlatformSwitches, DriversThatShowNoWindowAreKnown) {
    for (const char* windowless : {"dummy", "offscreen", "evdev", ""}) {
        EXPECT_FALSE(VideoDriverShowsWindows(windowless)) << windowless;
    }
    // A null driver name counts as showing no window, just like the empty name above.
    EXPECT_FALSE(VideoDriverShowsWindows(nullptr));
    for (const char* shown : {"x11", "wayland", "KMSDRM", "windows", "cocoa"}) {
        EXPECT_TRUE(VideoDriverShowsWindows(shown)) << shown;
    }
}

// A window that fits is centred on the usable area; one larger than it
// (1600 x 1000 on a 1280 x 800 screen) starts at its top-left corner, so
// that its toolbar, tree and status bar are on the screen.
TEST(PlatformSwitches, AWindowStartsOnTheUsableArea) {
    // The arguments are the start of the area, its size and the window's size along one axis: 0 +
    // (1920 - 1600) / 2 = 160.
    EXPECT_EQ(WindowStartOnArea(0, 1920, 1600), 160);
    EXPECT_EQ(WindowStartOnArea(0, 1200, 1000), 100);
    EXPECT_EQ(WindowStartOnArea(0, 1280, 1600), 0);
    EXPECT_EQ(WindowStartOnArea(0, 800, 1000), 0);
    // A panel of 30 pixels above the area.
    EXPECT_EQ(WindowStartOnArea(30, 770, 1000), 30);
    // The area's start is added to the centring: 30 + (1170 - 1000) / 2 = 115.
    EXPECT_EQ(WindowStartOnArea(30, 1170, 1000), 115);
    EXPECT_EQ(WindowStartOnArea(0, 1600, 1600), 0);
}

// A key after pointer motions of the same frame goes where they left the
// hover: their pass comes first; a pass without motion does not.
TEST_F(InputTest, AKeyEventTakesTheFramesPendingMotionAlongFirst) {
    core->vextra->MoveFocus(AddWindow(1), nullptr, false);
    CoreSDL& sdl = *core->coreSDL;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 200;
    sdl.HandleEvent(motion);
    sdl.HandleEvent(motion);
    // Motions are held back: two of them have arrived and no window has been processed yet.
    EXPECT_TRUE(events.empty());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = 'q';
    key.key.keysym.scancode = SDL_SCANCODE_Q;
    sdl.HandleEvent(key);
    sdl.HandleEvent(key);
    const EventLog seen = KeysOnly();
    // Stops the test here if entries are missing, because the next lines index into the list.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "w1:mouse:00");
    EXPECT_EQ(seen[1], "w1:key:113");
    // Two motions and two keys make one pass: the first key uses up the pending motion and the
    // second finds none.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "w1:mouse:00"), 1);
}

TEST_F(InputTest, PumpedEventsQuitAndResize) {
    CoreSDL& sdl = *core->coreSDL;
    EXPECT_EQ(sdl.currentWidth, 1600);
    EXPECT_EQ(sdl.currentHeight, 1000);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 1200;
    resize.window.data2 = 700;
    sdl.HandleEvent(resize);
    EXPECT_EQ(sdl.currentWidth, 1200);
    EXPECT_EQ(sdl.windowedWidth, 1200);
    // While fullscreen only the current size follows.
    sdl.fullscreen = true;
    resize.window.data1 = 1920;
    resize.window.data2 = 1080;
    sdl.HandleEvent(resize);
    EXPECT_EQ(sdl.currentWidth, 1920);
    EXPECT_EQ(sdl.currentHeight, 1080);
    // The windowed size keeps the last values from before fullscreen, 1200 x 700, whatever the
    // screen reports.
    EXPECT_EQ(sdl.windowedWidth, 1200);
    EXPECT_EQ(sdl.windowedHeight, 700);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_TRUE(core->running);
    sdl.HandleEvent(quit);
    EXPECT_FALSE(core->running);
}

TEST(PlatformEvents, InputAndWindowEventsAskForADrawAndTheRestDoNot) {
    struct Case {
        uint32_t type;
        bool draws;
    };
    // Key-up asks for a draw even though it is not dispatched to windows, so this table must not
    // be derived from what the keyboard handles.
    const Case cases[] = {
        {SDL_KEYDOWN, true},          {SDL_KEYUP, true},           {SDL_TEXTINPUT, true},
        {SDL_MOUSEMOTION, true},      {SDL_MOUSEBUTTONDOWN, true}, {SDL_MOUSEBUTTONUP, true},
        {SDL_MOUSEWHEEL, true},       {SDL_WINDOWEVENT, true},     {SDL_QUIT, false},
        {SDL_TEXTEDITING, false},     {SDL_JOYAXISMOTION, false},  {SDL_DROPFILE, false},
        {SDL_CLIPBOARDUPDATE, false}, {SDL_USEREVENT, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventAsksForDraw(c.type), c.draws) << c.type;
    }
}

// An exposed window is drawn, with the frame after it; quitting draws nothing.
TEST_F(InputTest, TheEventPumpAsksForTheFramesThatShowAnEvent) {
    FrameDemand& demand = Redraws();
    // Draws until nothing is pending. The loop ends because Drawn uses up the outstanding demand.
    const auto settle = [&demand] {
        while (demand.NeedsDraw(0)) {
            demand.Drawn(0);
        }
    };
    // Earlier work may have left frames pending, so the count is brought to zero before it is
    // measured.
    settle();
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    core->coreSDL->HandleEvent(exposed);
    EXPECT_EQ(demand.PendingFrames(), 2);
    // Settled again, so that the zero below speaks for the quit event alone.
    settle();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    core->coreSDL->HandleEvent(quit);
    EXPECT_EQ(demand.PendingFrames(), 0);
}

// Where events enter a frame a standard exception is one "<Error> " line
// naming the entry, and the next event is handled as usual.
TEST_F(InputTest, AThrowingHandlerCostsOneErrorLineAndTheNextEventsGoOn) {
    ThrowingWindow* broken = core->vextra->CreateWindow<ThrowingWindow>(5, 5u);
    // The widget holds the focus, so the text byte reaches its throwing EventChar; the key already
    // fails in the window, which is asked first.
    core->vextra->MoveFocus(broken, broken->CreateChild<ThrowingWidget>(0), false);
    PutWindowInOrder(*core->vextra, 5);

    Press('q');
    core->keyboard->HandleTextInput("k");
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 10;
    core->mouse->HandleEvent(motion);
    // HandleEvent merely stores the motion; the flush runs the mouse pass in which the window
    // throws.
    core->mouse->FlushMotion();
    EXPECT_EQ(LogMessagesContaining("<Error> Keyboard::DispatchKeyDown threw: key broke").size(),
              1u);
    EXPECT_EQ(LogMessagesContaining("<Error> Keyboard::DispatchChar threw: text broke").size(), 1u);
    EXPECT_EQ(LogMessagesContaining("<Error> Vextra::MouseProcessing threw: mouse broke").size(),
              1u);
    EXPECT_EQ(LogMessagesContaining("threw:").size(), 3u);

    // The window has to leave both the keyed windows container and the separate order list before
    // the healthy one is added.
    core->vextra->windows.erase(5);
    TakeWindowOutOfOrder(*core->vextra, 5);
    RecordingWindow* w1 = AddWindow(1);
    core->vextra->MoveFocus(w1, ChildOf(w1), false);
    Press('q');
    core->keyboard->HandleTextInput("k");
    core->mouse->HandleEvent(motion);
    core->mouse->FlushMotion();
    // The log was never cleared, so this list also shows that the failed key did not go on to the
    // app: "app:EventKeyDown" appears once, from the second press.
    EXPECT_EQ(KeysOnly(), (EventLog{"w1:key:113", "c11:key:113", "app:EventKeyDown", "c11:char:107",
                                    "w1:mouse:00"}));
    EXPECT_EQ(LogMessagesContaining("threw:").size(), 3u);
}
