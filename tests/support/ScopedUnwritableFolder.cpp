/*
 * Blocks a folder in one of two ways, chosen by the effective user id, then tests the outcome with
 * a probe file and rolls back at once if the probe can be made. Two flags record which change took
 * effect, so Undo reverses just that one, whether the constructor or the destructor calls it. A
 * failed step leaves its reason in the text that the caller can read.
 */
#include "tests/support/ScopedUnwritableFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets or clears the immutable attribute; false with the reason otherwise.
bool SetImmutable(const fs::path& folder, bool on, std::string& why) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The set call replaces the whole attribute word, so the flags just read are kept and one
        // bit is changed.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!done) {
        // Taken before close, which may overwrite errno.
        why = std::string("immutable attribute: ") + std::strerror(errno);
    }
    ::close(fd);
    return done;
}

// Whether a new file can still be made in the folder (removed again).
bool CanCreateIn(const fs::path& folder) {
    const fs::path probe = folder / ".write-probe";
    // O_EXCL forces a new directory entry; merely opening an existing file would not need write
    // access to the folder.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace

ScopedUnwritableFolder::ScopedUnwritableFolder(const fs::path& folder) : folder_(folder) {
    if (::geteuid() == 0) {
        immutable_ = SetImmutable(folder_, true, why_);
    } else {
        std::error_code ec;
        fs::permissions(folder_,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
        chmodded_ = !ec;
        if (ec) {
            why_ = ec.message();
        }
    }
    ok_ = (immutable_ || chmodded_) && !CanCreateIn(folder_);
    if (!ok_) {
        if (why_.empty()) {
            why_ = "the folder still takes new files";
        }
        // Undo also clears the flags, so the destructor's later call does nothing.
        Undo();
    }
}

ScopedUnwritableFolder::~ScopedUnwritableFolder() {
    Undo();
}

void ScopedUnwritableFolder::Undo() {
    if (immutable_) {
        std::string ignored;
        SetImmutable(folder_, false, ignored);
        immutable_ = false;
    }
    if (chmodded_) {
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add, ec);
        chmodded_ = false;
    }
}
