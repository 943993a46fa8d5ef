#include "app/KelvaraApp.h"
#include "framework/core/Core.h"
#include "framework/core/ProgramMain.h"

#include <memory>

// The program's application factory, handed to the Core before it starts.
std::unique_ptr<AppBase> CreateApp(const AppContext& context) {
    return std::make_unique<KelvaraApp>(context);
}

// Only the executable's path reaches the main body, so launch options act
// through their environment variables alone.
int main(int argc, char** argv) {
    Core::SetAppFactory(&CreateApp);
    const char* args[2] = {argc > 0 && argv[0] != nullptr ? argv[0] : "", nullptr};
    return ProgramMain(1, args);
}
