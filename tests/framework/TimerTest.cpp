/*
 * Checks that a timer holds the seconds from its start to its latest stop, and that this value can
 * be copied and added.
 */
#include "framework/Timer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>

TEST(Timer, StopMeasuresFromTheSameStartEachTime) {
    Timer t;
    EXPECT_EQ(t.Elapsed(), 0.0);
    t.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    t.Stop();
    const double first = t.Elapsed();
    // One millisecond below the sleep, as a margin.
    EXPECT_GE(first, 0.019);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    t.Stop();
    EXPECT_GT(t.Elapsed(), first);
}

TEST(Timer, StopWithoutStartGivesSecondsSinceClockOrigin) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    Timer t;
    t.Stop();
    EXPECT_NEAR(t.Elapsed(), static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9, 1.0);
}

TEST(Timer, CopyAndAddElapsed) {
    Timer a(1.5);
    Timer b;
    b.CopyElapsed(a);
    EXPECT_EQ(b.Elapsed(), 1.5);
    // Adding a timer to itself must double it: 1.5 + 1.5 = 3.0.
    b.AddElapsed(b);
    EXPECT_EQ(b.Elapsed(), 3.0);
}
