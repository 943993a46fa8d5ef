/*
 * Keeps a count of frames to draw and one earliest due time; requests raise or advance them, drawn
 * frames use them up.
 */
#include "framework/FrameDemand.h"

#include <algorithm>

void FrameDemand::Request(int frames) {
    // Requests do not add up: with 2 pending, asking for 1 leaves 2.
    pending_ = std::max({pending_, frames, 1});
}

void FrameDemand::RequestAt(uint64_t ms) {
    due_ = std::min(due_, ms);
}

bool FrameDemand::NeedsDraw(uint64_t nowMs) const {
    return pending_ > 0 || nowMs >= due_;
}

void FrameDemand::Drawn(uint64_t nowMs) {
    if (pending_ > 0) {
        --pending_;
    }
    if (nowMs >= due_) {
        due_ = kNever;
    }
}

FrameDemand& Redraws() {
    static FrameDemand demand;
    return demand;
}
