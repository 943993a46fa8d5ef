#pragma once

#include "tests/e2e/GrowLogScreen.h"
#include "tests/e2e/KelvaraProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/XScreenshot.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::string>>;

// The real program on a fresh data folder (data), its grow log checked
// through a connection of the test's own to the same file while it runs.
// The test starts the program and keeps its window in screen.
class GrowLogEndToEndTest : public ::testing::Test {
protected:
    // Skips the test without an X display.
    void SetUp() override;

    // Waits until the started program's window shows the grow log, kept in
    // screen; a fatal failure saying why when it does not.
    void WaitUntilReady(const Program& program);
    // Closes the test's connection, ends the program with F10 and expects it
    // to exit with 0.
    void EndWithF10(Program& program);

    // The test's own read-only connection, opened on first use.
    sqlite3* Db();
    Rows Query(const std::string& sql);
    // Waits until the query gives the rows; true when it did in time.
    bool WaitForRows(const std::string& sql, const Rows& expected);
    // Waits until the window shows what the probe looks for; when it does
    // not, the last screen is kept in the temporary folder to look at.
    bool WaitForScreen(const std::function<bool(const XScreenshot&)>& probe);
    // Waits until the tree shows one row of Veg text and, below it, its one
    // highlighted row (a plant added after a Veg plant, or its clone): the
    // Veg row (and the highlighted one in highlight when given), or nothing
    // when the tree did not show them.
    std::optional<PixelRect> WaitForVegRowAboveTheHighlight(PixelRect* highlight = nullptr);

    struct DatabaseCloser {
        void operator()(sqlite3* handle) const { sqlite3_close(handle); }
    };

    TempDir data;
    std::optional<GrowLogScreen> screen;
    std::unique_ptr<sqlite3, DatabaseCloser> db;
};
