/*
 * Every log line passes through Log::Write, which numbers and stamps an entry, keeps it in a
 * bounded history and, where enabled, sends the same formatted text to standard output and the
 * run's file. The printf-style and per-level calls reduce to Write, and the legacy one first
 * guesses level and category from the text. All of them share one LogState behind one
 * non-recursive mutex, so a method must release it before calling another that locks. Init opens
 * the file, yet entries written before it or after Shutdown still reach the history. A failing
 * file is dropped while logging goes on. The same state holds the console commands, whose handlers
 * run unlocked.
 */
#include "framework/log/Log.h"

#include "framework/AsciiText.h"
#include "framework/Clock.h"
#include "framework/DiskRoom.h"
#include "framework/WriteJsonFileAtomic.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>

namespace {

constexpr uint64_t kMinHistoryCapacity = 1000;
constexpr uint32_t kLinesPerFlush = 16;

// Case matters here: Classify lower-cases its text first, while Write looks for its startup words
// as they stand.
bool Contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// All mutable state of the log, guarded by one mutex.
struct LogState {
    std::mutex mutex;
    // Set by Init even when the file could not be opened; it only stops a second Init before
    // Shutdown.
    bool initialised = false;
    // The most entries the history keeps; Write drops the oldest beyond it.
    uint64_t capacity = kMinHistoryCapacity;
    std::deque<LogEntry> history;
    // Keys are lower-case, and the map's order gives GetCommands a sorted list.
    std::map<std::string, Log::Command> commands;
    // Kept apart from the registry, so the table can be handed in before anything is registered.
    std::vector<std::pair<std::string, Log::Command>> defaultCommands;
    std::string filePath;
    // Null before Init, after Shutdown and once writing has failed; Write then skips the disk but
    // still fills the history.
    std::FILE* file = nullptr;
    // Standard error has been told that the file cannot be written.
    bool fileErrorReported = false;
    bool echo = false;
    // Ids start at 1, so that GetLastEntryId can use 0 for an empty history.
    uint64_t nextId = 1;
    uint64_t frame = 0;
    int64_t startNs = Clock::NowNs();
    // Zero also means that the next Write must look at the disk's room before it writes.
    uint32_t linesSinceFlush = 0;
};

// Built on first use, so code that logs during static initialisation finds a complete state
// whatever the order of the source files.
LogState& State() {
    static LogState state;
    return state;
}

// With no log file there is nowhere else to say it: one line on standard
// error, the first time only, and the program goes on.
void ReportFileError(LogState& s, int error) {
    if (s.fileErrorReported) {
        return;
    }
    s.fileErrorReported = true;
    std::fprintf(stderr, "(WW) Cannot write the log file '%s': %s\n", s.filePath.c_str(),
                 std::strerror(error));
    std::fflush(stderr);
}

// A file that cannot be written (a full disk, say) is not written again in
// this run: what it would take stays free for the grow log.
void StopFile(LogState& s, int error) {
    ReportFileError(s, error);
    if (s.file != nullptr) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

// Call it with the mutex held. The count restarts after a failure too, and callers must expect the
// file to be null afterwards.
void FlushFile(LogState& s) {
    if (s.file != nullptr && std::fflush(s.file) != 0) {
        StopFile(s, errno);
    }
    s.linesSinceFlush = 0;
}

// Static initialisation fixes the start time before the entry point runs.
[[maybe_unused]] const bool g_stateReady = (State(), true);

// Accepts "1", and "true" or "on" in any case; an unset variable or another value leaves the echo
// off. Init reads it once, so later changes to the environment have no effect until the next Init.
bool EchoFromEnvironment() {
    const char* value = std::getenv("QUENBY_LOG_STDOUT");
    if (value == nullptr) {
        return false;
    }
    const std::string v(value);
    if (v == "1") {
        return true;
    }
    const std::string lower = LowerAscii(v);
    return lower == "true" || lower == "on";
}

// Year first and fixed width, so the file names sort by start time. The 15 characters fit the
// buffer with room to spare, and localtime_r fills a local struct instead of the C library's
// shared one.
std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32] = {};
    std::strftime(buffer, sizeof(buffer), "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// The names GetCategories lists even when nothing has been logged under them; Write accepts other
// categories as well.
const char* const kBuiltinCategories[] = {
    "Engine", "Renderer",    "OpenGL",      "Vulkan",    "Physics",    "Audio",   "Networking",
    "Input",  "UI",          "Terrain",     "Resources", "Filesystem", "Shaders", "Textures",
    "Units",  "AI",          "Pathfinding", "Gameplay",  "Scripting",  "Flight",  "Simulation",
    "Debug",  "Performance", "Editor",      "Mods",      "User",       "Console"};

// Keywords must be written in lower case, because they are searched for in lower-cased text.
struct CategoryRule {
    std::vector<const char*> keywords;
    const char* category;
};

// The order is the priority: the first rule with a matching keyword wins, so narrow words stand
// before broad ones. "Loading texture file" becomes Textures, since that rule comes before the one
// with "file". A new rule placed too early takes messages from those below it.
const std::vector<CategoryRule>& CategoryRules() {
    static const std::vector<CategoryRule> rules = {
        {{"startup begin:", "startup profile:"}, "Engine"},
        {{"shader"}, "Shaders"},
        {{"texture", "image"}, "Textures"},
        {{"opengl", "gl_"}, "OpenGL"},
        {{"rend"}, "Renderer"},
        {{"coresdl", "sdl_", "window"}, "Engine"},
        {{"keyboard", "mouse", "joystick", "input"}, "Input"},
        {{"filesystem", "path", "file"}, "Filesystem"},
        {{"spring map", "terrain"}, "Terrain"},
        {{"audio", "recorder"}, "Audio"},
        {{"network", "stream", "rtc"}, "Networking"},
        {{"vextra", "ui"}, "UI"},
        {{"vehicle", "unit"}, "Units"},
    };
    return rules;
}

} // namespace

// A second call before Shutdown changes nothing, not even the folder or the capacity. A file that
// cannot be opened is reported but does not fail the start.
void Log::Init(const std::string& logDir, uint64_t historyCapacity) {
    {
        LogState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.initialised) {
            return;
        }
        // The history never gets less than the minimum: a request for 200 gives 1000, one for 5000
        // gives 5000.
        s.capacity = historyCapacity > kMinHistoryCapacity ? historyCapacity : kMinHistoryCapacity;
        // Entry times count from here on; those written earlier were measured from static
        // initialisation.
        s.startNs = Clock::NowNs();
        s.echo = EchoFromEnvironment();
        // With an error code the call reports failure without throwing, and the open below is
        // tried anyway.
        std::error_code ec;
        std::filesystem::create_directories(logDir, ec);
        s.filePath =
            (std::filesystem::path(logDir) / ("vextra-" + LocalTimeStamp() + ".log")).string();
        // A new path deserves its own report, even if the file of an earlier Init had already
        // failed.
        s.fileErrorReported = false;
        // Appending keeps the log of an earlier run started in the same second.
        s.file = std::fopen(s.filePath.c_str(), "ae");
        if (s.file == nullptr) {
            // A folder that could not be made is the better reason.
            ReportFileError(s, ec ? ec.value() : errno);
        }
        s.linesSinceFlush = 0;
        s.initialised = true;
    }
    RegisterDefaultCommands();
}

