#pragma once

#include <gtest/gtest.h>

// Puts the process-wide state of the base layer back to that of a fresh
// process around each test. Before it: the Log with an empty history counting
// ids from 1, frame 0, an empty command registry and no default table; the
// launch configuration without override roots, creating its folders, not yet
// parsed. After it: the Graveyard flushed, as the next frame would, so that
// what a test buried is deleted in that test. Every layer writes to the Log
// and tests count its lines, so a whole program run in one process needs
// each test to start from this.
class ProcessStateReset : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;
};
