/*
 * Compares the free space statvfs reports with the log reserve, asking the path first and its
 * folder second.
 */
#include "framework/DiskRoom.h"

#include <filesystem>
#include <sys/statvfs.h>

bool LeavesRoomForTheGrowLog(const std::string& path) {
    struct statvfs disk {};
    if (::statvfs(path.c_str(), &disk) != 0) {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        if (::statvfs(folder.empty() ? "." : folder.c_str(), &disk) != 0) {
            return true;
        }
    }
    // The product is taken in 64 bits; exactly the reserve counts as too little.
    return static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize > kLogDiskReserveBytes;
}
