#pragma once

#include <string>

enum class FileRead { Read, Missing, NotAFile, Unreadable };

// Reads path whole when it is a regular file once links are followed. The
// type is checked before opening and again on the open file, so a pipe or a
// device never blocks the caller; reason says what went wrong otherwise (a
// link to a missing file, the kind of file it is, or the system's error).
FileRead ReadRegularFile(const std::string& path, std::string& bytes, std::string& reason);
