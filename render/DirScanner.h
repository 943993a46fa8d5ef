#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Lists one directory (or the tree below it) in three sorted lists: every
// entry, the subdirectories and the regular files. The owner sets the public
// fields and calls Scan.
class DirScanner {
public:
    DirScanner() = default;

    // Empties the lists and, when path exists, fills them. Returns "" on
    // success; otherwise the first error text (a folder that could not be
    // listed, an entry whose type could not be read) with everything else that
    // could be listed still in the lists. Never throws.
    std::string Scan();

    // Each runs its own listing of path, appends to its list and sorts it.
    // They answer "" or the text of the first listing error.
    std::string ListEntries();
    std::string ListDirectories();
    std::string ListFiles();

    // The paths of a list, one line feed between two of them.
    std::string JoinEntries() const { return Join(entries); }
    std::string JoinDirectories() const { return Join(directories); }
    std::string JoinFiles() const { return Join(files); }

    std::string path = ".";
    // Extensions with their leading dot, compared byte for byte.
    std::set<std::string> extensions;
    std::vector<std::filesystem::path> entries;
    std::vector<std::filesystem::path> directories;
    std::vector<std::filesystem::path> files;
    bool recursive = false;
    bool filterByExtension = false;

private:
    static std::string Join(const std::vector<std::filesystem::path>& list);
};
