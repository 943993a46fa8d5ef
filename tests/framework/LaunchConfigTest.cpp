/*
 * Checks how launch settings are worked out from the command line, environment variables, override
 * roots and built-in defaults, and which folders parsing creates or moves. The configuration is
 * static state shared by the whole process, so the fixture resets it and hides the real
 * environment before each test. A test then sets variables, parses arguments and reads the
 * getters, which parse by themselves if nothing has been parsed since the last reset. Paths are
 * compared as absolute strings built from the current directory.
 */
#include "framework/LaunchConfig.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace fs = std::filesystem;

namespace {

// A variable that is read at launch but is absent here would let the developer's own environment
// change the results. HOME belongs to the list because the video and pictures defaults depend on
// it.
const char* const kLaunchVariables[] = {
    "VEXTRA_PROJECT_ROOT",       "VEXTRA_ASSETS_DIR",     "VEXTRA_RUNTIME_DIR",
    "VEXTRA_LOGS_DIR",           "VEXTRA_VIDEO_FILE",     "VEXTRA_OBJ_FILE",
    "VEXTRA_OBJ_FILTER_FILE",    "VEXTRA_MENU_JSON_FILE", "VEXTRA_DEMO_IMAGE_FILE",
    "VEXTRA_RUNTIME_IMAGE_FILE", "VEXTRA_FONT_FILE",      "VEXTRA_WINDOW_STATE_FILE",
    "VEXTRA_INFO_LOG_FILE",      "VEXTRA_WINDOW_SESSION", "VEXTRA_WINDOWS",
    "VEXTRA_GFX_PRESET",         "VEXTRA_WINDOW_SIZE",    "HOME"};

// Every test starts in an empty temporary current directory with none of the
// launch variables set, no override roots and folder creation off.
class LaunchConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kLaunchVariables) {
            env_.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
        }
        cwd_ = std::make_unique<ScopedCurrentDir>(dir_.Path());
        // Besides clearing the roots, this drops what an earlier test parsed, so the next parse or
        // getter starts afresh.
        LaunchConfig::SetOverrideRoots("", "", "");
        LaunchConfig::SetCreateDirectories(false);
    }

    void Set(const char* name, const std::string& value) {
        // The guard is kept in the fixture, so the value holds until the test ends and not just
        // for this call.
        env_.push_back(std::make_unique<ScopedEnv>(name, value));
    }

    void ParseArgs(std::vector<std::string> args) {
        // The program name takes the place of argv[0], and a null pointer ends the array as it
        // does for main. The count passed on leaves that null out: two arguments give a count of 3
        // and an array of 4.
        args.insert(args.begin(), "kelvara");
        std::vector<const char*> argv;
        for (const std::string& a : args) {
            argv.push_back(a.c_str());
        }
        argv.push_back(nullptr);
        LaunchConfig::Parse(static_cast<int>(args.size()), argv.data());
    }

    // Expected paths start from what the system reports as the current directory, which has
    // symbolic links resolved and so may be spelled differently from the temporary folder's own
    // path.
    fs::path Cwd() const { return fs::current_path(); }

    // Members are destroyed in reverse order: the current directory is put back first, then the
    // variables, and the temporary folder goes last, when the process no longer stands in it.
    TempDir dir_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    std::unique_ptr<ScopedCurrentDir> cwd_;
};

} // namespace

