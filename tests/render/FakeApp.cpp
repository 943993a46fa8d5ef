#include "framework/core/AppBase.h"

// The render tests drive the renderer without an application.
std::unique_ptr<AppBase> CreateApp(const AppContext& /*context*/) {
    return nullptr;
}
