#include "framework/core/ProgramMain.h"

#include "framework/LaunchConfig.h"
#include "framework/ProgramDirs.h"
#include "framework/core/Core.h"

#include <filesystem>
#include <memory>

int ProgramMain(int argc, const char* const* argv) {
    const std::filesystem::path executableDir = GetExecutableDir();
    const std::filesystem::path dataDir = ResolveDataDirBeside(executableDir);
    std::error_code ec;
    // This also brings the data directory itself into being.
    std::filesystem::create_directories(dataDir / "projects", ec);

    LaunchConfig::SetCreateDirectories(false);
    LaunchConfig::SetOverrideRoots(executableDir.string(), (executableDir / "assets").string(),
                                   dataDir.string());
    LaunchConfig::Parse(argc, argv);
    LaunchConfig::SetWindowSize(1600, 1000);

    auto core = std::make_unique<Core>();
    g_core = core.get();
    core->SetAppName("Kelvara");
    int result = 0;
    if (core->Init()) {
        core->MainLoop();
        core->Destroy();
    } else {
        core->Print("<Error> Kelvara Core.Init()\n");
        result = 1;
    }
    core.reset();
    g_core = nullptr;
    return result;
}