void Log::Shutdown() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file != nullptr) {
        FlushFile(s);
        if (std::fclose(s.file) != 0) {
            ReportFileError(s, errno);
        }
        s.file = nullptr;
    }
    // Lets a later Init open a new file. History, ids and registered commands are kept.
    s.initialised = false;
}

void Log::Flush() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file != nullptr) {
        FlushFile(s);
    }
}

bool Log::IsInitialized() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.initialised;
}

void Log::SetFrame(uint64_t frame) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.frame = frame;
}

uint64_t Log::GetFrame() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.frame;
}

uint64_t Log::GetLastEntryId() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Gives 0 after ClearHistory as well, although the ids themselves go on counting.
    return s.history.empty() ? 0 : s.history.back().id;
}

std::string Log::GetLogFilePath() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.filePath;
}

void Log::Write(Level level, const std::string& category, const std::string& message,
                const std::source_location& where) {
    LogState& s = State();
    // Held for the whole call, disk work included, so ids, history and file lines keep the same
    // order across threads.
    std::lock_guard<std::mutex> lock(s.mutex);
    LogEntry entry;
    entry.id = s.nextId++;
    entry.frame = s.frame;
    // Nanoseconds to seconds: 1500000000 ns after the start is stored as 1.5.
    entry.time = static_cast<double>(Clock::NowNs() - s.startNs) / 1e9;
    entry.level = level;
    entry.category = category.empty() ? std::string("Engine") : category;
    entry.message = message;
    entry.file = where.file_name();
    entry.function = where.function_name();
    entry.line = static_cast<int32_t>(where.line());
    entry.thread = std::to_string(CurrentThreadId());

    // Makes room before the push, so the size never passes the capacity: at 1000 of 1000 one entry
    // goes and the new one takes its place. The loop drops several when a later Init has set a
    // smaller capacity.
    while (!s.history.empty() && s.history.size() >= s.capacity) {
        s.history.pop_front();
    }
    // Must be formatted before the entry is moved into the history, which leaves its strings
    // unspecified.
    const std::string line = FormatEntry(entry, true, true, true, true);
    s.history.push_back(std::move(entry));

    if (s.echo) {
        std::cout << line << '\n';
    }
    // The disk's room is looked at once for each run of lines between flushes.
    if (s.file != nullptr && s.linesSinceFlush == 0 && !LeavesRoomForTheGrowLog(s.filePath)) {
        StopFile(s, ENOSPC);
    }
    if (s.file != nullptr) {
        // Startup lines are flushed at once, so they are on record if the program dies early.
        // Others wait: the count goes from 0 to 15 and the sixteenth line flushes and resets it.
        // The order of the tests means a startup line is not counted itself, but its flush
        // restarts the run.
        if (std::fwrite(line.data(), 1, line.size(), s.file) != line.size() ||
            std::fputc('\n', s.file) == EOF) {
            StopFile(s, errno);
        } else if (Contains(message, "Startup begin:") || Contains(message, "Startup profile:") ||
                   ++s.linesSinceFlush >= kLinesPerFlush) {
            FlushFile(s);
        }
    }
}

