#pragma once

#include <filesystem>
#include <string>

// Makes a folder refuse new entries, renames and removals for the life of
// the object: as root (whom no permission bit stops) by its immutable
// attribute, else by taking its write bits away. Ok() is false, with Why(),
// when neither holds here (checked by trying to create a file in it), so a
// test can skip instead of passing falsely. Declare it after the TempDir
// that holds the folder: the folder must be writable again before removal.
class ScopedUnwritableFolder {
public:
    explicit ScopedUnwritableFolder(const std::filesystem::path& folder);
    ~ScopedUnwritableFolder();
    ScopedUnwritableFolder(const ScopedUnwritableFolder&) = delete;
    ScopedUnwritableFolder& operator=(const ScopedUnwritableFolder&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Why() const { return why_; }

private:
    void Undo();

    std::filesystem::path folder_;
    bool immutable_ = false;
    bool chmodded_ = false;
    bool ok_ = false;
    std::string why_;
};
