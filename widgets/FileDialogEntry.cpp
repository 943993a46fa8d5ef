/*
 * Reads a folder for the file browser and turns each entry into the texts its table shows.
 * ListDirectory canonicalises the folder, walks it, has MakeEntry build each row and sorts the
 * rows with CompareEntries. File-system failures come back as error codes: one on a single entry
 * ends in a placeholder or an empty text, one in the walk in an error text beside the rows already
 * read. ShownName and ShownPath work apart from the listing and quote names that would mislead a
 * reader.
 */
#include "widgets/FileDialogEntry.h"

#include "framework/Utf8Text.h"
#include "widgets/FileDialogPaths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Lowers ASCII letters only and whatever the locale, so the bytes of a multi-byte character stay
// as they are.
unsigned char LowerByte(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

FileDialogEntry MakeEntry(const fs::directory_entry& item, const fs::path& directory) {
    FileDialogEntry entry;
    const fs::path& path = item.path();
    entry.name = path.filename().string();
    if (entry.name.empty()) {
        entry.name = path.string();
    }
    // Each call overwrites ec, so it has to be tested before the next call. A link test that fails
    // counts as "no link", and the path is then joined from the folder and the name.
    std::error_code ec;
    entry.fullPath =
        item.is_symlink(ec) ? CanonicalPath(path.string()) : (directory / path.filename()).string();
    // The type cached by the iteration where it is known.
    entry.isDirectory = item.is_directory(ec) && !ec;
    entry.typeText = entry.isDirectory ? "Dir" : "File";
    if (entry.isDirectory) {
        entry.sizeText = "-";
    } else {
        const uintmax_t size = item.file_size(ec);
        entry.sizeText = ec ? "--" : FormatSize(size);
    }
    // On failure last_write_time gives the file clock's minimum, which FormatTime turns into an
    // empty text, so ec needs no test here.
    entry.modifiedText = FormatTime(item.last_write_time(ec));
    return entry;
}

} // namespace

bool CompareEntries(const FileDialogEntry& a, const FileDialogEntry& b) {
    if (a.isDirectory != b.isDirectory) {
        return a.isDirectory;
    }
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, so that names beginning beyond ASCII come after the ASCII
        // ones whether char is signed or not.
        const unsigned char ca = LowerByte(static_cast<unsigned char>(a.name[i]));
        const unsigned char cb = LowerByte(static_cast<unsigned char>(b.name[i]));
        if (ca != cb) {
            return ca < cb;
        }
    }
    // Names that differ only in ASCII case are equal here: for "Readme" and "readme" both orders
    // answer false, and std::sort may leave them either way round.
    return a.name.size() < b.name.size();
}

namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// A character that draws nothing: at a name's start or end it would not
// show.
bool IsBlankCodepoint(uint32_t c) {
    return c == 0x20 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200d) || c == 0x2028 ||
           c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x2060 || c == 0x3000 || c == 0xfeff;
}

bool StartsOrEndsBlank(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    size_t length = 0;
    if (IsBlankCodepoint(Utf8DecodeAt(text, 0, length))) {
        return true;
    }
    // The last character is decoded from its first byte, since a blank such as U+3000 takes three
    // bytes and its last byte alone would tell nothing.
    return IsBlankCodepoint(Utf8DecodeAt(text, Utf8PrevBoundary(text, text.size()), length));
}

bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The backslash is escaped too, so that a name holding a backslash and an "n" does not
        // read like one holding a line feed.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (IsControl(c)) {
            // Exactly the backslash, the "x", two digits and the terminator: 0x1b becomes \x1b.
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

} // namespace

std::string ShownName(const std::string& name) {
    const bool quote =
        (!name.empty() && name.front() == '"') || StartsOrEndsBlank(name) || HasControl(name);
    return quote ? Quoted(name) : name;
}

