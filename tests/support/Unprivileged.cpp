/*
 * Carries a test body's exit code and message out of a forked child that has given up root: the
 * code travels as the exit status, the message through a pipe.
 */
#include "tests/support/Unprivileged.h"

#include <sys/wait.h>
#include <unistd.h>

int RunUnprivileged(const std::function<int(std::string&)>& body, std::string& message,
                    unsigned alarmSeconds) {
    if (geteuid() != 0) {
        return body(message);
    }
    int channel[2];
    if (pipe(channel) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        alarm(alarmSeconds);
        int code = kCannotDropPrivileges;
        // The group is dropped first, since changing it needs the root rights that setresuid gives
        // up.
        if (setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0) {
            std::string text;
            code = body(text);
            if (write(channel[1], text.data(), text.size()) < 0) {
                code = 91;
            }
        }
        close(channel[1]);
        _exit(code);
    }
    close(channel[1]);
    char buffer[512];
    ssize_t length = 0;
    // Reading to end of file comes before waitpid: with a message larger than the pipe holds, each
    // side would wait for the other.
    while ((length = read(channel[0], buffer, sizeof buffer)) > 0) {
        message.append(buffer, static_cast<size_t>(length));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
