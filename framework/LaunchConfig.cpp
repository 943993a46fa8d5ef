/*
 * Turns command-line arguments, environment variables, override roots and built-in defaults into
 * one process-wide set of paths, window sessions and a window size. Parse fills the shared Config
 * in a fixed order, as later values build on earlier ones: roots, then derived folders, then
 * files. The getters parse on demand, without arguments, when the settings are marked as not
 * parsed. Parsing also touches the disk: it creates folders and may move old cache entries. The
 * setters for size, video and pictures change the parsed result, so a later Parse replaces what
 * they set.
 */
#include "framework/LaunchConfig.h"

#include "framework/AsciiText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// An option's argument and the environment variable that stands in when the argument gave no
// value.
struct OptionSpec {
    const char* name;
    const char* env;
};

// Matched and read in this order.
enum OptionIndex {
    kProjectRoot,
    kAssetsDir,
    kRuntimeDir,
    kLogsDir,
    kVideo,
    kObj,
    kObjFilter,
    kMenuJson,
    kDemoImage,
    kRuntimeImage,
    kFont,
    kWindowState,
    kInfoLog,
    kWindowSession,
    kWindows,
    kGfxPreset,
    kWindowSize,
    // Stays last, so that it equals the number of options and sizes both the table and Parse's
    // array of values.
    kOptionCount
};

// Indexed by OptionIndex: a new row needs its enumerator at the same position. A row left out
// would leave a null name at the end, which Parse would then compare with every argument.
const OptionSpec kOptions[kOptionCount] = {
    {"--project-root", "VEXTRA_PROJECT_ROOT"},
    {"--assets-dir", "VEXTRA_ASSETS_DIR"},
    {"--runtime-dir", "VEXTRA_RUNTIME_DIR"},
    {"--logs-dir", "VEXTRA_LOGS_DIR"},
    {"--video", "VEXTRA_VIDEO_FILE"},
    {"--obj", "VEXTRA_OBJ_FILE"},
    {"--obj-filter", "VEXTRA_OBJ_FILTER_FILE"},
    {"--menu-json", "VEXTRA_MENU_JSON_FILE"},
    {"--demo-image", "VEXTRA_DEMO_IMAGE_FILE"},
    {"--runtime-image", "VEXTRA_RUNTIME_IMAGE_FILE"},
    {"--font", "VEXTRA_FONT_FILE"},
    {"--window-state", "VEXTRA_WINDOW_STATE_FILE"},
    {"--info-log", "VEXTRA_INFO_LOG_FILE"},
    {"--window-session", "VEXTRA_WINDOW_SESSION"},
    {"--windows", "VEXTRA_WINDOWS"},
    {"--gfxpreset", "VEXTRA_GFX_PRESET"},
    {"--window-size", "VEXTRA_WINDOW_SIZE"},
};

// The result of the last parse, together with the override roots and the createDirectories flag,
// which Parse reads but does not change. Parse overwrites the session, preset and size defaults
// given here.
struct Config {
    bool initialised = false;
    fs::path projectRoot, assetsDir, runtimeDir, cacheDir, dataDir, projectsDir, audioEnvelopeDir,
        videoThumbnailsDir, springMapsDir, archivesDir, logsDir, recordingsDir, videoFile,
        picturesDir, objFile, objFilterFile, menuJsonFile, demoImageFile, runtimeImageFile,
        fontFile, windowStateFile, appConfigFile, keyBindingsFile, infoLogFile;
    std::string windowSession = "all";
    std::vector<std::string> windowSessions;
    std::string windowSelection;
    std::string gfxPreset = "1440p";
    int width = 2560;
    int height = 1440;
    fs::path overrideProjectRoot, overrideAssetsDir, overrideRuntimeDir;
    bool createDirectories = true;
};

// A function-local static is built at first use, so it is ready even for a caller that runs during
// static initialisation.
Config& Cfg() {
    static Config config;
    return config;
}

// An unset variable and an empty one give the same answer, and Parse treats both as not given.
std::string EnvValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

void CreateDir(const fs::path& dir) {
    if (dir.empty()) {
        return;
    }
    // The error is dropped on purpose of the signature: a folder that cannot be made neither
    // throws nor stops the parse.
    std::error_code ec;
    fs::create_directories(dir, ec);
}

