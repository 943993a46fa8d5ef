/*
 * Runs the default console commands by name and compares the log entries they write, first without
 * a Core, then with one that is filled in step by step. Run clears the history, executes a line,
 * checks its echo and returns the remaining entries as tuples, so a test can compare level,
 * category and text together. The commands find their Core through the global g_core, so a test
 * that sets it has to set it back to null. The fixture points the launch folders into a temporary
 * directory and registers the commands before each test.
 */
#include "framework/core/ConsoleCommands.h"
#include "framework/LaunchConfig.h"
#include "framework/core/Core.h"
#include "framework/log/Log.h"
#include "tests/support/TempDir.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

using testing::ElementsAre;
using testing::StartsWith;

namespace {

// Level, category and message of one entry, comparable in one go.
using Line = std::tuple<Level, std::string, std::string>;

class ConsoleCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        // The roots are process-wide settings, not part of the fixture, which is why TearDown has
        // to set them again.
        LaunchConfig::SetOverrideRoots((dir / "app").string(), (dir / "app" / "assets").string(),
                                       (dir / "data").string());
        Log::SetDefaultCommands(DefaultConsoleCommands());
        Log::RegisterDefaultCommands();
    }
    void TearDown() override { LaunchConfig::SetOverrideRoots("", "", ""); }

    // The entries a line writes after its "> " echo; fails unless it ran.
    std::vector<Line> Run(const std::string& line) {
        // Makes the echo the first entry, which the check below and the loop that skips it rely
        // on.
        Log::ClearHistory();
        std::string result;
        // An EXPECT, as ASSERT macros need a function that returns void. The text in result is
        // shown when the command fails.
        EXPECT_TRUE(Log::ExecuteCommand(line, &result)) << line << ": " << result;
        std::vector<Line> lines;
        const auto history = Log::GetHistory();
        EXPECT_FALSE(history.empty()) << line;
        // front() on an empty history is undefined, and the EXPECT above does not stop the
        // function.
        if (!history.empty()) {
            EXPECT_EQ(history.front().message, "> " + line);
        }
        // Starts at 1 to leave out the echo. A command that writes nothing, such as quit,
        // therefore gives an empty list.
        for (size_t i = 1; i < history.size(); ++i) {
            lines.emplace_back(history[i].level, history[i].category, history[i].message);
        }
        return lines;
    }

    TempDir dir;
};

TEST_F(ConsoleCommandsTest, HelpListsEveryCommandInNameOrder) {
    // Kept in alphabetical order, because the loop compares position by position. A new command
    // needs its place here, and the fixed indexes 9 and 17 below and the count of 18 in the clear
    // test change with it.
    const std::vector<std::string> names = {
        "camera",         "clear",           "debug",      "exit",   "fps",
        "help",           "list_resources",  "list_units", "memory", "quit",
        "reload_shaders", "reload_textures", "renderer",   "scene",  "stats",
        "version",        "vsync",           "wireframe"};
    // Two spellings show that case does not matter and that further words after the command are
    // ignored.
    for (const char* line : {"HELP", "Help me please"}) {
        const std::vector<Line> lines = Run(line);
        // Stops before the indexing below if the help is shorter than the list.
        ASSERT_EQ(lines.size(), names.size()) << line;
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_THAT(std::get<2>(lines[i]), StartsWith(names[i] + " - "));
            EXPECT_EQ(std::get<0>(lines[i]), Level::Info);
            EXPECT_EQ(std::get<1>(lines[i]), "Console");
        }
        EXPECT_EQ(std::get<2>(lines[9]), "quit - Exit the application");
        EXPECT_EQ(std::get<2>(lines[17]),
                  "wireframe - Toggle renderer wireframe: wireframe [on|off|toggle]");
    }
}

TEST_F(ConsoleCommandsTest, WithoutACoreEachCommandSaysWhatIsMissing) {
    // A Core left in the global by another test would change nearly all the answers below, so this
    // is checked before anything runs.
    ASSERT_EQ(g_core, nullptr);
    // The frame number is part of the fps and stats lines, so it is fixed to a known value.
    Log::SetFrame(42);
    const std::string zeros = "ui=0.000000 submit=0.000000 swap=0.000000";
    struct Case {
        const char* line;
        std::vector<Line> lines;
    };
    // Commands that only report fall back to zeros or a plain message at Info level, while those
    // that need a missing object to act on log an Error. The empty lists for quit and exit mean
    // that they succeed without a Core and write nothing but the echo.
    const Case cases[] = {
        {"fps", {{Level::Info, "Performance", "frame=42 target_fps=0.0 capture_fps=0.0"}}},
        {"stats",
         {{Level::Info, "Performance",
           "frame=42 target_fps=0.0 update=0.000000 render=0.000000 total=0.000000 "
           "sleep=0.000000"}}},
        {"renderer",
         {{Level::Info, "Renderer",
           "renderer_active=0 modern=0 wireframe=0 blend=0 depth=0 " + zeros}}},
        {"wireframe on", {{Level::Error, "Renderer", "No renderer available"}}},
        {"vsync", {{Level::Error, "Renderer", "No SDL context available"}}},
        {"reload_shaders", {{Level::Error, "Shaders", "No renderer available"}}},
        {"reload_textures", {{Level::Error, "Textures", "No renderer available"}}},
        {"scene", {{Level::Error, "UI", "No Vextra shell available"}}},
        {"camera", {{Level::Info, "Camera", "No focused window"}}},
        {"quit", {}},
        {"EXIT now", {}},
        {"version", {{Level::Info, "Engine", "vextra development build"}}},
        {"list_units",
         {{Level::Info, "Units",
           "No central unit registry is exposed yet; Spring map viewers load unit/model data "
           "inside viewport windows."}}},
        {"debug",
         {{Level::Trace, "Debug", "Trace sample"},
          {Level::Debug, "Debug", "Debug sample"},
          {Level::Info, "Debug", "Info sample"},
          {Level::Warning, "Debug", "Warning sample"},
          {Level::Error, "Debug", "Error sample"}}},
    };
    for (const Case& c : cases) {
        // Compares the whole list, so an extra, missing or reordered entry fails as well as a
        // wrong text.
        EXPECT_EQ(Run(c.line), c.lines) << c.line;
    }
}