std::string ShownPath(const std::string& path) {
    bool quote = (!path.empty() && path.front() == '"') || HasControl(path);
    // Checks the names between the slashes one at a time: "/a /b" gives "", "a " and "b", and the
    // second has the whole path quoted. Without a further slash the end of the text stands in for
    // it, so start becomes size + 1 and the loop ends.
    for (size_t start = 0; start <= path.size() && !quote;) {
        const size_t slash = std::min(path.find('/', start), path.size());
        quote = StartsOrEndsBlank(std::string_view(path).substr(start, slash - start));
        start = slash + 1;
    }
    return quote ? Quoted(path) : path;
}

std::string FormatSize(uint64_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    int divisions = 0;
    // At least one division happens, as smaller counts have returned above, so divisions - 1 is an
    // index from 0 to 3. 1536 bytes become 1.5 with one division: "1.5 KB".
    while (divisions < 4 && value >= 1024.0) {
        value /= 1024.0;
        ++divisions;
    }
    // The unit and the decimals follow the value as printed: 99.96 prints as
    // "100.0" and so takes no decimal, 1023.6 prints as "1024" and so is the
    // next unit's 1.0.
    char text[64];
    // 1048575 bytes arrive as 1023.999 KB and print as "1024", so a second round divides once more
    // and prints "1.0" with MB. At TB there is no next unit and the number may grow past 1024.
    for (;;) {
        std::snprintf(text, sizeof(text), "%.1f", value);
        if (std::strtod(text, nullptr) >= 100.0) {
            std::snprintf(text, sizeof(text), "%.0f", value);
        }
        if (std::strtod(text, nullptr) < 1024.0 || divisions == 4) {
            break;
        }
        value /= 1024.0;
        ++divisions;
    }
    return std::string(text) + " " + kUnits[divisions - 1];
}

std::string FormatTime(fs::file_time_type time) {
    using std::chrono::seconds;
    if (time.time_since_epoch().count() == 0 || time == fs::file_time_type::min()) {
        return {};
    }
    // Whole seconds first: the file clock's extremes overflow a conversion
    // in its own unit.
    const int64_t fileSeconds =
        std::chrono::duration_cast<seconds>(time.time_since_epoch()).count();
    // The file clock's own zero as system-clock seconds: the distance between the two epochs,
    // which added to file seconds gives seconds since 1970.
    const int64_t offset =
        std::chrono::duration_cast<seconds>(
            fs::file_time_type::clock::to_sys(fs::file_time_type{}).time_since_epoch())
            .count();
    int64_t systemSeconds = 0;
    if (__builtin_add_overflow(fileSeconds, offset, &systemSeconds)) {
        return {};
    }
    const std::time_t t = static_cast<std::time_t>(systemSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return {};
    }
    char text[64];
    if (std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &local) == 0) {
        return {};
    }
    return text;
}

DirectoryListing ListDirectory(const std::string& directory) {
    DirectoryListing listing;
    listing.directory = CanonicalPath(directory);
    std::error_code ec;
    const fs::file_status status = fs::status(listing.directory, ec);
    // Returns with available false and an empty error, so a caller has to look at available to
    // tell this from an empty folder.
    if (ec || !fs::is_directory(status)) {
        return listing;
    }
    // Set before the folder is opened: one that exists but cannot be read is available and carries
    // an error.
    listing.available = true;
    const fs::path folder(listing.directory);
    fs::directory_iterator it(folder, ec);
    if (ec) {
        listing.error = "Cannot read directory: " + listing.directory + " (" + ec.message() + ")";
        return listing;
    }
    const fs::directory_iterator end;
    while (it != end) {
        listing.entries.push_back(MakeEntry(*it, folder));
        // A successful increment clears ec, so after the loop it is set only if the walk broke
        // off. MakeEntry has an error code of its own and cannot disturb this one.
        if (it.increment(ec); ec) {
            break;
        }
    }
    if (ec) {
        listing.error =
            "Directory listing incomplete: " + listing.directory + " (" + ec.message() + ")";
    }
    // Also done after a broken walk, so that a partial listing is in display order too.
    std::sort(listing.entries.begin(), listing.entries.end(), CompareEntries);
    return listing;
}
