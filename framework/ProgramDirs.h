#pragma once

#include <filesystem>

// The folder of the running executable; the current directory when the
// executable's path cannot be read.
std::filesystem::path GetExecutableDir();

// The user's data directory: KELVARA_DATA_DIR, else "data" beside the
// executable when writable, else LOCALAPPDATA or APPDATA with "Kelvara",
// else "Kelvara-data" in the current directory. Never empty.
std::filesystem::path ResolveDataDir();

// The same rule for a given executable folder (ResolveDataDir passes
// GetExecutableDir()).
std::filesystem::path ResolveDataDirBeside(const std::filesystem::path& executableDir);
