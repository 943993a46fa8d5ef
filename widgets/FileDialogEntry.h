#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One listed directory entry of the file browser, as its table shows it.
struct FileDialogEntry {
    // The file name (the whole path text when that is empty).
    std::string name;
    // Absolute and canonical where possible.
    std::string fullPath;
    std::string typeText;     // "Dir" or "File"
    std::string sizeText;     // "-" for a directory, "--" when unreadable
    std::string modifiedText; // FormatTime of the last write
    // After following links.
    bool isDirectory = false;
};

// The listing order: directories first, then the names compared byte by
// byte with A-Z lowered, a prefix before the longer name.
bool CompareEntries(const FileDialogEntry& a, const FileDialogEntry& b);

// A file or folder name as the grower reads it (the browser's list, its
// status line, the photo list): the name itself, unless a blank at its
// start or its end (a space or another blank character), a control
// character or a leading double quote would make it look like another
// name; then in double quotes, with \" and \\ and the control characters
// (\n, \t, \xNN) escaped. So "pic.jpg " shows as "\"pic.jpg \"", unlike
// "pic.jpg" and unlike a name that holds a mark of its own: no file name can
// hold a form that another one shows as, since a name shown as it is never
// starts with a quote.
std::string ShownName(const std::string& name);

// A path shown the same way: as it is, unless one of its names would be
// quoted (or it starts with a double quote); then the whole path in double
// quotes, escaped as ShownName escapes.
std::string ShownPath(const std::string& path);

// "512 B", "1.5 KB", "150 KB", ... up to TB: one decimal below 100.
std::string FormatSize(uint64_t bytes);

// The local time of a file time as "%Y-%m-%d %H:%M"; empty for a zero time
// and for one that cannot be shown (an unreadable time reads as the file
// clock's minimum, a time beyond the calendar's years).
std::string FormatTime(std::filesystem::file_time_type time);

// One directory listed: the canonical directory, its entries in display
// order and what went wrong.
struct DirectoryListing {
    std::string directory;
    std::vector<FileDialogEntry> entries;
    // The directory exists and is one.
    bool available = false;
    // Empty, or the status text of a directory that could not be opened or
    // read to the end (the entries read so far stay).
    std::string error;
};

// Lists the directory (made absolute and canonical first). The folder is
// canonicalised once; an entry's full path is built from it, and only a
// symbolic link is canonicalised on its own.
DirectoryListing ListDirectory(const std::string& directory);
