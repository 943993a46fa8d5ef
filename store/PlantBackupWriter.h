#pragma once

#include <ctime>
#include <string>

class PlantStore;

// The backup file: one JSON document holding strains, plants and each
// plant's own timeline events, care entries, photo links and harvest, by
// value (no row ids, no mirror events, no health or journal records).
inline constexpr const char* kPlantBackupFormat = "vextra-rhizodesk";
inline constexpr int kPlantBackupVersion = 1;

// The backups folder: <dataDir>/rhizodesk/backups.
std::string PlantBackupFolder(const std::string& dataDir);

// The temporary file a backup is written to before it takes the target's
// name: target + ".tmp-" + process id + "-" + a process-wide counter.
std::string PlantBackupTemporaryName(const std::string& target, long long processId,
                                     unsigned long long counter);
// Whether a bare file name is one PlantBackupTemporaryName gives for a
// ".json" target, so that a start-up sweep removes only the writer's own
// leftovers of interrupted exports.
bool IsPlantBackupTemporaryName(const std::string& fileName);

// Where the next backup goes: <dataDir>/rhizodesk/backups/
// plants-YYYYMMDD-HHMMSS.json for the local time now, with "-2", "-3", ...
// before ".json" while that name is taken; the caller passes the program's
// data directory (LaunchConfig::GetDataDir). Creates nothing.
std::string DefaultPlantBackupPath(const std::string& dataDir);
// The same for a given data directory and time.
std::string PlantBackupPathAt(const std::string& dataDir, std::time_t when);

// Needs an open store. Writes the whole log to path (creating its folder)
// through a temporary file beside it that replaces path only once it is
// complete and on disk; path holds a whole backup or is left as it was.
// Non-finite numbers are written as 0 and invalid UTF-8 is replaced. False,
// with the reason in *error (when given), when any read or write fails; a
// write that fails is named with the system's words ("Could not write
// backup file. (No space left on device)").
bool WritePlantBackup(PlantStore& store, const std::string& path, std::string* error = nullptr);
