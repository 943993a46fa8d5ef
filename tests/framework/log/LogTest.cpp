/*
 * Exercises the log from formatting and classifying text to storing entries, writing the file,
 * reporting failures and running console commands. A write goes into the in-memory history even
 * without Init; between Init and Shutdown it also goes to a log file. The log's state is shared by
 * the whole process, so tests that call Init end with Shutdown: a later Init would otherwise be
 * ignored and keep the earlier folder. Exact ids and counts rely on starting from an empty
 * history.
 */
#include "framework/log/Log.h"

#include "tests/support/FullDisk.h"
#include "tests/support/ScopedUnwritableFolder.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Packs its arguments into the va_list that WriteLegacyFV takes. The attribute has the compiler
// check them against the format; GCC accepts it in this position only on a declaration, not on a
// definition.
void Legacy(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Legacy(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Log::WriteLegacyFV("Engine", format, args);
    va_end(args);
}

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Log::FormatV(format, args);
    va_end(args);
    return text;
}

// getline yields no extra empty line after a final line feed, so the size can be compared directly
// with the number of entries written.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

const std::regex kLinePattern(R"(^\[ *\d+\.\d{3}\] \[F\d+\] \[[A-Za-z]+\] \[[^\]]+\] .*$)");

} // namespace

// Time is right-aligned in nine characters with three decimals: 12.5 gets three leading spaces,
// 1234.5678 rounds to 1234.568 with one, and 123456.7 needs ten characters, so the field widens
// instead of cutting digits.
TEST(LogFormat, EntryLine) {
    struct Case {
        double time;
        uint64_t frame;
        Level level;
        const char* category;
        const char* line;
    };
    const Case cases[] = {
        {12.5, 740, Level::Info, "Renderer", "[   12.500] [F740] [Info] [Renderer] msg"},
        {1234.5678, 0, Level::Warning, "UI", "[ 1234.568] [F0] [Warning] [UI] msg"},
        {123456.7, 3, Level::Critical, "X", "[123456.700] [F3] [Critical] [X] msg"},
    };
    for (const Case& c : cases) {
        LogEntry e;
        e.time = c.time;
        e.frame = c.frame;
        e.level = c.level;
        e.category = c.category;
        e.message = "msg";
        EXPECT_EQ(Log::FormatEntry(e, true, true, true, true), c.line);
    }
    LogEntry e;
    e.message = "only";
    e.category = "C";
    EXPECT_EQ(Log::FormatEntry(e, false, false, true, false), "[Info] only");
}

TEST(LogFormat, LevelNamesAndParsing) {
    EXPECT_EQ(Log::LevelName(Level::Trace), "Trace");
    EXPECT_EQ(Log::LevelName(Level::Critical), "Critical");
    EXPECT_EQ(Log::LevelName(static_cast<Level>(9)), "Info");
    const std::pair<const char*, Level> words[] = {
        {"trace", Level::Trace},  {"DEBUG", Level::Debug},     {"Info", Level::Info},
        {"WARN", Level::Warning}, {"warning", Level::Warning}, {"err", Level::Error},
        {"error", Level::Error},  {"crit", Level::Critical},   {"critical", Level::Critical},
    };
    for (const auto& [word, level] : words) {
        // Trace as the fallback exposes a word that is not recognised, except for trace itself,
        // where match and fallback agree.
        EXPECT_EQ(Log::ParseLevel(word, Level::Trace), level) << word;
    }
    EXPECT_EQ(Log::ParseLevel("fatal", Level::Error), Level::Error);
    EXPECT_EQ(Log::ParseLevel(" warn", Level::Info), Level::Info);
}

// Both carriage returns and line feeds are stripped, but only from the end: the second case loses
// four characters, while the break inside the third stays.
TEST(LogFormat, FormatVStripsTrailingLineBreaksOnly) {
    EXPECT_EQ(Formatted("Core.Init()\n"), "Core.Init()");
    EXPECT_EQ(Formatted("two\r\n\r\n"), "two");
    EXPECT_EQ(Formatted("in\nside\n"), "in\nside");
    EXPECT_EQ(Formatted("%s", ""), "");
    EXPECT_EQ(Formatted("%d-%s", 7, "x"), "7-x");
}

