/*
 * Runs DirScanner over real temporary folders and compares the three lists it fills, entries,
 * directories and files, and the error text that Scan returns, empty on success. A caller sets
 * path, recursive and the extension filter, calls Scan, then reads the lists or their joined form.
 * Most cases use the fixture's small tree; the error cases build their own with symlink loops,
 * missing paths and closed folders. The permission case scans in a child process, because giving
 * up root cannot be undone in the test process.
 */
#include "render/DirScanner.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// a/          (directory)
// a/inner.txt
// a/deep/z.PNG
// A.png
// b.txt
// noext
// .hidden
// link-to-a -> a
// dangling  -> missing
class DirScannerTree : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.Path() / "a" / "deep");
        WriteFileBytes(dir / "a/inner.txt", "x");
        WriteFileBytes(dir / "a/deep/z.PNG", "x");
        WriteFileBytes(dir / "A.png", "x");
        WriteFileBytes(dir / "b.txt", "x");
        WriteFileBytes(dir / "noext", "x");
        WriteFileBytes(dir / ".hidden", "x");
        fs::create_directory_symlink(dir / "a", dir / "link-to-a");
        // A link may be created without its target, so this one stays broken on purpose.
        fs::create_symlink(dir / "missing", dir / "dangling");
    }

    // Paths relative to the tree, in list order.
    std::vector<std::string> Rel(const std::vector<fs::path>& list) const {
        std::vector<std::string> out;
        for (const auto& p : list) {
            // Works on the text of the paths and does not resolve links; otherwise link-to-a would
            // come out as a.
            out.push_back(p.lexically_relative(dir.Path()).string());
        }
        return out;
    }

    TempDir dir;
};

using Names = std::vector<std::string>;

// One row of the listing table: the settings given to the scanner and the three lists expected
// back, relative to the tree. The filter flag is separate from the extensions, since an empty set
// with the filter on lets no file through.
struct ScanCase {
    const char* name;
    bool recursive;
    bool filter;
    std::set<std::string> extensions;
    Names entries;
    Names directories;
    Names files;
};

