#include "tests/support/ProcessStateReset.h"

#include "framework/FrameDemand.h"
#include "framework/Graveyard.h"
#include "framework/LaunchConfig.h"
#include "framework/log/Log.h"

void ProcessStateReset::OnTestStart(const ::testing::TestInfo&) {
    Log::Reset();
    LaunchConfig::SetOverrideRoots("", "", "");
    LaunchConfig::SetCreateDirectories(true);
    // What an earlier test asked to be drawn is not this test's.
    Redraws() = FrameDemand();
}

void ProcessStateReset::OnTestEnd(const ::testing::TestInfo&) {
    Graveyard::Flush();
}
