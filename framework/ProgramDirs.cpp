/*
 * Finds the folder of the running executable and, from it, the directory for the user's data. The
 * data directory is the first candidate that applies, so the order of the tests sets the priority.
 * Only the folder beside the executable is tested for writing; paths built from environment
 * variables are returned as they stand.
 */
#include "framework/ProgramDirs.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxExecutablePath = 32768;

fs::path CurrentDirOrEmpty() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    // With the error code overload a failure gives an empty path instead of an exception.
    return ec ? fs::path() : cwd;
}

// The folder an environment variable names, or empty.
std::string FolderFromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// A folder is usable for data when it can be created and a file written in it.
bool IsWritableFolder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        return false;
    }
    const fs::path probe = dir / ".kelvara-write-test";
    {
        // The inner block closes the probe before it is removed. Creating the file is the whole
        // test, so a failed removal does not change the answer.
        std::ofstream out(probe, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!out.is_open()) {
            return false;
        }
    }
    fs::remove(probe, ec);
    return true;
}

} // namespace

fs::path GetExecutableDir() {
    std::vector<char> buffer(kMaxExecutablePath, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminator and cuts long paths silently, so a result that fills the buffer
    // is treated as unreadable.
    if (n <= 0 || static_cast<size_t>(n) >= kMaxExecutablePath) {
        return CurrentDirOrEmpty();
    }
    return fs::path(std::string(buffer.data(), static_cast<size_t>(n))).parent_path();
}

fs::path ResolveDataDir() {
    return ResolveDataDirBeside(GetExecutableDir());
}

fs::path ResolveDataDirBeside(const fs::path& executableDir) {
    const std::string explicitDir = FolderFromEnv("KELVARA_DATA_DIR");
    if (!explicitDir.empty()) {
        return fs::path(explicitDir);
    }
    const fs::path besideExecutable = executableDir / "data";
    if (IsWritableFolder(besideExecutable)) {
        return besideExecutable;
    }
    const std::string localAppData = FolderFromEnv("LOCALAPPDATA");
    if (!localAppData.empty()) {
        return fs::path(localAppData) / "Kelvara";
    }
    const std::string appData = FolderFromEnv("APPDATA");
    if (!appData.empty()) {
        return fs::path(appData) / "Kelvara";
    }
    return CurrentDirOrEmpty() / "Kelvara-data";
}
