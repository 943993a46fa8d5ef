#pragma once

#include <cstdint>

// The program's one clock: the system's monotonic clock as nanoseconds or
// seconds since its origin, and SDL-style millisecond ticks counted from the
// clock's first reading. Tests may put a source of their own in its place, so
// that time-dependent rules (double clicks, toasts, auto-hide) can be driven
// without sleeping. Any thread may read it.
class Clock {
public:
    // Monotonic nanoseconds.
    using Source = int64_t (*)();

    Clock() = delete;

    static int64_t NowNs();
    // The same reading as seconds + nanoseconds / 1e9.
    static double NowSeconds();
    // Milliseconds since StartNs, as SDL_GetTicks64 counts them; 0 for a
    // reading before the start.
    static uint64_t Ticks();
    // The system clock's reading when the clock was first used.
    static int64_t StartNs();

    // Reads from source from now on; null goes back to the system clock.
    static void SetSource(Source source);
};