TEST_F(LaunchConfigTest, DefaultsWithoutArgumentsOrVariables) {
    ParseArgs({});
    // With no project marker found, the current directory serves as the project root.
    const fs::path root = Cwd();
    EXPECT_EQ(LaunchConfig::GetProjectRoot(), root.string());
    EXPECT_EQ(LaunchConfig::GetAssetsDir(), (root / "assets").string());
    EXPECT_EQ(LaunchConfig::GetRuntimeDir(), (root / "runtime").string());
    EXPECT_EQ(LaunchConfig::GetDataDir(), LaunchConfig::GetRuntimeDir());
    EXPECT_EQ(LaunchConfig::GetLogsDir(), (root / "runtime" / "logs").string());
    EXPECT_EQ(LaunchConfig::GetFontFile(), (root / "assets" / "JetBrainsMono-Medium.ttf").string());
    EXPECT_EQ(LaunchConfig::GetWindowStateFile(),
              (root / "runtime" / "state" / "window-state.json").string());
    EXPECT_EQ(LaunchConfig::GetKeyBindingsFile(),
              (root / "runtime" / "state" / "keybindings.json").string());
    EXPECT_EQ(LaunchConfig::GetAppConfigFile(),
              (root / "runtime" / "state" / "app-config.json").string());
    EXPECT_EQ(LaunchConfig::GetInfoLogFile(), (root / "runtime" / "logs" / "infolog.txt").string());
    EXPECT_EQ(LaunchConfig::GetArchivesDir(),
              (root / "runtime" / "spring-maps" / "archives").string());
    EXPECT_EQ(LaunchConfig::GetVideoFile(), "Brave.2012.1080p.mkv");
    // Without HOME the text "$HOME" stays as it is and counts as a relative folder name under the
    // root, while the video default above falls back to a bare file name.
    EXPECT_EQ(LaunchConfig::GetPicturesDir(), (root / "$HOME" / "Pictures").string());
    EXPECT_EQ(LaunchConfig::GetWindowSessions(), std::vector<std::string>{"all"});
    EXPECT_EQ(LaunchConfig::GetWindowSession(), "all");
    EXPECT_EQ(LaunchConfig::GetWindowSelection(), "");
    EXPECT_EQ(LaunchConfig::GetGfxPreset(), "1440p");
    int w = 0, h = 0;
    EXPECT_TRUE(LaunchConfig::GetWindowSize(w, h));
    EXPECT_EQ(w, 2560);
    EXPECT_EQ(h, 1440);
    // Creation is off: only the folders of the window-state file and info log.
    EXPECT_TRUE(fs::is_directory(root / "runtime" / "state"));
    EXPECT_TRUE(fs::is_directory(root / "runtime" / "logs"));
    EXPECT_FALSE(fs::exists(root / "runtime" / "cache"));
    EXPECT_FALSE(fs::exists(root / "runtime" / "projects"));
}

TEST_F(LaunchConfigTest, GetterParsesOnFirstUse) {
    int w = 0, h = 0;
    // Nothing has been parsed since the set-up, so this getter has to do it and arrive at the same
    // defaults.
    EXPECT_TRUE(LaunchConfig::GetWindowSize(w, h));
    EXPECT_EQ(w, 2560);
    EXPECT_EQ(h, 1440);
}

