/*
 * Runs the stale-file sweep over real temporary folders and checks three results: the counts it
 * returns, the names still on disk and the single summary line it logs. Files get their age by
 * having their modification time set back, so no test has to wait. The log history outlives a
 * single test, so each test clears it just before sweeping; otherwise summary lines from an
 * earlier sweep would be matched too.
 */
#include "framework/TemporaryFileSweep.h"

#include "framework/WriteJsonFileAtomic.h"
#include "framework/log/Log.h"
#include "tests/support/ScopedUnwritableFolder.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;

namespace {

using Names = std::set<std::string>;

// A set, because directory iteration gives names in no fixed order. Folders and links are listed
// too, but nothing inside a subfolder.
Names NamesIn(const fs::path& folder) {
    Names names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A file last written the given time ago.
void WriteAged(const fs::path& path, std::chrono::seconds age) {
    WriteFileBytes(path, "{\"half\": ");
    // The time must be set after the write, since writing the bytes would move it back to now.
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

// The two ages lie on either side of the sweep's limit: a matching file an hour old is removed,
// one ten seconds old is kept.
constexpr std::chrono::hours kOld{1};
constexpr std::chrono::seconds kFresh{10};

// Filters the history by a phrase of the summary, so other messages logged meanwhile do not
// disturb the comparison.
std::vector<std::string> SweepLines() {
    std::vector<std::string> lines;
    for (const LogEntry& entry : Log::GetHistory()) {
        if (entry.message.find("stale temporary") != std::string::npos) {
            lines.push_back(entry.message);
        }
    }
    return lines;
}

} // namespace

// Only the writer's own old leftovers go: a fresh one may belong to a writer
// that is still running, and names that merely look alike are someone else's.
TEST(TemporaryFileSweep, RemovesOnlyTheWritersOwnStaleTemporaries) {
    TempDir dir;
    const fs::path state = dir / "state";
    fs::create_directories(state / "nested");
    const Names stale = {"keybindings.json.tmp.pid.1234.0", "window-state.json.tmp.pid.77.12"};
    for (const std::string& name : stale) {
        WriteAged(state / name, kOld);
    }
    const Names kept = {
        "keybindings.json",                  // the real file, however old
        "keybindings.json.tmp",              // an editor's
        "keybindings.json.tmp.pid.12",       // no counter
        "keybindings.json.tmp.pid.12.3.swp", // something after the counter
        "notes.txt.tmp.pid.1.2",             // not a JSON target
    };
    for (const std::string& name : kept) {
        WriteAged(state / name, kOld);
    }
    WriteAged(state / "window-state.json.tmp.pid.5.6", kFresh);
    WriteAged(state / "nested" / "keybindings.json.tmp.pid.1.1", kOld);
    fs::create_directory(state / "folder.json.tmp.pid.1.2");
    WriteAged(dir / "outside.json", kOld);
    // The link's name matches and the file it points to is an hour old, yet both the link and its
    // target must survive.
    fs::create_symlink(dir / "outside.json", state / "link.json.tmp.pid.1.2");
    fs::last_write_time(dir / "outside.json", fs::file_time_type::clock::now() - kOld);

    Log::ClearHistory();
    // Naming the same folder twice must neither count a file twice nor report a failure for files
    // already gone, and a missing folder is no failure either: the result stays at 2 removed and 0
    // failed.
    const TemporarySweepResult result = RemoveStaleTemporaries(
        {{state.string(), IsJsonTemporaryName},
         {(dir / "state" / ".").string(), IsJsonTemporaryName}, // the same folder again
         {(dir / "missing").string(), IsJsonTemporaryName}});
    EXPECT_EQ(result.removed, 2u);
    EXPECT_EQ(result.failed, 0u);

    // The five kept names plus these four make nine; only the two stale names are gone from the
    // folder.
    Names expected = kept;
    expected.insert({"window-state.json.tmp.pid.5.6", "nested", "folder.json.tmp.pid.1.2",
                     "link.json.tmp.pid.1.2"});
    EXPECT_EQ(NamesIn(state), expected);
    EXPECT_TRUE(fs::exists(state / "nested" / "keybindings.json.tmp.pid.1.1"));
    EXPECT_TRUE(fs::exists(dir / "outside.json"));
    EXPECT_THAT(SweepLines(),
                testing::ElementsAre("(II) Removed 2 stale temporary files of interrupted writes"));
    EXPECT_EQ(Log::GetHistory().back().level, Level::Info);
}

TEST(TemporaryFileSweep, NothingToRemoveStillSaysHowMany) {
    TempDir dir;
    Log::ClearHistory();
    EXPECT_EQ(RemoveStaleTemporaries({{dir.Path().string(), IsJsonTemporaryName}}).removed, 0u);
    EXPECT_THAT(SweepLines(),
                testing::ElementsAre("(II) Removed 0 stale temporary files of interrupted writes"));
}

TEST(TemporaryFileSweep, TemporariesThatCannotBeRemovedAreCounted) {
    TempDir dir;
    WriteAged(dir / "a.json.tmp.pid.1.1", kOld);
    // Locked only after the file is in place, because creating or deleting an entry needs write
    // access to the folder. Declared after dir, so it is destroyed first, before the temporary
    // folder itself goes.
    ScopedUnwritableFolder locked(dir.Path());
    if (!locked.Ok()) {
        GTEST_SKIP() << "cannot make a folder unwritable here: " << locked.Why();
    }
    Log::ClearHistory();
    const TemporarySweepResult result =
        RemoveStaleTemporaries({{dir.Path().string(), IsJsonTemporaryName}});
    EXPECT_EQ(result.removed, 0u);
    EXPECT_EQ(result.failed, 1u);
    EXPECT_THAT(SweepLines(), testing::ElementsAre("(II) Removed 0 stale temporary files of "
                                                   "interrupted writes; 1 could not be removed"));
    EXPECT_TRUE(fs::exists(dir / "a.json.tmp.pid.1.1"));
}
