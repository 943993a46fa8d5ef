/*
 * Measures elapsed seconds as the difference between two samples of Clock.
 */
#include "framework/Timer.h"

#include "framework/Clock.h"

#include <cstdio>

Timer::TimePoint Timer::Now() {
    const int64_t ns = Clock::NowNs();
    // 1500000000 ns becomes 1 second and 500000000 nanoseconds.
    return {ns / 1000000000LL, ns % 1000000000LL};
}

double Timer::ToSeconds(const TimePoint& t) {
    return static_cast<double>(t.seconds) + static_cast<double>(t.nanoseconds) / 1e9;
}

void Timer::Start() {
    start_ = Now();
}

void Timer::Stop() {
    stop_ = Now();
    elapsed_ = ToSeconds(stop_) - ToSeconds(start_);
}

// The measured time includes the loop and the std::function call, and replaces the stored elapsed
// value.
void Timer::Benchmark(const std::function<void()>& fn) {
    constexpr int kIterations = 10000;
    Start();
    for (int i = 0; i < kIterations; ++i) {
        fn();
    }
    Stop();
    std::printf("iterations: %d\t seconds: %9.12f  seconds/function call: %9.12f\n", kIterations,
                elapsed_, elapsed_ / kIterations);
}
