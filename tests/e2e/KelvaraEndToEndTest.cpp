#include "tests/e2e/KelvaraProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/XdoWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        }
    }

    // Starts the program, waits for its 1600 x 1000 window and hands the
    // window id to stop, which must end the program.
    void RunUntilStopped(const std::function<void(Program&, const XdoWindow&)>& stop) {
        Program program(data.Path());
        ASSERT_TRUE(program.Started());
        const std::optional<XdoWindow> window = program.WaitForWindow();
        ASSERT_TRUE(window) << "no window named Kelvara appeared";
        int width = 0;
        int height = 0;
        EXPECT_TRUE(window->Size(width, height));
        EXPECT_EQ(width, 1600);
        EXPECT_EQ(height, 1000);
        stop(program, *window);
        EXPECT_EQ(program.WaitForExit(), 0);
        ExpectDataFolderAndLog();
    }

    void ExpectDataFolderAndLog() {
        for (const char* folder : {"projects", "state", "logs"}) {
            EXPECT_TRUE(fs::is_directory(data / folder)) << folder;
        }
        // The layout written at exit, whole: no temporary of the atomic
        // write is left beside it.
        const fs::path layout = data / "state" / "window-state.json";
        EXPECT_TRUE(fs::is_regular_file(layout));
        const nlohmann::json state = nlohmann::json::parse(ReadFileBytes(layout), nullptr, false);
        EXPECT_TRUE(state.is_object()) << ReadFileBytes(layout);
        EXPECT_EQ(state.value("schema", 0), 4);
        EXPECT_EQ(state.value("layout_revision", 0), 24);
        for (const auto& entry : fs::directory_iterator(data / "state")) {
            EXPECT_NE(entry.path().filename().string().rfind("window-state.json.tmp.", 0), 0u)
                << entry.path();
        }
        const std::vector<std::string> lines = LogLines();
        const std::regex format(
            R"(\[ *\d+\.\d{3}\] \[F\d+\] \[(Trace|Debug|Info|Warning|Error|Critical)\] \[\w+\] .*)");
        for (const std::string& line : lines) {
            EXPECT_TRUE(std::regex_match(line, format)) << line;
        }
        size_t next = 0;
        for (const char* expected : {"Core.Init()", "CoreSDL.Init()",
                                     "OpenGL context:", "Core.Destroy()", "Core.~Core()"}) {
            while (next < lines.size() && lines[next].find(expected) == std::string::npos) {
                ++next;
            }
            EXPECT_LT(next, lines.size()) << expected << " missing or out of order";
        }
    }

    // The lines of the one log file of the run.
    std::vector<std::string> LogLines() {
        std::vector<fs::path> logs;
        const std::regex name(R"(vextra-\d{8}-\d{6}\.log)");
        for (const auto& entry : fs::directory_iterator(data / "logs")) {
            if (std::regex_match(entry.path().filename().string(), name)) {
                logs.push_back(entry.path());
            }
        }
        EXPECT_EQ(logs.size(), 1u);
        std::vector<std::string> lines;
        if (logs.empty()) {
            return lines;
        }
        const std::string text = ReadFileBytes(logs.front());
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        return lines;
    }

    TempDir data;
};

} // namespace

// The window takes the name Kelvara when the loading screen ends, so the
// key that the X server delivers now reaches the running program.
void PressF10(Program&, const XdoWindow& window) {
    EXPECT_TRUE(window.Key("F10"));
}

TEST_F(EndToEndTest, F10EndsTheProgram) {
    RunUntilStopped(PressF10);
}

// A key-binding path that holds no file must neither stop nor hang the
// start: the window opens, F10 ends the program, the path is left as it was
// and the log says what it is.
TEST_F(EndToEndTest, KeyBindingsPathThatIsNoFileIsLeftInPlace) {
    const fs::path keys = data / "state" / "keybindings.json";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> stillThere;
    };
    const std::vector<Case> cases = {
        {"a directory",
         [&] {
             fs::create_directories(keys);
             WriteFileBytes(keys / "inside", "kept");
         },
         [&] { return fs::is_directory(keys) && ReadFileBytes(keys / "inside") == "kept"; }},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(keys.c_str(), 0644), 0); },
         [&] { return fs::is_fifo(fs::symlink_status(keys)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data.Path());
        fs::create_directories(keys.parent_path());
        c.make();
        RunUntilStopped(PressF10);
        EXPECT_TRUE(c.stillThere());
        const std::string warning =
            "(WW) Key bindings file '" + keys.string() + "' is " + c.what + ", not a file";
        const std::vector<std::string> lines = LogLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.find(warning) != std::string::npos;
                                }),
                  1)
            << warning;
    }
}

TEST_F(EndToEndTest, SigtermEndsTheProgramCleanly) {
    RunUntilStopped([](Program& program, const XdoWindow&) { program.Signal(SIGTERM); });
}