TEST_F(DirScannerTree, ListsSortedByCharacterCodes) {
    // The order is by byte value: '.' before capitals, capitals before small letters. The filter
    // narrows the files alone, so entries and directories are the same with and without it. The
    // dangling link is an entry but neither a directory nor a file, and an empty extension in the
    // set matches both "noext" and ".hidden".
    const ScanCase cases[] = {
        {"direct",
         false,
         false,
         {},
         {".hidden", "A.png", "a", "b.txt", "dangling", "link-to-a", "noext"},
         {"a", "link-to-a"},
         {".hidden", "A.png", "b.txt", "noext"}},
        // The extension keeps its dot and its case; ".hidden" has none.
        {"filtered",
         false,
         true,
         {".png", ".txt", ""},
         {".hidden", "A.png", "a", "b.txt", "dangling", "link-to-a", "noext"},
         {"a", "link-to-a"},
         {".hidden", "A.png", "b.txt", "noext"}},
        {"filtered by case",
         false,
         true,
         {".png"},
         {".hidden", "A.png", "a", "b.txt", "dangling", "link-to-a", "noext"},
         {"a", "link-to-a"},
         {"A.png"}},
        // Directory links are listed but not followed.
        {"recursive",
         true,
         false,
         {},
         {".hidden", "A.png", "a", "a/deep", "a/deep/z.PNG", "a/inner.txt", "b.txt", "dangling",
          "link-to-a", "noext"},
         {"a", "a/deep", "link-to-a"},
         {".hidden", "A.png", "a/deep/z.PNG", "a/inner.txt", "b.txt", "noext"}},
        {"recursive filtered",
         true,
         true,
         {".PNG", ".txt"},
         {".hidden", "A.png", "a", "a/deep", "a/deep/z.PNG", "a/inner.txt", "b.txt", "dangling",
          "link-to-a", "noext"},
         {"a", "a/deep", "link-to-a"},
         {"a/deep/z.PNG", "a/inner.txt", "b.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirScanner scanner;
        scanner.path = dir.Path().string();
        scanner.recursive = c.recursive;
        scanner.filterByExtension = c.filter;
        scanner.extensions = c.extensions;
        // An empty string means success, so the dangling link is not an error.
        EXPECT_EQ(scanner.Scan(), "");
        EXPECT_EQ(Rel(scanner.entries), c.entries);
        EXPECT_EQ(Rel(scanner.directories), c.directories);
        EXPECT_EQ(Rel(scanner.files), c.files);
    }
}

TEST_F(DirScannerTree, JoinsWithLineFeedsBetween) {
    DirScanner scanner;
    scanner.path = (dir.Path() / "a").string();
    ASSERT_EQ(scanner.Scan(), "");
    const std::string a = (dir.Path() / "a").string();
    // The joined text holds paths that start with the scanned path, and no line feed follows the
    // last one.
    EXPECT_EQ(scanner.JoinEntries(), a + "/deep\n" + a + "/inner.txt");
    EXPECT_EQ(scanner.JoinDirectories(), a + "/deep");
    EXPECT_EQ(scanner.JoinFiles(), a + "/inner.txt");

    scanner.path = (dir.Path() / "a" / "deep").string();
    // The set of extensions is still empty, so z.PNG is left out and the list of files joins to an
    // empty string.
    scanner.filterByExtension = true;
    ASSERT_EQ(scanner.Scan(), "");
    EXPECT_EQ(scanner.JoinDirectories(), "");
    EXPECT_EQ(scanner.JoinFiles(), "");
}

TEST_F(DirScannerTree, ARescanReplacesTheLists) {
    DirScanner scanner;
    scanner.path = dir.Path().string();
    ASSERT_EQ(scanner.Scan(), "");
    scanner.path = (dir.Path() / "a").string();
    ASSERT_EQ(scanner.Scan(), "");
    // Just the contents of a, without the lists of the first scan in front of them.
    EXPECT_EQ(Rel(scanner.entries), (Names{"a/deep", "a/inner.txt"}));
}

TEST(DirScanner, StartsWithTheCurrentDirectoryAndNoFilter) {
    DirScanner scanner;
    EXPECT_EQ(scanner.path, ".");
    EXPECT_FALSE(scanner.recursive);
    EXPECT_FALSE(scanner.filterByExtension);
    EXPECT_TRUE(scanner.extensions.empty());
}

TEST(DirScanner, MissingPathIsReportedWithEmptyLists) {
    TempDir dir;
    DirScanner scanner;
    scanner.path = dir.Path().string();
    WriteFileBytes(dir / "old.txt", "x");
    // Fills the lists first, so that the scan of the missing path has something to empty.
    ASSERT_EQ(scanner.Scan(), "");
    ASSERT_FALSE(scanner.files.empty());

    // Long enough that a fixed-size message buffer would cut it.
    const std::string name(200, 'm');
    const std::string missing = (dir.Path() / name / name / name).string();
    scanner.path = missing;
    EXPECT_EQ(scanner.Scan(), "Error, path not found: '" + missing + "'");
    EXPECT_TRUE(scanner.entries.empty());
    EXPECT_TRUE(scanner.directories.empty());
    EXPECT_TRUE(scanner.files.empty());
}

TEST(DirScanner, AFileInsteadOfAFolderIsAnErrorNotAnException) {
    TempDir dir;
    WriteFileBytes(dir / "projects", "not a folder");
    DirScanner scanner;
    scanner.path = (dir.Path() / "projects").string();
    scanner.recursive = true;
    std::string error;
    ASSERT_NO_THROW(error = scanner.Scan());
    // rfind from position 0 tests for a prefix. The system's own reason follows it and is not
    // compared.
    EXPECT_EQ(error.rfind("Error, cannot list '" + scanner.path + "': ", 0), 0u) << error;
    EXPECT_TRUE(scanner.entries.empty());
}

TEST(DirScanner, ASymlinkLoopIsReportedAndTheRestIsKept) {
    TempDir dir;
    fs::create_directory(dir.Path() / "projects");
    const fs::path projects = dir.Path() / "projects";
    WriteFileBytes(projects / "plant.txt", "x");
    fs::create_directory(projects / "tent");
    // Each link leads to the other, so asking for the type of either fails. That is a real error,
    // unlike a link whose target is simply absent.
    fs::create_symlink(projects / "loop-b", projects / "loop-a");
    fs::create_symlink(projects / "loop-a", projects / "loop-b");

    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "recursive" : "direct");
        DirScanner scanner;
        scanner.path = projects.string();
        scanner.recursive = recursive;
        std::string error;
        ASSERT_NO_THROW(error = scanner.Scan());
        // The prefix ends at "loop-" because the order in which a folder is read is not fixed, and
        // either link may be the one reported.
        EXPECT_EQ(error.rfind("Error, cannot list '" + (projects / "loop-").string(), 0), 0u)
            << error;
        // Both loops, plant.txt and tent. The loops are entries, but without a known type they
        // appear in neither of the other lists.
        EXPECT_EQ(scanner.entries.size(), 4u);
        EXPECT_EQ(scanner.directories, (std::vector<fs::path>{projects / "tent"}));
        EXPECT_EQ(scanner.files, (std::vector<fs::path>{projects / "plant.txt"}));
    }

    // The scanned path itself being a loop.
    DirScanner scanner;
    scanner.path = (projects / "loop-a").string();
    std::string error;
    ASSERT_NO_THROW(error = scanner.Scan());
    EXPECT_EQ(error.rfind("Error, cannot list '" + scanner.path + "': ", 0), 0u) << error;
}

