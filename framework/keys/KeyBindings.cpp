/*
 * Maps keys, mouse buttons and wheel steps to named actions and tracks which actions are held,
 * newly pressed or newly released. LoadOrCreate comes first: it fills the action table, which the
 * other steps consult, sets the defaults and then lays the JSON profile over them. Input events
 * are turned into a Binding and looked up in the list of each action, and the matches update the
 * three state sets until BeginFrame clears the pressed and released ones. The editing methods
 * change the lists in memory; Save writes them out. The Keybinds functions at the end forward to
 * the one shared instance.
 */
#include "framework/keys/KeyBindings.h"

#include "framework/AsciiText.h"
#include "framework/RegularFile.h"
#include "framework/WriteJsonFileAtomic.h"
#include "framework/input/KeyChord.h"
#include "framework/log/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

using json = nlohmann::json;

namespace {

using Binding = KeyBindings::Binding;
using DeviceKind = KeyBindings::DeviceKind;
using Modifiers = KeyBindings::Modifiers;

// Bits for the default table below, combined with |: kCtrl | kShift is 3. They are neither SDL's
// modifier bits nor stored in the file.
constexpr uint8_t kCtrl = 1;
constexpr uint8_t kShift = 2;
constexpr uint8_t kAlt = 4;

// Spreads the bits over the flags in the order ctrl, shift, alt: 3 gives {1, 1, 0}.
Modifiers Mods(uint8_t flags) {
    return Modifiers{static_cast<uint8_t>((flags & kCtrl) ? 1 : 0),
                     static_cast<uint8_t>((flags & kShift) ? 1 : 0),
                     static_cast<uint8_t>((flags & kAlt) ? 1 : 0)};
}

Binding Key(int32_t keycode, uint8_t flags = 0) {
    return Binding{DeviceKind::Keyboard, keycode, Mods(flags)};
}

// Codes count from 0, one less than SDL's button numbers, as HandleMouseButton converts them: 0 is
// left, 1 middle, 2 right.
Binding MouseButton(int32_t code, uint8_t flags = 0) {
    return Binding{DeviceKind::MouseButton, code, Mods(flags)};
}

// The direction must be 1 or -1, the two codes HandleWheel produces; another value would match no
// event.
Binding Wheel(int32_t direction) {
    return Binding{DeviceKind::MouseWheel, direction, Modifiers{}};
}

// The ids are also the member names in the saved file, so after renaming one Read skips the stored
// entry and the action returns to its defaults. Sharing an input is allowed: the A key belongs to
// both CameraLeft and Attack, and both react to it. An empty list makes an action that starts
// unbound but can be given a binding. The order of the table is the order in which Save and
// FindConflicts go through the actions.
std::vector<KeyBindings::Action> DefaultActionTable() {
    return {
        {"CameraForward", "Camera Forward", "Camera", {Key(SDLK_w), Key(SDLK_UP)}},
        {"CameraBackward", "Camera Backward", "Camera", {Key(SDLK_s), Key(SDLK_DOWN)}},
        {"CameraLeft", "Camera Left", "Camera", {Key(SDLK_a), Key(SDLK_LEFT)}},
        {"CameraRight", "Camera Right", "Camera", {Key(SDLK_d), Key(SDLK_RIGHT)}},
        {"CameraUp", "Camera Up", "Camera", {Key(SDLK_PAGEUP)}},
        {"CameraDown", "Camera Down", "Camera", {Key(SDLK_PAGEDOWN)}},
        {"RotateCamera", "Rotate Camera", "Camera", {MouseButton(2)}},
        {"OrbitCamera", "Orbit Camera", "Camera", {MouseButton(1)}},
        {"PanCamera", "Pan Camera", "Camera", {MouseButton(0, kShift)}},
        {"ZoomCameraIn", "Zoom Camera In", "Camera", {Wheel(1)}},
        {"ZoomCameraOut", "Zoom Camera Out", "Camera", {Wheel(-1)}},
        {"Select", "Select", "Selection", {MouseButton(0)}},
        {"AddSelection", "Add Selection", "Selection", {MouseButton(0, kShift)}},
        {"RemoveSelection", "Remove Selection", "Selection", {MouseButton(0, kCtrl)}},
        {"BoxSelect", "Box Select", "Selection", {MouseButton(0, kShift)}},
        {"Attack", "Attack", "Orders", {Key(SDLK_a)}},
        {"Move", "Move", "Orders", {Key(SDLK_m)}},
        {"Patrol", "Patrol", "Orders", {Key(SDLK_p)}},
        {"Guard", "Guard", "Orders", {Key(SDLK_g)}},
        {"Stop", "Stop", "Orders", {Key(SDLK_s)}},
        {"HoldPosition", "Hold Position", "Orders", {Key(SDLK_h)}},
        {"TakeScreenshot", "Take Screenshot", "Interface", {Key(SDLK_F12)}},
        {"QuitApplication", "Quit Application", "Interface", {Key(SDLK_F10)}},
        {"ToggleHelp", "Toggle Help", "Interface", {Key(SDLK_F1)}},
        {"SaveWindowState", "Save Window State", "Interface", {Key(SDLK_F2, kAlt)}},
        {"LoadWindowState", "Load Window State", "Interface", {Key(SDLK_F3, kAlt)}},
        {"ToggleFullscreen", "Toggle Fullscreen", "Interface", {Key(SDLK_F11)}},
        {"ResetGlobalPan", "Reset Global Pan", "Interface", {Key(SDLK_0, kCtrl)}},
        {"CycleFocusForward", "Cycle Focus Forward", "Interface", {Key(SDLK_TAB, kCtrl)}},
        {"CycleFocusReverse", "Cycle Focus Reverse", "Interface", {Key(SDLK_TAB, kCtrl | kShift)}},
        {"ToggleKeybindEditor", "Toggle Keybind Editor", "Interface", {}},
        {"ToggleWireframe", "Toggle Wireframe", "Debug", {}},
        {"ToggleDebugDraw", "Toggle Debug Draw Overlay", "Debug", {Key(SDLK_F4)}},
        {"ToggleProfiler", "Toggle Profiler", "Debug", {}},
        {"ToggleConsole", "Toggle Console", "Debug", {}},
        {"ToggleDebugDrawPanel", "Toggle DebugDraw Panel", "Debug", {Key(SDLK_0, kAlt)}},
        {"ToggleRendererActive", "Toggle Renderer Active", "Debug", {Key(SDLK_r, kAlt)}},
        {"ToggleKeyboardInfo", "Toggle Keyboard Info", "Debug", {Key(SDLK_k, kAlt)}},
        {"ToggleMouseInfo", "Toggle Mouse Info", "Debug", {Key(SDLK_m, kAlt)}},
        {"ToggleJoystickInfo", "Toggle Joystick Info", "Debug", {Key(SDLK_j, kAlt)}},
        {"ToggleBlend", "Toggle Blend", "Debug", {Key(SDLK_b, kAlt)}},
        {"ToggleDepthTest", "Toggle Depth Test", "Debug", {Key(SDLK_d, kAlt)}},
        {"ToggleDebugDrawGeneral", "DebugDraw General", "Debug", {Key(SDLK_1, kAlt)}},
        {"ToggleDebugDrawGameplay", "DebugDraw Gameplay", "Debug", {Key(SDLK_2, kAlt)}},
        {"ToggleDebugDrawRendering", "DebugDraw Rendering", "Debug", {Key(SDLK_3, kAlt)}},
        {"ToggleDebugDrawAI", "DebugDraw AI", "Debug", {Key(SDLK_4, kAlt)}},
        {"ToggleDebugDrawPathfinding", "DebugDraw Pathfinding", "Debug", {Key(SDLK_5, kAlt)}},
        {"ToggleDebugDrawSelection", "DebugDraw Selection", "Debug", {Key(SDLK_6, kAlt)}},
        {"ToggleDebugDrawTerrain", "DebugDraw Terrain", "Debug", {Key(SDLK_7, kAlt)}},
        {"ToggleDebugDrawNetworking", "DebugDraw Networking", "Debug", {Key(SDLK_8, kAlt)}},
        {"ToggleDebugDrawAircraft", "DebugDraw Aircraft", "Debug", {Key(SDLK_9, kAlt)}},
        {"Pause", "Pause", "Gameplay", {Key(SDLK_SPACE)}},
        {"IncreaseGameSpeed",
         "Increase Game Speed",
         "Gameplay",
         {Key(SDLK_EQUALS, kAlt), Key(SDLK_PLUS, kAlt)}},
        {"DecreaseGameSpeed", "Decrease Game Speed", "Gameplay", {Key(SDLK_MINUS, kAlt)}},
        {"IncreaseCaptureRate",
         "Increase Capture FPS",
         "Gameplay",
         {Key(SDLK_PERIOD, kAlt), Key(SDLK_PAGEUP, kAlt)}},
        {"DecreaseCaptureRate",
         "Decrease Capture FPS",
         "Gameplay",
         {Key(SDLK_COMMA, kAlt), Key(SDLK_PAGEDOWN, kAlt)}},
        {"IncreasePerfUpdateModulo",
         "Increase Perf Update Modulo",
         "Gameplay",
         {Key(SDLK_END, kAlt)}},
        {"DecreasePerfUpdateModulo",
         "Decrease Perf Update Modulo",
         "Gameplay",
         {Key(SDLK_HOME, kAlt)}},
        {"ToggleMiniViewport", "Toggle Mini Viewport", "Misc", {Key(SDLK_f, kCtrl)}},
    };
}

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // Text of blanks alone ends here; past this point a last non-blank character is certain to
    // exist.
    if (first == std::string::npos) {
        return "";
    }
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool Contains(const std::vector<Binding>& list, const Binding& binding) {
    return std::find(list.begin(), list.end(), binding) != list.end();
}

// Leading decimal digits with an optional sign, saturated to 32 bits; 0
// without digits.
int64_t LeadingInteger(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capped after each digit, so a long run of digits cannot overflow 64 bits. The cap is
        // 2147483648, one above the 32-bit maximum, because ParseBindingText subtracts 1 from the
        // number and the result then still fits.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'),
                                  int64_t{std::numeric_limits<int32_t>::max()} + 1);
    }
    return negative ? -value : value;
}

