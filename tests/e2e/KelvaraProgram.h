#pragma once

#include "tests/support/XdoWindow.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// How long a start (window mapped, loading ended) and an exit may take.
inline constexpr auto kStartTimeout = std::chrono::seconds(60);
inline constexpr auto kExitTimeout = std::chrono::milliseconds(60000);

// How a Program is started: by default the real program itself; with a
// command, that command (a script that starts the program).
struct Launch {
    std::vector<std::string> command;
    std::vector<std::string> extraEnv;
    // Leaves DISPLAY and WAYLAND_DISPLAY out of the environment.
    bool withoutDisplay = false;
    // Its own process group, as a terminal's foreground job has.
    bool ownProcessGroup = false;
    // Standard output and error go to this file when set.
    std::string outputFile;
    // Standard error alone goes to this file when set.
    std::string errorFile;
};

Launch WithEnvironment(std::vector<std::string> extraEnv);

// The real program (KELVARA_EXECUTABLE) with its data in a folder of the
// test (KELVARA_DATA_DIR), started on the test's display; killed with
// whatever its process group holds when the object goes. When the test has
// failed by then, what the program wrote to its standard error and the last
// lines of its log are printed, so that the failure says what it did.
class Program {
public:
    explicit Program(const std::filesystem::path& dataDir, std::vector<std::string> extraEnv = {});
    Program(const std::filesystem::path& dataDir, const Launch& launch);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    void Signal(int sig) const;
    // To every process of its group, as a terminal sends Ctrl+C.
    void SignalGroup(int sig) const;

    // The exit code, or -1 when the program did not end in time or crashed.
    int WaitForExit(std::chrono::milliseconds timeout = kExitTimeout);
    bool Exited() const { return exited_; }

    // The window named "Kelvara" of this process, mapped once the loading
    // screen has ended; nothing when none appears in time or the program
    // ends first.
    std::optional<XdoWindow> WaitForWindow() const;
    // The program has ended (or was never started), reaped or not.
    bool HasEnded() const;

    // Its standard error so far (with its standard output where the launch
    // joined them), and the last lines of its newest log file.
    std::string StandardError() const;
    std::string LogTail(size_t lines) const;

private:
    std::filesystem::path dataDir_;
    // Where its standard error goes: the launch's file, else one of the
    // object's own, removed with it.
    std::string errorPath_;
    bool ownErrorFile_ = false;
    pid_t pid_ = -1;
    // The process group of its own, or -1.
    pid_t group_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
};
