/*
 * Runs an Xvfb as a child process and learns its display number through a pipe. The constructor
 * calls Start until an attempt sets display_ or the attempts run out; a failed attempt leaves its
 * reason in error_. Start forks, waits a limited time for the number, and kills and reaps a child
 * that does not report one. The destructor ends a running server with SIGTERM and waits for it, so
 * no zombie stays behind.
 */
#include "tests/support/OwnXServer.h"

#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr int kAttempts = 4;

} // namespace

OwnXServer::OwnXServer() {
    // A server that cannot take the number it picked (one just stopped may
    // still hold it) is started again, a few times.
    for (int attempt = 1; attempt <= kAttempts && display_.empty(); ++attempt) {
        if (attempt > 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        Start();
    }
    if (display_.empty()) {
        error_ += " (" + std::to_string(kAttempts) + " attempts)";
    } else {
        error_.clear();
    }
}

void OwnXServer::Start() {
    // The server writes its display number to this pipe (-displayfd) once it
    // takes clients; it picks a number no other server holds.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error_ = "no pipe for the X server";
        return;
    }
    char log[] = "/tmp/kelvara-xvfb-XXXXXX";
    const int logFd = mkstemp(log);
    const std::string readyFd = std::to_string(ready[1]);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls from here to exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal will come; a changed parent
        // id shows that case.
        if (getppid() != parent) {
            _exit(127);
        }
        // The pipe was made close-on-exec; clearing the flag on the write end lets it survive
        // exec, so that Xvfb can write to it.
        fcntl(ready[1], F_SETFD, 0);
        if (logFd >= 0) {
            dup2(logFd, 1);
            dup2(logFd, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", readyFd.c_str(), "-screen", "0", "1920x1200x24",
               "-noreset", "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent drops its copy of the write end, or read would not report end of file when the
    // server dies early.
    close(ready[1]);
    if (logFd >= 0) {
        close(logFd);
    }
    if (pid_ < 0) {
        error_ = "could not start Xvfb";
        close(ready[0]);
        unlink(log);
        return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    // The number may arrive in pieces, so bytes are gathered up to the newline; the deadline
    // covers the whole wait, not each poll.
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{ready[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char c[16];
        const ssize_t n = read(ready[0], c, sizeof c);
        if (n <= 0) {
            break;
        }
        number.append(c, static_cast<size_t>(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not start: " + ReadFileBytes(log);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    } else {
        // "12\n" from the pipe gives the display ":12".
        display_ = ":" + number.substr(0, number.find('\n'));
    }
    unlink(log);
}

OwnXServer::~OwnXServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}
