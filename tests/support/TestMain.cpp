#include "tests/support/OwnXServer.h"
#include "tests/support/ProcessStateReset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

// The entry point of every test program: GoogleTest's, with the base layer's
// process-wide state put back around each test. With KELVARA_TEST_OWN_X_SERVER
// set (CTest sets it for the programs that move the pointer or the keyboard
// focus) the tests run on an X server of the process's own instead of the one
// DISPLAY names, so that two such programs can run at once.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Static, so that it outlives whatever the tests leave for the end of
    // the process (statics made later are destroyed first).
    static std::optional<OwnXServer> server;
    if (std::getenv("KELVARA_TEST_OWN_X_SERVER") != nullptr && !GTEST_FLAG_GET(list_tests)) {
        server.emplace();
        if (server->Display().empty()) {
            std::fprintf(stderr, "error: %s\n", server->Error().c_str());
            return 1;
        }
        setenv("DISPLAY", server->Display().c_str(), 1);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return RUN_ALL_TESTS();
}
