#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

union SDL_Event;
struct KeyChord;

// The named input actions, their default and current bindings, the
// key-binding file and the per-frame held/pressed/released state. There is
// one process-wide instance (Instance); everything runs on the main thread.
class KeyBindings {
public:
    enum class DeviceKind : int32_t {
        Keyboard = 0,
        MouseButton = 1,
        MouseWheel = 2,
        GamepadButton = 3,
        GamepadAxis = 4,
    };

    struct Modifiers {
        uint8_t ctrl = 0;
        uint8_t shift = 0;
        uint8_t alt = 0;

        bool Matches(bool withCtrl, bool withShift, bool withAlt) const;
        // "Ctrl+", "Shift+", "Alt+" for the flags set, always in that order.
        std::string PrefixText() const;
        bool operator==(const Modifiers&) const = default;
    };

    // code: keyboard the SDL keycode; mouse button the SDL button minus one
    // (0 left); wheel +1 up, -1 down; gamepad the button or axis index.
    struct Binding {
        DeviceKind device = DeviceKind::Keyboard;
        int32_t code = 0;
        Modifiers modifiers;

        // Code 0 means "nothing", except for the left mouse button.
        bool IsBound() const;
        bool operator==(const Binding&) const = default;
    };

    struct Action {
        std::string id;
        std::string displayName;
        std::string category;
        std::vector<Binding> defaults;
    };

    using BindingMap = std::map<std::string, std::vector<Binding>>;

    struct Profile {
        int32_t schema = 1;
        std::string name;
        BindingMap bindings;
    };

    static KeyBindings& Instance();
    // Process-wide start-up entry: LoadOrCreate on the instance; always true.
    static bool Init(const std::string& path);

    // The action table.
    // Replaces the table with the built-in actions; bindings are untouched.
    void RegisterDefaultActions();
    const std::vector<Action>& GetActions() const { return actions_; }
    bool HasAction(const std::string& id) const;
    const Action* FindAction(const std::string& id) const;
    // Null when id has no entry; valid until the bindings next change.
    const std::vector<Binding>* GetBindings(const std::string& id) const;
    std::vector<Binding> GetDefaultBindings(const std::string& id) const;

    // The file.
    // Resets to the defaults and reads path over them. A missing file gets
    // the defaults written; a file that cannot be read as a JSON object is
    // first kept beside it as "<path>.broken". A path that is no regular
    // file (a directory, a pipe, a device, a dangling link) or that cannot be
    // read is left as it is, with the defaults in memory. Each case but a
    // good file or a first start that could save logs one "(WW) " line per
    // thing that happened. Always true; never blocks on a special file.
    bool LoadOrCreate(const std::string& path);
    // Reads the file at the current path over the current state. False, with
    // the state unchanged, when it is no regular file, cannot be read or is
    // not a JSON object; members of the wrong type take their defaults one
    // by one.
    bool Load();
    // Load from another file; the current path stays.
    bool LoadFrom(const std::string& path);
    // Writes every action's bound bindings; the answer of the atomic write,
    // with its reason in *error (when given) on failure.
    bool Save(const std::string& path, std::string* error = nullptr) const;
    bool Save() const { return Save(path_); }
    const std::string& GetPath() const { return path_; }
    int32_t GetSchema() const { return schema_; }

    // Text forms.
    static std::string DeviceKindName(DeviceKind kind);
    // Accepts the five device words in any case; kind is untouched otherwise.
    static bool ParseDeviceKind(const std::string& text, DeviceKind& kind);
    // "Ctrl+Shift+Tab", "Shift+Mouse1", "Alt+WheelDown"; empty when unbound.
    static std::string BindingDisplayText(const Binding& binding);
    // Chord text such as "Ctrl+Shift+X", "Mouse3" or "WheelUp". False (and
    // binding left unbound) for a text without a key or an unknown key name.
    static bool ParseBindingText(const std::string& text, Binding& binding);
    // Ctrl, Shift and Alt from SDL modifier bits (either side of each).
    static Modifiers ModifiersFromState(uint32_t modState);

    // Input and per-frame state.
    void HandleKeyEvent(const SDL_Event& event);
    // Mouse buttons 1 to 5 and vertical wheel notches; modifiers from SDL.
    void HandleMouseEvent(const SDL_Event& event);
    void HandleKey(int32_t keycode, uint32_t modState, bool down);
    // button is SDL's number (1 left .. 5); others are ignored.
    void HandleMouseButton(int button, uint32_t modState, bool down);
    // A notch is a press and a release in the same frame.
    void HandleWheel(int32_t vertical, uint32_t modState);
    // Applies one input change to every action that holds binding.
    void ProcessBinding(const Binding& binding, bool pressed);
    void BeginFrame();
    void ClearActionStates();
    bool IsHeld(const std::string& id) const { return held_.count(id) != 0; }
    bool WasPressed(const std::string& id) const { return pressed_.count(id) != 0; }
    bool WasReleased(const std::string& id) const { return released_.count(id) != 0; }
    bool IsKeyBoundTo(const std::string& id, const KeyChord& chord) const;
    bool IsKeyBoundTo(const std::string& id, int32_t keycode, bool ctrl, bool shift,
                      bool alt) const;

    // Editing; nothing here writes the file.
    // False for an id outside the table or an unbound binding; grows the
    // list with unbound entries up to slot.
    bool SetBinding(const std::string& id, size_t slot, const Binding& binding);
    void RemoveBinding(const std::string& id, size_t slot);
    void ResetAction(const std::string& id);
    void ResetAll();
    // Defaults for actions without an entry; empty lists stay empty.
    void FillMissingDefaults();
    // Other actions holding binding, in table order.
    std::vector<std::string> FindConflicts(const std::string& id, const Binding& binding) const;
    // Removes binding from every other action; the ids that lost it, in id order.
    std::vector<std::string> StealBinding(const std::string& id, const Binding& binding);
    std::string GetProfileName() const { return profileName_; }
    // An empty name gives "Default".
    void SetProfileName(const std::string& name);
    // An empty name gives the current profile name + " Copy".
    Profile SnapshotProfile(const std::string& name) const;

private:
    enum class ReadResult { Loaded, Missing, Broken, Unreadable, NotAFile };
    // reason: what the path is, or the system's reason, for the last two.
    ReadResult Read(const std::string& path, std::string& reason);
    // Writes the current state to the path; a failure is logged.
    bool SaveDefaults() const;
    void KeepBrokenFile() const;

    std::string path_;
    std::vector<Action> actions_;
    int32_t schema_ = 1;
    std::string profileName_ = "Default";
    BindingMap bindings_;
    std::set<std::string> held_;
    std::set<std::string> pressed_;
    std::set<std::string> released_;
};

// The process-wide forms: each applies the member of the same name to
// KeyBindings::Instance().
namespace Keybinds {
bool Init(const std::string& path);
bool Load();
bool Save();
void BeginFrame();
void ClearActionStates();
void HandleKeyEvent(const SDL_Event& event);
void HandleMouseEvent(const SDL_Event& event);
bool IsKeyBoundTo(const std::string& id, const KeyChord& chord);
bool IsHeld(const std::string& id);
bool WasPressed(const std::string& id);
bool WasJustPressed(const std::string& id);
bool WasReleased(const std::string& id);
bool WasJustReleased(const std::string& id);
void ResetAll();
} // namespace Keybinds
