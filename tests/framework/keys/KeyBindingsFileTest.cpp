/*
 * Checks how key bindings travel to and from their JSON file: defaults written on first start,
 * edited files read entry by entry, broken files set aside and failed writes survived in memory.
 * The fixture supplies a temporary directory and a KeyBindings object that gets its actions from
 * LoadOrCreate, so tests write the file first and load it afterwards. Many of them then compare
 * the file's bytes as well as the bindings, since loading a readable file must not change it. The
 * table tests need no file, and the last test works on the process-wide instance.
 */
#include "framework/keys/KeyBindings.h"

#include "framework/WriteJsonFileAtomic.h"
#include "framework/log/Log.h"
#include "tests/framework/keys/BindingMakers.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using json = nlohmann::json;
using Binding = KeyBindings::Binding;
using DeviceKind = KeyBindings::DeviceKind;
using testing::ElementsAre;

namespace {

// Builds an entry with the six members a saved file has. Comparisons are exact, so a missing or
// additional member fails them; the order written here does not matter because the JSON object
// sorts its keys.
json Entry(const char* device, int code, const char* display, bool ctrl = false, bool shift = false,
           bool alt = false) {
    return {{"alt", alt},       {"code", code},       {"ctrl", ctrl},
            {"device", device}, {"display", display}, {"shift", shift}};
}

class KeyBindingsFileTest : public testing::Test {
protected:
    fs::path File() const { return dir / "state" / "keybindings.json"; }
    fs::path Broken() const { return dir / "state" / "keybindings.json.broken"; }
    void WriteFile(const std::string& text) {
        // The fixture does not create the state folder, so it is made here; the first-start test
        // relies on LoadOrCreate making it.
        fs::create_directories(File().parent_path());
        WriteFileBytes(File(), text);
    }
    json ReadJson() const { return json::parse(ReadFileBytes(File())); }
    // Returns a copy, and an empty list for an unknown id. Tests that must tell an unknown action
    // from one without bindings call GetBindings themselves.
    std::vector<Binding> Bindings(const std::string& id) const {
        const std::vector<Binding>* list = keys.GetBindings(id);
        return list != nullptr ? *list : std::vector<Binding>{};
    }

    TempDir dir;
    KeyBindings keys;
};

TEST(KeyBindingsTableTest, HoldsTheActionsInRegistrationOrder) {
    KeyBindings keys;
    keys.RegisterDefaultActions();
    // Registering twice must not double the table, which the count of 59 and the unique ids below
    // confirm.
    keys.RegisterDefaultActions();
    const auto& actions = keys.GetActions();
    ASSERT_EQ(actions.size(), 59u);
    EXPECT_EQ(actions.front().id, "CameraForward");
    EXPECT_EQ(actions[21].id, "TakeScreenshot");
    EXPECT_EQ(actions[22].id, "QuitApplication");
    EXPECT_EQ(actions.back().id, "ToggleMiniViewport");
    std::set<std::string> ids;
    for (const auto& action : actions) {
        EXPECT_TRUE(ids.insert(action.id).second) << action.id;
    }

    const KeyBindings::Action* debug = keys.FindAction("ToggleDebugDraw");
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->displayName, "Toggle Debug Draw Overlay");
    EXPECT_EQ(debug->category, "Debug");
    EXPECT_EQ(keys.FindAction("IncreaseCaptureRate")->displayName, "Increase Capture FPS");
    EXPECT_EQ(keys.FindAction("ToggleMiniViewport")->category, "Misc");

    EXPECT_THAT(keys.GetDefaultBindings("Select"), ElementsAre(Button(0)));
    // The raw numbers pin the codes that end up in files: 0x77 is 119, the W key, and 0x40000052
    // is 1073741906, SDL's keycode for Up.
    EXPECT_THAT(keys.GetDefaultBindings("CameraForward"), ElementsAre(Key(0x77), Key(0x40000052)));
    EXPECT_THAT(keys.GetDefaultBindings("CycleFocusReverse"), ElementsAre(Key(0x09, 1, 1, 0)));
    EXPECT_TRUE(keys.GetDefaultBindings("ToggleConsole").empty());
    EXPECT_TRUE(keys.GetDefaultBindings("NoSuchAction").empty());
    // Action ids are case-sensitive, unlike key names and device words.
    EXPECT_FALSE(keys.HasAction("cameraforward"));
    EXPECT_EQ(keys.FindAction("CAMERAFORWARD"), nullptr);
}