// Level and category are found separately by searching the text, and the fallback names the
// category when no word matches. Matches can lie inside words: build gives UI, community gives
// Units. A (WW) message that also says failed is an Error, and a bare error counts in mid-message
// but not as the first word.
TEST(LogFormat, LevelAndCategoryFromTheWords) {
    struct Case {
        const char* message;
        const char* fallback;
        Level level;
        const char* category;
    };
    const Case cases[] = {
        {"(WW) Rend shader compile failed (x): y", "Engine", Level::Error, "Shaders"},
        {"GLWindow::EventMouseOut(), WindowID = 3", "Engine", Level::Info, "Engine"},
        {"Vextra UI zoom: 1.10", "Engine", Level::Info, "UI"},
        {"Core.MainLoop()", "Fallback", Level::Info, "Fallback"},
        {"Core.MainLoop()", "", Level::Info, "Engine"},
        {"<Error> SDL_CreateWindow failed: x", "Engine", Level::Error, "Engine"},
        {"(WW) VSync requested", "Engine", Level::Warning, "Engine"},
        {"(WW) Falling back to OpenGL 3.0", "Engine", Level::Warning, "OpenGL"},
        {"startup profile: texture", "Engine", Level::Info, "Engine"},
        {"Loading image", "Engine", Level::Info, "Textures"},
        {"Mouse moved", "Engine", Level::Info, "Input"},
        {"path of a file", "Engine", Level::Info, "Filesystem"},
        {"build done", "Engine", Level::Info, "UI"},
        {"a community", "Engine", Level::Info, "Units"},
        {"an error here", "Engine", Level::Error, "Engine"},
        {"error at start", "Engine", Level::Info, "Engine"},
        {"a Warning sign", "Engine", Level::Warning, "Engine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto [level, category] = Log::Classify(c.message, c.fallback);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(category, c.category);
    }
}

// Ids come from a counter that trimming does not reset. The first write takes 1, and the 4096
// writes after Init take 2 to 4097, which fills the history and pushes out id 1.
TEST(Log, FirstEntryAndHistoryBound) {
    Log::Write(Level::Info, "", "first");
    std::vector<LogEntry> history = Log::GetHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].id, 1u);
    EXPECT_EQ(history[0].frame, 0u);
    EXPECT_EQ(history[0].category, "Engine");

    TempDir dir;
    Log::Init(dir.Path().string(), 4096);
    for (int i = 0; i < 4096; ++i) {
        Log::Write(Level::Debug, "T", "line " + std::to_string(i));
    }
    history = Log::GetHistory();
    ASSERT_EQ(history.size(), 4096u);
    EXPECT_EQ(history.front().id, 2u);
    EXPECT_EQ(Log::GetLastEntryId(), 4097u);
    Log::ClearHistory();
    // An empty history reports 0 as its last id, but the counter runs on, so the next write gets
    // 4098.
    EXPECT_EQ(Log::GetLastEntryId(), 0u);
    Log::SetFrame(5);
    Log::Write(Level::Info, "T", "after");
    EXPECT_EQ(Log::GetLastEntryId(), 4098u);
    EXPECT_EQ(Log::GetHistory().back().frame, 5u);
    Log::Shutdown();
}

// Writing 1200 entries tells the outcomes apart: 100 would remain if the first request were taken
// as given, and all 1200 if the second Init's 5000 had applied.
TEST(Log, CapacityIsNeverBelowOneThousandAndInitRunsOnce) {
    TempDir dir;
    Log::Init(dir.Path().string(), 100);
    Log::Init(dir.Path().string(), 5000); // ignored while initialised
    for (int i = 0; i < 1200; ++i) {
        Log::Write(Level::Info, "T", "x");
    }
    EXPECT_EQ(Log::GetHistory().size(), 1000u);
    Log::Shutdown();
    EXPECT_FALSE(Log::IsInitialized());
}