// strtol-style reading of a 32-bit integer: leading blanks and a sign,
// digits up to the first other character. nullopt-like false when no digits
// or out of range.
bool ReadLeadingInt(const std::string& text, int& out) {
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const char* begin = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    // On failure out keeps its value. Text after the digits is ignored, so "720px" reads as 720.
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// A path for a diagnostic line: quoted, with quotes and backslashes escaped.
std::string QuotedPath(const fs::path& p) {
    std::string quoted = "\"";
    for (char c : p.string()) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Moves the entries of the old archive folder under the cache into archivesDir, one at a time
// through MigrateCacheEntry. Nothing happens when the old folder does not exist.
void MigrateOldMapCache(const Config& c) {
    const fs::path source = c.cacheDir / "spring-map-archives";
    const fs::path target = c.archivesDir;
    if (c.cacheDir.empty() || target.empty() || source == target) {
        return;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(source, ec);
    if (ec || !fs::exists(status)) {
        return;
    }
    CreateDir(target);
    fs::directory_iterator it(source, ec);
    // increment(ec) reports a read error through ec, where ++ would throw; the loop then ends.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        LaunchConfig::MigrateCacheEntry(it->path(), target / it->path().filename());
    }
    // remove deletes a folder only when it is empty, so entries that could not be moved stay where
    // they are.
    fs::remove(source, ec);
}

} // namespace

namespace launch {

// Splits at the first comma, "x" or "X": "1280x720" gives 1280 and 720. "x720" fails for want of
// digits before the separator, and "300x720" because 300 is under the minimum width of 320.
WindowSizeValue ParseWindowSize(const std::string& value) {
    const size_t split = value.find_first_of(",xX");
    if (split == std::string::npos) {
        return {};
    }
    int width = 0;
    int height = 0;
    if (!ReadLeadingInt(value.substr(0, split), width) ||
        !ReadLeadingInt(value.substr(split + 1), height)) {
        return {};
    }
    if (width < 320 || height < 240) {
        return {};
    }
    return {true, width, height};
}

// An empty or unknown value ends at 1440p, so Parse can pass the option on even when it was not
// given.
GfxPreset ResolveGfxPreset(const std::string& value) {
    const std::string v = LowerAscii(value);
    if (v == "2160p" || v == "4k") {
        return {"2160p", 3840, 2160};
    }
    if (v == "1080p") {
        return {"1080p", 1920, 1080};
    }
    return {"1440p", 2560, 1440};
}

// For example "My  Session!" becomes "my-session-": the two blanks fold into one "-" and the "!"
// leaves one at the end. Different names can share a stem, as "a b" and "a-b" do.
std::string SessionFileStem(const std::string& name) {
    // Letters and digits lower-cased, anything else one "-", runs of "-" folded.
    std::string stem;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        char out = '-';
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            out = c;
        } else if (u >= 'A' && u <= 'Z') {
            out = static_cast<char>(u - 'A' + 'a');
        }
        if (out == '-' && !stem.empty() && stem.back() == '-') {
            continue;
        }
        stem.push_back(out);
    }
    // Only an empty name gets here with an empty stem; a name of nothing but symbols gives "-".
    return stem.empty() ? std::string("session") : stem;
}

} // namespace launch

// Resolves against the working directory of the moment; if that fails, the path comes back as it
// was given.
fs::path LaunchConfig::MakeAbsolutePath(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute;
}

// symlink_status looks at the entry itself, so a link counts as the marker even if its target is
// gone.
bool LaunchConfig::HasProjectMarker(const fs::path& dir) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(dir / "CMakeLists.txt", ec);
    return !ec && fs::exists(status);
}

// Replaces all three overrides; an empty string clears its one. Call it before the Parse that gets
// the real arguments: it marks the settings as not parsed, and a getter called next would parse
// without arguments.
void LaunchConfig::SetOverrideRoots(const std::string& projectRoot, const std::string& assetsDir,
                                    const std::string& runtimeDir) {
    Config& c = Cfg();
    // Made absolute here, so a later change of working directory does not move the override.
    c.overrideProjectRoot = projectRoot.empty() ? fs::path() : MakeAbsolutePath(projectRoot);
    c.overrideAssetsDir = assetsDir.empty() ? fs::path() : MakeAbsolutePath(assetsDir);
    c.overrideRuntimeDir = runtimeDir.empty() ? fs::path() : MakeAbsolutePath(runtimeDir);
    c.initialised = false;
}

