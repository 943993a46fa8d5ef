/*
 * Makes writes to a folder fail for lack of room, in one of two ways chosen in the constructor by
 * whether a tmpfs can be mounted. Fill then either writes a filler file until the tmpfs takes no
 * more, or installs a file-size limit. The destructor undoes whichever was used.
 */
#include "tests/support/FullDisk.h"

#include "tests/support/ScopedFileSizeLimit.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTmpfsOptions = "size=256k,mode=0755";
constexpr rlim_t kSizeLimit = 256;

} // namespace

FullDisk::FullDisk(const fs::path& folder) : folder_(folder) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, kTmpfsOptions) == 0;
}

FullDisk::~FullDisk() {
    limit_.reset();
    // A lazy unmount detaches the folder even while files in it are still open.
    if (mounted_) {
        ::umount2(folder_.c_str(), MNT_DETACH);
    }
}

void FullDisk::Fill() {
    if (!mounted_) {
        limit_ = std::make_unique<ScopedFileSizeLimit>(kSizeLimit);
        return;
    }
    const fs::path filler = folder_ / ".filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    const std::string block(4096, 'f');
    // A short write counts as progress, so the loop goes on until write returns zero or an error.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last page may still take a few bytes: fill it byte by byte.
    while (::write(fd, "f", 1) == 1) {
    }
    ::close(fd);
}

std::string FullDisk::Describe() const {
    return mounted_ ? "a full tmpfs" : "a file-size limit (no tmpfs could be mounted here)";
}