// Lines wait until there are 16 of them, a Startup begin message arrives or Flush is called. The
// file is read while the log is still open, so the counts show what has been written out.
TEST(Log, FileNameLinesAndFlushRules) {
    TempDir dir;
    Log::Init((dir / "logs").string(), 4096);
    const fs::path file = Log::GetLogFilePath();
    EXPECT_EQ(file.parent_path(), dir / "logs");
    EXPECT_TRUE(
        std::regex_match(file.filename().string(), std::regex(R"(vextra-\d{8}-\d{6}\.log)")));

    for (int i = 0; i < 15; ++i) {
        Log::Write(Level::Info, "T", "buffered");
    }
    EXPECT_EQ(ReadFileBytes(file), "") << "fewer than 16 lines stay buffered";
    Log::Write(Level::Info, "T", "sixteenth");
    EXPECT_EQ(Lines(ReadFileBytes(file)).size(), 16u);

    Log::Write(Level::Info, "T", "lower-case startup begin: no flush");
    // The seventeenth line waits, since the lower-case words trigger nothing. The next message
    // does, and takes the waiting line with it: 16 becomes 18.
    EXPECT_EQ(Lines(ReadFileBytes(file)).size(), 16u);
    Log::Write(Level::Info, "T", "Startup begin: now");
    EXPECT_EQ(Lines(ReadFileBytes(file)).size(), 18u);

    Log::Write(Level::Info, "T", "pending");
    Log::Flush();
    const std::vector<std::string> lines = Lines(ReadFileBytes(file));
    ASSERT_EQ(lines.size(), 19u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, kLinePattern)) << line;
    }
    EXPECT_THAT(lines.back(), testing::EndsWith("[Info] [T] pending"));
    Log::Shutdown();
}

// File names carry the time only to the second, so two quick runs can arrive at the same one.
// Reading the whole folder lets the test pass whether the second run appends or picks another
// name.
TEST(Log, SecondRunInTheSameSecondKeepsTheFirstRunsLines) {
    TempDir dir;
    Log::Init(dir.Path().string(), 4096);
    Log::Write(Level::Info, "T", "first run");
    const std::string firstPath = Log::GetLogFilePath();
    Log::Shutdown();
    Log::Init(dir.Path().string(), 4096);
    Log::Write(Level::Info, "T", "second run");
    Log::Shutdown();
    std::string all;
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        all += ReadFileBytes(e.path());
    }
    EXPECT_THAT(all, testing::HasSubstr("first run"));
    EXPECT_THAT(all, testing::HasSubstr("second run"));
    EXPECT_FALSE(firstPath.empty());
}

TEST(Log, EchoToStandardOutputFollowsTheEnvironment) {
    struct Case {
        std::optional<std::string> value;
        bool echo;
    };
    const Case cases[] = {{"1", true},   {"TRUE", true}, {"On", true}, {"yes", false},
                          {" 1", false}, {"2", false},   {"", false},  {std::nullopt, false}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("<unset>"));
        // The variable is set before Init, and Shutdown closes each round; without it the next
        // Init would be ignored.
        ScopedEnv env("QUENBY_LOG_STDOUT", c.value);
        Log::Init(dir.Path().string(), 4096);
        testing::internal::CaptureStdout();
        Log::Write(Level::Info, "T", "echo check");
        const std::string out = testing::internal::GetCapturedStdout();
        Log::Shutdown();
        EXPECT_EQ(out.find("[Info] [T] echo check\n") != std::string::npos, c.echo) << out;
    }
}

// The text must be formatted only once. Used as a format again, %s would read an argument nobody
// passed and %n would write through one. The Filesystem category shows that legacy text is
// classified by its words.
TEST(Log, OutsideTextIsNeverAFormat) {
    // A path with conversions in it, passed as an argument, stays literal.
    Legacy("Loading file %s\n", "/home/%s%n/plants.sqlite");
    EXPECT_EQ(Log::GetHistory().back().message, "Loading file /home/%s%n/plants.sqlite");
    EXPECT_EQ(Log::GetHistory().back().category, "Filesystem");
}

