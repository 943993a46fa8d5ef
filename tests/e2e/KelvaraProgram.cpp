#include "tests/e2e/KelvaraProgram.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

Launch WithEnvironment(std::vector<std::string> extraEnv) {
    Launch launch;
    launch.extraEnv = std::move(extraEnv);
    return launch;
}

Program::Program(const std::filesystem::path& dataDir, std::vector<std::string> extraEnv)
    : Program(dataDir, WithEnvironment(std::move(extraEnv))) {}

Program::Program(const std::filesystem::path& dataDir, const Launch& launch) : dataDir_(dataDir) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const bool display =
            entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0;
        if (entry.rfind("KELVARA_DATA_DIR=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0 &&
            !(display && launch.withoutDisplay)) {
            env.push_back(entry);
        }
    }
    env.push_back("KELVARA_DATA_DIR=" + dataDir.string());
    // The GL driver is unloaded when SDL quits, which would leave its
    // allocations without a library name for the leak suppressions: the
    // preloaded shim keeps every library mapped until exit.
    env.push_back(std::string("LD_PRELOAD=") + KELVARA_KEEP_LOADED);
    env.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1");
    env.insert(env.end(), launch.extraEnv.begin(), launch.extraEnv.end());
    // A later entry overrides an earlier one of the same name: getenv takes
    // the first, so an inherited HOME would otherwise beat the test's own.
    std::vector<std::string> merged;
    for (auto it = env.rbegin(); it != env.rend(); ++it) {
        const std::string name = it->substr(0, it->find('='));
        const bool seen = std::any_of(merged.begin(), merged.end(), [&](const std::string& kept) {
            return kept.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!seen) {
            merged.push_back(*it);
        }
    }
    env.assign(merged.rbegin(), merged.rend());
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> command = launch.command;
    if (command.empty()) {
        command.push_back(KELVARA_EXECUTABLE);
    }
    std::vector<char*> argv;
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Ctrl+C and TERM act as they do in a terminal, whatever this test
    // process inherited.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    short flags = POSIX_SPAWN_SETSIGDEF;
    if (launch.ownProcessGroup) {
        posix_spawnattr_setpgroup(&attr, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attr, flags);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!launch.outputFile.empty()) {
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, launch.outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    }
    if (!launch.errorFile.empty()) {
        errorPath_ = launch.errorFile;
    } else if (!launch.outputFile.empty()) {
        errorPath_ = launch.outputFile;
    } else {
        char own[] = "/tmp/kelvara-stderr-XXXXXX";
        const int fd = mkstemp(own);
        if (fd >= 0) {
            close(fd);
            errorPath_ = own;
            ownErrorFile_ = true;
        }
    }
    if (!launch.errorFile.empty() || ownErrorFile_) {
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errorPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (posix_spawn(&pid_, argv[0], &files, &attr, argv.data(), envp.data()) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    group_ = launch.ownProcessGroup ? pid_ : -1;
}

Program::~Program() {
    // Whatever the group still holds goes too (a server the script left).
    if (group_ > 0) {
        kill(-group_, SIGKILL);
    }
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (::testing::Test::HasFailure()) {
        std::fprintf(stderr,
                     "--- the program's standard error:\n%s\n--- the last lines of its log:\n%s\n"
                     "---\n",
                     StandardError().c_str(), LogTail(40).c_str());
    }
    if (ownErrorFile_) {
        unlink(errorPath_.c_str());
    }
}

std::string Program::StandardError() const {
    std::error_code error;
    return !errorPath_.empty() && std::filesystem::exists(errorPath_, error)
               ? ReadFileBytes(errorPath_)
               : "(none kept)";
}

std::string Program::LogTail(size_t lines) const {
    // The log files are named by their start time: the newest sorts last.
    std::filesystem::path newest;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_ / "logs", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("vextra-", 0) == 0 && entry.path().extension() == ".log" &&
            (newest.empty() || entry.path() > newest)) {
            newest = entry.path();
        }
    }
    if (newest.empty()) {
        return "(no log in " + (dataDir_ / "logs").string() + ")";
    }
    std::vector<std::string> kept;
    std::istringstream text(ReadFileBytes(newest));
    for (std::string line; std::getline(text, line);) {
        kept.push_back(line);
        if (kept.size() > lines) {
            kept.erase(kept.begin());
        }
    }
    std::string tail = newest.filename().string() + ":";
    for (const std::string& line : kept) {
        tail += "\n" + line;
    }
    return tail;
}

// Once the program has been reaped its id is -1, which kill would take as
// every process the test may signal.
void Program::Signal(int sig) const {
    if (pid_ > 0) {
        kill(pid_, sig);
    }
}

void Program::SignalGroup(int sig) const {
    if (pid_ > 0) {
        kill(-pid_, sig);
    }
}

int Program::WaitForExit(std::chrono::milliseconds timeout) {
    if (exited_) {
        return exitCode_;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            exited_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return exitCode_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
}

std::optional<XdoWindow> Program::WaitForWindow() const {
    // Looked for in short slices: a program that has ended (a failed
    // start, no display) ends the wait at once, not after the timeout.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (true) {
        if (std::optional<XdoWindow> window =
                XdoWindow::FindByPid(pid_, "^Kelvara$", std::chrono::milliseconds(250))) {
            return window;
        }
        if (HasEnded() || std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
    }
}

bool Program::HasEnded() const {
    if (pid_ <= 0) {
        return true;
    }
    // Asked without reaping it, which WaitForExit does.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
}
