#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A fresh folder under the system temporary directory for the files a
// benchmark lists, removed with them when the object goes (empty Root()
// when it could not be made).
class BenchTempDir {
public:
    BenchTempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kelvara-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            root_ = pattern;
        }
    }
    ~BenchTempDir() {
        std::error_code ec;
        if (!root_.empty()) {
            std::filesystem::remove_all(root_, ec);
        }
    }
    BenchTempDir(const BenchTempDir&) = delete;
    BenchTempDir& operator=(const BenchTempDir&) = delete;
    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};
