/*
 * Starts xdotool as a child process for each query or input and turns its exit code and printed
 * text into plain results. The window methods build an argument list and pass it through Xdo to
 * RunProgram, and the queries go on through ShellValues to pick numbers out of the output. An
 * XdoWindow holds only the window's id, so positions and sizes are asked for anew on each call.
 * Compound input such as Click and Drag is made of the single moves and button changes, and stops
 * going forward at the first failure.
 */
#include "tests/support/XdoWindow.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

void TrimLineBreaks(std::string& text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
}

} // namespace

std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    TrimLineBreaks(output);
    return output;
}

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
    if (argv.empty()) {
        return -1;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // These actions run in the child in the order they are added: the pipe's write end must become
    // standard output before the original descriptor is closed.
    posix_spawn_file_actions_adddup2(&files, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&files, fds[0]);
    posix_spawn_file_actions_addclose(&files, fds[1]);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The spawn call wants pointers to writable characters, so the words are copied; the copy must
    // outlive the call because args points into it.
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& word : words) {
        args.push_back(word.data());
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // While the parent held its own write end open, the read loop below would never see end of
    // file.
    close(fds[1]);
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    // The output is drained before the wait, since a child that fills the pipe cannot exit until
    // someone reads. After a failed spawn no writer is left and the loop ends at once.
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    // A child ended by a signal has no exit code and gives -1; the caller's output is then left as
    // it was.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    if (output != nullptr) {
        TrimLineBreaks(text);
        *output = text;
    }
    return WEXITSTATUS(status);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll) {
    // The steady clock is not moved by changes to the system time. The condition is tested before
    // the deadline, so it gets one try even with a zero timeout, and the whole wait can overrun by
    // one poll and one run of the condition.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(poll);
    }
    return true;
}

std::optional<XdoWindow> XdoWindow::FindByPid(pid_t pid, const std::string& namePattern,
                                              std::chrono::milliseconds timeout) {
    std::string found;
    const auto search = [&] {
        std::string output;
        // With --all a window must match both the process id and the name; without it either would
        // do.
        RunProgram({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid),
                    "--name", namePattern},
                   &output);
        // Several matches come one to a line and the first is kept. With a single match find gives
        // npos, and substr takes the whole text.
        found = output.substr(0, output.find('\n'));
        return !found.empty();
    };
    if (!WaitUntil(search, timeout, std::chrono::milliseconds(50))) {
        return std::nullopt;
    }
    return XdoWindow(found);
}

bool XdoWindow::Xdo(std::vector<std::string> arguments, std::string* output) const {
    arguments.insert(arguments.begin(), "xdotool");
    return RunProgram(arguments, output) == 0;
}

bool XdoWindow::ShellValues(std::vector<std::string> arguments,
                            std::map<std::string, int>& values) const {
    std::string output;
    if (!Xdo(std::move(arguments), &output)) {
        return false;
    }
    // Lines of NAME=value.
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // WIDTH=800 is split at the first equals sign and stored as 800 under WIDTH; lines without
        // one are passed over.
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            try {
                values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
            } catch (const std::exception&) {
                // Not a number (a name, say): not asked for.
            }
        }
    }
    return true;
}

bool XdoWindow::Size(int& width, int& height) const {
    std::map<std::string, int> values;
    // Both values must be present before either is handed over, so a failed call leaves width and
    // height unchanged.
    if (!ShellValues({"getwindowgeometry", "--shell", id_}, values) || !values.count("WIDTH") ||
        !values.count("HEIGHT")) {
        return false;
    }
    width = values["WIDTH"];
    height = values["HEIGHT"];
    return true;
}

bool XdoWindow::PointerIsAt(int x, int y) const {
    std::map<std::string, int> window;
    std::map<std::string, int> pointer;
    // Both queries answer in screen positions, so the window's corner is added to the wanted
    // point: with the window at X = 100, x = 120 asks for a pointer at 220.
    return ShellValues({"getwindowgeometry", "--shell", id_}, window) &&
           ShellValues({"getmouselocation", "--shell"}, pointer) && window.count("X") &&
           window.count("Y") && pointer.count("X") && pointer.count("Y") &&
           pointer["X"] == window["X"] + x && pointer["Y"] == window["Y"] + y;
}

bool XdoWindow::Raise() const {
    return Xdo({"windowraise", id_});
}

bool XdoWindow::MoveOnScreen(int x, int y) const {
    return Xdo({"windowmove", "--sync", id_, std::to_string(x), std::to_string(y)});
}

bool XdoWindow::Resize(int width, int height) const {
    return Xdo({"windowsize", "--sync", id_, std::to_string(width), std::to_string(height)});
}

bool XdoWindow::MoveTo(int x, int y) const {
    // --sync waits until the pointer has moved, which one already at the
    // target never does: xdotool then gives up only after 15 s.
    if (PointerIsAt(x, y)) {
        return true;
    }
    // "--" lets a position left of the window through, not as an option.
    return Xdo(
        {"mousemove", "--window", id_, "--sync", "--", std::to_string(x), std::to_string(y)});
}

bool XdoWindow::Press(int button) const {
    return Xdo({"mousedown", std::to_string(button)});
}

bool XdoWindow::Release(int button) const {
    return Xdo({"mouseup", std::to_string(button)});
}

bool XdoWindow::Click(int x, int y, int button) const {
    // Each step runs only if the one before it worked, so no button is pressed at a place the
    // pointer did not reach.
    return MoveTo(x, y) && Press(button) && Release(button);
}

bool XdoWindow::Drag(int fromX, int fromY, int toX, int toY, int steps, int button) const {
    if (!MoveTo(fromX, fromY) || !Press(button)) {
        return false;
    }
    // At least one step is made, which also keeps the division below from dividing by zero.
    const int count = steps < 1 ? 1 : steps;
    bool moved = true;
    for (int i = 1; i <= count && moved; ++i) {
        // Multiplying before dividing keeps the fractions until the end: from 300 to 500 in 8
        // steps the first stop is 300 + 200 * 1 / 8 = 325, and the last is exactly 500.
        moved = MoveTo(fromX + (toX - fromX) * i / count, fromY + (toY - fromY) * i / count);
    }
    // The button goes up even when a step failed, so that none stays held.
    return Release(button) && moved;
}

bool XdoWindow::Key(const std::string& keys) const {
    // One xdotool run does both commands in turn, so the keys are sent only after the wait for the
    // focus. Modifiers already held down are lifted for the keys, so that they do not join the
    // chords.
    std::vector<std::string> arguments = {"windowfocus", "--sync", id_, "key", "--clearmodifiers"};
    std::istringstream chords(keys);
    std::string chord;
    // Splitting at white space makes each chord its own argument: "ctrl+s Tab" becomes two.
    while (chords >> chord) {
        arguments.push_back(chord);
    }
    return Xdo(arguments);
}

bool XdoWindow::Type(const std::string& text) const {
    // The text stays one argument, spaces included, and the "--" before it lets it begin with a
    // dash.
    return Xdo({"windowfocus", "--sync", id_, "type", "--delay", "0", "--", text});
}
