#pragma once

#include <string>

// How the file browser turns typed and given paths into absolute, normalised
// ones. Every operation uses the standard file-system library with error
// codes: none throws, a path that cannot be made canonical is used as it is.

// The environment variable "HOME"; "/" when it is unset or empty.
std::string HomeDirectory();
// The text without leading and trailing spaces, tabs, line feeds and
// carriage returns.
std::string TrimSpaces(const std::string& text);
// A drive path (a two-character root name ending in a colon, with a root
// directory) or a network path (a longer root name beginning with two
// slashes or backslashes). A path starting with one separator is not rooted.
bool IsRootedPath(const std::string& path);
// The text appended to base (unless rooted; an absolute text replaces the
// base), made weakly canonical, else the joined path; empty for an empty
// text. Like the two below, without a trailing separator (but for the root),
// so that one folder has one form.
std::string ResolvePath(const std::string& text, const std::string& base);
// The trimmed text made absolute against the working directory (unless
// rooted), then weakly canonical; else that absolute (or rooted) path; empty
// for an empty text.
std::string NormalizePath(const std::string& text);
// NormalizePath without the trimming: a folder's own name may begin or end
// with a space.
std::string CanonicalPath(const std::string& path);

// What lies at a path: nothing, a directory (links followed), or anything
// else that exists, a dangling link included.
enum class PathKind { Missing, Directory, Other };
PathKind KindOfPath(const std::string& path);
// The path names a regular file once links are followed: the only kind the
// browser chooses (opening a pipe or a device could block the program).
bool IsRegularFilePath(const std::string& path);
// The path's parent as text (empty when it has none).
std::string ParentPath(const std::string& path);
// The path's file name as text.
std::string FileNameOf(const std::string& path);
