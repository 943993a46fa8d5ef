// The file browser's file-system side on temporary folders: paths, the
// listing, its order and its size and time texts.
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"
#include "widgets/FileDialogEntry.h"
#include "widgets/FileDialogPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const DirectoryListing& listing) {
    std::vector<std::string> names;
    for (const FileDialogEntry& entry : listing.entries) {
        names.push_back(entry.name);
    }
    return names;
}

const FileDialogEntry* Find(const DirectoryListing& listing, const std::string& name) {
    for (const FileDialogEntry& entry : listing.entries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

FileDialogEntry Entry(const std::string& name, bool directory) {
    FileDialogEntry entry;
    entry.name = name;
    entry.isDirectory = directory;
    return entry;
}

} // namespace

TEST(FileDialogPathsTest, TrimHomeAndRootedPaths) {
    EXPECT_EQ(TrimSpaces(" \t\r\n a b \n"), "a b");
    EXPECT_EQ(TrimSpaces("\v x \f"), "\v x \f"); // only four blanks count
    EXPECT_EQ(TrimSpaces(" \t "), "");
    {
        const ScopedEnv home("HOME", "/home/grower");
        EXPECT_EQ(HomeDirectory(), "/home/grower");
    }
    {
        const ScopedEnv home("HOME", "");
        EXPECT_EQ(HomeDirectory(), "/");
    }
    {
        const ScopedEnv home("HOME", std::nullopt);
        EXPECT_EQ(HomeDirectory(), "/");
    }
    // On this platform a path has no root name: nothing counts as a drive
    // or network path, and a leading separator never does.
    for (const char* path : {"/photos", "photos/2024", "", "C:", "//server/share"}) {
        if (fs::path(path).root_name().empty()) {
            EXPECT_FALSE(IsRootedPath(path)) << path;
        }
    }
}

TEST(FileDialogPathsTest, ResolveAndNormalize) {
    TempDir temp;
    const fs::path base = fs::canonical(temp.Path());
    fs::create_directories(base / "photos" / "2024");
    EXPECT_EQ(ResolvePath("", base.string()), "");
    EXPECT_EQ(ResolvePath("photos/2024", base.string()), (base / "photos" / "2024").string());
    EXPECT_EQ(ResolvePath("photos/../photos/./2024", base.string()),
              (base / "photos" / "2024").string());
    EXPECT_EQ(ResolvePath("..", (base / "photos").string()), base.string());
    // An absolute text replaces the base; a missing tail is normalised.
    EXPECT_EQ(ResolvePath((base / "photos").string(), "/elsewhere"), (base / "photos").string());
    EXPECT_EQ(ResolvePath("photos/new/../later.jpg", base.string()),
              (base / "photos" / "later.jpg").string());

    const ScopedCurrentDir cwd(base / "photos");
    EXPECT_EQ(NormalizePath("  2024 \n"), (base / "photos" / "2024").string());
    EXPECT_EQ(NormalizePath(" "), "");
    EXPECT_EQ(NormalizePath("../photos"), (base / "photos").string());
}

TEST(FileDialogPathsTest, NormalizeGivesOneFormWhateverTheTail) {
    TempDir temp;
    const fs::path base = fs::canonical(temp.Path());
    fs::create_directories(base / "data" / "a");
    const std::string data = (base / "data").string();
    const std::string missing = (base / "gone").string();
    // Existing and missing folders alike; the root keeps its one separator.
    const std::pair<std::string, std::string> cases[] = {
        {data + "/./a/../", data},
        {data + "/", data},
        {data + "//", data},
        {data + "/a/..", data},
        {data + "/.", data},
        {missing + "/./a/../", missing},
        {missing + "/", missing},
        {missing + "/x/", missing + "/x"},
        {"/", "/"},
        {"//", "/"},
    };
    for (const auto& [text, form] : cases) {
        const std::string once = NormalizePath(text);
        EXPECT_EQ(once, form) << text;
        EXPECT_EQ(NormalizePath(once), once) << text;
        EXPECT_EQ(ResolvePath(text, "/elsewhere"), form) << text;
    }
}

// A name that ends or begins with a blank, or holds a backslash, is a name
// like any other here. Each folder has a sibling under the name that
// trimming or cutting at the backslash would give, so that a path leading
// there instead lists the wrong file.
TEST(FileDialogPathsTest, ListedNamesStayAsTheFolderGaveThem) {
    TempDir temp;
    const fs::path base = fs::canonical(temp.Path());
    const std::pair<std::string, std::string> names[] = {
        {"Grow 2024 ", "Grow 2024"}, {" lead", "lead"}, {"tab\t", "tab"},
        {"Grow\\", "Grow"},          {"a\\b", "a"},     {"both\\ ", "both"},
    };
    for (const auto& [name, sibling] : names) {
        SCOPED_TRACE("[" + name + "]");
        fs::create_directory(base / name);
        fs::create_directory(base / sibling);
        WriteFileBytes(base / name / "pic.jpg ", "spaced");
        WriteFileBytes(base / sibling / "other.jpg", "other");
        fs::create_symlink(base / name / "pic.jpg ", base / name / "link.jpg ");
        const std::string folder = (base / name).string();
        const std::string file = (base / name / "pic.jpg ").string();

        EXPECT_EQ(ResolvePath(name, base.string()), folder);
        EXPECT_EQ(ResolvePath(folder, "/elsewhere"), folder);
        EXPECT_EQ(ResolvePath(file, "/elsewhere"), file);
        EXPECT_EQ(CanonicalPath(folder), folder);
        EXPECT_EQ(CanonicalPath(file), file);
        EXPECT_EQ(ParentPath(file), folder);
        EXPECT_EQ(FileNameOf(file), "pic.jpg ");

        const DirectoryListing listing = ListDirectory(folder);
        EXPECT_TRUE(listing.available);
        EXPECT_EQ(listing.directory, folder);
        EXPECT_EQ(Names(listing), (std::vector<std::string>{"link.jpg ", "pic.jpg "}));
        for (const FileDialogEntry& entry : listing.entries) {
            // The link leads to its target, under the target's own name.
            EXPECT_EQ(entry.fullPath, file) << entry.name;
            EXPECT_EQ(CanonicalPath(entry.fullPath), entry.fullPath) << entry.name;
        }
    }
}

TEST(FileDialogPathsTest, KindsOfPaths) {
    TempDir temp;
    WriteFileBytes(temp / "a.txt", "a");
    fs::create_directory(temp / "dir");
    fs::create_symlink(temp / "dir", temp / "dir-link");
    fs::create_symlink(temp / "gone", temp / "dangling");
    ASSERT_EQ(mkfifo((temp / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(KindOfPath((temp / "a.txt").string()), PathKind::Other);
    EXPECT_EQ(KindOfPath((temp / "dir").string()), PathKind::Directory);
    EXPECT_EQ(KindOfPath((temp / "dir-link").string()), PathKind::Directory);
    EXPECT_EQ(KindOfPath((temp / "dangling").string()), PathKind::Other);
    EXPECT_EQ(KindOfPath((temp / "missing").string()), PathKind::Missing);
    EXPECT_TRUE(IsRegularFilePath((temp / "a.txt").string()));
    for (const fs::path& refused : {temp / "pipe", temp / "dangling", temp / "dir",
                                    fs::path("/dev/null"), temp / "missing"}) {
        EXPECT_FALSE(IsRegularFilePath(refused.string())) << refused;
    }
}

TEST(FileDialogListingTest, DirectoriesFirstThenNamesWithoutCase) {
    TempDir temp;
    fs::create_directory(temp / "b");
    fs::create_directory(temp / "A");
    WriteFileBytes(temp / "a.txt", "x");
    WriteFileBytes(temp / "B.png", "x");
    const DirectoryListing listing = ListDirectory(temp.Path().string());
    EXPECT_TRUE(listing.available);
    EXPECT_EQ(listing.error, "");
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"A", "b", "a.txt", "B.png"}));

    // Only A-Z are lowered; bytes compare unsigned; a prefix goes first.
    EXPECT_TRUE(CompareEntries(Entry("zz", true), Entry("aa", false)));
    EXPECT_FALSE(CompareEntries(Entry("aa", false), Entry("zz", true)));
    EXPECT_TRUE(CompareEntries(Entry("ab", false), Entry("ABC", false)));
    EXPECT_FALSE(CompareEntries(Entry("ABC", false), Entry("ab", false)));
    EXPECT_TRUE(CompareEntries(Entry("a_", false), Entry("aB", false))); // '_' < 'b'
    EXPECT_TRUE(CompareEntries(Entry("Z", false), Entry("\xc3\xa9", false)));
    EXPECT_FALSE(CompareEntries(Entry("Abc", false), Entry("aBC", false)));
    EXPECT_FALSE(CompareEntries(Entry("aBC", false), Entry("Abc", false)));
}

TEST(FileDialogListingTest, EntriesTypesSizesAndPaths) {
    TempDir temp;
    const fs::path base = fs::canonical(temp.Path());
    fs::create_directory(base / "folder");
    WriteFileBytes(base / "small.txt", std::string(1023, 'x'));
    WriteFileBytes(base / "kilo.txt", std::string(1024, 'x'));
    fs::create_symlink(base / "folder", base / "folder-link");
    fs::create_symlink(base / "missing", base / "dangling");
    ASSERT_EQ(mkfifo((base / "pipe").c_str(), 0600), 0);

    // The folder given with a detour is listed canonically.
    const DirectoryListing listing = ListDirectory((base / "folder" / "..").string());
    EXPECT_EQ(listing.directory, base.string());
    ASSERT_EQ(listing.entries.size(), 6u);
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"folder", "folder-link", "dangling",
                                                        "kilo.txt", "pipe", "small.txt"}));
    const FileDialogEntry* folder = Find(listing, "folder");
    EXPECT_EQ(folder->typeText, "Dir");
    EXPECT_EQ(folder->sizeText, "-");
    EXPECT_EQ(folder->fullPath, (base / "folder").string());
    // A link to a folder lists as one, under the folder's own path.
    const FileDialogEntry* link = Find(listing, "folder-link");
    EXPECT_TRUE(link->isDirectory);
    EXPECT_EQ(link->fullPath, (base / "folder").string());
    EXPECT_EQ(Find(listing, "small.txt")->sizeText, "1023 B");
    EXPECT_EQ(Find(listing, "kilo.txt")->sizeText, "1.0 KB");
    EXPECT_EQ(Find(listing, "kilo.txt")->typeText, "File");
    EXPECT_EQ(Find(listing, "kilo.txt")->fullPath, (base / "kilo.txt").string());
    EXPECT_FALSE(Find(listing, "kilo.txt")->modifiedText.empty());
    // Sizes that cannot be read.
    EXPECT_EQ(Find(listing, "dangling")->sizeText, "--");
    EXPECT_EQ(Find(listing, "dangling")->typeText, "File");
    EXPECT_EQ(Find(listing, "dangling")->modifiedText, "");
    EXPECT_EQ(Find(listing, "dangling")->fullPath, (base / "dangling").string());
    EXPECT_EQ(Find(listing, "pipe")->sizeText, "--");
}