// Typed lookups of the file: a member that is missing or of another JSON
// type gives the fallback, so one bad member costs only itself.
int32_t IntMember(const json& object, const char* key, int32_t fallback) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    // Tested before is_number_integer, which is true for unsigned numbers too. Read as signed,
    // 18446744073709551615 would become -1 and pass the range test below.
    if (it->is_number_unsigned()) {
        const uint64_t value = it->get<uint64_t>();
        return value <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                   ? static_cast<int32_t>(value)
                   : fallback;
    }
    if (it->is_number_integer()) {
        const int64_t value = it->get<int64_t>();
        return value >= std::numeric_limits<int32_t>::min() &&
                       value <= std::numeric_limits<int32_t>::max()
                   ? static_cast<int32_t>(value)
                   : fallback;
    }
    return fallback;
}

// Just a JSON true counts; a member such as "ctrl": 1 reads as false.
bool BoolMember(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::string TextMember(const json& object, const char* key, const std::string& fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// One element of an action's array: a binding object or a chord text.
bool BindingFromElement(const json& element, Binding& binding) {
    // A text element such as "Ctrl+F" goes through the chord parser; an object is read member by
    // member below.
    if (element.is_string()) {
        return KeyBindings::ParseBindingText(element.get<std::string>(), binding);
    }
    if (!element.is_object()) {
        return false;
    }
    // Filled apart from the caller's binding, which stays as it was when the object is rejected.
    Binding read;
    // A missing device means keyboard, while an unknown device word rejects the element.
    if (!KeyBindings::ParseDeviceKind(TextMember(element, "device", "keyboard"), read.device)) {
        return false;
    }
    // The code alone decides which input is meant; the "display" text that Save writes beside it
    // is not read back. A missing code becomes 0, which the IsBound test below rejects for a key
    // but accepts as the left button for a mouse.
    read.code = IntMember(element, "code", 0);
    read.modifiers.ctrl = BoolMember(element, "ctrl") ? 1 : 0;
    read.modifiers.shift = BoolMember(element, "shift") ? 1 : 0;
    read.modifiers.alt = BoolMember(element, "alt") ? 1 : 0;
    if (!read.IsBound()) {
        return false;
    }
    binding = read;
    return true;
}

void WarnDefaultsNotSaved(const std::string& path, const std::string& reason) {
    Log::WriteF(Level::Warning, "Input",
                "(WW) Could not write the default key bindings to '%s': %s", path.c_str(),
                reason.c_str());
}

} // namespace

// All three must agree, so a binding of Ctrl+F does not match while Shift is held as well.
bool KeyBindings::Modifiers::Matches(bool withCtrl, bool withShift, bool withAlt) const {
    return (ctrl != 0) == withCtrl && (shift != 0) == withShift && (alt != 0) == withAlt;
}

// The order is fixed, so equal modifiers give equal text: ctrl and alt give "Ctrl+Alt+".
// ParseBindingText accepts these words in any order.
std::string KeyBindings::Modifiers::PrefixText() const {
    std::string text;
    if (ctrl != 0) {
        text += "Ctrl+";
    }
    if (shift != 0) {
        text += "Shift+";
    }
    if (alt != 0) {
        text += "Alt+";
    }
    return text;
}

// Code 0 is the left button for a mouse but means nothing for a key, so mouse buttons count as
// bound whatever their code.
bool KeyBindings::Binding::IsBound() const {
    return device == DeviceKind::MouseButton || code != 0;
}

// Built at the first call and kept until the program ends; the language makes that first
// construction happen once even if threads race for it.
KeyBindings& KeyBindings::Instance() {
    static KeyBindings instance;
    return instance;
}

// Answers true even when the file was missing or unusable, since the defaults are in place by
// then.
bool KeyBindings::Init(const std::string& path) {
    Instance().LoadOrCreate(path);
    return true;
}

void KeyBindings::RegisterDefaultActions() {
    actions_ = DefaultActionTable();
}

bool KeyBindings::HasAction(const std::string& id) const {
    return FindAction(id) != nullptr;
}

// The pointer goes into actions_ and is void once RegisterDefaultActions assigns the table again.
const KeyBindings::Action* KeyBindings::FindAction(const std::string& id) const {
    for (const Action& action : actions_) {
        if (action.id == id) {
            return &action;
        }
    }
    return nullptr;
}

// Null means that no list is stored for the id, while an empty list means an action without
// bindings. The pointer must not be kept across ResetAll or a successful Read, which replace the
// lists.
const std::vector<KeyBindings::Binding>* KeyBindings::GetBindings(const std::string& id) const {
    const auto it = bindings_.find(id);
    return it == bindings_.end() ? nullptr : &it->second;
}

// A copy of the table's defaults, whatever is bound now; an unknown id gives an empty list.
std::vector<KeyBindings::Binding> KeyBindings::GetDefaultBindings(const std::string& id) const {
    const Action* action = FindAction(id);
    return action != nullptr ? action->defaults : std::vector<Binding>{};
}

// The action table must be filled before Read, which drops ids it does not find there. The
// defaults go in first as well: Read changes the members just when it succeeds, so after any other
// result the complete default set is still in force. Of the failures, a missing file is written
// anew and a broken one is moved aside, while an unreadable path or one that is not a file is left
// alone.
bool KeyBindings::LoadOrCreate(const std::string& path) {
    path_ = path;
    RegisterDefaultActions();
    schema_ = 1;
    profileName_ = "Default";
    bindings_.clear();
    FillMissingDefaults();
    std::string reason;
    switch (Read(path_, reason)) {
        case ReadResult::Loaded:
            break;
        case ReadResult::Missing:
            SaveDefaults();
            break;
        case ReadResult::Broken:
            KeepBrokenFile();
            break;
        case ReadResult::Unreadable:
            Log::WriteF(Level::Warning, "Input",
                        "(WW) Key bindings file '%s' could not be read (%s); using the defaults "
                        "without saving",
                        path_.c_str(), reason.c_str());
            break;
        case ReadResult::NotAFile:
            // A special file may be the user's own plumbing: never replace it.
            Log::WriteF(Level::Warning, "Input",
                        "(WW) Key bindings file '%s' is %s, not a file; left it in place and "
                        "using the defaults without saving",
                        path_.c_str(), reason.c_str());
            break;
    }
    return true;
}

bool KeyBindings::SaveDefaults() const {
    std::string reason;
    if (Save(path_, &reason)) {
        return true;
    }
    WarnDefaultsNotSaved(path_, reason);
    return false;
}

// The user's file is never overwritten unseen: it moves aside first, and when
// that fails it stays as it is and only the in-memory defaults apply.
void KeyBindings::KeepBrokenFile() const {
    const std::string kept = path_ + ".broken";
    std::error_code ec;
    // "keys.json" becomes "keys.json.broken". With the error code argument a failed rename is
    // reported in ec and does not throw, so the branch below can keep the file in place.
    std::filesystem::rename(path_, kept, ec);
    if (ec) {
        Log::WriteF(Level::Warning, "Input",
                    "(WW) Key bindings file '%s' could not be read as a JSON object nor kept as "
                    "'%s' (%s); using the defaults without saving",
                    path_.c_str(), kept.c_str(), ec.message().c_str());
        return;
    }
    std::string reason;
    if (Save(path_, &reason)) {
        Log::WriteF(Level::Warning, "Input",
                    "(WW) Key bindings file '%s' could not be read as a JSON object; kept it "
                    "as '%s' and wrote the defaults",
                    path_.c_str(), kept.c_str());
        return;
    }
    Log::WriteF(Level::Warning, "Input",
                "(WW) Key bindings file '%s' could not be read as a JSON object; kept it as '%s'",
                path_.c_str(), kept.c_str());
    WarnDefaultsNotSaved(path_, reason);
}

// Reads the current path again. On failure the bindings in use stay, and unlike LoadOrCreate
// nothing is created, moved or logged here.
bool KeyBindings::Load() {
    std::string reason;
    return Read(path_, reason) == ReadResult::Loaded;
}

// Load works on path_, so the other path is put there for the call and the former one comes back
// whether or not loading worked. The profile read this way stays in use, under the old path.
bool KeyBindings::LoadFrom(const std::string& path) {
    const std::string previous = path_;
    path_ = path;
    const bool loaded = Load();
    path_ = previous;
    return loaded;
}

// Everything is parsed into locals first and the members are assigned together at the end, so a
// result other than Loaded leaves schema, name and bindings as they were. Bad parts inside a valid
// object cost just themselves: a wrong member gets its fallback and a wrong element is left out.
KeyBindings::ReadResult KeyBindings::Read(const std::string& path, std::string& reason) {
    if (path.empty()) {
        return ReadResult::Missing;
    }
    std::string bytes;
    switch (ReadRegularFile(path, bytes, reason)) {
        case FileRead::Read:
            break;
        case FileRead::Missing:
            return ReadResult::Missing;
        case FileRead::NotAFile:
            return ReadResult::NotAFile;
        case FileRead::Unreadable:
            return ReadResult::Unreadable;
    }
    json document;
    try {
        std::istringstream in(bytes);
        in >> document; // text after the first value is not examined
    } catch (const json::exception&) {
        return ReadResult::Broken;
    }
    // An array or a bare number is valid JSON but no profile, so it counts as broken too.
    if (!document.is_object()) {
        return ReadResult::Broken;
    }

    Profile profile;
    profile.schema = IntMember(document, "schema", 1);
    profile.name = TextMember(document, "profile", "Default");
    const auto actions = document.find("actions");
    // Without an "actions" object the file still loads, and FillMissingDefaults then supplies the
    // whole set.
    if (actions != document.end() && actions->is_object()) {
        for (const auto& [id, value] : actions->items()) {
            // Ids outside the action table are dropped here, so they also vanish from the file at
            // the next Save.
            if (!HasAction(id) || !value.is_array()) {
                continue;
            }
            // The list is created before its elements are read. An empty array, or one with
            // nothing usable in it, therefore leaves the action unbound; without the entry
            // FillMissingDefaults would bring the defaults back.
            std::vector<Binding>& list = profile.bindings[id];
            for (const json& element : value) {
                Binding binding;
                if (BindingFromElement(element, binding)) {
                    list.push_back(binding);
                }
            }
        }
    }

    schema_ = profile.schema;
    profileName_ = std::move(profile.name);
    bindings_ = std::move(profile.bindings);
    // Comes after the new map is in place, to give defaults to the actions the file does not
    // mention.
    FillMissingDefaults();
    return ReadResult::Loaded;
}

bool KeyBindings::Save(const std::string& path, std::string* error) const {
    json document = {{"schema", 1}, {"profile", profileName_}, {"actions", json::object()}};
    json& actions = document["actions"];
    // Goes by the table, so an action without bindings is written as an empty array, which Read
    // takes as unbound and not as missing.
    for (const Action& action : actions_) {
        json list = json::array();
        if (const std::vector<Binding>* bindings = GetBindings(action.id)) {
            for (const Binding& binding : *bindings) {
                // Placeholders are left out, so later bindings move up: a list of an unbound slot
                // 0 and a key in slot 1 comes back with the key in slot 0.
                if (!binding.IsBound()) {
                    continue;
                }
                list.push_back({{"device", DeviceKindName(binding.device)},
                                {"code", binding.code},
                                {"display", BindingDisplayText(binding)},
                                {"ctrl", binding.modifiers.ctrl != 0},
                                {"shift", binding.modifiers.shift != 0},
                                {"alt", binding.modifiers.alt != 0}});
            }
        }
        actions[action.id] = std::move(list);
    }
    return WriteJsonFileAtomic(path, document, error);
}

// These words are the file format: changing one makes BindingFromElement reject the elements saved
// with the old word. Keyboard is the default case.
std::string KeyBindings::DeviceKindName(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::MouseButton:
            return "mouse_button";
        case DeviceKind::MouseWheel:
            return "mouse_wheel";
        case DeviceKind::GamepadButton:
            return "gamepad_button";
        case DeviceKind::GamepadAxis:
            return "gamepad_axis";
        default:
            return "keyboard";
    }
}

