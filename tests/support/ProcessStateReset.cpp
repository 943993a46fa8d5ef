#include "tests/support/ProcessStateReset.h"

#include "framework/Graveyard.h"
#include "framework/LaunchConfig.h"
#include "framework/log/Log.h"

void ProcessStateReset::OnTestStart(const ::testing::TestInfo&) {
    Log::Reset();
    LaunchConfig::SetOverrideRoots("", "", "");
    LaunchConfig::SetCreateDirectories(true);
}

void ProcessStateReset::OnTestEnd(const ::testing::TestInfo&) {
    Graveyard::Flush();
}
