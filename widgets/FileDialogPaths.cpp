#include "widgets/FileDialogPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Either slash may begin a network path's root name (only Windows has root
// names).
bool IsRootSlash(char c) {
    return c == '/' || c == '\\';
}

// A separator between the names of a path: a backslash is one only where the
// platform's paths say so; elsewhere it is a byte of a name.
bool IsNameSeparator(char c) {
    return c == '/' || (fs::path::preferred_separator == '\\' && c == '\\');
}

bool IsPathPadding(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One form for a folder whatever its tail: "/data/" and "/data/./a/../" both
// give "/data" (the standard library keeps a trailing separator on some).
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && IsNameSeparator(path.back()) &&
           fs::path(path.substr(0, path.size() - 1)).has_relative_path()) {
        path.pop_back();
    }
    return path;
}

} // namespace

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0' ? std::string(home) : std::string("/");
}

std::string TrimSpaces(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsPathPadding(text[begin])) {
        ++begin;
    }
    while (end > begin && IsPathPadding(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool IsRootedPath(const std::string& path) {
    const fs::path p(path);
    const std::string rootName = p.root_name().string();
    if (rootName.size() == 2 && rootName[1] == ':') {
        return p.has_root_directory();
    }
    return rootName.size() > 2 && IsRootSlash(rootName[0]) && IsRootSlash(rootName[1]);
}

std::string ResolvePath(const std::string& text, const std::string& base) {
    if (text.empty()) {
        return {};
    }
    const fs::path joined = IsRootedPath(text) ? fs::path(text) : fs::path(base) / fs::path(text);
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(joined, ec);
    return WithoutTrailingSeparators(ec ? joined.string() : canonical.string());
}

std::string CanonicalPath(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    std::error_code ec;
    fs::path absolute(path);
    if (!IsRootedPath(path)) {
        absolute = fs::absolute(absolute, ec);
        if (ec) {
            absolute = fs::path(path);
        }
    }
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return WithoutTrailingSeparators(ec ? absolute.string() : canonical.string());
}

std::string NormalizePath(const std::string& text) {
    return CanonicalPath(TrimSpaces(text));
}

PathKind KindOfPath(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(fs::status(path, ec))) {
        return PathKind::Directory;
    }
    return fs::exists(fs::symlink_status(path, ec)) ? PathKind::Other : PathKind::Missing;
}

bool IsRegularFilePath(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec));
}

std::string ParentPath(const std::string& path) {
    return fs::path(path).parent_path().string();
}

std::string FileNameOf(const std::string& path) {
    return fs::path(path).filename().string();
}