// Like SetOverrideRoots this asks for a new parse, so it too belongs before the Parse with the
// real arguments.
void LaunchConfig::SetCreateDirectories(bool create) {
    Config& c = Cfg();
    c.createDirectories = create;
    c.initialised = false;
}

// Walks from start up to the file system's root and takes the nearest folder that holds marker.
// From /a/b/c with the marker in /a, the project root becomes /a and an assetsSubdir of "assets"
// gives /a/assets. When nothing is found, the overrides stay as they were.
bool LaunchConfig::LocateProjectRoot(const std::string& start, const std::string& marker,
                                     const std::string& assetsSubdir,
                                     const std::string& runtimeSubdir) {
    std::error_code ec;
    fs::path base = start.empty() ? fs::current_path(ec) : MakeAbsolutePath(start);
    if (marker.empty()) {
        return false;
    }
    // A start that names a file, or nothing that exists, begins at its parent folder.
    if (!fs::is_directory(base, ec)) {
        base = base.parent_path();
    }
    fs::path candidate = base;
    while (!candidate.empty()) {
        const fs::file_status status = fs::symlink_status(candidate / marker, ec);
        if (!ec && fs::exists(status)) {
            const fs::path root = MakeAbsolutePath(candidate);
            SetOverrideRoots(root.string(),
                             assetsSubdir.empty() ? std::string() : (root / assetsSubdir).string(),
                             runtimeSubdir.empty() ? std::string()
                                                   : (root / runtimeSubdir).string());
            return true;
        }
        const fs::path parent = candidate.parent_path();
        // The root folder is its own parent; without this test the walk would not end there.
        if (parent == candidate) {
            break;
        }
        candidate = parent;
    }
    return false;
}

// Moves one file or folder tree. Where both sides are folders it calls itself for each entry and
// so merges them; for other clashes the entry already at the destination wins.
void LaunchConfig::MigrateCacheEntry(const fs::path& source, const fs::path& destination) {
    if (source.empty() || destination.empty() || source == destination) {
        return;
    }
    std::error_code ec;
    const fs::file_status sourceStatus = fs::symlink_status(source, ec);
    if (ec || !fs::exists(sourceStatus)) {
        return;
    }
    // rename and copy do not create missing parent folders of the destination.
    CreateDir(destination.parent_path());
    const fs::file_status destStatus = fs::symlink_status(destination, ec);
    if (!ec && fs::exists(destStatus)) {
        if (fs::is_directory(source, ec) && fs::is_directory(destination, ec)) {
            fs::directory_iterator it(source, ec);
            for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
                MigrateCacheEntry(it->path(), destination / it->path().filename());
            }
            std::error_code removeEc;
            // An entry that could not be moved keeps its folder, as only an empty one is removed.
            if (fs::is_empty(source, removeEc) && !removeEc) {
                fs::remove(source, removeEc);
            }
        } else {
            // The destination already has this entry, so the old one is deleted, not copied over
            // it.
            fs::remove_all(source, ec);
        }
        return;
    }
    // A rename cannot cross file systems; when it fails, the entry is copied and the source
    // deleted afterwards.
    fs::rename(source, destination, ec);
    if (!ec) {
        return;
    }
    fs::copy(source, destination,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::cerr << "Vextra: failed to migrate Spring map cache entry from " << QuotedPath(source)
                  << " to " << QuotedPath(destination) << ": " << ec.message() << std::endl;
        return;
    }
    // Reached only after a copy without errors, so a failed copy leaves the source in place.
    fs::remove_all(source, ec);
}

