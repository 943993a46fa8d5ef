/*
 * Plain arithmetic on nanosecond times and frame rates; no clock is read here, so the caller
 * passes in the present time.
 */
#include "framework/core/FramePacing.h"

int64_t FramePeriodNs(float rate) {
    // The negated test also catches NaN, which would otherwise reach the division and the cast.
    if (!(rate > 0.0f)) {
        return 0;
    }
    return static_cast<int64_t>(1e9 / static_cast<double>(rate));
}

FramePace PaceFrame(int64_t previousNs, int64_t periodNs, int64_t nowNs) {
    FramePace pace;
    pace.deadline = previousNs + periodNs;
    if (periodNs > 0 && nowNs < pace.deadline) {
        pace.sleep = true;
        pace.nextStart = pace.deadline;
    } else {
        pace.nextStart = nowNs;
    }
    return pace;
}

int64_t SleepNsUntil(int64_t deadlineNs, int64_t nowNs) {
    return deadlineNs > nowNs ? deadlineNs - nowNs : 0;
}

float ClampFrameRate(float rate) {
    if (!(rate >= 1.0f)) {
        return 1.0f;
    }
    return rate > 1000.0f ? 1000.0f : rate;
}