// A missing folder is not created, so opening fails. /dev/full is a Linux device that opens
// normally but refuses data for lack of space, which reaches the separate write error.
TEST(Log, SaveHistoryReportsFailures) {
    TempDir dir;
    Log::Write(Level::Info, "T", "saved line");
    std::string error;
    const std::string missing = (dir / "no" / "such" / "h.txt").string();
    EXPECT_FALSE(Log::SaveHistory(missing, &error));
    EXPECT_EQ(error, "failed to open " + missing);

    error.clear();
    EXPECT_FALSE(Log::SaveHistory("/dev/full", &error));
    EXPECT_EQ(error, "failed to write /dev/full");

    ASSERT_TRUE(Log::SaveHistory((dir / "h.txt").string(), &error));
    EXPECT_THAT(ReadFileBytes(dir / "h.txt"), testing::EndsWith("[Info] [T] saved line\n"));
}

// A run whose log cannot be written says so once on standard error, naming
// the file and the reason, and goes on; a log that works says nothing there.
std::string StandardErrorOfARun(const fs::path& logs, const std::function<void()>& beforeWrites,
                                std::string& logPath) {
    // Capture starts before Init, where a failed open may be reported, and ends after Shutdown, so
    // a failure in the last flush is included too. The 100 lines pass the 16-line limit six times,
    // which would reveal a warning repeated at each flush.
    testing::internal::CaptureStderr();
    Log::Init(logs.string(), 4096);
    logPath = Log::GetLogFilePath();
    beforeWrites();
    for (int i = 0; i < 100; ++i) {
        Log::Write(Level::Info, "T", "line " + std::to_string(i) + " " + std::string(60, 'x'));
    }
    Log::Flush();
    Log::Shutdown();
    return testing::internal::GetCapturedStderr();
}

TEST(Log, AWorkingLogFileSaysNothingOnStandardError) {
    TempDir dir;
    std::string path;
    EXPECT_EQ(StandardErrorOfARun(
                  dir / "logs", [] {}, path),
              "");
    EXPECT_EQ(Lines(ReadFileBytes(path)).size(), 100u);
}

// The folder is created before it is locked, so the failure concerns the file inside it. The
// history must go on recording even though no file can be written.
TEST(Log, UnwritableLogsFolderIsSaidOnceOnStandardError) {
    TempDir dir;
    fs::create_directories(dir / "logs");
    ScopedUnwritableFolder locked(dir / "logs");
    if (!locked.Ok()) {
        GTEST_SKIP() << "cannot make a folder unwritable here: " << locked.Why();
    }
    std::string path;
    const std::string said = StandardErrorOfARun(
        dir / "logs", [] {}, path);
    const std::vector<std::string> lines = Lines(said);
    ASSERT_EQ(lines.size(), 1u) << said;
    EXPECT_THAT(lines[0],
                testing::MatchesRegex("\\(WW\\) Cannot write the log file '.*': (Permission denied|"
                                      "Operation not permitted)"));
    EXPECT_THAT(lines[0], testing::HasSubstr("'" + path + "'"));
    EXPECT_TRUE(fs::is_empty(dir / "logs"));
    EXPECT_EQ(Log::GetHistory().back().message.substr(0, 5), "line ");
}

// The disk fills up after Init, so the log starts with room and fails while writing. The accepted
// endings are the system's texts for ENOSPC, no space, and EFBIG, a file size limit reached.
TEST(Log, LogOnAFullDiskIsSaidOnceOnStandardError) {
    TempDir dir;
    FullDisk disk(dir / "disk");
    SCOPED_TRACE(disk.Describe());
    std::string path;
    const std::string said = StandardErrorOfARun(
        dir / "disk" / "logs", [&] { disk.Fill(); }, path);
    const std::vector<std::string> lines = Lines(said);
    ASSERT_EQ(lines.size(), 1u) << said;
    EXPECT_THAT(lines[0], testing::HasSubstr("(WW) Cannot write the log file '" + path + "': "));
    EXPECT_THAT(lines[0], testing::AnyOf(testing::EndsWith("No space left on device"),
                                         testing::EndsWith("File too large")));
}