bool KeyBindings::ParseDeviceKind(const std::string& text, DeviceKind& kind) {
    const std::string word = LowerAscii(text);
    // Compares against DeviceKindName, so both directions share one spelling. A new kind has to be
    // added to this list as well, or its saved name cannot be read back.
    for (DeviceKind candidate :
         {DeviceKind::Keyboard, DeviceKind::MouseButton, DeviceKind::MouseWheel,
          DeviceKind::GamepadButton, DeviceKind::GamepadAxis}) {
        if (word == DeviceKindName(candidate)) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

// The modifiers come first, then the name of the input: button code 0 with shift gives
// "Shift+Mouse1".
std::string KeyBindings::BindingDisplayText(const Binding& binding) {
    if (!binding.IsBound()) {
        return "";
    }
    std::string text = binding.modifiers.PrefixText();
    switch (binding.device) {
        case DeviceKind::Keyboard: {
            const char* name = SDL_GetKeyName(binding.code);
            // SDL gives an empty name for a keycode it cannot name.
            text += name != nullptr && name[0] != '\0' ? name : "Unknown";
            break;
        }
        case DeviceKind::MouseButton:
            // Widened to 64 bits before adding 1, since the largest 32-bit code would overflow.
            // The number counts from 1, and ParseBindingText takes the 1 off again.
            text += "Mouse" + std::to_string(int64_t{binding.code} + 1);
            break;
        case DeviceKind::MouseWheel:
            text += binding.code > 0 ? "WheelUp" : "WheelDown";
            break;
        case DeviceKind::GamepadButton:
            text += "GamepadButton" + std::to_string(binding.code);
            break;
        case DeviceKind::GamepadAxis:
            text += "GamepadAxis" + std::to_string(binding.code);
            break;
    }
    return text;
}

// Reads chords such as "Ctrl+Shift+F": the text is split at each plus sign, modifier words set
// flags and the remaining word names the input. Case does not matter for the modifier, wheel and
// mouse words, and blanks around a word are ignored. The result is reset at the start, so after a
// failure the caller holds an unbound binding and not its earlier value.
bool KeyBindings::ParseBindingText(const std::string& text, Binding& binding) {
    binding = Binding{};
    std::vector<std::string> tokens;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            tokens.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // Takes the piece after the last plus sign, which the loop does not store: for "Ctrl+F" the
    // loop adds "Ctrl" and this adds "F".
    if (start < text.size()) {
        tokens.push_back(text.substr(start));
    }
    if (tokens.empty()) {
        return false;
    }

    Modifiers modifiers;
    std::string keyText;
    for (const std::string& raw : tokens) {
        const std::string token = Trim(raw);
        const std::string word = LowerAscii(token);
        if (word == "ctrl" || word == "control") {
            modifiers.ctrl = 1;
        } else if (word == "shift") {
            modifiers.shift = 1;
        } else if (word == "alt") {
            modifiers.alt = 1;
        } else {
            // Overwritten by each word that is no modifier, so the last one wins: "A+B" gives B.
            keyText = token;
        }
    }
    if (keyText.empty()) {
        return false;
    }

    Binding parsed;
    parsed.modifiers = modifiers;
    const std::string key = LowerAscii(keyText);
    if (key == "wheelup" || key == "wheeldown") {
        parsed.device = DeviceKind::MouseWheel;
        parsed.code = key == "wheelup" ? 1 : -1;
    } else if (key.size() > 5 && key.compare(0, 5, "mouse") == 0) {
        // "Mouse3" gives n = 3 and code 2. Without digits after the word n is 0, and values below
        // 2 give code 0, the left button.
        const int64_t n = LeadingInteger(key.substr(5));
        parsed.device = DeviceKind::MouseButton;
        parsed.code = n < 2 ? 0 : static_cast<int32_t>(n - 1);
    } else {
        // SDL gets the trimmed text in its own case, not the lower-cased copy. It answers 0 for a
        // name it does not know, which fails the parse.
        parsed.code = SDL_GetKeyFromName(keyText.c_str());
        if (parsed.code == 0) {
            return false;
        }
    }
    binding = parsed;
    return true;
}

// SDL's masks cover the left and the right key together, so either Ctrl sets the same flag. Caps
// Lock and Num Lock are not looked at and cannot keep a binding from matching.
KeyBindings::Modifiers KeyBindings::ModifiersFromState(uint32_t modState) {
    Modifiers modifiers;
    modifiers.ctrl = (modState & KMOD_CTRL) != 0 ? 1 : 0;
    modifiers.shift = (modState & KMOD_SHIFT) != 0 ? 1 : 0;
    modifiers.alt = (modState & KMOD_ALT) != 0 ? 1 : 0;
    return modifiers;
}

void KeyBindings::HandleKeyEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        HandleKey(event.key.keysym.sym, event.key.keysym.mod, event.type == SDL_KEYDOWN);
    }
}

