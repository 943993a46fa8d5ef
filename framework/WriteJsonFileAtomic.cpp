/*
 * Replaces a JSON file in one step: the value is serialised in memory, written and synced to a
 * temporary file in the target's own folder, and renamed over the target. A failure up to and
 * including the rename leaves the old file as it was. The name builder and the name check form a
 * pair: a change to the format in one has to be made in the other, or leftovers are no longer
 * recognised.
 */
#include "framework/WriteJsonFileAtomic.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
            // A signal that interrupts the call before a byte went out is no failure; the same
            // rest is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write of 0 bytes sets no errno and could repeat forever, so it becomes an I/O error
        // the caller can report.
        if (n == 0) {
            errno = EIO;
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

// Leaves the reason of the last failed system call in *error.
bool Fail(std::string* error, int code) {
    if (error != nullptr) {
        *error = std::strerror(code);
    }
    return false;
}

// Where the run of decimal digits that starts at at ends.
size_t DigitsEnd(const std::string& text, size_t at) {
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ++at;
    }
    return at;
}

} // namespace

unsigned long long CurrentThreadId() {
    return static_cast<unsigned long long>(::syscall(SYS_gettid));
}

std::string SerializeJsonDocument(const nlohmann::json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string JsonTemporaryName(const std::string& path, unsigned long long threadId,
                              unsigned long long counter) {
    return path + ".tmp.pid." + std::to_string(threadId) + "." + std::to_string(counter);
}

bool IsJsonTemporaryName(const std::string& fileName) {
    static const std::string kMarker = ".json.tmp.pid.";
    // For "a.json.tmp.pid.12.3" the marker is at 1, the id runs from 15 to 17 and the counter from
    // 18 to 19, the end of the name. A marker at 0 is refused, since no target name stands before
    // it.
    const size_t marker = fileName.rfind(kMarker);
    if (marker == std::string::npos || marker == 0) {
        return false;
    }
    const size_t id = marker + kMarker.size();
    const size_t idEnd = DigitsEnd(fileName, id);
    if (idEnd == id || idEnd >= fileName.size() || fileName[idEnd] != '.') {
        return false;
    }
    const size_t counterEnd = DigitsEnd(fileName, idEnd + 1);
    return counterEnd > idEnd + 1 && counterEnd == fileName.size();
}

bool WriteJsonFileAtomic(const std::string& path, const nlohmann::json& value, std::string* error) {
    if (path.empty()) {
        return Fail(error, ENOENT);
    }
    const fs::path target(path);
    const fs::path parent = target.parent_path();
    std::error_code ec;
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            return Fail(error, ec.value());
        }
    }

    // Serialise first: a value that cannot be written must not cost the old file.
    std::string text;
    try {
        text = SerializeJsonDocument(value);
    } catch (const std::exception& e) {
        if (error != nullptr) {
            *error = e.what();
        }
        return false;
    }

    // The counter gives two writes of the same path different names, so neither truncates the
    // other's half-written file.
    const std::string temp = JsonTemporaryName(path, CurrentThreadId(), g_tempCounter.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail(error, errno);
    }
    int failure = 0;
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        failure = errno;
    }
    // The first error is the one reported. close can still report a failed write, so the rename
    // waits for it.
    if (::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0) {
        if (std::rename(temp.c_str(), path.c_str()) == 0) {
            SyncDirectory(parent);
            return true;
        }
        // Kept before unlink runs, which may change errno.
        failure = errno;
    }
    ::unlink(temp.c_str());
    return Fail(error, failure);
}