TEST(KeyBindingsTableTest, BindingRules) {
    // Code 0 means unbound for a key or a wheel, but it is a real code for a mouse button, where
    // it stands for the first one.
    EXPECT_FALSE(Key(0).IsBound());
    EXPECT_TRUE(Button(0).IsBound());
    EXPECT_FALSE((Binding{DeviceKind::MouseWheel, 0, {}}).IsBound());
    EXPECT_TRUE(Binding{}.device == DeviceKind::Keyboard && !Binding{}.IsBound());
    EXPECT_NE(Key('a'), Key('a', 0, 1, 0));
    EXPECT_NE(Key('a', 1), Key('a', 0, 0, 1));
    EXPECT_NE(Key(1), Button(1));
    EXPECT_EQ(Key('a', 1, 0, 1), Key('a', 1, 0, 1));
    EXPECT_TRUE((KeyBindings::Modifiers{1, 0, 1}).Matches(true, false, true));
    // Modifiers must match exactly: a binding with Ctrl and Alt does not match when just Ctrl is
    // down.
    EXPECT_FALSE((KeyBindings::Modifiers{1, 0, 1}).Matches(true, false, false));
    EXPECT_EQ((KeyBindings::Modifiers{1, 1, 1}).PrefixText(), "Ctrl+Shift+Alt+");
    EXPECT_EQ((KeyBindings::Modifiers{0, 1, 1}).PrefixText(), "Shift+Alt+");
    EXPECT_EQ(KeyBindings::Modifiers{}.PrefixText(), "");
}

TEST_F(KeyBindingsFileTest, FirstStartWritesTheDefaults) {
    EXPECT_TRUE(keys.LoadOrCreate(File().string()));
    ASSERT_TRUE(fs::exists(File()));
    const std::string text = ReadFileBytes(File());
    // Parsing the file and serialising it again must give the same bytes, so the layout is that of
    // SerializeJsonDocument.
    EXPECT_EQ(text, SerializeJsonDocument(json::parse(text))); // indent 2, final newline
    EXPECT_THAT(text, testing::StartsWith("{\n  \"actions\": {\n    \"AddSelection\": [\n"
                                          "      {\n        \"alt\": false,\n"));

    const json file = json::parse(text);
    std::vector<std::string> topLevel;
    for (const auto& [key, value] : file.items()) {
        topLevel.push_back(key);
    }
    EXPECT_THAT(topLevel, ElementsAre("actions", "profile", "schema"));
    EXPECT_EQ(file["schema"], 1);
    EXPECT_EQ(file["profile"], "Default");
    const json& actions = file["actions"];
    EXPECT_EQ(actions.size(), 59u);
    for (const auto& action : keys.GetActions()) {
        EXPECT_TRUE(actions.contains(action.id)) << action.id;
    }

    EXPECT_EQ(actions["Select"], json::array({Entry("mouse_button", 0, "Mouse1")}));
    EXPECT_EQ(actions["TakeScreenshot"], json::array({Entry("keyboard", 1073741893, "F12")}));
    EXPECT_EQ(actions["CameraForward"],
              json::array({Entry("keyboard", 119, "W"), Entry("keyboard", 1073741906, "Up")}));
    EXPECT_EQ(actions["ZoomCameraOut"], json::array({Entry("mouse_wheel", -1, "WheelDown")}));
    EXPECT_EQ(actions["PanCamera"],
              json::array({Entry("mouse_button", 0, "Shift+Mouse1", false, true)}));
    EXPECT_EQ(actions["CycleFocusReverse"][0]["display"], "Ctrl+Shift+Tab");
    EXPECT_EQ(actions["SaveWindowState"][0]["display"], "Alt+F2");
    EXPECT_EQ(actions["IncreaseGameSpeed"][0]["display"], "Alt+=");
    // The plus key shows as "Alt++", a text that cannot be parsed back because + is also the
    // separator. Loading works from device and code, so the entry still survives a round trip.
    EXPECT_EQ(actions["IncreaseGameSpeed"][1]["display"], "Alt++");
    // Actions without a default binding are written as empty arrays, so the file lists them for
    // someone who edits it.
    for (const char* empty :
         {"ToggleKeybindEditor", "ToggleWireframe", "ToggleProfiler", "ToggleConsole"}) {
        EXPECT_EQ(actions[empty], json::array()) << empty;
    }

    // A known action without bindings gives an empty list, while an unknown id gives null; callers
    // must check before using the pointer.
    ASSERT_NE(keys.GetBindings("ToggleWireframe"), nullptr);
    EXPECT_TRUE(keys.GetBindings("ToggleWireframe")->empty());
    EXPECT_EQ(keys.GetBindings("NoSuchAction"), nullptr);
    EXPECT_FALSE(fs::exists(Broken()));
}