void KeyBindings::HandleMouseEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL's mouse button and wheel events carry no modifiers, so the present keyboard
            // state is asked for.
            HandleMouseButton(event.button.button, SDL_GetModState(),
                              event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL:
            HandleWheel(event.wheel.y, SDL_GetModState());
            break;
        default:
            break;
    }
}

void KeyBindings::HandleKey(int32_t keycode, uint32_t modState, bool down) {
    ProcessBinding(Binding{DeviceKind::Keyboard, keycode, ModifiersFromState(modState)}, down);
}

void KeyBindings::HandleMouseButton(int button, uint32_t modState, bool down) {
    // Other buttons have no binding code here. The rest are shifted down by one: SDL button 1
    // becomes code 0, as in the default table.
    if (button < 1 || button > 5) {
        return;
    }
    ProcessBinding(Binding{DeviceKind::MouseButton, button - 1, ModifiersFromState(modState)},
                   down);
}

void KeyBindings::HandleWheel(int32_t vertical, uint32_t modState) {
    if (vertical == 0) {
        return;
    }
    // The size of the step is dropped: 3 and 1 both become code 1, and -2 becomes -1.
    const Binding notch{DeviceKind::MouseWheel, vertical > 0 ? 1 : -1,
                        ModifiersFromState(modState)};
    // A wheel has no release event, so both halves are sent at once. The action shows as pressed
    // and as released in the same frame and is not held afterwards.
    ProcessBinding(notch, true);
    ProcessBinding(notch, false);
}

