/*
 * Add gathers durations into the current frame, EndFrame folds that frame into the totals and
 * worsts, and TakeReport formats and clears everything once the interval has passed. Time added
 * after the last EndFrame reaches no report, because Restart drops the unfinished frame too.
 */
#include "framework/FramePhaseProfile.h"

#include <algorithm>
#include <cstdio>

namespace {

// Indexed by the phase's number, so the order must follow the enumerators of FramePhase.
constexpr std::array<const char*, kFramePhaseCount> kNames = {
    "keys", "pump", "shell", "update", "layout", "windows", "overlay", "swap", "sleep"};

size_t Index(FramePhase phase) {
    return static_cast<size_t>(phase);
}

// MeanMs divides these phases by the drawn frames. With 10 frames of which 2 were drawn, 8 ms of
// Swap is a mean of 4 ms, while 8 ms of Update is 0.8 ms.
bool IsDrawingPhase(FramePhase phase) {
    return phase == FramePhase::Windows || phase == FramePhase::Overlay ||
           phase == FramePhase::Swap;
}

} // namespace

const char* FramePhaseName(FramePhase phase) {
    return Index(phase) < kFramePhaseCount ? kNames[Index(phase)] : "?";
}

void FramePhaseProfile::Add(FramePhase phase, int64_t ns) {
    if (Index(phase) < kFramePhaseCount) {
        current_[Index(phase)] += std::max<int64_t>(ns, 0);
    }
}

void FramePhaseProfile::EndFrame(bool drawn) {
    for (size_t i = 0; i < kFramePhaseCount; ++i) {
        total_[i] += current_[i];
        // The worst is that of a whole frame: pieces of 3 and 4 ms in one frame count as 7.
        worst_[i] = std::max(worst_[i], current_[i]);
        current_[i] = 0;
    }
    ++frames_;
    if (drawn) {
        ++drawn_;
    }
}

double FramePhaseProfile::MeanMs(FramePhase phase) const {
    const uint32_t count = IsDrawingPhase(phase) ? drawn_ : frames_;
    if (count == 0 || Index(phase) >= kFramePhaseCount) {
        return 0.0;
    }
    return static_cast<double>(total_[Index(phase)]) / 1e6 / static_cast<double>(count);
}

double FramePhaseProfile::WorstMs(FramePhase phase) const {
    return Index(phase) < kFramePhaseCount ? static_cast<double>(worst_[Index(phase)]) / 1e6 : 0.0;
}

std::string FramePhaseProfile::Format(double seconds) const {
    if (frames_ == 0) {
        return {};
    }
    char buffer[96];
    const double fps = seconds > 0.0 ? static_cast<double>(drawn_) / seconds : 0.0;
    std::snprintf(buffer, sizeof(buffer),
                  "Frame phase profile frames=%u drawn=%u fps=%.1f mean/max ms:", frames_, drawn_,
                  fps);
    std::string text = buffer;
    for (size_t i = 0; i < kFramePhaseCount; ++i) {
        const auto phase = static_cast<FramePhase>(i);
        std::snprintf(buffer, sizeof(buffer), " %s=%.2f/%.2f", kNames[i], MeanMs(phase),
                      WorstMs(phase));
        text += buffer;
    }
    return text;
}

bool FramePhaseProfile::TakeReport(uint64_t nowMs, std::string* text) {
    if (nowMs - lastReportMs_ < kIntervalMs) {
        return false;
    }
    // Formatting comes before Restart, which clears the figures and moves lastReportMs_, the start
    // of the period reported.
    if (text != nullptr) {
        *text = Format(static_cast<double>(nowMs - lastReportMs_) / 1000.0);
    }
    Restart(nowMs);
    return true;
}

void FramePhaseProfile::Restart(uint64_t nowMs) {
    lastReportMs_ = nowMs;
    current_.fill(0);
    total_.fill(0);
    worst_.fill(0);
    frames_ = 0;
    drawn_ = 0;
}
