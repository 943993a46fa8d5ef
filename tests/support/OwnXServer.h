#pragma once

#include <sys/types.h>

#include <string>

// An X server (Xvfb) of this process's own on a display that no other
// client uses, with the screen of scripts/test.sh's xvfb-run (1920 x 1200,
// 24 bits) and without resets when its last client leaves. The tests that
// move the pointer or the keyboard focus run on one each, so that two of them
// can run at once. The server is stopped with the object, and by the kernel
// if this process dies first.
class OwnXServer {
public:
    // Starts the server and waits until it takes clients; one that does
    // not start is started again, up to four times.
    OwnXServer();
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N" for DISPLAY; empty when the server did not start, and Error()
    // says why.
    const std::string& Display() const { return display_; }
    const std::string& Error() const { return error_; }

private:
    // One start: the display, or else the error, is set.
    void Start();

    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};