void KeyBindings::ProcessBinding(const Binding& binding, bool pressed) {
    // An unknown key (code 0) must not trigger the unbound placeholders that
    // SetBinding leaves in a list.
    if (!binding.IsBound()) {
        return;
    }
    // Does not stop at the first match, because several actions may share one input.
    for (const Action& action : actions_) {
        const std::vector<Binding>* list = GetBindings(action.id);
        if (list == nullptr || !Contains(*list, binding)) {
            continue;
        }
        if (pressed) {
            // The insertion succeeds just for an action not yet held, so auto-repeats and a second
            // binding of the same action report no further press.
            if (held_.insert(action.id).second) {
                pressed_.insert(action.id);
            }
        } else if (held_.erase(action.id) != 0) {
            // Reached just for an action that was held; a release whose press was not recorded, or
            // was cleared since, is ignored.
            released_.insert(action.id);
        }
    }
}

// Pressed and released last one frame while held carries over. Has to run before the events of a
// frame are handled, since it would otherwise wipe their changes before they are asked for.
void KeyBindings::BeginFrame() {
    pressed_.clear();
    released_.clear();
}

// Ends the held actions without reporting them as released, and drops the changes of this frame
// with them.
void KeyBindings::ClearActionStates() {
    held_.clear();
    BeginFrame();
}