TEST_F(KeyBindingsFileTest, EditedFileIsReadAndNeverRewritten) {
    const std::string text = R"({
  "schema": 7,
  "profile": "",
  "actions": {
    "Select": [],
    "CameraForward": [
      " ctrl + SHIFT + x ",
      {"device": "Mouse_Button", "code": 2},
      {"device": "joystick", "code": 5},
      {"code": 0},
      {"device": "mouse_button", "code": 0, "alt": true},
      "Ctrl+Shift",
      "NoSuchKey",
      17,
      null
    ],
    "Attack": "A",
    "Bogus": ["F1"]
  }
})";
    WriteFile(text);
    EXPECT_TRUE(keys.LoadOrCreate(File().string()));
    EXPECT_EQ(ReadFileBytes(File()), text);
    EXPECT_FALSE(fs::exists(Broken()));

    // The schema number read from the file is kept in memory as it is, here 7; saving writes 1.
    EXPECT_EQ(keys.GetSchema(), 7);
    EXPECT_EQ(keys.GetProfileName(), "");
    // An empty array is a deliberate choice to leave the action unbound, so defaults do not
    // return. CameraLeft, which the file does not mention, does get its defaults.
    ASSERT_NE(keys.GetBindings("Select"), nullptr);
    EXPECT_TRUE(keys.GetBindings("Select")->empty());
    // Three of the nine entries survive. Dropped are the unknown device, code 0 without a device
    // (an unbound key), the chord with modifiers alone, the unknown key name, the number and the
    // null.
    EXPECT_THAT(Bindings("CameraForward"),
                ElementsAre(Key(SDLK_x, 1, 1, 0), Button(2), Button(0, 0, 0, 1)));
    EXPECT_THAT(Bindings("Attack"), ElementsAre(Key(SDLK_a))); // not an array: defaults
    EXPECT_THAT(Bindings("CameraLeft"), ElementsAre(Key(SDLK_a), Key(SDLK_LEFT)));
    EXPECT_EQ(keys.GetBindings("Bogus"), nullptr);

    // Saving normalises: schema 1, unknown ids dropped, chord texts become entries.
    ASSERT_TRUE(keys.Save());
    const json saved = ReadJson();
    EXPECT_EQ(saved["schema"], 1);
    EXPECT_EQ(saved["profile"], "");
    EXPECT_FALSE(saved["actions"].contains("Bogus"));
    EXPECT_EQ(saved["actions"]["CameraForward"][0],
              Entry("keyboard", SDLK_x, "Ctrl+Shift+X", true, true));
    EXPECT_EQ(saved["actions"]["Select"], json::array());
}