// For the path options an argument beats the environment, which beats an override root where there
// is one, which beats the built-in default. Each call works everything out anew and remembers no
// arguments of an earlier call.
void LaunchConfig::Parse(int argc, const char* const* argv) {
    // An empty string means "not given" in all the steps below.
    std::string values[kOptionCount];
    std::vector<std::string> sessions;
    std::string sessionName;

    // The first name given also fills sessionName, which keeps the environment variable from being
    // read.
    auto appendSession = [&](const std::string& name) {
        if (name.empty()) {
            return;
        }
        sessions.push_back(name);
        if (sessionName.empty()) {
            sessionName = name;
        }
    };

    // 1. Arguments (index 0, the program path, is never read).
    for (int i = 1; i < argc; ++i) {
        const std::string arg = (argv != nullptr && argv[i] != nullptr) ? argv[i] : "";
        int exact = -1;
        for (int o = 0; o < kOptionCount; ++o) {
            if (arg == kOptions[o].name) {
                exact = o;
                break;
            }
        }
        // This option takes every word up to the next one that starts with "--": "--window-session
        // a b --video f" gives the sessions a and b.
        if (exact == kWindowSession) {
            while (i + 1 < argc) {
                const std::string next = (argv[i + 1] != nullptr) ? argv[i + 1] : "";
                if (StartsWith(next, "--")) {
                    break;
                }
                appendSession(next);
                ++i;
            }
            continue;
        }
        // Any other option takes the next word whatever it looks like, even one that starts with
        // "--". When an option is repeated, the last value that is not empty counts.
        if (exact >= 0) {
            if (i + 1 < argc) {
                const std::string next = (argv[i + 1] != nullptr) ? argv[i + 1] : "";
                // An empty value counts as not given; it does not clear an earlier one.
                if (!next.empty()) {
                    values[exact] = next;
                }
                ++i;
            }
            continue;
        }
        for (int o = 0; o < kOptionCount; ++o) {
            // With the "=" in the prefix, "--obj=" cannot match "--obj-filter=x", which the bare
            // name would.
            const std::string prefix = std::string(kOptions[o].name) + "=";
            if (StartsWith(arg, prefix)) {
                const std::string value = arg.substr(prefix.size());
                if (o == kWindowSession) {
                    // An empty value clears the name, so the environment is asked again; its
                    // answer matters only if no session was listed.
                    sessionName = value;
                    if (!value.empty()) {
                        sessions.push_back(value);
                    }
                } else if (!value.empty()) {
                    values[o] = value;
                }
                break;
            }
        }
    }

    // 2. Environment.
    for (int o = 0; o < kOptionCount; ++o) {
        if (o == kWindowSession) {
            // The variable's whole text is one session name; it is not split at blanks.
            if (sessionName.empty()) {
                sessionName = EnvValue(kOptions[o].env);
            }
        } else if (values[o].empty()) {
            values[o] = EnvValue(kOptions[o].env);
        }
    }

    Config& c = Cfg();
    // A given value is resolved against the working directory, not the project root; the fallback
    // is returned unchanged.
    auto valueOr = [&](int option, const fs::path& fallback) {
        return values[option].empty() ? fallback : MakeAbsolutePath(values[option]);
    };

    // 3. Roots, derived folders, then files in table order.
    fs::path projectDefault;
    if (!c.overrideProjectRoot.empty()) {
        projectDefault = MakeAbsolutePath(c.overrideProjectRoot);
    } else {
        std::error_code ec;
        const fs::path cwd = fs::current_path(ec);
        // The parent is tried as well, so a program started in /p/build finds the project in /p
        // when only /p has the marker.
        if (HasProjectMarker(cwd)) {
            projectDefault = cwd;
        } else if (HasProjectMarker(cwd.parent_path())) {
            projectDefault = cwd.parent_path();
        } else {
            projectDefault = cwd;
        }
    }
    c.projectRoot = valueOr(kProjectRoot, projectDefault);
    // Without an override, assets follow the project root: "--project-root /p" gives /p/assets. An
    // override root stays where it is.
    c.assetsDir =
        valueOr(kAssetsDir, c.overrideAssetsDir.empty() ? c.projectRoot / "assets"
                                                        : MakeAbsolutePath(c.overrideAssetsDir));
    c.runtimeDir =
        valueOr(kRuntimeDir, c.overrideRuntimeDir.empty() ? c.projectRoot / "runtime"
                                                          : MakeAbsolutePath(c.overrideRuntimeDir));
    // These folders follow runtimeDir; of this group only logsDir has an option of its own.
    c.cacheDir = c.runtimeDir / "cache";
    c.dataDir = c.runtimeDir;
    c.projectsDir = c.runtimeDir / "projects";
    c.audioEnvelopeDir = c.cacheDir / "audio-envelope";
    c.videoThumbnailsDir = c.cacheDir / "video-thumbnails";
    c.springMapsDir = c.dataDir / "spring-maps";
    c.archivesDir = c.springMapsDir / "archives";
    c.logsDir = valueOr(kLogsDir, c.runtimeDir / "logs");
    c.recordingsDir = c.runtimeDir / "recordings";

    const std::string home = EnvValue("HOME");
    if (values[kVideo].empty()) {
        c.videoFile = home.empty() ? fs::path("Brave.2012.1080p.mkv")
                                   : fs::path(home) / "Videos" / "Brave.2012.1080p.mkv";
    } else {
        c.videoFile = MakeAbsolutePath(values[kVideo]);
    }
    c.picturesDir = MakeAbsolutePath(home.empty() ? fs::path("$HOME") / "Pictures"
                                                  : fs::path(home) / "Pictures");
    c.objFile = valueOr(kObj, c.assetsDir / "blender-282.obj");
    c.objFilterFile = valueOr(kObjFilter, c.assetsDir / "blender-282.filter.txt");
    c.menuJsonFile = valueOr(kMenuJson, c.assetsDir / "menu_window2.json");
    c.demoImageFile = valueOr(kDemoImage, c.assetsDir / "window2_image_button.jpg");
    c.runtimeImageFile = valueOr(kRuntimeImage, c.projectRoot / "image.png");
    c.fontFile = valueOr(kFont, c.assetsDir / "JetBrainsMono-Medium.ttf");
    c.windowStateFile = valueOr(kWindowState, c.runtimeDir / "state" / "window-state.json");
    // The app config and key bindings stay under runtimeDir, even when --window-state puts the
    // window state elsewhere.
    c.appConfigFile = c.runtimeDir / "state" / "app-config.json";
    c.keyBindingsFile = c.runtimeDir / "state" / "keybindings.json";
    // The default is built on logsDir, so --logs-dir moves the info log too unless --info-log is
    // given.
    c.infoLogFile = valueOr(kInfoLog, c.logsDir / "infolog.txt");

    // 4. Window sessions.
    if (sessions.empty() && !sessionName.empty()) {
        // Only a name from the environment gets here, as the arguments put theirs in the list
        // themselves.
        sessions.push_back(sessionName);
    }
    if (sessions.empty()) {
        sessions.push_back("all");
    }
    c.windowSessions = sessions;
    // The list now has at least one entry, so front() is valid.
    c.windowSession = sessions.front();

    // 5. Window selection.
    c.windowSelection = values[kWindows];

    // 6. Resolution preset, 7. window size.
    const launch::GfxPreset preset = launch::ResolveGfxPreset(values[kGfxPreset]);
    // The preset goes in first, so a window size that cannot be read leaves its label and size
    // standing.
    c.gfxPreset = preset.label;
    c.width = preset.width;
    c.height = preset.height;
    if (!values[kWindowSize].empty()) {
        const launch::WindowSizeValue size = launch::ParseWindowSize(values[kWindowSize]);
        if (size.valid) {
            c.width = size.width;
            c.height = size.height;
            // The label keeps the text as given: "1280,720" stays so, while SetWindowSize would
            // write "1280x720".
            c.gfxPreset = values[kWindowSize];
        }
    }

    // 8. Runtime folders.
    if (c.createDirectories) {
        for (const fs::path& dir :
             {c.runtimeDir, c.runtimeDir / "state", c.cacheDir, c.dataDir, c.projectsDir,
              c.audioEnvelopeDir, c.videoThumbnailsDir, c.springMapsDir, c.archivesDir,
              c.runtimeDir / "temp", c.runtimeDir / "snapshots", c.runtimeDir / "screenshots",
              c.recordingsDir, c.logsDir}) {
            CreateDir(dir);
        }
        // Runs after archivesDir was created, and only when creating folders is allowed; otherwise
        // the old cache is left alone.
        MigrateOldMapCache(c);
    }

    // 9. The folders of the window-state file and the info log, always.
    CreateDir(c.windowStateFile.parent_path());
    CreateDir(c.infoLogFile.parent_path());

    // Set last, so code above must read Config directly: a getter called there after an override
    // would start Parse again from within.
    c.initialised = true;
}