bool KeyBindings::IsKeyBoundTo(const std::string& id, const KeyChord& chord) const {
    return IsKeyBoundTo(id, chord.keyCode, chord.ctrl != 0, chord.shift != 0, chord.alt != 0);
}

// Asks whether this chord is one of the action's bindings, not whether the action is held now.
// Keycode 0 is refused because a placeholder slot has that code too.
bool KeyBindings::IsKeyBoundTo(const std::string& id, int32_t keycode, bool ctrl, bool shift,
                               bool alt) const {
    const std::vector<Binding>* list = GetBindings(id);
    if (list == nullptr || keycode == 0) {
        return false;
    }
    return std::any_of(list->begin(), list->end(), [&](const Binding& b) {
        return b.device == DeviceKind::Keyboard && b.code == keycode &&
               b.modifiers.Matches(ctrl, shift, alt);
    });
}

bool KeyBindings::SetBinding(const std::string& id, size_t slot, const Binding& binding) {
    if (!HasAction(id) || !binding.IsBound()) {
        return false;
    }
    // Creates the list when the action has none; the HasAction test above keeps unknown ids out of
    // the map.
    std::vector<Binding>& list = bindings_[id];
    if (slot >= list.size()) {
        // A slot past the end is reached by filling the gap with unbound entries: slot 2 of a list
        // with one entry makes three, and slot 1 stays a placeholder.
        list.resize(slot + 1);
    }
    list[slot] = binding;
    return true;
}

