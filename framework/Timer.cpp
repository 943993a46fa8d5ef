#include "framework/Timer.h"

#include <cstdio>
#include <ctime>

Timer::TimePoint Timer::Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return {static_cast<int64_t>(ts.tv_sec), static_cast<int64_t>(ts.tv_nsec)};
}

int64_t Timer::MonotonicNs() {
    const TimePoint t = Now();
    return t.seconds * 1000000000LL + t.nanoseconds;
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
