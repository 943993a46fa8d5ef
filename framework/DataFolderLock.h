#pragma once

#include <string>

// One program writes a data folder at a time: it holds an advisory lock
// (flock) on the file "kelvara.lock" in the folder for as long as this
// object holds it. The system frees the lock when the process ends, by a
// crash too, so none is ever left stale. Locks of two objects conflict even
// within one process.
class DataFolderLock {
public:
    enum class State {
        // Not tried, or released.
        None,
        Held,
        // Another program (or another object) holds it.
        HeldByAnother,
        // The folder takes no lock (read-only with no lock file in it, or a
        // file system without locks): no reason to refuse, nothing held.
        Unavailable,
    };

    static constexpr const char* kFileName = "kelvara.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Releases any lock held, then tries the folder's lock without waiting;
    // answers the new state. A folder that cannot take the lock file is
    // tried through the lock file that is already there, read-only. Why()
    // gives the system's words for Unavailable.
    State Take(const std::string& folder);
    void Release();

    State GetState() const { return state_; }
    const std::string& Why() const { return why_; }

private:
    int fd_ = -1;
    State state_ = State::None;
    std::string why_;
};
