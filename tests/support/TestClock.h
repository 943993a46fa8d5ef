#pragma once

#include "framework/Clock.h"

#include <atomic>
#include <cmath>
#include <cstdint>

// Drives the program's clock (Clock) by hand for the life of the object: the
// time starts startMs after the clock's start and moves only by Advance, so
// tests of time rules need no sleeping. One at a time.
class TestClock {
public:
    explicit TestClock(int64_t startMs = 10000) {
        Now() = Clock::StartNs() + startMs * 1000000;
        Clock::SetSource(&Read);
    }
    ~TestClock() { Clock::SetSource(nullptr); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void AdvanceSeconds(double seconds) { Now() += std::llround(seconds * 1e9); }
    void AdvanceMs(int64_t ms) { Now() += ms * 1000000; }

private:
    static std::atomic<int64_t>& Now() {
        static std::atomic<int64_t> now{0};
        return now;
    }
    static int64_t Read() { return Now().load(); }
};
