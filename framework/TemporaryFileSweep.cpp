/*
 * Deletes leftover temporary files from a list of folders and logs the totals. Each entry must
 * pass a type test, the folder's own name test and an age test before it is removed. Errors on one
 * entry do not end the sweep of its folder.
 */
#include "framework/TemporaryFileSweep.h"

#include "framework/log/Log.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

TemporarySweepResult RemoveStaleTemporaries(const std::vector<TemporaryFolder>& folders,
                                            std::chrono::seconds minAge) {
    TemporarySweepResult result;
    // With a minAge of 5 minutes at 12:00 the cutoff is 11:55: a file written at 11:55 goes, one
    // written at 11:56 stays.
    const fs::file_time_type cutoff = fs::file_time_type::clock::now() - minAge;
    std::set<fs::path> swept;
    for (const TemporaryFolder& folder : folders) {
        // The insert comes last so that only usable folders are recorded. Paths are compared as
        // normalized text, so "a/./b" repeats "a/b".
        if (folder.path.empty() || !folder.isOwnTemporary ||
            !swept.insert(fs::path(folder.path).lexically_normal()).second) {
            continue;
        }
        std::error_code ec;
        // A folder that cannot be opened sets ec, which ends the loop before the first entry.
        for (fs::directory_iterator it(folder.path, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entryError;
            // A link or a folder of that name is nothing the writers made.
            if (!it->is_regular_file(entryError) || it->is_symlink(entryError) ||
                !folder.isOwnTemporary(it->path().filename().string())) {
                continue;
            }
            const fs::file_time_type written = it->last_write_time(entryError);
            if (entryError || written > cutoff) {
                continue;
            }
            if (fs::remove(it->path(), entryError) && !entryError) {
                ++result.removed;
            } else {
                ++result.failed;
            }
        }
    }
    if (result.failed == 0) {
        Log::WriteF(Level::Info, "Filesystem",
                    "(II) Removed %zu stale temporary files of interrupted writes", result.removed);
    } else {
        Log::WriteF(Level::Info, "Filesystem",
                    "(II) Removed %zu stale temporary files of interrupted writes; %zu could not "
                    "be removed",
                    result.removed, result.failed);
    }
    return result;
}
