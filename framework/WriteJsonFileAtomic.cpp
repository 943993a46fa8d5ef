#include "framework/WriteJsonFileAtomic.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> g_tempCounter{0};

// Writes all bytes, retrying short writes; false on any error.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rename is durable only once the folder entry is on disk too.
void SyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

unsigned long long CurrentThreadId() {
    return static_cast<unsigned long long>(::syscall(SYS_gettid));
}

std::string SerializeJsonDocument(const nlohmann::json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool WriteJsonFileAtomic(const std::string& path, const nlohmann::json& value) {
    if (path.empty()) {
        return false;
    }
    const fs::path target(path);
    const fs::path parent = target.parent_path();
    std::error_code ec;
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            return false;
        }
    }

    // Serialise first: a value that cannot be written must not cost the old file.
    std::string text;
    try {
        text = SerializeJsonDocument(value);
    } catch (...) {
        return false;
    }

    const std::string temp = path + ".tmp.pid." + std::to_string(CurrentThreadId()) + "." +
                             std::to_string(g_tempCounter.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, text);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) {
        SyncDirectory(parent);
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}