TEST(FileDialogListingTest, AMissingOrNonDirectoryPathIsNotAvailable) {
    TempDir temp;
    WriteFileBytes(temp / "file", "x");
    for (const fs::path& path : {temp / "missing", temp / "file"}) {
        const DirectoryListing listing = ListDirectory(path.string());
        EXPECT_FALSE(listing.available) << path;
        EXPECT_TRUE(listing.entries.empty());
    }
}

// A folder the user may enter but not read lists nothing, with the
// system's reason.
TEST(FileDialogListingTest, AFolderThatCannotBeOpenedSaysWhy) {
    TempDir temp;
    fs::permissions(temp.Path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    const fs::path locked = fs::canonical(temp.Path()) / "locked";
    fs::create_directory(locked);
    WriteFileBytes(locked / "a.jpg", "a");
    fs::permissions(locked, fs::perms::owner_all | fs::perms::others_exec);
    std::string message;
    const int code = RunUnprivileged(
        [&locked](std::string& text) {
            const DirectoryListing listing = ListDirectory(locked.string());
            text = std::string(listing.available ? "available " : "unavailable ") +
                   std::to_string(listing.entries.size()) + " " + listing.error;
            return 0;
        },
        message);
    fs::permissions(locked, fs::perms::owner_all);
    if (code == kCannotDropPrivileges) {
        GTEST_SKIP() << "running as root without the right to become another user";
    }
    ASSERT_EQ(code, 0) << message;
    EXPECT_EQ(message,
              "available 0 Cannot read directory: " + locked.string() + " (Permission denied)");
}

// A name that a blank at its ends, a control character or a leading quote
// would make look like another is shown in quotes, escaped: no two names
// show alike, whatever marks a name holds of its own.
TEST(FileDialogListingTest, ShownNamesNeverLookAlike) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"pic.jpg", "pic.jpg"},
        {"pic.jpg ", "\"pic.jpg \""},
        {"pic.jpg\xc2\xb7", "pic.jpg\xc2\xb7"},
        {"pic.jpg\xc2\xa0", "\"pic.jpg\xc2\xa0\""}, // a no-break space
        {"Grow 2024 ", "\"Grow 2024 \""},
        {"  dir", "\"  dir\""},
        {" a b ", "\" a b \""},
        {"a b", "a b"},
        {"  ", "\"  \""},
        {"\"quoted\"", "\"\\\"quoted\\\"\""},
        {"say \"hi\"", "say \"hi\""},
        {"back\\slash", "back\\slash"},
        {" back\\slash", "\" back\\\\slash\""},
        {"two\nlines", "\"two\\nlines\""},
        {"tab\there", "\"tab\\there\""},
        {"bell\x07", "\"bell\\x07\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownName(c.name), c.shown) << "[" << c.name << "]";
    }
    // A path is quoted whole where one of its names would be.
    EXPECT_EQ(ShownPath("/home/grower/pics/dir"), "/home/grower/pics/dir");
    EXPECT_EQ(ShownPath("/home/grower/pics/dir "), "\"/home/grower/pics/dir \"");
    EXPECT_EQ(ShownPath("/home/Grow 2024 /pic.jpg"), "\"/home/Grow 2024 /pic.jpg\"");
    EXPECT_EQ(ShownPath("/home/Grow 2024/pic.jpg"), "/home/Grow 2024/pic.jpg");
    EXPECT_EQ(ShownPath("/"), "/");
}

