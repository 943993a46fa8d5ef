#pragma once

#include "framework/log/Log.h"

#include <string>
#include <utility>
#include <vector>

// The 18 default console commands ("help", "quit", "renderer", "scene",
// ...), which read the Core, the renderer, the platform layer and the shell
// through g_core when they run. The Core hands them to
// Log::SetDefaultCommands before it starts the Log.
std::vector<std::pair<std::string, Log::Command>> DefaultConsoleCommands();
