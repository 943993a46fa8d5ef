#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <map>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

// Severity of a log entry.
enum class Level : int32_t { Trace = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Critical = 5 };

struct LogEntry {
    uint64_t id = 0;
    uint64_t frame = 0;
    double time = 0.0;
    Level level = Level::Info;
    std::string category;
    std::string message;
    std::string file;
    std::string function;
    int32_t line = 0;
    std::string thread;
};

// Process-wide logger: bounded history, one file per run, optional echo to
// standard output, and the console command registry (the commands themselves
// belong to the Core, framework/core/ConsoleCommands.h). Every operation that
// touches state takes the one (non-recursive) mutex, so any thread may log.
class Log {
public:
    Log() = delete;

    struct Command {
        std::string help;
        std::function<void(const std::vector<std::string>&)> handler;
    };

    static void Init(const std::string& logDir, uint64_t historyCapacity);
    static void Shutdown();
    static void Flush();
    static bool IsInitialized();
    static void SetFrame(uint64_t frame);
    static uint64_t GetFrame();
    static uint64_t GetLastEntryId();
    static std::string GetLogFilePath();

    static void Write(Level level, const std::string& category, const std::string& message,
                      const std::source_location& where = std::source_location::current());
    static void WriteF(Level level, const std::string& category, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void WriteFV(Level level, const std::string& category, const char* format, va_list args)
        __attribute__((format(printf, 3, 0)));
    // Level and category come from the words of the formatted text.
    static void WriteLegacyFV(const std::string& fallbackCategory, const char* format, va_list args)
        __attribute__((format(printf, 2, 0)));

    static void Trace(const std::string& category, const std::string& message);
    static void Debug(const std::string& category, const std::string& message);
    static void Info(const std::string& category, const std::string& message);
    static void Warning(const std::string& category, const std::string& message);
    static void Error(const std::string& category, const std::string& message);
    static void Critical(const std::string& category, const std::string& message);

    static std::string FormatV(const char* format, va_list args)
        __attribute__((format(printf, 1, 0)));
    static std::string FormatEntry(const LogEntry& entry, bool withTime, bool withFrame,
                                   bool withLevel, bool withCategory);
    static std::string LevelName(Level level);
    static Level ParseLevel(const std::string& word, Level fallback);
    // The level and category WriteLegacyFV derives from a message.
    static std::pair<Level, std::string> Classify(const std::string& message,
                                                  const std::string& fallbackCategory);

    static std::vector<LogEntry> GetHistory();
    static void ClearHistory();
    static std::vector<std::string> GetCategories();
    // Writes the history to path; false with an error text when the file
    // cannot be opened or written.
    static bool SaveHistory(const std::string& path, std::string* error = nullptr);

    // Console command registry; names are lower-cased.
    static void RegisterCommand(const std::string& name, const std::string& help,
                                std::function<void(const std::vector<std::string>&)> handler);
    static bool ExecuteCommand(const std::string& line, std::string* result = nullptr);
    static std::vector<std::pair<std::string, std::string>> GetCommands();
    // The table RegisterDefaultCommands registers: the console commands of
    // the layers above, handed in by the Core before it starts the Log.
    static void SetDefaultCommands(std::vector<std::pair<std::string, Command>> commands);
    // Registers the default commands when the registry is empty (nothing
    // before a table was set).
    static void RegisterDefaultCommands();
    // Under the mutex: registers all of them only when the registry is empty.
    static bool RegisterCommandsIfEmpty(std::vector<std::pair<std::string, Command>> commands);
    // Back to the state the process starts in: no history, ids from 1, frame
    // 0, the smallest capacity, an empty registry and default table. An open
    // file stays open (Shutdown closes it).
    static void Reset();
};
