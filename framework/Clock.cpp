#include "framework/Clock.h"

#include <atomic>
#include <ctime>

namespace {

int64_t SystemNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + static_cast<int64_t>(ts.tv_nsec);
}

std::atomic<Clock::Source> g_source{nullptr};

} // namespace

int64_t Clock::NowNs() {
    const Source source = g_source.load(std::memory_order_acquire);
    return source != nullptr ? source() : SystemNs();
}

double Clock::NowSeconds() {
    const int64_t ns = NowNs();
    return static_cast<double>(ns / 1000000000LL) + static_cast<double>(ns % 1000000000LL) / 1e9;
}

uint64_t Clock::Ticks() {
    const int64_t elapsed = NowNs() - StartNs();
    return elapsed > 0 ? static_cast<uint64_t>(elapsed / 1000000) : 0;
}

int64_t Clock::StartNs() {
    static const int64_t start = SystemNs();
    return start;
}

void Clock::SetSource(Source source) {
    g_source.store(source, std::memory_order_release);
}

// Static initialisation fixes the start before the entry point runs, as the
// ticks of a program start counting at its start.
[[maybe_unused]] static const int64_t g_clockStarted = Clock::StartNs();