TEST(FileDialogListingTest, FormatSize) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 B"},
        {512, "512 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {150 * 1024, "150 KB"},
        {104857600, "100 MB"},
        {uint64_t(5) << 30, "5.0 GB"},
        // The unit and the decimals follow the value as rounded for display.
        {107374120447, "100 GB"},
        {102348, "99.9 KB"},
        {102349, "100 KB"},
        {1048063, "1023 KB"},
        {1048575, "1.0 MB"},
        {(uint64_t(1) << 30) - 1, "1.0 GB"},
        {uint64_t(1) << 50, "1024 TB"},
        {UINT64_MAX, "16777216 TB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(FormatSize(bytes), text) << bytes;
    }
}

TEST(FileDialogListingTest, FormatTime) {
    const ScopedEnv tz("TZ", "UTC");
    tzset();
    using namespace std::chrono;
    const sys_seconds when = sys_days{year{2024} / 5 / 1} + hours{13} + minutes{7} + seconds{59};
    const fs::file_time_type fileTime =
        fs::file_time_type::clock::from_sys(time_point_cast<fs::file_time_type::duration>(when));
    EXPECT_EQ(FormatTime(fileTime), "2024-05-01 13:07");
    // A file's own time.
    TempDir temp;
    WriteFileBytes(temp / "f", "x");
    fs::last_write_time(temp / "f", fileTime);
    EXPECT_EQ(FormatTime(fs::last_write_time(temp / "f")), "2024-05-01 13:07");
    // Zero, and the minimum an unreadable time reads as: nothing shown.
    EXPECT_EQ(FormatTime(fs::file_time_type{}), "");
    EXPECT_EQ(FormatTime(fs::file_time_type::min()), "");
    // The far end of the file clock is shown or left out, never undefined.
    const std::string far = FormatTime(fs::file_time_type::max());
    EXPECT_TRUE(far.empty() || far.size() == 16u) << far;
    tzset();
}
