#pragma once

#include <filesystem>
#include <memory>
#include <string>

class ScopedFileSizeLimit;

// A folder whose writes fail for want of space. Where the test may mount
// one, a small tmpfs is mounted on the folder and Fill fills it to the brim
// (writes then fail with ENOSPC); elsewhere Fill lowers the file-size limit
// (SIGXFSZ ignored) so that every write past a few hundred bytes fails
// part-way with EFBIG, for every file of the process. Prepare what the
// folder must hold before Fill, and check it before the object goes (the
// tmpfs and what it holds go with it). Declare it after the TempDir that
// holds the folder.
class FullDisk {
public:
    explicit FullDisk(const std::filesystem::path& folder);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void Fill();
    bool Mounted() const { return mounted_; }
    // Which of the two the test runs with, for its output.
    std::string Describe() const;

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::unique_ptr<ScopedFileSizeLimit> limit_;
};
