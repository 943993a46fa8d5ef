#include "framework/ProgramDirs.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Clears every variable the data-directory rule reads.
struct CleanDataEnv {
    ScopedEnv data{"KELVARA_DATA_DIR", std::nullopt};
    ScopedEnv local{"LOCALAPPDATA", std::nullopt};
    ScopedEnv app{"APPDATA", std::nullopt};
};

// Makes "data" beside the executable unusable: a file where the folder
// should be (works as root too, where permissions do not stop writes).
void BlockDataFolder(const fs::path& exeDir) {
    WriteFileBytes(exeDir / "data", "not a folder");
}

} // namespace

TEST(ProgramDirs, ExecutableDirIsTheFolderOfThisTestProgram) {
    const fs::path dir = GetExecutableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(fs::exists(dir / "program_dirs_tests"));
}

TEST(ProgramDirs, ExplicitDataDirIsTakenUnchanged) {
    CleanDataEnv env;
    TempDir exe;
    ScopedEnv data("KELVARA_DATA_DIR", "relative/grow-log");
    EXPECT_EQ(ResolveDataDirBeside(exe.Path()), fs::path("relative/grow-log"));
    // Neither made absolute nor created, and the folder beside the
    // executable is not even tried.
    EXPECT_FALSE(fs::exists("relative/grow-log"));
    EXPECT_FALSE(fs::exists(exe / "data"));
}

TEST(ProgramDirs, EmptyDataDirFallsThroughToFolderBesideExecutable) {
    CleanDataEnv env;
    TempDir exe;
    ScopedEnv data("KELVARA_DATA_DIR", "");
    EXPECT_EQ(ResolveDataDirBeside(exe.Path()), exe / "data");
    EXPECT_TRUE(fs::is_directory(exe / "data"));
    EXPECT_FALSE(fs::exists(exe / "data" / ".kelvara-write-test"));
}

TEST(ProgramDirs, UnusableFolderBesideExecutableFallsBackInOrder) {
    struct Case {
        const char* name;
        std::optional<std::string> local;
        std::optional<std::string> app;
        bool blockByProbeFolder;
        std::string expectedRelativeToCwd; // empty: expect the variable's folder
        std::string expectedEnvFolder;
    };
    TempDir cwd;
    ScopedCurrentDir inCwd(cwd.Path());
    const std::vector<Case> cases = {
        {"local app data wins", "/srv/local", "/srv/roaming", false, "", "/srv/local"},
        {"empty local app data is skipped", "", "/srv/roaming", false, "", "/srv/roaming"},
        {"app data alone", std::nullopt, "/srv/roaming", true, "", "/srv/roaming"},
        {"nothing set", std::nullopt, std::nullopt, false, "Kelvara-data", ""},
        {"both empty", "", "", true, "Kelvara-data", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CleanDataEnv env;
        ScopedEnv local("LOCALAPPDATA", c.local);
        ScopedEnv app("APPDATA", c.app);
        TempDir exe;
        if (c.blockByProbeFolder) {
            // The folder exists but the probe file cannot be opened.
            fs::create_directories(exe / "data" / ".kelvara-write-test");
        } else {
            BlockDataFolder(exe.Path());
        }
        const fs::path expected = c.expectedRelativeToCwd.empty()
                                      ? fs::path(c.expectedEnvFolder) / "Kelvara"
                                      : fs::current_path() / c.expectedRelativeToCwd;
        EXPECT_EQ(ResolveDataDirBeside(exe.Path()), expected);
    }
}
