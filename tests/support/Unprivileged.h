#pragma once

#include <functional>
#include <string>

// The exit code RunUnprivileged gives when, as root, it could not become
// another user: the caller skips rather than pass falsely.
inline constexpr int kCannotDropPrivileges = 90;

// Runs body where file permissions hold: directly for an ordinary user; as
// root in a child process that has become the user "nobody" (65534), whom
// the permission bits bind, with alarmSeconds to finish. body returns an exit
// code and may write a message; the caller gets both. A child that dies (the
// alarm included) gives -1.
int RunUnprivileged(const std::function<int(std::string&)>& body, std::string& message,
                    unsigned alarmSeconds = 20);