TEST_F(LaunchConfigTest, FontOptionForms) {
    struct Case {
        std::vector<std::string> args;
        std::string expected; // relative to the current directory
    };
    // The word after the option is its value even if it looks like another option, and the last
    // value given wins. An empty value after "=" does not undo an earlier one, a longer name such
    // as "--fontx" does not match, and an option at the end without a value is ignored.
    const std::vector<Case> cases = {
        {{"--font", "a.ttf"}, "a.ttf"},          {{"--font=a.ttf"}, "a.ttf"},
        {{"--font", "--video", "x"}, "--video"}, {{"--font=a.ttf", "--font", "b.ttf"}, "b.ttf"},
        {{"--font=a.ttf", "--font="}, "a.ttf"},  {{"--fontx", "a.ttf"}, ""},
        {{"--unknown", "--font"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ParseArgs(c.args);
        // An empty expectation stands for the default font in the assets folder.
        const fs::path expected =
            c.expected.empty() ? Cwd() / "assets" / "JetBrainsMono-Medium.ttf" : Cwd() / c.expected;
        EXPECT_EQ(LaunchConfig::GetFontFile(), expected.string());
    }
}

TEST_F(LaunchConfigTest, PrecedenceCommandLineThenEnvironmentThenDefault) {
    Set("VEXTRA_FONT_FILE", "env.ttf");
    Set("VEXTRA_VIDEO_FILE", "");
    Set("VEXTRA_LOGS_DIR", "/var/tmp/kelvara-logs");
    Set("VEXTRA_RUNTIME_DIR", "rt");
    Set("HOME", "/home/grower");
    ParseArgs({"--font", "cli.ttf"});
    EXPECT_EQ(LaunchConfig::GetFontFile(), (Cwd() / "cli.ttf").string());
    // Empty variables count as unset.
    EXPECT_EQ(LaunchConfig::GetVideoFile(), "/home/grower/Videos/Brave.2012.1080p.mkv");
    EXPECT_EQ(LaunchConfig::GetPicturesDir(), "/home/grower/Pictures");
    // An absolute path is used as given, and the info log follows the logs folder rather than the
    // runtime folder. The relative "rt" below is joined to the current directory.
    EXPECT_EQ(LaunchConfig::GetLogsDir(), "/var/tmp/kelvara-logs");
    EXPECT_EQ(LaunchConfig::GetInfoLogFile(), "/var/tmp/kelvara-logs/infolog.txt");
    EXPECT_EQ(LaunchConfig::GetRuntimeDir(), (Cwd() / "rt").string());
    EXPECT_EQ(LaunchConfig::GetCacheDir(), (Cwd() / "rt" / "cache").string());
    EXPECT_EQ(LaunchConfig::GetProjectsDir(), (Cwd() / "rt" / "projects").string());
    EXPECT_EQ(LaunchConfig::GetDataDir(), (Cwd() / "rt").string());

    // A new parse forgets the earlier command line, so the font from the environment shows
    // through.
    ParseArgs({});
    EXPECT_EQ(LaunchConfig::GetFontFile(), (Cwd() / "env.ttf").string());
}

TEST_F(LaunchConfigTest, WindowSessions) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> env;
        std::vector<std::string> sessions;
        std::string selection;
    };
    // The option collects names until a word that starts with two dashes, so "-b" is still a name.
    // Repeated options add to the list. Names on the command line replace the one from the
    // environment, which counts only if the option has none.
    const std::vector<Case> cases = {
        {{"--window-session", "a", "b", "--windows", "w"}, std::nullopt, {"a", "b"}, "w"},
        {{"--window-session", "a", "-b"}, std::nullopt, {"a", "-b"}, ""},
        {{"--window-session=a", "--window-session", "b", "c"}, std::nullopt, {"a", "b", "c"}, ""},
        {{"--window-session"}, "night", {"night"}, ""},
        {{"--window-session", "Tent"}, "night", {"Tent"}, ""},
        {{}, std::nullopt, {"all"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // The guard lives for one case, so a session set here cannot leak into the next; nullopt
        // removes the variable.
        ScopedEnv session("VEXTRA_WINDOW_SESSION", c.env);
        ParseArgs(c.args);
        EXPECT_EQ(LaunchConfig::GetWindowSessions(), c.sessions);
        EXPECT_EQ(LaunchConfig::GetWindowSession(), c.sessions.front());
        EXPECT_EQ(LaunchConfig::GetWindowSelection(), c.selection);
    }
}

TEST_F(LaunchConfigTest, PresetAndWindowSize) {
    struct Case {
        std::string preset;
        std::string size;
        std::string label;
        int width;
        int height;
    };
    // A usable size wins over the preset, and its text becomes the label unchanged, spaces
    // included. A size that cannot be read, overflows an int or is too small is passed over for
    // the preset, and an unknown preset such as "720p" gives 1440p. So "1080p" with "abc" ends at
    // 1920 by 1080, while 1280x100 without a preset ends at 2560 by 1440.
    const std::vector<Case> cases = {
        {"4K", "", "2160p", 3840, 2160},
        {"2160p", "", "2160p", 3840, 2160},
        {"1080P", "", "1080p", 1920, 1080},
        {"720p", "", "1440p", 2560, 1440},
        {"", "1280x720", "1280x720", 1280, 720},
        {"", "1280X720", "1280X720", 1280, 720},
        {"", "1280,720", "1280,720", 1280, 720},
        {"", " 1280 x 720", " 1280 x 720", 1280, 720},
        {"1080p", "1280x720", "1280x720", 1280, 720},
        {"", "1280*720", "1440p", 2560, 1440},
        {"", "x720", "1440p", 2560, 1440},
        {"", "1280x", "1440p", 2560, 1440},
        {"", "300x200", "1440p", 2560, 1440},
        {"", "1280x100", "1440p", 2560, 1440},
        {"", "99999999999x720", "1440p", 2560, 1440},
        {"1080p", "abc", "1080p", 1920, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset + " / " + c.size);
        ScopedEnv preset("VEXTRA_GFX_PRESET", c.preset);
        ScopedEnv size("VEXTRA_WINDOW_SIZE", c.size);
        ParseArgs({});
        int w = 0, h = 0;
        EXPECT_TRUE(LaunchConfig::GetWindowSize(w, h));
        EXPECT_EQ(LaunchConfig::GetGfxPreset(), c.label);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST_F(LaunchConfigTest, SetWindowSizeKeepsParsedStateAndRejectsSmallSizes) {
    ParseArgs({"--window-size", "1280x720"});
    // One side below its minimum refuses the whole size: 319 is one short of 320, so the height of
    // 1000 is not taken either.
    LaunchConfig::SetWindowSize(319, 1000);
    int w = 0, h = 0;
    LaunchConfig::GetWindowSize(w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(LaunchConfig::GetGfxPreset(), "1280x720");
    // Exactly the smallest size is accepted, and the label is rewritten to match it.
    LaunchConfig::SetWindowSize(320, 240);
    LaunchConfig::GetWindowSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(LaunchConfig::GetGfxPreset(), "320x240");
    // The setter did not unparse: the command-line value is not re-read.
    EXPECT_EQ(LaunchConfig::GetGfxPreset(), "320x240");
}

TEST_F(LaunchConfigTest, SessionWindowStateFileNames) {
    struct Case {
        std::string selection;
        std::string session;
        std::string file;
    };
    // Letters become lower case and a run of other characters becomes a single dash, also at the
    // ends: "A  B" gives "a-b" and "!!" gives "-". The accented letter is two bytes in UTF-8,
    // which make one run and so one dash. With neither variable filled in, the default session
    // "all" gives the name.
    const std::vector<Case> cases = {
        {"", "", "window-state-session-all.json"},
        {"A  B", "", "window-state-session-a-b.json"},
        {"!!", "", "window-state-session--.json"},
        {"", "My Tent 2", "window-state-session-my-tent-2.json"},
        {"", "-x-", "window-state-session--x-.json"},
        {"\xc3\xa9t\xc3\xa9", "", "window-state-session--t-.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection + "|" + c.session);
        ScopedEnv windows("VEXTRA_WINDOWS", c.selection);
        ScopedEnv session("VEXTRA_WINDOW_SESSION", c.session);
        ParseArgs({});
        EXPECT_EQ(LaunchConfig::GetSessionWindowStateFile(),
                  (Cwd() / "runtime" / "state" / c.file).string());
    }
    EXPECT_EQ(launch::SessionFileStem(""), "session");
}

TEST_F(LaunchConfigTest, ProjectMarkerSearch) {
    // Marker in the parent only.
    fs::create_directories(Cwd() / "sub");
    // The marker is an empty file: it is found by its name, not its content.
    WriteFileBytes(Cwd() / "CMakeLists.txt", "");
    {
        ScopedCurrentDir sub(Cwd() / "sub");
        ParseArgs({});
        // The subfolder has no marker of its own, so the search climbs one level.
        EXPECT_EQ(LaunchConfig::GetProjectRoot(), fs::current_path().parent_path().string());
    }
    // Marker here.
    ParseArgs({});
    EXPECT_EQ(LaunchConfig::GetProjectRoot(), Cwd().string());
}

TEST_F(LaunchConfigTest, OverrideRootsAndTheirPrecedence) {
    LaunchConfig::SetOverrideRoots("/opt/kelvara", "/opt/kelvara/assets", "/var/lib/kelvara");
    ParseArgs({"--font", "x.ttf"});
    EXPECT_EQ(LaunchConfig::GetProjectRoot(), "/opt/kelvara");
    EXPECT_EQ(LaunchConfig::GetAssetsDir(), "/opt/kelvara/assets");
    EXPECT_EQ(LaunchConfig::GetRuntimeDir(), "/var/lib/kelvara");
    EXPECT_EQ(LaunchConfig::GetDataDir(), "/var/lib/kelvara");

    // Setting the overrides again unparses: the next getter parses without
    // arguments, so the earlier --font no longer counts.
    LaunchConfig::SetOverrideRoots("/opt/kelvara", "", "/var/lib/kelvara");
    // With no assets override the folder is derived from the overridden project root.
    EXPECT_EQ(LaunchConfig::GetFontFile(), "/opt/kelvara/assets/JetBrainsMono-Medium.ttf");

    Set("VEXTRA_PROJECT_ROOT", "/srv/project");
    Set("VEXTRA_RUNTIME_DIR", "/srv/runtime");
    ParseArgs({});
    // The environment outranks the override roots, and the assets folder moves along with the
    // project root it is derived from.
    EXPECT_EQ(LaunchConfig::GetProjectRoot(), "/srv/project");
    EXPECT_EQ(LaunchConfig::GetRuntimeDir(), "/srv/runtime");
    EXPECT_EQ(LaunchConfig::GetAssetsDir(), "/srv/project/assets");
}

TEST_F(LaunchConfigTest, CreatesRuntimeFoldersWhenAsked) {
    // Has to come before the parse, which is what creates the folders.
    LaunchConfig::SetCreateDirectories(true);
    ParseArgs({});
    for (const char* sub :
         {"state", "cache", "projects", "cache/audio-envelope", "cache/video-thumbnails",
          "spring-maps/archives", "temp", "snapshots", "screenshots", "recordings", "logs"}) {
        EXPECT_TRUE(fs::is_directory(Cwd() / "runtime" / sub)) << sub;
    }
}

TEST_F(LaunchConfigTest, OldMapCacheIsMovedIntoTheArchives) {
    // The old cache holds three kinds of entry: "a" is new to the archives, "b" exists in both
    // with different content, and the folder "m" exists in both with different files.
    const fs::path cache = Cwd() / "runtime" / "cache" / "spring-map-archives";
    const fs::path archives = Cwd() / "runtime" / "spring-maps" / "archives";
    fs::create_directories(cache / "m");
    fs::create_directories(archives / "m");
    WriteFileBytes(cache / "a", "new a");
    WriteFileBytes(cache / "b", "old b");
    WriteFileBytes(archives / "b", "archived b");
    WriteFileBytes(cache / "m" / "inner", "inner");
    WriteFileBytes(archives / "m" / "kept", "kept");

    LaunchConfig::SetCreateDirectories(true);
    ParseArgs({});

    EXPECT_EQ(ReadFileBytes(archives / "a"), "new a");
    // On a clash the archived file is kept and the cached one is dropped with the old folder.
    EXPECT_EQ(ReadFileBytes(archives / "b"), "archived b");
    // Folders of the same name are merged, so neither side's files are lost.
    EXPECT_EQ(ReadFileBytes(archives / "m" / "inner"), "inner");
    EXPECT_EQ(ReadFileBytes(archives / "m" / "kept"), "kept");
    EXPECT_FALSE(fs::exists(cache));
}

TEST_F(LaunchConfigTest, LocateProjectRoot) {
    fs::create_directories(Cwd() / "proj" / "src");
    WriteFileBytes(Cwd() / "proj" / "marker", "");
    WriteFileBytes(Cwd() / "proj" / "src" / "file.txt", "");

    // An empty marker name fails even though the start folder exists, and so does a marker that no
    // folder on the way up contains.
    EXPECT_FALSE(LaunchConfig::LocateProjectRoot((Cwd() / "proj").string(), "", "a", "r"));
    EXPECT_FALSE(
        LaunchConfig::LocateProjectRoot((Cwd() / "proj").string(), "no-such-marker", "a", "r"));

    // A start that names a file searches from its folder.
    EXPECT_TRUE(LaunchConfig::LocateProjectRoot((Cwd() / "proj" / "src" / "file.txt").string(),
                                                "marker", "", ""));
    EXPECT_EQ(LaunchConfig::GetProjectRoot(), (Cwd() / "proj").string());
    // Empty folder names fall back to the usual ones, here "assets" under the root that was found.
    EXPECT_EQ(LaunchConfig::GetAssetsDir(), (Cwd() / "proj" / "assets").string());

    // A relative start is taken from the current directory. The search climbs from "src" to
    // "proj", where the marker lies, and the folder names given replace the defaults.
    EXPECT_TRUE(LaunchConfig::LocateProjectRoot("proj/src", "marker", "res", "var"));
    EXPECT_EQ(LaunchConfig::GetAssetsDir(), (Cwd() / "proj" / "res").string());
    EXPECT_EQ(LaunchConfig::GetRuntimeDir(), (Cwd() / "proj" / "var").string());
}

TEST(LaunchRules, ParseWindowSize) {
    struct Case {
        const char* text;
        bool valid;
        int w;
        int h;
    };
    // Spaces around the numbers and text after the height are let through, a negative height is
    // not. 2147483647 is the largest 32-bit int and is accepted; one more is refused instead of
    // wrapping round.
    const Case cases[] = {
        {"1280x720", true, 1280, 720},
        {"+1280,-720", false, 0, 0},
        {" 1280x 720", true, 1280, 720},
        {"1280x720px", true, 1280, 720},
        {"2147483647x240", true, 2147483647, 240},
        {"2147483648x240", false, 0, 0},
        {"", false, 0, 0},
        {"320x240", true, 320, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const launch::WindowSizeValue v = launch::ParseWindowSize(c.text);
        EXPECT_EQ(v.valid, c.valid);
        // Width and height are compared for valid sizes alone; the zeros in the refused rows are
        // fillers and promise nothing about the result.
        if (c.valid) {
            EXPECT_EQ(v.width, c.w);
            EXPECT_EQ(v.height, c.h);
        }
    }
}
