#include "render/DirScanner.h"

#include <algorithm>
#include <functional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string ListingError(const fs::path& where, const std::error_code& ec) {
    return "Error, cannot list '" + where.string() + "': " + ec.message();
}

// Calls visit for every entry of the listing (direct entries, or the whole
// tree depth first without following directory links). Unreadable
// subdirectories count as empty. Stops at the first error and returns its
// text; what was visited before stays visited.
std::string Walk(const fs::path& root, bool recursive,
                 const std::function<void(const fs::path&)>& visit) {
    std::error_code ec;
    const auto options = fs::directory_options::skip_permission_denied;
    if (recursive) {
        fs::recursive_directory_iterator it(root, options, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            visit(it->path());
        }
    } else {
        fs::directory_iterator it(root, options, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            visit(it->path());
        }
    }
    return ec ? ListingError(root, ec) : std::string();
}

// The status with symbolic links followed. A link that leads nowhere is no
// error (it is neither a directory nor a file); a loop or an unreadable
// status is reported.
bool FollowedStatus(const fs::path& p, fs::file_status& status, std::string& error) {
    std::error_code ec;
    status = fs::status(p, ec);
    if (ec && status.type() != fs::file_type::not_found) {
        if (error.empty()) {
            error = ListingError(p, ec);
        }
        return false;
    }
    return true;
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
    std::string error = Walk(path, recursive, [&](const fs::path& p) { entries.push_back(p); });
    SortPaths(entries);
    return error;
}

std::string DirScanner::ListDirectories() {
    std::string statusError;
    std::string error = Walk(path, recursive, [&](const fs::path& p) {
        fs::file_status status;
        if (FollowedStatus(p, status, statusError) && fs::is_directory(status)) {
            directories.push_back(p);
        }
    });
    SortPaths(directories);
    return error.empty() ? statusError : error;
}

std::string DirScanner::ListFiles() {
    std::string statusError;
    std::string error = Walk(path, recursive, [&](const fs::path& p) {
        fs::file_status status;
        if (!FollowedStatus(p, status, statusError) || !fs::is_regular_file(status)) {
            return;
        }
        if (filterByExtension && extensions.count(p.extension().string()) == 0) {
            return;
        }
        files.push_back(p);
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
