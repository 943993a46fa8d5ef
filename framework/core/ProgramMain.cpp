#include "framework/core/ProgramMain.h"

#include "framework/LaunchConfig.h"
#include "framework/ProgramDirs.h"
#include "framework/core/Core.h"
#include "framework/log/Log.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// A start that fails has no window to say why in: its errors also go to
// standard error, each line as it stands in the log. Only then, since a
// start that succeeds may log errors it got over.
void ReportFailedStart() {
    for (const LogEntry& entry : Log::GetHistory()) {
        if (entry.level >= Level::Error) {
            const std::string line = Log::FormatEntry(entry, true, true, true, true);
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    std::fflush(stderr);
}

} // namespace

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
        ReportFailedStart();
        result = 1;
    }
    core.reset();
    g_core = nullptr;
    return result;
}