void Log::WriteF(Level level, const std::string& category, const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteFV(level, category, format, args);
    va_end(args);
}

void Log::WriteFV(Level level, const std::string& category, const char* format, va_list args) {
    // The text is complete by now and is passed on as plain data, so a percent sign in it is not
    // formatted again.
    Write(level, category, FormatV(format, args));
}

// Works on the wording alone and writes nothing. "(WW) SDL_GL_SetSwapInterval failed: x" gives
// Error, as " failed" is tested before "(ww)", and OpenGL, as "gl_" is the first keyword found.
std::pair<Level, std::string> Log::Classify(const std::string& message,
                                            const std::string& fallbackCategory) {
    const std::string t = LowerAscii(message);
    Level level = Level::Info;
    // The spaces are part of the match: a message that begins with "failed" stays at Info.
    if (Contains(t, "<error>") || Contains(t, " error ") || Contains(t, " failed")) {
        level = Level::Error;
    } else if (Contains(t, "(ww)") || Contains(t, " warning") || Contains(t, " fallback")) {
        level = Level::Warning;
    }
    for (const CategoryRule& rule : CategoryRules()) {
        for (const char* keyword : rule.keywords) {
            if (Contains(t, keyword)) {
                return {level, rule.category};
            }
        }
    }
    // Reached only when no keyword matched, so the caller's category is a last resort and does not
    // override the rules.
    return {level, fallbackCategory.empty() ? std::string("Engine") : fallbackCategory};
}

