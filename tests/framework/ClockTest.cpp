/*
 * Checks that the clock's readings agree with one another and with the system's monotonic clock,
 * and that a test source can replace them. Real readings are taken between two stamps and compared
 * by range, since time goes on between calls. Under a test source time stands still until it is
 * advanced, so those checks can be exact.
 */
#include "framework/Clock.h"
#include "framework/Timer.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>

TEST(Clock, NowNsIsTheTimersClock) {
    Timer t;
    t.Start();
    const int64_t before = Clock::NowNs();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int64_t after = Clock::NowNs();
    t.Stop();
    EXPECT_GE(after - before, 10000000);
    // The stamps lie inside the interval the timer measured around them.
    EXPECT_LE(static_cast<double>(after - before) / 1e9, t.Elapsed());
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    EXPECT_NEAR(static_cast<double>(Clock::NowNs()) / 1e9,
                static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9, 1.0);
    EXPECT_NEAR(Clock::NowSeconds(), static_cast<double>(Clock::NowNs()) / 1e9, 1.0);
}

TEST(Clock, TicksCountMillisecondsFromTheStart) {
    const int64_t before = Clock::NowNs();
    const uint64_t ticks = Clock::Ticks();
    const int64_t after = Clock::NowNs();
    EXPECT_LE(Clock::StartNs(), before);
    // Ticks are whole milliseconds rounded down, and the reading may share its millisecond with
    // either stamp, so both bounds include equality.
    EXPECT_GE(ticks, static_cast<uint64_t>((before - Clock::StartNs()) / 1000000));
    EXPECT_LE(ticks, static_cast<uint64_t>((after - Clock::StartNs()) / 1000000));
}

// A test source drives every reading, the timers included, until it is
// taken away again.
TEST(Clock, ATestSourceDrivesEveryReading) {
    {
        TestClock clock(2500);
        EXPECT_EQ(Clock::Ticks(), 2500u);
        EXPECT_EQ(Clock::NowNs(), Clock::StartNs() + 2500000000LL);
        Timer timer;
        timer.Start();
        clock.AdvanceMs(1999);
        EXPECT_EQ(Clock::Ticks(), 4499u);
        clock.AdvanceSeconds(0.0000009); // below a millisecond
        EXPECT_EQ(Clock::Ticks(), 4499u);
        timer.Stop();
        // 1999 ms plus 900 ns is 1.9990009 s: the timer keeps the part that the ticks drop.
        EXPECT_NEAR(timer.Elapsed(), 1.9990009, 1e-9);
        const double seconds = Clock::NowSeconds();
        clock.AdvanceSeconds(0.25);
        EXPECT_NEAR(Clock::NowSeconds() - seconds, 0.25, 1e-9);
    }
    {
        // Before the start the ticks stay at 0.
        TestClock early(-5);
        EXPECT_EQ(Clock::Ticks(), 0u);
    }
    // Both test clocks have gone out of scope here, so this reading must be near CLOCK_MONOTONIC
    // again.
    const int64_t system = Clock::NowNs();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    EXPECT_NEAR(static_cast<double>(system) / 1e9,
                static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9, 1.0);
}
