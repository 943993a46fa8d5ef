#include "render/DirScanner.h"

#include <algorithm>
#include <functional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string ListingError(const fs::path& where, const std::error_code& ec) {
    return "Error, cannot list '" + where.string() + "': " + ec.message();
}

using Visit = std::function<void(const fs::directory_entry&)>;

// Lists one directory (and, recursive, the tree below it depth first, a
// directory followed by its own entries, without following links to
// directories). A directory that cannot be opened or read adds nothing and
// keeps the first error text; the walk goes on with the rest.
void WalkDirectory(const fs::path& dir, bool recursive, const Visit& visit, std::string& error) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        visit(*it);
        std::error_code typeError;
        // The listing's own types: no status call for entries that are no link.
        if (recursive && !it->is_symlink(typeError) && it->is_directory(typeError)) {
            WalkDirectory(it->path(), recursive, visit, error);
        }
    }
    if (ec && error.empty()) {
        error = ListingError(dir, ec);
    }
}

std::string Walk(const fs::path& root, bool recursive, const Visit& visit) {
    std::string error;
    WalkDirectory(root, recursive, visit, error);
    return error;
}

// Whether the entry, with symbolic links followed, is a directory (or a
// regular file). The listing's own type answers for entries that are no
// link, so most need no status call. A link that leads nowhere is no error
// (it is neither); a loop or an unreadable status is reported.
template <typename Test>
bool FollowedIs(const fs::directory_entry& entry, Test test, std::string& error) {
    std::error_code ec;
    const bool is = test(entry, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        if (error.empty()) {
            error = ListingError(entry.path(), ec);
        }
        return false;
    }
    return is;
}

bool IsDirectory(const fs::directory_entry& e, std::error_code& ec) {
    return e.is_directory(ec);
}

bool IsRegularFile(const fs::directory_entry& e, std::error_code& ec) {
    return e.is_regular_file(ec);
}

void SortPaths(std::vector<fs::path>& list) {
    std::sort(list.begin(), list.end());
}

} // namespace

std::string DirScanner::Scan() {
    entries.clear();
    directories.clear();
    files.clear();
    std::error_code ec;
    const fs::path root(path);
    const bool found = fs::exists(root, ec);
    if (ec) {
        return ListingError(root, ec);
    }
    if (!found) {
        return "Error, path not found: '" + path + "'";
    }
    std::string error = ListEntries();
    std::string more = ListDirectories();
    if (error.empty()) {
        error = more;
    }
    more = ListFiles();
    if (error.empty()) {
        error = more;
    }
    return error;
}

std::string DirScanner::ListEntries() {
    std::string error =
        Walk(path, recursive, [&](const fs::directory_entry& e) { entries.push_back(e.path()); });
    SortPaths(entries);
    return error;
}

std::string DirScanner::ListDirectories() {
    std::string statusError;
    std::string error = Walk(path, recursive, [&](const fs::directory_entry& e) {
        if (FollowedIs(e, IsDirectory, statusError)) {
            directories.push_back(e.path());
        }
    });
    SortPaths(directories);
    return error.empty() ? statusError : error;
}

std::string DirScanner::ListFiles() {
    std::string statusError;
    std::string error = Walk(path, recursive, [&](const fs::directory_entry& e) {
        if (!FollowedIs(e, IsRegularFile, statusError)) {
            return;
        }
        if (filterByExtension && extensions.count(e.path().extension().string()) == 0) {
            return;
        }
        files.push_back(e.path());
    });
    SortPaths(files);
    return error.empty() ? statusError : error;
}

std::string DirScanner::Join(const std::vector<fs::path>& list) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += list[i].string();
    }
    return text;
}
