/*
 * Drives the running program through its window while checking what it stored through a separate
 * read-only SQLite connection. A test first calls WaitUntilReady, which fills the screen that the
 * waits and EndWithF10 dereference. Both waits poll against the same limit, one rerunning a query
 * and the other taking a fresh screenshot each time. The database connection opens lazily and is
 * dropped before the program is told to quit.
 */
#include "tests/e2e/GrowLogEndToEndFixture.h"

#include "tests/store/StoreTest.h"
#include "tests/support/XdoWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr auto kTakenTimeout = std::chrono::seconds(30);

} // namespace

void GrowLogEndToEndTest::SetUp() {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
}

void GrowLogEndToEndTest::WaitUntilReady(const Program& program) {
    ASSERT_TRUE(program.Started());
    std::string why;
    screen = GrowLogScreen::WaitUntilReady(program, data.Path(), &why);
    ASSERT_TRUE(screen) << why;
}

void GrowLogEndToEndTest::EndWithF10(Program& program) {
    db.reset();
    EXPECT_TRUE(screen->Window().Key("F10"));
    EXPECT_EQ(program.WaitForExit(), 0);
}

sqlite3* GrowLogEndToEndTest::Db() {
    if (!db) {
        sqlite3* handle = nullptr;
        const std::string path = GrowLogDatabasePath(data.Path()).string();
        // Without the create flag, a missing file fails here instead of being created empty by the
        // test.
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        db.reset(handle);
        // The program may hold the file's lock while the test reads.
        sqlite3_busy_timeout(handle, 5000);
    }
    return db.get();
}

Rows GrowLogEndToEndTest::Query(const std::string& sql) {
    return QueryRows(Db(), sql);
}

// Rows are compared in order, so a query expecting several needs ORDER BY to match reliably.
bool GrowLogEndToEndTest::WaitForRows(const std::string& sql, const Rows& expected) {
    return WaitUntil([&] { return Query(sql) == expected; }, kTakenTimeout,
                     std::chrono::milliseconds(50));
}

bool GrowLogEndToEndTest::WaitForScreen(const std::function<bool(const XScreenshot&)>& probe) {
    // Declared outside the lambda so that the last polled screenshot is still there to save after
    // a timeout.
    std::optional<XScreenshot> shot;
    const bool shown = WaitUntil(
        [&] {
            shot = screen->Shot();
            return shot && probe(*shot);
        },
        kTakenTimeout, std::chrono::milliseconds(100));
    if (!shown && shot) {
        // A parameterised test's name holds a "/".
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        const fs::path file = fs::temp_directory_path() / (name + ".ppm");
        shot->SavePpm(file);
        ADD_FAILURE() << "the screen did not show it: " << file;
    }
    return shown;
}

std::optional<PixelRect> GrowLogEndToEndTest::WaitForVegRowAboveTheHighlight(PixelRect* highlight) {
    std::optional<PixelRect> row;
    WaitForScreen([&](const XScreenshot& shot) {
        const std::vector<PixelRect> veg = screen->TreeBands(shot, GrowLogScreen::kVegText, 1);
        const std::vector<PixelRect> lit = screen->TreeHighlights(shot);
        // The highlight must start strictly below the Veg band: with a band ending at 52, a top of
        // 60 passes and 52 does not.
        if (veg.size() != 1 || lit.size() != 1 || lit[0].top <= veg[0].bottom) {
            return false;
        }
        // Set only on the poll that succeeds, so after a timeout the result is empty and the
        // caller's highlight is untouched.
        row = veg[0];
        if (highlight != nullptr) {
            *highlight = lit[0];
        }
        return true;
    });
    return row;
}