// On a screen smaller than the 1600 x 1000 window (an X server of the
// test's own, 1280 x 800), the window opens with its top-left corner on
// the screen, where its toolbar, tree and status bar begin.
TEST_F(EndToEndTest, OnASmallScreenTheWindowsTopLeftCornerIsOnIt) {
    const TempDir work;
    const std::string started = RunCommand(
        "cd '" + work.Path().string() +
        "' && mkfifo display && (setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp "
        "-noreset 3>display >/dev/null 2>&1 & echo $! >pid) && read -r d <display && "
        "echo $d");
    const std::string pid = ReadFileBytes(work / "pid");
    const auto stopServer = [&] { RunCommand("kill " + pid + " 2>/dev/null"); };
    ASSERT_FALSE(started.empty()) << "no X server of the test's own";
    const std::string display = ":" + started;
    {
        Program program(data.Path(), {"DISPLAY=" + display});
        ASSERT_TRUE(program.Started());
        std::string window;
        WaitUntil(
            [&] {
                window = RunCommand("DISPLAY=" + display +
                                    " xdotool search --onlyvisible --name '^Kelvara$' "
                                    "2>/dev/null | head -n 1");
                return !window.empty();
            },
            kStartTimeout, std::chrono::milliseconds(100));
        EXPECT_FALSE(window.empty()) << "no window named Kelvara on the small screen";
        if (!window.empty()) {
            const std::string geometry =
                RunCommand("DISPLAY=" + display + " xdotool getwindowgeometry " + window);
            std::smatch at;
            ASSERT_TRUE(std::regex_search(geometry, at, std::regex(R"(Position: (-?\d+),(-?\d+))")))
                << geometry;
            EXPECT_EQ(std::stoi(at[1].str()), 0) << geometry;
            EXPECT_EQ(std::stoi(at[2].str()), 0) << geometry;
        }
        program.Signal(SIGTERM);
        EXPECT_EQ(program.WaitForExit(), 0);
    }
    stopServer();
}

// The dummy driver and the offscreen one SDL falls back to without an X
// server alike: no window the user sees, so no program.
TEST_F(EndToEndTest, NoWindowMeansExitCodeOne) {
    for (const std::string driver : {"dummy", "offscreen"}) {
        SCOPED_TRACE(driver);
        Program program(data.Path(), {"SDL_VIDEODRIVER=" + driver});
        ASSERT_TRUE(program.Started());
        EXPECT_EQ(program.WaitForExit(), 1);
        const std::vector<std::string> lines = LogLines();
        const auto has = [&](const std::string& text) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(text) != std::string::npos;
            });
        };
        EXPECT_TRUE(
            has("<Error> SDL_CreateWindow failed: video driver '" + driver + "' shows no window"));
        EXPECT_TRUE(has("<Error> Kelvara Core.Init()"));
        EXPECT_FALSE(has("Core.Destroy()"));
        fs::remove_all(data / "logs"); // the next run's log is the only one
    }
}

// The same failed starts seen from the terminal: standard error holds the
// error lines of the log, as they stand in it, the driver's first and the
// failed start's last; a start that succeeds puts none there.
TEST_F(EndToEndTest, AFailedStartSaysWhyOnStandardError) {
    const TempDir terminal;
    const fs::path said = terminal / "stderr.txt";
    for (const std::string driver : {"dummy", "offscreen"}) {
        SCOPED_TRACE(driver);
        Launch launch = WithEnvironment({"SDL_VIDEODRIVER=" + driver});
        launch.errorFile = said.string();
        Program program(data.Path(), launch);
        ASSERT_TRUE(program.Started());
        EXPECT_EQ(program.WaitForExit(), 1);
        std::vector<std::string> errors;
        for (const std::string& line : LogLines()) {
            if (line.find("] [Error] [") != std::string::npos) {
                errors.push_back(line);
            }
        }
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_THAT(errors[0], testing::EndsWith("<Error> SDL_CreateWindow failed: video driver '" +
                                                 driver + "' shows no window"));
        EXPECT_THAT(errors[1], testing::EndsWith("<Error> Kelvara Core.Init()"));
        // Whatever else may reach standard error (the sanitizers' reports),
        // the two lines come whole and in order, and nothing less than an
        // error of the log does.
        const std::string text = ReadFileBytes(said);
        const size_t first = text.find(errors[0] + "\n");
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_NE(text.find(errors[1] + "\n", first), std::string::npos) << text;
        EXPECT_EQ(text.find("] [Info] ["), std::string::npos) << text;
        fs::remove_all(data / "logs"); // the next run's log is the only one
    }

    // A start that succeeds keeps the errors it got over (a context of an
    // older OpenGL, no vsync) to its log.
    Launch launch;
    launch.errorFile = said.string();
    Program program(data.Path(), launch);
    ASSERT_TRUE(program.Started());
    const std::optional<XdoWindow> window = program.WaitForWindow();
    ASSERT_TRUE(window) << "no window named Kelvara appeared";
    EXPECT_TRUE(window->Key("F10"));
    EXPECT_EQ(program.WaitForExit(), 0);
    const std::string text = ReadFileBytes(said);
    EXPECT_EQ(text.find("] [Error] ["), std::string::npos) << text;
}