// Members of the wrong type cost only themselves; the file stays as it is.
TEST_F(KeyBindingsFileTest, WrongTypedMembersFallBackOneByOne) {
    const std::string text = R"({"schema": "one", "profile": 5, "actions": {
      "Attack": [{"device": 3, "code": 98, "ctrl": 1, "shift": "yes"},
                 {"code": "99"},
                 {"code": 5000000000},
                 {"code": -5000000000},
                 {"code": 1e20},
                 {"device": "keyboard", "code": 100, "alt": true}],
      "Move": {"device": "keyboard", "code": 109}
    }})";
    WriteFile(text);
    EXPECT_TRUE(keys.LoadOrCreate(File().string()));
    EXPECT_EQ(ReadFileBytes(File()), text);
    EXPECT_EQ(keys.GetSchema(), 1);
    EXPECT_EQ(keys.GetProfileName(), "Default");
    // In the first entry the number given as device falls back to keyboard, code 98 is b, and ctrl
    // and shift are ignored because they are not booleans. Codes given as text or outside the
    // 32-bit range, such as 5000000000, drop their entry instead of wrapping round to some other
    // key.
    EXPECT_THAT(Bindings("Attack"), ElementsAre(Key('b'), Key('d', 0, 0, 1)));
    EXPECT_THAT(Bindings("Move"), ElementsAre(Key(SDLK_m)));
}

TEST_F(KeyBindingsFileTest, ActionsMissingOrNotAnObjectGiveDefaults) {
    for (const char* text : {R"({"profile": "Left hand", "schema": 3})",
                             R"({"profile": "Left hand", "schema": 3, "actions": ["Select"]})"}) {
        SCOPED_TRACE(text);
        WriteFile(text);
        // A new object per round keeps the values loaded in the first round from hiding a failure
        // in the second.
        KeyBindings fresh;
        EXPECT_TRUE(fresh.LoadOrCreate(File().string()));
        EXPECT_EQ(ReadFileBytes(File()), text);
        EXPECT_EQ(fresh.GetProfileName(), "Left hand");
        EXPECT_EQ(fresh.GetSchema(), 3);
        ASSERT_NE(fresh.GetBindings("Select"), nullptr);
        EXPECT_THAT(*fresh.GetBindings("Select"), ElementsAre(Button(0)));
    }
}

TEST_F(KeyBindingsFileTest, TextAfterTheFirstValueIsNotExamined) {
    WriteFile(R"({"actions": {"Select": []}} and then some text)");
    EXPECT_TRUE(keys.LoadOrCreate(File().string()));
    // A reader that insisted on the whole text being JSON would treat this file as broken and move
    // it away.
    EXPECT_FALSE(fs::exists(Broken()));
    EXPECT_TRUE(keys.GetBindings("Select")->empty());
}

// A file that is not a JSON object is kept beside the new defaults, replacing
// an older kept copy, and a warning names both files.
TEST_F(KeyBindingsFileTest, BrokenFileIsKeptAndReplacedByDefaults) {
    // The first two texts are not JSON at all; the other three are valid JSON whose top value is
    // not an object, and they are treated the same way.
    for (const std::string text : {"{\"actions\": {", "", "[1, 2]", "42", "\"text\""}) {
        SCOPED_TRACE(text);
        WriteFile(text);
        // Cleared in each round, so the single entry expected below comes from this load.
        Log::ClearHistory();
        KeyBindings fresh;
        EXPECT_TRUE(fresh.LoadOrCreate(File().string()));
        // The kept copy of the previous round is still there, so finding this round's text shows
        // that it was replaced.
        EXPECT_EQ(ReadFileBytes(Broken()), text);
        EXPECT_EQ(ReadJson()["actions"].size(), 59u);
        EXPECT_THAT(*fresh.GetBindings("Select"), ElementsAre(Button(0)));

        const auto history = Log::GetHistory();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].level, Level::Warning);
        EXPECT_THAT(history[0].message, testing::StartsWith("(WW) "));
        EXPECT_THAT(history[0].message, testing::HasSubstr("'" + File().string() + "'"));
        EXPECT_THAT(history[0].message, testing::HasSubstr("'" + Broken().string() + "'"));
    }
}