// Every getter and the setters for size, video and pictures call this first, so Config is filled
// before they use it.
void LaunchConfig::EnsureParsed() {
    if (!Cfg().initialised) {
        Parse(0, nullptr);
    }
}

// Each getter made here returns a copy as a string, so a later parse does not change what a caller
// holds.
#define LAUNCH_PATH_GETTER(Name, field)                                                            \
    std::string LaunchConfig::Name() {                                                             \
        EnsureParsed();                                                                            \
        return Cfg().field.string();                                                               \
    }

LAUNCH_PATH_GETTER(GetProjectRoot, projectRoot)
LAUNCH_PATH_GETTER(GetAssetsDir, assetsDir)
LAUNCH_PATH_GETTER(GetRuntimeDir, runtimeDir)
LAUNCH_PATH_GETTER(GetCacheDir, cacheDir)
LAUNCH_PATH_GETTER(GetDataDir, dataDir)
LAUNCH_PATH_GETTER(GetProjectsDir, projectsDir)
LAUNCH_PATH_GETTER(GetAudioEnvelopeDir, audioEnvelopeDir)
LAUNCH_PATH_GETTER(GetVideoThumbnailsDir, videoThumbnailsDir)
LAUNCH_PATH_GETTER(GetSpringMapsDir, springMapsDir)
LAUNCH_PATH_GETTER(GetArchivesDir, archivesDir)
LAUNCH_PATH_GETTER(GetLogsDir, logsDir)
LAUNCH_PATH_GETTER(GetRecordingsDir, recordingsDir)
LAUNCH_PATH_GETTER(GetVideoFile, videoFile)
LAUNCH_PATH_GETTER(GetPicturesDir, picturesDir)
LAUNCH_PATH_GETTER(GetObjFile, objFile)
LAUNCH_PATH_GETTER(GetObjFilterFile, objFilterFile)
LAUNCH_PATH_GETTER(GetMenuJsonFile, menuJsonFile)
LAUNCH_PATH_GETTER(GetDemoImageFile, demoImageFile)
LAUNCH_PATH_GETTER(GetRuntimeImageFile, runtimeImageFile)
LAUNCH_PATH_GETTER(GetFontFile, fontFile)
LAUNCH_PATH_GETTER(GetWindowStateFile, windowStateFile)
LAUNCH_PATH_GETTER(GetAppConfigFile, appConfigFile)
LAUNCH_PATH_GETTER(GetKeyBindingsFile, keyBindingsFile)
LAUNCH_PATH_GETTER(GetInfoLogFile, infoLogFile)

