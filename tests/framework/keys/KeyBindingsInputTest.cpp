/*
 * Checks the text form of bindings and the per-frame state of actions, with SDL events built by
 * hand so that no window is needed. An input is compared with the bindings in use, and the actions
 * that match change their held, pressed and released state; BeginFrame clears pressed and released
 * but leaves held. The fixture starts from the default table, so many expectations rest on which
 * defaults share an input, such as A for both CameraLeft and Attack. The last test repeats the
 * main steps through the Keybinds functions, which act on one shared instance.
 */
#include "framework/keys/KeyBindings.h"

#include "framework/input/KeyChord.h"
#include "tests/framework/keys/BindingMakers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

using Binding = KeyBindings::Binding;
using DeviceKind = KeyBindings::DeviceKind;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

TEST(KeyBindingsTextTest, ParsesChordTexts) {
    struct Case {
        const char* text;
        bool ok;
        Binding binding;
    };
    // Texts are split at +, trimmed and compared without regard to case. Mouse numbers count from
    // 1 in text and from 0 in codes, so Mouse3 gives 2; Mouse0, MouseX and Mouse-4 are held at 0,
    // and a number too large is held at 2147483647. "Alt++" leaves only empty parts after Alt,
    // hence no key.
    const Case cases[] = {
        {"ctrl + SHIFT + x", true, Key(SDLK_x, 1, 1, 0)},
        {" \tCtrl+Shift+X\r\n", true, Key(SDLK_x, 1, 1, 0)},
        {"Control+Alt+F2", true, Key(SDLK_F2, 1, 0, 1)},
        {"Shift+Mouse1", true, Button(0, 0, 1, 0)},
        {"mouse0", true, Button(0)},
        {"MouseX", true, Button(0)},
        {"Mouse3", true, Button(2)},
        {"mouse+5", true, Key(SDLK_5)}, // the last key token wins
        {"Mouse-4", true, Button(0)},
        {"Mouse99999999999", true, Button(2147483647)},
        {"WheelDown", true, Wheel(-1)},
        {"alt+wheelup", true, Wheel(1, 0, 0, 1)},
        {"A+B", true, Key(SDLK_b)},
        {"Space", true, Key(SDLK_SPACE)},
        {"Ctrl+Shift", false, Binding{}},
        {"Alt++", false, Binding{}},
        {"+", false, Binding{}},
        {"", false, Binding{}},
        {"   ", false, Binding{}},
        {"Mouse", false, Binding{}},
        {"NoSuchKey", false, Binding{}},
        {"Ctrl+NoSuchKey", false, Binding{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from a bound value shows that a failed parse resets the output to an unbound
        // Binding instead of leaving the old one.
        Binding binding = Key(SDLK_q, 1, 1, 1);
        EXPECT_EQ(KeyBindings::ParseBindingText(c.text, binding), c.ok);
        EXPECT_EQ(binding, c.binding);
    }
}

TEST(KeyBindingsTextTest, DisplayTextsRoundTrip) {
    struct Case {
        Binding binding;
        const char* text;
    };
    // These texts can be parsed back to the same binding. Mouse buttons are shown one higher than
    // their code, so code 4 with Ctrl reads Ctrl+Mouse5.
    const Case cases[] = {
        {Key(SDLK_TAB, 1, 1, 0), "Ctrl+Shift+Tab"},
        {Key(SDLK_F12), "F12"},
        {Key(SDLK_a), "A"},
        {Key(SDLK_PAGEDOWN, 0, 0, 1), "Alt+PageDown"},
        {Key(SDLK_EQUALS, 0, 0, 1), "Alt+="},
        {Key(SDLK_0, 1, 1, 1), "Ctrl+Shift+Alt+0"},
        {Button(0, 0, 1, 0), "Shift+Mouse1"},
        {Button(2), "Mouse3"},
        {Button(4, 1), "Ctrl+Mouse5"},
        {Wheel(1), "WheelUp"},
        {Wheel(-1, 0, 0, 1), "Alt+WheelDown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KeyBindings::BindingDisplayText(c.binding), c.text);
        Binding parsed;
        EXPECT_TRUE(KeyBindings::ParseBindingText(c.text, parsed));
        EXPECT_EQ(parsed, c.binding);
    }
}

TEST(KeyBindingsTextTest, DisplayTextsWithoutARoundTrip) {
    EXPECT_EQ(KeyBindings::BindingDisplayText(Key(SDLK_PLUS, 0, 0, 1)), "Alt++");
    EXPECT_EQ(KeyBindings::BindingDisplayText(Key(0)), "");
    // A keycode for which SDL has no name still gives a visible text, unlike the unbound key
    // above, which gives none.
    EXPECT_EQ(KeyBindings::BindingDisplayText(Key(0x40000000 | 0x3FFF0000)), "Unknown");
    // Gamepad codes are shown as stored, without the step of one that mouse buttons get, and the
    // parser does not accept these texts.
    EXPECT_EQ(KeyBindings::BindingDisplayText(Binding{DeviceKind::GamepadButton, 3, {}}),
              "GamepadButton3");
    EXPECT_EQ(KeyBindings::BindingDisplayText(Binding{DeviceKind::GamepadAxis, 1, {0, 1, 0}}),
              "Shift+GamepadAxis1");
    // The shown number is the code plus one, 2147483648, which no longer fits in 32 signed bits,
    // so the sum has to be made in a wider type.
    EXPECT_EQ(KeyBindings::BindingDisplayText(Button(2147483647)), "Mouse2147483648");
    Binding parsed;
    EXPECT_FALSE(KeyBindings::ParseBindingText("GamepadButton3", parsed));
}

TEST(KeyBindingsTextTest, DeviceWords) {
    const char* words[] = {"keyboard", "mouse_button", "mouse_wheel", "gamepad_button",
                           "gamepad_axis"};
    // The words stand in the order of the enum values 0 to 4, so a reordered enum fails here.
    for (int32_t i = 0; i < 5; ++i) {
        const auto kind = static_cast<DeviceKind>(i);
        EXPECT_EQ(KeyBindings::DeviceKindName(kind), words[i]);
        DeviceKind parsed = DeviceKind::GamepadAxis;
        EXPECT_TRUE(KeyBindings::ParseDeviceKind(words[i], parsed));
        EXPECT_EQ(parsed, kind);
    }
    // A value outside the enum is named keyboard instead of failing.
    EXPECT_EQ(KeyBindings::DeviceKindName(static_cast<DeviceKind>(9)), "keyboard");
    DeviceKind kind = DeviceKind::MouseWheel;
    EXPECT_TRUE(KeyBindings::ParseDeviceKind("Mouse_Button", kind));
    EXPECT_EQ(kind, DeviceKind::MouseButton);
    // Unlike chord texts, device words are not trimmed. A failed parse leaves the output alone, so
    // kind keeps the value from the successful call above.
    for (const char* bad : {"joystick", "mouse button", " keyboard", ""}) {
        EXPECT_FALSE(KeyBindings::ParseDeviceKind(bad, kind)) << bad;
        EXPECT_EQ(kind, DeviceKind::MouseButton);
    }
}

// The instance state over frames, with the default table.
class KeyBindingsInputTest : public testing::Test {
protected:
    // Registering supplies the action table with its defaults, and ResetAll then copies those
    // defaults into the bindings in use, so the order matters.
    void SetUp() override {
        keys.RegisterDefaultActions();
        keys.ResetAll();
    }
    // Held, pressed, released of one action as one comparable value.
    std::vector<bool> State(const std::string& id) const {
        return {keys.IsHeld(id), keys.WasPressed(id), keys.WasReleased(id)};
    }
    static SDL_Event KeyEvent(bool down, SDL_Keycode sym, uint16_t mod = 0, uint8_t repeat = 0) {
        // Zeroing the whole event leaves the fields not set below at neutral values, so a test
        // states just what it varies.
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        return event;
    }

    KeyBindings keys;
    const std::vector<bool> held{true, false, false};
    const std::vector<bool> heldPressed{true, true, false};
    const std::vector<bool> released{false, false, true};
    const std::vector<bool> idle{false, false, false};
};

TEST_F(KeyBindingsInputTest, KeyPressHoldAndReleaseOverFrames) {
    keys.HandleKeyEvent(KeyEvent(true, SDLK_w));
    EXPECT_EQ(State("CameraForward"), heldPressed);
    keys.BeginFrame();
    EXPECT_EQ(State("CameraForward"), held);
    // The key is still down, so a repeat must not be reported as a new press.
    keys.HandleKeyEvent(KeyEvent(true, SDLK_w, 0, 1)); // auto-repeat
    EXPECT_EQ(State("CameraForward"), held);
    keys.HandleKeyEvent(KeyEvent(false, SDLK_w));
    EXPECT_EQ(State("CameraForward"), released);
    keys.BeginFrame();
    EXPECT_EQ(State("CameraForward"), idle);

    // Pressed and released within one frame: in both sets, not held.
    keys.HandleKey(SDLK_w, 0, true);
    keys.HandleKey(SDLK_w, 0, false);
    EXPECT_EQ(State("CameraForward"), (std::vector<bool>{false, true, true}));
}

// Held state belongs to the action, not to the single key: a second key adds no press, and the
// first release of either key ends the hold.
TEST_F(KeyBindingsInputTest, TwoKeysOfOneActionShareOneHeldState) {
    keys.HandleKey(SDLK_w, 0, true);
    keys.BeginFrame();
    keys.HandleKey(SDLK_UP, 0, true);
    EXPECT_EQ(State("CameraForward"), held); // no second press
    keys.HandleKey(SDLK_w, 0, false);
    EXPECT_EQ(State("CameraForward"), released); // although Up is still down
    keys.BeginFrame();
    // The action is no longer held, so letting go of the second key reports no further release.
    keys.HandleKey(SDLK_UP, 0, false);
    EXPECT_EQ(State("CameraForward"), idle);
}

TEST_F(KeyBindingsInputTest, OneBindingDrivesEveryActionHoldingIt) {
    keys.HandleKey(SDLK_a, 0, true);
    EXPECT_EQ(State("CameraLeft"), heldPressed);
    EXPECT_EQ(State("Attack"), heldPressed);

    keys.HandleMouseButton(SDL_BUTTON_LEFT, KMOD_LSHIFT, true);
    for (const char* id : {"PanCamera", "AddSelection", "BoxSelect"}) {
        EXPECT_EQ(State(id), heldPressed) << id;
    }
    EXPECT_EQ(State("Select"), idle); // modifiers must match exactly
    // Released with the right Shift although pressed with the left: both sides count as the same
    // modifier. Pressed stays set because no new frame has begun.
    keys.HandleMouseButton(SDL_BUTTON_LEFT, KMOD_RSHIFT, false);
    EXPECT_EQ(State("BoxSelect"), (std::vector<bool>{false, true, true}));
}

TEST_F(KeyBindingsInputTest, MouseButtonsAndWheel) {
    keys.HandleMouseButton(SDL_BUTTON_RIGHT, 0, true);
    EXPECT_EQ(State("RotateCamera"), heldPressed);
    keys.HandleMouseButton(SDL_BUTTON_MIDDLE, 0, true);
    EXPECT_EQ(State("OrbitCamera"), heldPressed);

    keys.BeginFrame();
    // A wheel has no release of its own, so a turn counts as pressed and released at once and is
    // not held. The direction decides, not the distance: 3 gives the same state as 1, and -2
    // matches the binding with code -1.
    keys.HandleWheel(3, 0);
    EXPECT_EQ(State("ZoomCameraIn"), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(State("ZoomCameraOut"), idle);
    keys.BeginFrame();
    EXPECT_EQ(State("ZoomCameraIn"), idle);
    keys.HandleWheel(1, 0);
    EXPECT_TRUE(keys.WasPressed("ZoomCameraIn"));
    keys.HandleWheel(-2, 0);
    EXPECT_EQ(State("ZoomCameraOut"), (std::vector<bool>{false, true, true}));

    // Through the SDL events: button 6, horizontal scrolling and Ctrl+wheel
    // match nothing of the default table.
    keys.ClearActionStates();
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = 6;
    keys.HandleMouseEvent(event);
    // SDL counts buttons from 1, so 0 is no real button. Were it turned into code 0, it would
    // press Select.
    event.button.button = 0;
    keys.HandleMouseEvent(event);
    // SDL_Event is a union, so bytes left from the button event could otherwise be read as wheel
    // fields.
    event = SDL_Event{};
    event.type = SDL_MOUSEWHEEL;
    // Only the horizontal amount is set. The vertical one stays 0, which must not count as a step
    // in either direction.
    event.wheel.x = 4;
    keys.HandleMouseEvent(event);
    for (const auto& action : keys.GetActions()) {
        EXPECT_EQ(State(action.id), idle) << action.id;
    }
    // The zoom binding has no modifiers, and matching is exact, so the wheel with Ctrl does not
    // zoom.
    keys.HandleWheel(1, KMOD_LCTRL);
    EXPECT_FALSE(keys.WasPressed("ZoomCameraIn"));
}

TEST_F(KeyBindingsInputTest, ModifierReleasedFirstKeepsTheChordHeld) {
    keys.HandleKeyEvent(KeyEvent(true, SDLK_0, KMOD_LCTRL));
    EXPECT_EQ(State("ResetGlobalPan"), heldPressed);
    // A release is matched with the modifiers of that moment. Plain 0 does not match Ctrl+0, so
    // the action stays held until 0 is released with Ctrl down or the states are cleared.
    keys.HandleKeyEvent(KeyEvent(false, SDLK_0)); // Ctrl already up: plain 0
    keys.BeginFrame();
    EXPECT_EQ(State("ResetGlobalPan"), held);
    keys.HandleKeyEvent(KeyEvent(true, SDLK_0, KMOD_RCTRL));
    EXPECT_EQ(State("ResetGlobalPan"), held); // not a new press
    keys.HandleKeyEvent(KeyEvent(false, SDLK_0, KMOD_RCTRL));
    EXPECT_EQ(State("ResetGlobalPan"), released);
}

TEST_F(KeyBindingsInputTest, ModifierBitsFromEitherSide) {
    struct Case {
        uint32_t state;
        KeyBindings::Modifiers modifiers;
    };
    // The left and right bits fold into one flag each, so left Shift with right Alt gives {0, 1,
    // 1}. The GUI, Num Lock, Caps Lock and Mode bits are left out.
    for (const Case& c : {Case{KMOD_LCTRL, {1, 0, 0}}, Case{KMOD_RCTRL, {1, 0, 0}},
                          Case{KMOD_LSHIFT | KMOD_RALT, {0, 1, 1}}, Case{KMOD_LALT, {0, 0, 1}},
                          Case{KMOD_GUI | KMOD_NUM | KMOD_CAPS | KMOD_MODE, {0, 0, 0}}}) {
        EXPECT_EQ(KeyBindings::ModifiersFromState(c.state), c.modifiers) << c.state;
    }
    // Since modifiers must match exactly, counting the lock keys would stop plain bindings from
    // working while Num Lock or Caps Lock is on.
    keys.HandleKey(SDLK_F12, KMOD_NUM | KMOD_CAPS, true);
    EXPECT_TRUE(keys.IsHeld("TakeScreenshot"));
}

TEST_F(KeyBindingsInputTest, IsKeyBoundToMatchesKeyAndModifiersOnly) {
    KeyChord chord;
    chord.keyCode = SDLK_F12;
    // Scancode, repeat and the raw modifier bits are filled in to show that they do not affect the
    // match; the separate ctrl and shift fields below do.
    chord.scancode = SDL_SCANCODE_F12;
    chord.repeat = 1;
    chord.modifiers = KMOD_NUM;
    EXPECT_TRUE(keys.IsKeyBoundTo("TakeScreenshot", chord));
    chord.shift = 1;
    EXPECT_FALSE(keys.IsKeyBoundTo("TakeScreenshot", chord));
    chord.shift = 0;
    chord.ctrl = 1;
    EXPECT_FALSE(keys.IsKeyBoundTo("TakeScreenshot", chord));
    EXPECT_TRUE(keys.IsKeyBoundTo("CycleFocusReverse", SDLK_TAB, true, true, false));
    EXPECT_FALSE(keys.IsKeyBoundTo("CycleFocusReverse", SDLK_TAB, true, false, false));
    // Select is bound to mouse button 0, so key code 0 has the same number but a different device.
    EXPECT_FALSE(keys.IsKeyBoundTo("Select", 0, false, false, false)); // a mouse binding
    EXPECT_FALSE(keys.IsKeyBoundTo("NoSuchAction", SDLK_F12, false, false, false));
}

TEST_F(KeyBindingsInputTest, SetAndRemoveBindings) {
    EXPECT_FALSE(keys.SetBinding("NoSuchAction", 0, Key(SDLK_k)));
    // An unbound value is refused and the existing list stays as it was.
    EXPECT_FALSE(keys.SetBinding("Move", 0, Key(0)));
    EXPECT_THAT(*keys.GetBindings("Move"), ElementsAre(Key(SDLK_m)));

    // Move has a single binding, so setting index 3 first pads positions 1 and 2 with unbound
    // keys.
    EXPECT_TRUE(keys.SetBinding("Move", 3, Key(SDLK_k, 1)));
    EXPECT_THAT(*keys.GetBindings("Move"),
                ElementsAre(Key(SDLK_m), Key(0), Key(0), Key(SDLK_k, 1)));
    EXPECT_TRUE(keys.SetBinding("ToggleConsole", 0, Key(SDLK_BACKQUOTE)));
    EXPECT_THAT(*keys.GetBindings("ToggleConsole"), ElementsAre(Key(SDLK_BACKQUOTE)));

    // The unbound placeholders must not turn an unknown key into a press.
    keys.HandleKey(SDLK_UNKNOWN, 0, true);
    EXPECT_FALSE(keys.IsHeld("Move"));
    EXPECT_FALSE(keys.IsKeyBoundTo("Move", SDLK_UNKNOWN, false, false, false));

    // Later bindings move up by one. An index past the end and an unknown id are ignored.
    keys.RemoveBinding("Move", 1);
    keys.RemoveBinding("Move", 9);
    keys.RemoveBinding("NoSuchAction", 0);
    EXPECT_THAT(*keys.GetBindings("Move"), ElementsAre(Key(SDLK_m), Key(0), Key(SDLK_k, 1)));

    // Bindings change, held states stay until released or cleared.
    keys.HandleKey(SDLK_m, 0, true);
    keys.ResetAction("Move");
    keys.ResetAction("NoSuchAction");
    EXPECT_THAT(*keys.GetBindings("Move"), ElementsAre(Key(SDLK_m)));
    // Resetting an unknown action must not create an entry for it.
    EXPECT_EQ(keys.GetBindings("NoSuchAction"), nullptr);
    EXPECT_TRUE(keys.IsHeld("Move"));
    keys.ClearActionStates();
    EXPECT_FALSE(keys.IsHeld("Move"));
}

TEST_F(KeyBindingsInputTest, ResetAllAndFillMissingDefaults) {
    // This empties the list but keeps the entry. FillMissingDefaults fills actions that have no
    // entry at all, so neither this choice nor the changed Patrol key is overwritten; ResetAll
    // restores both.
    keys.RemoveBinding("Select", 0);
    keys.SetBinding("Patrol", 0, Key(SDLK_o));
    keys.FillMissingDefaults();
    EXPECT_THAT(*keys.GetBindings("Select"), IsEmpty()); // an empty entry stays empty
    EXPECT_THAT(*keys.GetBindings("Patrol"), ElementsAre(Key(SDLK_o)));
    keys.ResetAll();
    EXPECT_THAT(*keys.GetBindings("Select"), ElementsAre(Button(0)));
    EXPECT_THAT(*keys.GetBindings("Patrol"), ElementsAre(Key(SDLK_p)));
}

TEST_F(KeyBindingsInputTest, ConflictsAndStealing) {
    // The action asked about is left out of its own conflicts: A is bound to both, yet only
    // CameraLeft is reported.
    EXPECT_THAT(keys.FindConflicts("Attack", Key(SDLK_a)), ElementsAre("CameraLeft"));
    EXPECT_THAT(keys.FindConflicts("Select", Button(0, 0, 1, 0)),
                ElementsAre("PanCamera", "AddSelection", "BoxSelect"));
    // Unbound values do not conflict, otherwise the placeholders that SetBinding adds would clash
    // between actions.
    EXPECT_THAT(keys.FindConflicts("Attack", Key(0)), IsEmpty());
    EXPECT_THAT(keys.StealBinding("Attack", Key(0)), IsEmpty());

    // The other action loses just the shared binding and keeps Left, while Attack still holds A
    // once.
    EXPECT_THAT(keys.StealBinding("Attack", Key(SDLK_a)), ElementsAre("CameraLeft"));
    EXPECT_THAT(*keys.GetBindings("CameraLeft"), ElementsAre(Key(SDLK_LEFT)));
    EXPECT_THAT(*keys.GetBindings("Attack"), ElementsAre(Key(SDLK_a)));
    EXPECT_THAT(keys.StealBinding("Select", Button(0, 0, 1, 0)),
                ElementsAre("AddSelection", "BoxSelect", "PanCamera")); // id order
}

TEST_F(KeyBindingsInputTest, ProfileNameAndSnapshot) {
    EXPECT_EQ(keys.GetProfileName(), "Default");
    // An empty name is replaced by the current profile name with " Copy" added.
    EXPECT_EQ(keys.SnapshotProfile("").name, "Default Copy");
    keys.SetProfileName("Lefty");
    EXPECT_EQ(keys.GetProfileName(), "Lefty");
    keys.SetBinding("Pause", 0, Key(SDLK_p));
    const KeyBindings::Profile profile = keys.SnapshotProfile("Travel");
    EXPECT_EQ(profile.name, "Travel");
    EXPECT_EQ(profile.schema, 1);
    // Actions without bindings are part of the snapshot too, so its size equals the table's.
    EXPECT_EQ(profile.bindings.size(), 59u);
    EXPECT_THAT(profile.bindings.at("Pause"), ElementsAre(Key(SDLK_p)));
    // Setting an empty name gives Default, whereas an empty name read from a file is kept as it
    // is.
    keys.SetProfileName("");
    EXPECT_EQ(keys.GetProfileName(), "Default");
}

TEST(KeyBindingsGlobalTest, ProcessWideFormsUseTheInstance) {
    // Other tests in the process may have used this instance, so bindings and states are both
    // reset before anything is checked.
    KeyBindings& keys = KeyBindings::Instance();
    keys.RegisterDefaultActions();
    keys.ResetAll();
    keys.ClearActionStates();
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_SPACE;
    Keybinds::HandleKeyEvent(down);
    EXPECT_TRUE(Keybinds::IsHeld("Pause"));
    EXPECT_TRUE(Keybinds::WasPressed("Pause"));
    EXPECT_TRUE(Keybinds::WasJustPressed("Pause"));
    Keybinds::BeginFrame();
    EXPECT_FALSE(Keybinds::WasPressed("Pause"));
    // Copying the press keeps the key the same, so only the event type differs.
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    Keybinds::HandleKeyEvent(up);
    EXPECT_TRUE(Keybinds::WasReleased("Pause"));
    EXPECT_TRUE(Keybinds::WasJustReleased("Pause"));

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    Keybinds::HandleMouseEvent(click);
    EXPECT_TRUE(Keybinds::IsHeld("Select"));
    // No button release was sent, so clearing the states is what ends the hold.
    Keybinds::ClearActionStates();
    EXPECT_FALSE(Keybinds::IsHeld("Select"));

    // Only the key code is set, so the match relies on the modifier fields of a new KeyChord being
    // zero.
    KeyChord f12;
    f12.keyCode = SDLK_F12;
    EXPECT_TRUE(Keybinds::IsKeyBoundTo("TakeScreenshot", f12));
    // Index 0 replaces the sole default binding, so F12 stops matching until ResetAll, which also
    // leaves the shared instance with its defaults.
    keys.SetBinding("TakeScreenshot", 0, Key(SDLK_PRINTSCREEN));
    EXPECT_FALSE(Keybinds::IsKeyBoundTo("TakeScreenshot", f12));
    Keybinds::ResetAll();
    EXPECT_TRUE(Keybinds::IsKeyBoundTo("TakeScreenshot", f12));
}

} // namespace
