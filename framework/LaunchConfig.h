#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Process-wide launch settings: roots, derived folders and files, window size
// and resolution label, window sessions. Computed by Parse from the command
// line, then the environment, then built-in defaults; read through getters
// that return copies. Any getter parses once (with no arguments) when the
// configuration is not parsed yet. Main thread only.
class LaunchConfig {
public:
    LaunchConfig() = delete;

    static void Parse(int argc, const char* const* argv);

    static std::string GetProjectRoot();
    static std::string GetAssetsDir();
    static std::string GetRuntimeDir();
    static std::string GetCacheDir();
    static std::string GetDataDir();
    static std::string GetProjectsDir();
    static std::string GetAudioEnvelopeDir();
    static std::string GetVideoThumbnailsDir();
    static std::string GetSpringMapsDir();
    static std::string GetArchivesDir();
    static std::string GetLogsDir();
    static std::string GetRecordingsDir();
    static std::string GetVideoFile();
    static std::string GetPicturesDir();
    static std::string GetObjFile();
    static std::string GetObjFilterFile();
    static std::string GetMenuJsonFile();
    static std::string GetDemoImageFile();
    static std::string GetRuntimeImageFile();
    static std::string GetFontFile();
    static std::string GetWindowStateFile();
    static std::string GetAppConfigFile();
    static std::string GetKeyBindingsFile();
    static std::string GetInfoLogFile();

    static std::string GetSessionWindowStateFile();
    static std::string GetWindowSession();
    static std::vector<std::string> GetWindowSessions();
    static std::string GetWindowSelection();
    static std::string GetGfxPreset();
    // Copies the window size out; true when both sides are above 0.
    static bool GetWindowSize(int& width, int& height);

    // Ignored below 320 x 240; otherwise also sets the label "<w>x<h>".
    static void SetWindowSize(int width, int height);
    static void SetVideoFile(const std::string& path);
    static void SetPicturesDir(const std::string& path);

    // Non-empty texts (made absolute) become the override roots, empty ones
    // clear them. Both setters make the configuration unparsed.
    static void SetOverrideRoots(const std::string& projectRoot, const std::string& assetsDir,
                                 const std::string& runtimeDir);
    static void SetCreateDirectories(bool create);
    // Upward search from start for marker; on success sets the override roots.
    static bool LocateProjectRoot(const std::string& start, const std::string& marker,
                                  const std::string& assetsSubdir,
                                  const std::string& runtimeSubdir);
    static std::filesystem::path MakeAbsolutePath(const std::filesystem::path& path);
    static bool HasProjectMarker(const std::filesystem::path& dir);
    static void MigrateCacheEntry(const std::filesystem::path& source,
                                  const std::filesystem::path& destination);

private:
    static void EnsureParsed();
};

// Pure rules of the launch configuration, exposed for tests.
namespace launch {

struct WindowSizeValue {
    bool valid = false;
    int width = 0;
    int height = 0;
};

// "1280x720", "1280X720", "1280,720" (blanks and signs as strtol allows);
// invalid when unsplittable, non-numeric, out of int range or below 320x240.
WindowSizeValue ParseWindowSize(const std::string& value);

struct GfxPreset {
    std::string label;
    int width = 0;
    int height = 0;
};
GfxPreset ResolveGfxPreset(const std::string& value);

// Session name for the per-session window-state file name.
std::string SessionFileStem(const std::string& name);

} // namespace launch