void KeyBindings::RemoveBinding(const std::string& id, size_t slot) {
    const auto it = bindings_.find(id);
    if (it != bindings_.end() && slot < it->second.size()) {
        // The entries behind the slot move down by one, so slot numbers taken before the call no
        // longer fit.
        it->second.erase(it->second.begin() + static_cast<std::ptrdiff_t>(slot));
    }
}

// Replaces the whole list, added slots included; an unknown id changes nothing.
void KeyBindings::ResetAction(const std::string& id) {
    if (const Action* action = FindAction(id)) {
        bindings_[id] = action->defaults;
    }
}

// Changes the lists in memory alone: the profile name stays and the file is untouched until the
// next Save.
void KeyBindings::ResetAll() {
    bindings_.clear();
    FillMissingDefaults();
}

void KeyBindings::FillMissingDefaults() {
    for (const Action& action : actions_) {
        // try_emplace leaves an existing entry alone, even an empty list, so an action unbound on
        // purpose stays that way.
        bindings_.try_emplace(action.id, action.defaults);
    }
}

// Reports the other actions that hold the binding, in table order, without changing them;
// StealBinding is the variant that takes it away.
std::vector<std::string> KeyBindings::FindConflicts(const std::string& id,
                                                    const Binding& binding) const {
    std::vector<std::string> ids;
    if (!binding.IsBound()) {
        return ids;
    }
    for (const Action& action : actions_) {
        const std::vector<Binding>* list = GetBindings(action.id);
        if (action.id != id && list != nullptr && Contains(*list, binding)) {
            ids.push_back(action.id);
        }
    }
    return ids;
}

