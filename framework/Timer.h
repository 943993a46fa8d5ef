#pragma once

#include <cstdint>
#include <functional>

// Stopwatch on the program's clock (Clock). Stop samples the clock and
// measures from the same start each time; it does not stop anything.
class Timer {
public:
    Timer() = default;
    explicit Timer(double elapsed) : elapsed_(elapsed) {}

    void Start();
    void Stop();
    void CopyElapsed(const Timer& other) { elapsed_ = other.elapsed_; }
    void AddElapsed(const Timer& other) { elapsed_ += other.elapsed_; }
    // Times 10000 calls and prints the result to standard output.
    void Benchmark(const std::function<void()>& fn);

    double Elapsed() const { return elapsed_; }

private:
    struct TimePoint {
        int64_t seconds = 0;
        int64_t nanoseconds = 0;
    };
    static TimePoint Now();
    static double ToSeconds(const TimePoint& t);

    double elapsed_ = 0.0;
    TimePoint start_;
    TimePoint stop_;
};