void Log::WriteLegacyFV(const std::string& fallbackCategory, const char* format, va_list args) {
    const std::string message = FormatV(format, args);
    // The whole formatted text is classified, including the values put into it, so a file name in
    // an argument can decide the category.
    auto [level, category] = Classify(message, fallbackCategory);
    Write(level, category, message);
}

void Log::Trace(const std::string& category, const std::string& message) {
    Write(Level::Trace, category, message);
}
void Log::Debug(const std::string& category, const std::string& message) {
    Write(Level::Debug, category, message);
}
void Log::Info(const std::string& category, const std::string& message) {
    Write(Level::Info, category, message);
}
void Log::Warning(const std::string& category, const std::string& message) {
    Write(Level::Warning, category, message);
}
void Log::Error(const std::string& category, const std::string& message) {
    Write(Level::Error, category, message);
}
void Log::Critical(const std::string& category, const std::string& message) {
    Write(Level::Critical, category, message);
}

std::string Log::FormatV(const char* format, va_list args) {
    // Up to the first NUL, as the formatted C string reads.
    const std::string text = FormatTextV(format, args);
    // Write ends each line itself, so a break left at the end of the message would show as an
    // empty line.
    return TrimTrailingLineBreaks(text.substr(0, text.find('\0')));
}

// Each flag adds one bracketed part in a fixed order. Time 12.3456, frame 42, level Info and
// category Engine give "[   12.346] [F42] [Info] [Engine] " and then the message; the padded time
// keeps the columns aligned.
std::string Log::FormatEntry(const LogEntry& entry, bool withTime, bool withFrame, bool withLevel,
                             bool withCategory) {
    std::string line;
    if (withTime) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "[%9.3f] ", entry.time);
        line += buffer;
    }
    if (withFrame) {
        line += "[F" + std::to_string(entry.frame) + "] ";
    }
    if (withLevel) {
        line += "[" + LevelName(entry.level) + "] ";
    }
    if (withCategory) {
        line += "[" + entry.category + "] ";
    }
    line += entry.message;
    return line;
}

std::string Log::LevelName(Level level) {
    switch (level) {
        case Level::Trace:
            return "Trace";
        case Level::Debug:
            return "Debug";
        case Level::Info:
            return "Info";
        case Level::Warning:
            return "Warning";
        case Level::Error:
            return "Error";
        case Level::Critical:
            return "Critical";
    }
    // Reached for a number cast to Level that matches no enumerator.
    return "Info";
}

// Ignores case and takes the short forms too; an empty or unknown word gives the caller's
// fallback.
Level Log::ParseLevel(const std::string& word, Level fallback) {
    const std::string w = LowerAscii(word);
    if (w == "trace") {
        return Level::Trace;
    }
    if (w == "debug") {
        return Level::Debug;
    }
    if (w == "info") {
        return Level::Info;
    }
    if (w == "warn" || w == "warning") {
        return Level::Warning;
    }
    if (w == "error" || w == "err") {
        return Level::Error;
    }
    if (w == "critical" || w == "crit") {
        return Level::Critical;
    }
    return fallback;
}

// Returns a copy, so callers can walk it without the mutex while other threads go on logging.
std::vector<LogEntry> Log::GetHistory() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return std::vector<LogEntry>(s.history.begin(), s.history.end());
}

void Log::ClearHistory() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.history.clear();
}

// Joins the built-in names with those found in the history, each once. A category of another name
// therefore disappears from the list when its last entry leaves the history.
std::vector<std::string> Log::GetCategories() {
    std::vector<std::string> names(std::begin(kBuiltinCategories), std::end(kBuiltinCategories));
    for (const LogEntry& entry : GetHistory()) {
        if (std::find(names.begin(), names.end(), entry.category) == names.end()) {
            names.push_back(entry.category);
        }
    }
    // The order is by byte value, so capitals come before small letters: "UI" stands before
    // "Units".
    std::sort(names.begin(), names.end());
    return names;
}

