/*
 * Writes JSON documents to real folders and checks the two promises callers depend on: the target
 * holds either its old content or a complete new document, and no temporary file stays behind,
 * whether the write succeeds or fails. Failures are provoked at different stages, namely creating
 * the folder, writing the bytes and renaming over the target, and the system's reason is expected
 * in the optional error string. The last test fixes the form of the temporary names.
 */
#include "framework/WriteJsonFileAtomic.h"

#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Names left in a folder, for checking that no temporary file stayed behind.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted to compare as a list.
    std::sort(names.begin(), names.end());
    return names;
}

json BigValue(size_t bytes) {
    return json{{"payload", std::string(bytes, 'x')}};
}

} // namespace

TEST(WriteJsonFileAtomic, WritesIndentedDocumentWithFinalNewlineAndCreatesFolder) {
    TempDir dir;
    const fs::path target = dir / "state" / "keybindings.json";
    // The keys are given out of order on purpose: nlohmann::json keeps object keys sorted, so the
    // file starts with "a" and ends with "schema".
    const json value = {{"schema", 1}, {"profile", "Default"}, {"b", {1, 2}}, {"a", "gr\xc3\xbcn"}};
    ASSERT_TRUE(WriteJsonFileAtomic(target.string(), value));
    EXPECT_EQ(ReadFileBytes(target),
              "{\n  \"a\": \"gr\xc3\xbcn\",\n  \"b\": [\n    1,\n    2\n  ],\n"
              "  \"profile\": \"Default\",\n  \"schema\": 1\n}\n");
    EXPECT_EQ(Entries(dir / "state"), std::vector<std::string>{"keybindings.json"});
}

TEST(WriteJsonFileAtomic, InvalidUtf8IsReplacedInsteadOfFailing) {
    TempDir dir;
    const fs::path target = dir / "names.json";
    ASSERT_TRUE(WriteJsonFileAtomic(target.string(), json{{"name", "Tent \xff\xfe 2"}}));
    const json back = json::parse(ReadFileBytes(target));
    // Each of the two invalid bytes becomes its own replacement character, U+FFFD, which is the
    // three bytes ef bf bd.
    EXPECT_EQ(back["name"], "Tent \xef\xbf\xbd\xef\xbf\xbd 2");
}

TEST(WriteJsonFileAtomic, RejectedTargetsLeaveNothingBehind) {
    TempDir dir;
    WriteFileBytes(dir / "afile", "x");
    EXPECT_FALSE(WriteJsonFileAtomic("", json::object()));
    // A parent that is a file cannot be created; the reason is the system's.
    std::string error;
    EXPECT_FALSE(
        WriteJsonFileAtomic((dir / "afile" / "sub" / "a.json").string(), json::object(), &error));
    EXPECT_EQ(error, "Not a directory");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"afile"});
    EXPECT_EQ(ReadFileBytes(dir / "afile"), "x");
}

TEST(WriteJsonFileAtomic, WriteFailingPartWayKeepsOldFileIntact) {
    TempDir dir;
    const fs::path target = dir / "window-state.json";
    const std::string old = "{\n  \"good\": true\n}\n";
    WriteFileBytes(target, old);
    {
        // The payload of 65536 bytes is far over the 4096 allowed, so the write starts and then
        // fails. The inner block lifts the limit again before the checks that follow.
        ScopedFileSizeLimit limit(4096);
        std::string error;
        EXPECT_FALSE(WriteJsonFileAtomic(target.string(), BigValue(64 * 1024), &error));
        EXPECT_EQ(error, "File too large");
    }
    EXPECT_EQ(ReadFileBytes(target), old);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"window-state.json"});
}

TEST(WriteJsonFileAtomic, FailedRenameKeepsTargetAndRemovesTemporary) {
    TempDir dir;
    const fs::path target = dir / "a.json";
    // A folder stands where the target file should go, so the temporary file can be written but
    // the rename cannot replace it.
    fs::create_directories(target);
    WriteFileBytes(target / "keep", "inside");
    std::string error;
    EXPECT_FALSE(WriteJsonFileAtomic(target.string(), json{{"k", 1}}, &error));
    EXPECT_EQ(error, "Is a directory");
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(ReadFileBytes(target / "keep"), "inside");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"a.json"});
}

TEST(WriteJsonFileAtomic, ConcurrentWritersAlwaysLeaveOneCompleteFile) {
    TempDir dir;
    const fs::path target = dir / "shared.json";
    auto writer = [&](int id) {
        for (int i = 0; i < 40; ++i) {
            EXPECT_TRUE(WriteJsonFileAtomic(
                target.string(), json{{"writer", id}, {"i", i}, {"pad", std::string(2000, 'p')}}));
        }
    };
    std::thread a(writer, 1);
    std::thread b(writer, 2);
    a.join();
    b.join();
    // Parsing throws if the two writers' bytes were ever mixed or cut short in the final file.
    const json back = json::parse(ReadFileBytes(target));
    // Whichever thread renames last, that is its own last document, so i is 39 while the writer
    // may be 1 or 2.
    EXPECT_EQ(back["i"], 39);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"shared.json"});
}

// The start-up sweep removes what this test accepts, so it must take the
// writer's own names and nothing that merely looks like them.
TEST(WriteJsonFileAtomic, TemporaryNamesAreTheWritersOwn) {
    EXPECT_EQ(JsonTemporaryName("state/a.json", 1234, 0), "state/a.json.tmp.pid.1234.0");
    // The predicate is given a bare file name, so the folder part of the generated path is
    // stripped first.
    EXPECT_TRUE(IsJsonTemporaryName(
        fs::path(JsonTemporaryName("state/keybindings.json", 98765, 17)).filename().string()));
    for (const char* own : {"a.json.tmp.pid.1234.0", "window-state-session-x.json.tmp.pid.7.12"}) {
        EXPECT_TRUE(IsJsonTemporaryName(own)) << own;
    }
    // Each name departs from the accepted form in some way: a missing or empty counter, an empty
    // process number, a letter among its digits, text after the counter, a target that is not
    // JSON, nothing before ".json", or another separator.
    for (const char* other :
         {"keybindings.json", "keybindings.json.tmp", "keybindings.json.tmp.pid.12",
          "keybindings.json.tmp.pid.12.", "keybindings.json.tmp.pid..3",
          "keybindings.json.tmp.pid.12.3.swp", "keybindings.json.tmp.pid.1x.3",
          "notes.txt.tmp.pid.1.2", ".json.tmp.pid.1.2", "a.json.tmp-12-3"}) {
        EXPECT_FALSE(IsJsonTemporaryName(other)) << other;
    }
}
