#pragma once

#include <cstdint>
#include <string>

// The room the program's own logs leave free on the disk they share with
// the grow log, whose saves need it: below it they stop writing.
inline constexpr uint64_t kLogDiskReserveBytes = uint64_t{4} << 20;

// Whether the file system that holds the file at path (or its folder, for
// a file not made yet) has more than kLogDiskReserveBytes free for a
// program without special rights; true when that cannot be told.
bool LeavesRoomForTheGrowLog(const std::string& path);