// scripts/run.sh on a machine without a display: the program runs on a
// virtual display of the script's own, the script says so, and Ctrl+C in the
// terminal (SIGINT to its foreground process group) ends the program as
// cleanly as closing it would, before the virtual display goes.
TEST_F(EndToEndTest, CtrlCOnAVirtualDisplayEndsTheProgramCleanly) {
    const fs::path output = data / "run-output.txt";
    Launch launch;
    launch.command = {"/bin/bash", KELVARA_RUN_ON_VIRTUAL_DISPLAY, KELVARA_EXECUTABLE};
    launch.withoutDisplay = true;
    launch.ownProcessGroup = true;
    launch.outputFile = output.string();
    Program script(data.Path(), launch);
    ASSERT_TRUE(script.Started());

    // The script names the display once its X server accepts clients.
    const std::regex announced(R"(virtual X display :(\d+) .*Ctrl\+C)");
    std::smatch match;
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline && !script.Exited()) {
        said = fs::exists(output) ? ReadFileBytes(output) : std::string();
        if (std::regex_search(said, match, announced)) {
            break;
        }
        script.WaitForExit(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(match.empty()) << said;
    const std::string display = match[1].str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    std::string window;
    while (std::chrono::steady_clock::now() < deadline && window.empty() && !script.Exited()) {
        window = RunCommand("DISPLAY=:" + display +
                            " xdotool search --name '^Kelvara$' 2>/dev/null | head -n 1");
        if (window.empty()) {
            // Ends the wait at once when the script (with the program) has
            // ended.
            script.WaitForExit(std::chrono::milliseconds(100));
        }
    }
    ASSERT_FALSE(window.empty()) << "no window named Kelvara on the virtual display; the script "
                                 << (script.Exited() ? "ended" : "runs") << " and said:\n"
                                 << ReadFileBytes(output);

    script.SignalGroup(SIGINT);
    EXPECT_EQ(script.WaitForExit(), 0) << ReadFileBytes(output);
    ExpectDataFolderAndLog();
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Core.~Core()"), std::string::npos) << lines.back();
    // The virtual display was stopped, after the program.
    EXPECT_FALSE(fs::exists("/tmp/.X" + display + "-lock"));
}

// scripts/run-on-virtual-display.sh starts its X server again when one
// cannot take the display number it picked (as right after another server
// stopped) or does not answer, a few times, and gives up saying so. An Xvfb
// of the test's own on the PATH stands in for the first starts.
TEST_F(EndToEndTest, AVirtualDisplayThatDoesNotStartIsStartedAgain) {
    const std::string real = RunCommand("command -v Xvfb");
    ASSERT_FALSE(real.empty());
    const fs::path bin = data / "bin";
    fs::create_directories(bin);
    const fs::path starts = data / "xvfb-starts";
    struct Case {
        const char* what;
        // The stand-in's start with that number (1, 2, ...), before it runs
        // the real server.
        const char* failing;
        int exitCode;
        int serverStarts;
    };
    const Case cases[] = {
        {"a number already held",
         "[ \"$n\" -le 2 ] && { echo '_XSERVTransMakeAllCOTSServerListeners: server already "
         "running' >&2; exit 1; }",
         0, 3},
        {"a server that names its number and never answers",
         "[ \"$n\" -le 1 ] && { echo 5999 >&3; exec sleep 60; }", 0, 2},
        {"a server that never starts",
         "echo '_XSERVTransSocketUNIXCreateListener: ...SocketCreateListener() failed' >&2; "
         "exit 1",
         1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(starts);
        WriteFileBytes(bin / "Xvfb", "#!/bin/sh\nn=$(($(cat '" + starts.string() +
                                         "' 2>/dev/null || echo 0) + 1))\necho \"$n\" > '" +
                                         starts.string() + "'\n" + c.failing + "\nexec " +
                                         real.substr(0, real.find('\n')) + " \"$@\"\n");
        fs::permissions(bin / "Xvfb", fs::perms::owner_all);
        const fs::path output = data / "run-output.txt";
        Launch launch;
        launch.command = {"/bin/bash", KELVARA_RUN_ON_VIRTUAL_DISPLAY, "/usr/bin/xdpyinfo"};
        launch.withoutDisplay = true;
        launch.ownProcessGroup = true;
        launch.outputFile = output.string();
        launch.extraEnv = {"PATH=" + bin.string() + ":" + std::getenv("PATH")};
        Program script(data.Path(), launch);
        ASSERT_TRUE(script.Started());
        EXPECT_EQ(script.WaitForExit(), c.exitCode) << ReadFileBytes(output);
        EXPECT_EQ(ReadFileBytes(starts), std::to_string(c.serverStarts) + "\n");
        const std::string said = ReadFileBytes(output);
        if (c.exitCode == 0) {
            // xdpyinfo's report of the display the script named.
            EXPECT_THAT(said, ::testing::HasSubstr("runs on the virtual X display"));
            EXPECT_THAT(said, ::testing::HasSubstr("screen #0:"));
        } else {
            EXPECT_THAT(said, ::testing::HasSubstr("did not start in 4 attempts"));
            EXPECT_THAT(said, ::testing::HasSubstr("SocketCreateListener() failed"));
        }
    }
}