TEST_F(ConsoleCommandsTest, ResourcesMemoryAndClear) {
    EXPECT_THAT(
        Run("list_resources"),
        ElementsAre(Line{Level::Info, "Resources", "assets=" + LaunchConfig::GetAssetsDir()},
                    Line{Level::Info, "Resources", "runtime=" + LaunchConfig::GetRuntimeDir()},
                    Line{Level::Info, "Resources", "projects=" + LaunchConfig::GetProjectsDir()},
                    Line{Level::Info, "Resources", "logs=" + LaunchConfig::GetLogsDir()}));
    // The expected lines above come from the same getters the command may use, so this ties one of
    // them to the folder the fixture really set.
    EXPECT_EQ(LaunchConfig::GetRuntimeDir(), (dir / "data").string());

    const std::vector<Line> memory = Run("memory");
    ASSERT_EQ(memory.size(), 3u);
    // These are field names from Linux's /proc/self/status. Their values change from run to run,
    // so only the start of each line is compared.
    EXPECT_THAT(std::get<2>(memory[0]), StartsWith("VmSize:"));
    EXPECT_THAT(std::get<2>(memory[1]), StartsWith("VmRSS:"));
    EXPECT_THAT(std::get<2>(memory[2]), StartsWith("Threads:"));
    EXPECT_EQ(std::get<1>(memory[2]), "Performance");

    Log::Write(Level::Info, "User", "before clear");
    // Called directly and not through Run, which would look for the echo in a history that this
    // command has just emptied.
    EXPECT_TRUE(Log::ExecuteCommand("clear"));
    EXPECT_TRUE(Log::GetHistory().empty());
    // Clearing removes the entries but not the registered commands; 18 is the number of names in
    // the help test.
    EXPECT_EQ(Log::GetCommands().size(), 18u);
}

// A constructed Core without Init: rates and the running flag exist, the
// timers, renderer, platform layer and shell do not until given.
TEST_F(ConsoleCommandsTest, BareCore) {
    // Lives on the stack, so the global pointer must be set by hand and taken back before the test
    // returns.
    Core core;
    g_core = &core;
    Log::SetFrame(7);
    EXPECT_EQ(Run("fps"), (std::vector<Line>{{Level::Info, "Performance",
                                              "frame=7 target_fps=75.0 capture_fps=75.0"}}));
    // The two rates get different values so that a mix-up between them would show in the output.
    core.Rate = 30.0f;
    core.CaptureRate = 12.5f;
    EXPECT_EQ(Run("FPS"), (std::vector<Line>{{Level::Info, "Performance",
                                              "frame=7 target_fps=30.0 capture_fps=12.5"}}));
    // The target rate is already the new one, but no timer exists yet, so the four times are
    // printed as zeros.
    EXPECT_EQ(Run("stats"),
              (std::vector<Line>{{Level::Info, "Performance",
                                  "frame=7 target_fps=30.0 update=0.000000 render=0.000000 "
                                  "total=0.000000 sleep=0.000000"}}));
    EXPECT_EQ(Run("scene"), (std::vector<Line>{{Level::Error, "UI", "No Vextra shell available"}}));

    core.vextra = std::make_unique<Vextra>();
    auto plants = std::make_unique<GLWindow>(3);
    plants->title = "Plants";
    auto photos = std::make_unique<GLWindow>(9);
    photos->title = "Photos";
    photos->visible = false;
    photos->iconified = true;
    core.vextra->windows[3] = std::move(plants);
    // An id with no window behind it. It still counts in windows=3 and gets a line of its own,
    // with an empty title and zeros, instead of being followed as a pointer.
    core.vextra->windows[5] = nullptr;
    core.vextra->windows[9] = std::move(photos);
    // Only window 3 is placed in the drawing order, which gives draw_order=1 beside three known
    // windows.
    core.vextra->ArrangeWindows({3});
    // Gives the camera command a focused window to name; without a Core the same command answered
    // "No focused window".
    core.vextra->MoveFocus(core.vextra->GetWindow(3), nullptr, false);
    // The summary comes first at Info level, then one Debug line for each window in rising order
    // of id.
    EXPECT_EQ(Run("scene"),
              (std::vector<Line>{
                  {Level::Info, "UI", "windows=3 draw_order=1"},
                  {Level::Debug, "UI", "window 3 title='Plants' visible=1 active=1 iconified=0"},
                  {Level::Debug, "UI", "window 5 title='' visible=0 active=0 iconified=0"},
                  {Level::Debug, "UI", "window 9 title='Photos' visible=0 active=1 iconified=1"}}));
    EXPECT_EQ(Run("camera"),
              (std::vector<Line>{{Level::Info, "Camera", "focused window: 3 Plants"}}));

    EXPECT_TRUE(core.running);
    Run("quit");
    EXPECT_FALSE(core.running);
    // Set back to true, or the check after exit would pass on what quit left behind.
    core.running = true;
    Run("exit");
    EXPECT_FALSE(core.running);
    // Has to happen while core still exists, so that the global does not point to a destroyed
    // object in later tests. The checks above are all EXPECTs, so a failed one does not skip this
    // line.
    g_core = nullptr;
}

} // namespace