// Removes the binding from the other actions' lists and answers the ids that lost it. It does not
// give it to the action named by id; that takes a SetBinding.
std::vector<std::string> KeyBindings::StealBinding(const std::string& id, const Binding& binding) {
    std::vector<std::string> ids;
    if (!binding.IsBound()) {
        return ids;
    }
    for (auto& [otherId, list] : bindings_) {
        if (otherId == id) {
            continue;
        }
        const size_t before = list.size();
        // Removes each equal entry and closes the gaps, so later slots of that action move down; a
        // smaller size afterwards shows that something was taken.
        std::erase(list, binding);
        if (list.size() != before) {
            ids.push_back(otherId);
        }
    }
    return ids;
}

void KeyBindings::SetProfileName(const std::string& name) {
    profileName_ = name.empty() ? "Default" : name;
}

KeyBindings::Profile KeyBindings::SnapshotProfile(const std::string& name) const {
    // An empty name turns profile "Default" into "Default Copy". The bindings are copied, so later
    // edits do not reach the snapshot.
    return Profile{schema_, name.empty() ? profileName_ + " Copy" : name, bindings_};
}

namespace Keybinds {

// These functions let callers use the shared profile without handling the instance; they keep no
// state of their own.
bool Init(const std::string& path) {
    return KeyBindings::Init(path);
}
bool Load() {
    return KeyBindings::Instance().Load();
}
bool Save() {
    return KeyBindings::Instance().Save();
}
void BeginFrame() {
    KeyBindings::Instance().BeginFrame();
}
void ClearActionStates() {
    KeyBindings::Instance().ClearActionStates();
}
void HandleKeyEvent(const SDL_Event& event) {
    KeyBindings::Instance().HandleKeyEvent(event);
}
void HandleMouseEvent(const SDL_Event& event) {
    KeyBindings::Instance().HandleMouseEvent(event);
}
bool IsKeyBoundTo(const std::string& id, const KeyChord& chord) {
    return KeyBindings::Instance().IsKeyBoundTo(id, chord);
}
bool IsHeld(const std::string& id) {
    return KeyBindings::Instance().IsHeld(id);
}
bool WasPressed(const std::string& id) {
    return KeyBindings::Instance().WasPressed(id);
}
// Means the same as WasPressed: true from the press until the next BeginFrame.
bool WasJustPressed(const std::string& id) {
    return WasPressed(id);
}
bool WasReleased(const std::string& id) {
    return KeyBindings::Instance().WasReleased(id);
}
bool WasJustReleased(const std::string& id) {
    return WasReleased(id);
}
void ResetAll() {
    KeyBindings::Instance().ResetAll();
}

} // namespace Keybinds
