#include "framework/log/Log.h"

// The default console commands come with the core; until then the registry
// starts empty.
void Log::RegisterDefaultCommands() {}
