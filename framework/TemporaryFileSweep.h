#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A folder the program writes through temporary files, and the test that
// tells its own temporary names from every other file there.
struct TemporaryFolder {
    std::string path;
    std::function<bool(const std::string& fileName)> isOwnTemporary;
};

// How old a temporary must be before the start-up sweep takes it for the
// leftover of an interrupted write rather than one a writer is still filling.
inline constexpr std::chrono::minutes kStaleTemporaryAge{5};

struct TemporarySweepResult {
    size_t removed = 0;
    size_t failed = 0;
};

// Removes, in each folder (not below it), the regular files whose names
// isOwnTemporary accepts and that were last written minAge or more before
// now; everything else is left, as is a folder that is missing. Logs one
// "(II) " line giving how many went. A folder listed twice is swept once.
TemporarySweepResult RemoveStaleTemporaries(const std::vector<TemporaryFolder>& folders,
                                            std::chrono::seconds minAge = kStaleTemporaryAge);
