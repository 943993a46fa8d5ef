#include "tests/support/ProcessStateReset.h"

#include <gtest/gtest.h>

// The entry point of every test program: GoogleTest's, with the base layer's
// process-wide state put back around each test.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return RUN_ALL_TESTS();
}
