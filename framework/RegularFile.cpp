/*
 * Reads a whole file into a string and sorts failures into missing, not a file and unreadable. The
 * path is examined first, then opened, and the open descriptor is examined again, because the path
 * may name something else by then.
 */
#include "framework/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a path that is not a regular file holds, for the warning about it.
const char* FileKindText(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    return "not a regular file";
}

} // namespace

FileRead ReadRegularFile(const std::string& path, std::string& bytes, std::string& reason) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // The lstat below may overwrite errno, so the error of stat is kept first.
        const int error = errno;
        struct stat link {};
        // stat follows links and reports ENOENT for a dangling one, while lstat sees the link
        // itself.
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            reason = "a link to a missing file";
            return FileRead::NotAFile;
        }
        if (error == ENOENT || error == ENOTDIR) {
            return FileRead::Missing;
        }
        reason = std::strerror(error);
        return FileRead::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = FileKindText(info.st_mode);
        return FileRead::NotAFile;
    }
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the file's place; O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        return FileRead::Unreadable;
    }
    FileRead result = FileRead::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = FileKindText(info.st_mode);
        result = FileRead::NotAFile;
    }
    char buffer[16384];
    while (result == FileRead::Read) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // Appends, so earlier contents of bytes stay, as does what was read before an error.
            bytes.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            reason = std::strerror(errno);
            result = FileRead::Unreadable;
        }
    }
    ::close(fd);
    return result;
}