// Runs the scan in a child process as an unprivileged user, since root reads
// every folder; answers the error text and the joined lists.
std::string ScanAsNobody(const DirScanner& setup) {
    // fds[0] is the reading end, kept by the parent, and fds[1] the writing end, kept by the
    // child.
    int fds[2];
    if (pipe(fds) != 0) {
        return "pipe failed";
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The group goes first, since after setuid the process may no longer change it. A user
        // other than root skips both calls and scans as itself.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            // _exit leaves at once, without the exit handlers and buffers inherited from the test
            // program.
            _exit(2);
        }
        // Scan fills the lists of its object and setup is const, so the child works on a copy.
        DirScanner scanner = setup;
        std::string out = scanner.Scan();
        out += "|" + scanner.JoinEntries() + "|" + scanner.JoinDirectories() + "|" +
               scanner.JoinFiles();
        const ssize_t written = write(fds[1], out.data(), out.size());
        // A short write counts as a failure, so a cut result is never compared as if it were
        // whole.
        _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 3);
    }
    // While the parent still holds the writing end, read would never report the end of the data
    // and the loop below would hang.
    close(fds[1]);
    std::string out;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // Waits after reading everything: a child blocked on a full pipe would never exit if the
    // parent waited first. The call also removes the finished child.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child failed";
    }
    return out;
}

TEST(DirScanner, FoldersWithoutPermission) {
    TempDir dir;
    const fs::path projects = dir.Path() / "projects";
    fs::create_directories(projects / "closed");
    fs::create_directories(projects / "listable");
    WriteFileBytes(projects / "closed" / "secret.txt", "x");
    WriteFileBytes(projects / "listable" / "name-only.txt", "x");
    WriteFileBytes(projects / "open.txt", "x");
    // The child needs search permission on each folder above the files, including the temporary
    // one.
    fs::permissions(dir.Path(), fs::perms::all);
    fs::permissions(projects, fs::perms::all);
    fs::permissions(projects / "open.txt", fs::perms::all);
    // No read permission: cannot be listed at all, so it counts as empty.
    fs::permissions(projects / "closed", fs::perms::none);
    // Read but no search permission: names are listed, their status is not.
    fs::permissions(projects / "listable",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const std::string p = projects.string();
    DirScanner recursive;
    recursive.path = p;
    recursive.recursive = true;
    // The closed folder is listed, its contents are not; the names in the
    // listable one are, typed by the listing itself.
    const std::string listed =
        p + "/closed\n" + p + "/listable\n" + p + "/listable/name-only.txt\n" + p + "/open.txt";
    // The parts are the error, entries, directories and files. The closed folder alone gives an
    // error, and the scan still goes on to its siblings.
    EXPECT_EQ(ScanAsNobody(recursive), "Error, cannot list '" + p + "/closed': Permission denied|" +
                                           listed + "|" + p + "/closed\n" + p + "/listable|" + p +
                                           "/listable/name-only.txt\n" + p + "/open.txt");

    // An unreadable folder is no empty success.
    DirScanner closed;
    closed.path = p + "/closed";
    // Three bars with nothing between or after them: the error and three empty lists.
    EXPECT_EQ(ScanAsNobody(closed), "Error, cannot list '" + p + "/closed': Permission denied|||");
}

} // namespace