// Zebra is there only because the history holds it. The total of 28 depends on the built-in names
// and has to change with them.
TEST(Log, CategoriesAreBuiltinsPlusHistorySorted) {
    Log::Write(Level::Info, "Zebra", "x");
    Log::Write(Level::Info, "Engine", "x");
    const std::vector<std::string> names = Log::GetCategories();
    EXPECT_EQ(names.size(), 28u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names.front(), "AI");
    EXPECT_EQ(names.back(), "Zebra");
}

// Four threads write 300 lines each, 1200 in all and below the capacity of 4096, so none may be
// missing. Torn lines would upset the count or the pattern.
TEST(Log, ConcurrentWritersNeverInterleaveAndIdsRiseInFileOrder) {
    TempDir dir;
    Log::Init(dir.Path().string(), 4096);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 300; ++i) {
                Log::Write(Level::Info, "T",
                           "thread " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    Log::Flush();
    const std::vector<std::string> lines = Lines(ReadFileBytes(Log::GetLogFilePath()));
    ASSERT_EQ(lines.size(), 1200u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, kLinePattern)) << line;
    }
    const std::vector<LogEntry> history = Log::GetHistory();
    for (size_t i = 1; i < history.size(); ++i) {
        // Strictly rising ids require that taking an id and storing its entry happen as one step,
        // or another thread could slip in between.
        EXPECT_LT(history[i - 1].id, history[i].id);
    }
    Log::Shutdown();
}

// Names are stored in lower case, so GROW replaces both the handler and the help text of Grow.
// Handlers get only the words after the name, split at blanks and with their case kept.
TEST(LogConsole, RegistryLowerCasesReplacesAndReportsUnknown) {
    // The handlers refer to this local, so they must not run after the test has returned.
    std::vector<std::string> seen;
    Log::RegisterCommand("", "ignored", [](const std::vector<std::string>&) {});
    Log::RegisterCommand("Grow", "first", [&](const std::vector<std::string>&) { seen = {"old"}; });
    Log::RegisterCommand("GROW", "second",
                         [&](const std::vector<std::string>& args) { seen = args; });
    const auto commands = Log::GetCommands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], std::make_pair(std::string("grow"), std::string("second")));

    std::string result = "untouched";
    EXPECT_FALSE(Log::ExecuteCommand(" \t\n", &result));
    EXPECT_EQ(result, "untouched");

    EXPECT_TRUE(Log::ExecuteCommand("gRoW  Tent\t2", &result));
    EXPECT_EQ(result, "ok");
    EXPECT_EQ(seen, (std::vector<std::string>{"Tent", "2"}));
    EXPECT_EQ(Log::GetHistory().back().message, "> gRoW  Tent\t2");

    EXPECT_FALSE(Log::ExecuteCommand("Nope x", &result));
    EXPECT_EQ(result, "Unknown command: nope (try help)");
    EXPECT_EQ(Log::GetHistory().back().level, Level::Warning);
    EXPECT_EQ(Log::GetHistory().back().category, "Console");
}

// If a non-recursive lock were held while the handler ran, its calls back into the log would wait
// forever, and the test would hang rather than report a failure.
TEST(LogConsole, HandlersMayLogWithoutDeadlock) {
    Log::RegisterCommand("nested", "logs from inside", [](const std::vector<std::string>&) {
        Log::Write(Level::Info, "Console", "inside");
        Log::GetCommands();
    });
    EXPECT_TRUE(Log::ExecuteCommand("nested"));
    EXPECT_EQ(Log::GetHistory().back().message, "inside");
}
