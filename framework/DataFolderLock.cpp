#include "framework/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

DataFolderLock::~DataFolderLock() {
    Release();
}

DataFolderLock::State DataFolderLock::Take(const std::string& folder) {
    Release();
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        // A read-only folder may still hold the lock file of an earlier run,
        // through which a program that writes there would be seen.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd_ < 0) {
        why_ = std::strerror(errno);
        state_ = State::Unavailable;
        return state_;
    }
    int rc = 0;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        why_.clear();
        return state_;
    }
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    why_ = std::strerror(error);
    state_ = error == EWOULDBLOCK ? State::HeldByAnother : State::Unavailable;
    return state_;
}

void DataFolderLock::Release() {
    if (fd_ >= 0) {
        // Closing the file frees the lock.
        ::close(fd_);
        fd_ = -1;
    }
    state_ = State::None;
    why_.clear();
}