bool Log::SaveHistory(const std::string& path, std::string* error) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out.is_open()) {
        if (error != nullptr) {
            *error = "failed to open " + path;
        }
        return false;
    }
    // Works on a copy taken after the file was opened, so slow disk writes do not hold up logging.
    for (const LogEntry& entry : GetHistory()) {
        out << FormatEntry(entry, true, true, true, true) << '\n';
    }
    // Buffered text may fail only when it reaches the disk, so the stream is checked after the
    // flush and again after the close.
    out.flush();
    if (!out) {
        if (error != nullptr) {
            *error = "failed to write " + path;
        }
        return false;
    }
    out.close();
    if (out.fail()) {
        if (error != nullptr) {
            *error = "failed to write " + path;
        }
        return false;
    }
    return true;
}

// A name already registered gets the new help and handler; an empty name is ignored.
void Log::RegisterCommand(const std::string& name, const std::string& help,
                          std::function<void(const std::vector<std::string>&)> handler) {
    const std::string key = LowerAscii(name);
    if (key.empty()) {
        return;
    }
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.commands[key] = Command{help, std::move(handler)};
}

// Replaces the stored table without touching the registry.
void Log::SetDefaultCommands(std::vector<std::pair<std::string, Command>> commands) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.defaultCommands = std::move(commands);
}

void Log::RegisterDefaultCommands() {
    std::vector<std::pair<std::string, Command>> commands;
    {
        LogState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Copied so that the mutex can be released: RegisterCommandsIfEmpty locks it again.
        commands = s.defaultCommands;
    }
    RegisterCommandsIfEmpty(std::move(commands));
}

// The test and the inserts share one lock, so two callers cannot both find the registry empty. Of
// two names that differ only in case the later one wins, and an empty list still returns true.
bool Log::RegisterCommandsIfEmpty(std::vector<std::pair<std::string, Command>> commands) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.commands.empty()) {
        return false;
    }
    for (auto& [name, command] : commands) {
        const std::string key = LowerAscii(name);
        if (!key.empty()) {
            s.commands[key] = std::move(command);
        }
    }
    return true;
}

// Leaves the echo setting, start time and initialised flag alone, so Init stays without effect
// until Shutdown.
void Log::Reset() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.history.clear();
    s.nextId = 1;
    s.frame = 0;
    s.capacity = kMinHistoryCapacity;
    s.commands.clear();
    s.defaultCommands.clear();
}

// Splits on white space and lower-cases only the command's name: "Help  Foo Bar" looks up "help"
// and passes "Foo" and "Bar". A blank line returns false, logs nothing and leaves result as it
// was.
bool Log::ExecuteCommand(const std::string& line, std::string* result) {
    std::istringstream words(line);
    std::vector<std::string> args;
    std::string word;
    while (words >> word) {
        args.push_back(word);
    }
    if (args.empty()) {
        return false;
    }
    const std::string name = LowerAscii(args.front());
    args.erase(args.begin());

    Command command;
    bool found = false;
    {
        LogState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.commands.find(name);
        if (it != s.commands.end()) {
            // A copy, so the handler stays valid even if another thread, or the handler itself,
            // replaces the command meanwhile.
            command = it->second;
            found = true;
        }
    }
    // The handler runs without the mutex so that it may log.
    if (found && command.handler) {
        Write(Level::Info, "Console", "> " + line);
        command.handler(args);
        if (result != nullptr) {
            *result = "ok";
        }
        return true;
    }
    const std::string message = "Unknown command: " + name + " (try help)";
    Write(Level::Warning, "Console", message);
    if (result != nullptr) {
        *result = message;
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> Log::GetCommands() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& [name, command] : s.commands) {
        list.emplace_back(name, command.help);
    }
    return list;
}