TEST_F(KeyBindingsFileTest, BrokenFileThatCannotBeKeptIsLeftAlone) {
    WriteFile("not json");
    // A folder with content stands where the kept copy would go, so the file cannot be moved
    // there. It must then stay untouched, with the defaults held in memory only.
    fs::create_directories(Broken() / "occupied");
    Log::ClearHistory();
    EXPECT_TRUE(keys.LoadOrCreate(File().string()));
    EXPECT_EQ(ReadFileBytes(File()), "not json");
    EXPECT_THAT(*keys.GetBindings("Select"), ElementsAre(Button(0)));
    ASSERT_EQ(Log::GetHistory().size(), 1u);
    EXPECT_THAT(Log::GetHistory()[0].message, testing::HasSubstr("could not"));
}

TEST_F(KeyBindingsFileTest, FailedWriteKeepsDefaultsInMemory) {
    // A plain file with the folder's name makes creating the folder fail, and with it the write.
    WriteFileBytes(dir / "state", "a file where the folder should be");
    // Loading still reports success because usable defaults are in memory; Save is the call that
    // reports the failed write.
    EXPECT_TRUE(keys.LoadOrCreate(File().string()));
    EXPECT_FALSE(keys.Save());
    EXPECT_EQ(keys.GetActions().size(), 59u);
    EXPECT_THAT(*keys.GetBindings("TakeScreenshot"), ElementsAre(Key(SDLK_F12)));
}

TEST_F(KeyBindingsFileTest, LoadFailureLeavesStateAndLoadFromKeepsPath) {
    ASSERT_TRUE(keys.LoadOrCreate(File().string()));
    // This change is not saved, so a failed load that reset or reread the bindings would bring
    // back the default M.
    ASSERT_TRUE(keys.SetBinding("Move", 0, Key(SDLK_n)));
    EXPECT_FALSE(keys.LoadFrom((dir / "missing.json").string()));
    const fs::path other = dir / "broken.json";
    WriteFileBytes(other, "{ nope");
    EXPECT_FALSE(keys.LoadFrom(other.string()));
    EXPECT_THAT(Bindings("Move"), ElementsAre(Key(SDLK_n)));
    EXPECT_EQ(ReadFileBytes(other), "{ nope"); // only LoadOrCreate moves files

    const fs::path edited = dir / "edited.json";
    WriteFileBytes(edited, R"({"actions": {"Move": ["Alt+M"]}})");
    EXPECT_TRUE(keys.LoadFrom(edited.string()));
    // LoadFrom reads from another file without making it the target of later saves.
    EXPECT_EQ(keys.GetPath(), File().string());
    EXPECT_THAT(Bindings("Move"), ElementsAre(Key(SDLK_m, 0, 0, 1)));
    // Patrol is not in the edited file, so LoadFrom fills it from the defaults too.
    EXPECT_THAT(Bindings("Patrol"), ElementsAre(Key(SDLK_p)));
}

TEST(KeyBindingsInstanceTest, InitFillsTheProcessWideInstance) {
    TempDir dir;
    const std::string path = (dir / "state" / "keybindings.json").string();
    EXPECT_TRUE(KeyBindings::Init(path));
    EXPECT_EQ(KeyBindings::Instance().GetPath(), path);
    EXPECT_EQ(KeyBindings::Instance().GetActions().size(), 59u);
    EXPECT_TRUE(fs::exists(path));
    ASSERT_TRUE(KeyBindings::Instance().SetBinding("Pause", 0, Key(SDLK_p, 1)));
    EXPECT_TRUE(Keybinds::Save());
    // Puts Pause back to its default in memory, so the Ctrl+P found after Load can only have come
    // from the file.
    KeyBindings::Instance().ResetAll();
    EXPECT_TRUE(Keybinds::Load());
    EXPECT_THAT(*KeyBindings::Instance().GetBindings("Pause"), ElementsAre(Key(SDLK_p, 1)));
}

} // namespace
