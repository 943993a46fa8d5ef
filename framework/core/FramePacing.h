#pragma once

#include <cstdint>

// The frame period for a rate in frames per second: 1e9 / rate truncated,
// or 0 (no pacing) when the rate is not above 0.
int64_t FramePeriodNs(float rate);

struct FramePace {
    bool sleep = false;    // the frame finished before its deadline
    int64_t deadline = 0;  // previous + period
    int64_t nextStart = 0; // the next frame's "previous": the deadline, or now when late
};

// Deadline pacing: a frame that finished early waits until previous + period
// and the next deadline advances from it; a late frame does not sleep and
// the next deadline counts from its end.
FramePace PaceFrame(int64_t previousNs, int64_t periodNs, int64_t nowNs);

// The time left until the deadline, never negative.
int64_t SleepNsUntil(int64_t deadlineNs, int64_t nowNs);

// Clamps a frame rate to 1..1000.
float ClampFrameRate(float rate);
