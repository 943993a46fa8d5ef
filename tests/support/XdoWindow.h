#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Runs a command line through /bin/sh and gives its standard output with
// the trailing line breaks removed (empty when it could not run). For
// fixed commands of the test itself; anything built from data goes through
// RunProgram.
std::string RunCommand(const std::string& command);

// Runs a program (searched in PATH) with these arguments, no shell between,
// and gives its exit code (-1 when it could not start or did not exit);
// its standard output goes to output when given, standard error is dropped.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// Polls the condition every poll until it holds or the timeout has passed;
// true when it held. This is how a test waits for something to become ready
// (a window mapped, a frame drawn, an event taken): never to try input
// again.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll = std::chrono::milliseconds(10));

// A mapped X window of a program under test, driven by real input through
// xdotool: XTEST events that the X server delivers as a user's mouse and
// keyboard would be. Positions are pixels of the window from its top-left
// corner; buttons are X buttons (1 left, 2 middle, 3 right, 4 and 5 a wheel
// notch up and down). Each call returns once xdotool is done, a pointer move
// once the server has moved the pointer; it answers false when xdotool
// fails. Whether the program has taken an event is for the test to wait for
// (WaitUntil on what the program shows or records).
//
//   const auto window = XdoWindow::FindByPid(pid, "^Kelvara$", 60s);
//   ASSERT_TRUE(window);
//   window->Click(120, 40);                 // a left click
//   window->Drag(300, 12, 500, 200);        // press, 8 steps, release
//   window->Key("ctrl+s");
class XdoWindow {
public:
    // The first visible window of the process whose name matches the
    // pattern (an extended regular expression), waited for until the timeout.
    static std::optional<XdoWindow> FindByPid(pid_t pid, const std::string& namePattern,
                                              std::chrono::milliseconds timeout);

    explicit XdoWindow(std::string id) : id_(std::move(id)) {}

    // The X window id, in decimal.
    const std::string& Id() const { return id_; }
    // The window's size in pixels.
    bool Size(int& width, int& height) const;
    // Puts the window above the others, so that it gets the pointer's events.
    bool Raise() const;
    // Puts the window's top-left corner at (x, y) of the screen.
    bool MoveOnScreen(int x, int y) const;
    // Asks the X server for the window at this size, as a drag of its edges
    // does (a window manager, where there is one, may refuse).
    bool Resize(int width, int height) const;

    // The pointer to (x, y) of the window, once the X server has moved it.
    bool MoveTo(int x, int y) const;
    // The button goes down (up) where the pointer is.
    bool Press(int button = 1) const;
    bool Release(int button = 1) const;
    // MoveTo, then a press and a release.
    bool Click(int x, int y, int button = 1) const;
    // A press at (fromX, fromY), steps moves along the straight line to
    // (toX, toY), the last one onto it, and the release there.
    bool Drag(int fromX, int fromY, int toX, int toY, int steps = 8, int button = 1) const;
    // Keys to the window, which gets the keyboard focus first: xdotool key
    // names, one chord after another ("F10", "ctrl+s", "Tab").
    bool Key(const std::string& keys) const;
    // Text typed into the window, which gets the keyboard focus first.
    bool Type(const std::string& text) const;

private:
    bool Xdo(std::vector<std::string> arguments, std::string* output = nullptr) const;
    // The NAME=value lines that a --shell query prints, those with numbers.
    bool ShellValues(std::vector<std::string> arguments, std::map<std::string, int>& values) const;
    // Whether the pointer is at (x, y) of the window.
    bool PointerIsAt(int x, int y) const;

    std::string id_;
};