#undef LAUNCH_PATH_GETTER

std::string LaunchConfig::GetSessionWindowStateFile() {
    // The file lies beside the window-state file, and a window selection goes before the session
    // name: the selection "A,B" gives "window-state-session-a-b.json".
    EnsureParsed();
    const Config& c = Cfg();
    const std::string name = c.windowSelection.empty() ? c.windowSession : c.windowSelection;
    return (c.windowStateFile.parent_path() /
            ("window-state-session-" + launch::SessionFileStem(name) + ".json"))
        .string();
}

std::string LaunchConfig::GetWindowSession() {
    EnsureParsed();
    return Cfg().windowSession;
}

std::vector<std::string> LaunchConfig::GetWindowSessions() {
    EnsureParsed();
    return Cfg().windowSessions;
}

std::string LaunchConfig::GetWindowSelection() {
    EnsureParsed();
    return Cfg().windowSelection;
}

std::string LaunchConfig::GetGfxPreset() {
    EnsureParsed();
    return Cfg().gfxPreset;
}

// Writes both outputs in any case; the answer tells whether both are above zero.
bool LaunchConfig::GetWindowSize(int& width, int& height) {
    EnsureParsed();
    width = Cfg().width;
    height = Cfg().height;
    return width > 0 && height > 0;
}

void LaunchConfig::SetWindowSize(int width, int height) {
    // Parsing has to come first, or the next getter's parse would overwrite the new size.
    EnsureParsed();
    // The same minimum as in ParseWindowSize; a smaller size changes nothing.
    if (width < 320 || height < 240) {
        return;
    }
    Config& c = Cfg();
    c.width = width;
    c.height = height;
    c.gfxPreset = std::to_string(width) + "x" + std::to_string(height);
}

// An empty path keeps the current file; a relative one is resolved against the working directory
// at this call.
void LaunchConfig::SetVideoFile(const std::string& path) {
    EnsureParsed();
    if (!path.empty()) {
        Cfg().videoFile = MakeAbsolutePath(path);
    }
}

// The pictures folder has no option or variable of its own beyond HOME, so this is the way to
// change it; an empty path keeps the current one.
void LaunchConfig::SetPicturesDir(const std::string& path) {
    EnsureParsed();
    if (!path.empty()) {
        Cfg().picturesDir = MakeAbsolutePath(path);
    }
}
