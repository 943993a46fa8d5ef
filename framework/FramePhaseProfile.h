#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The parts of one turn of the frame loop, in the order they run.
enum class FramePhase : int {
    KeyReset = 0, // the key bindings' per-frame reset
    EventPump,    // SDL events, without the shell passes they start
    ShellPasses,  // the shell's pointer passes and window drag
    Update,       // the application's update and the main-thread callbacks
    Layout,       // the shell's window relayout
    Windows,      // drawing the windows
    Overlay,      // the status bar and the toasts
    Swap,         // presenting the frame
    Sleep,        // the pacing sleep
};

inline constexpr size_t kFramePhaseCount = 9;

// The short name of a phase in the report: "keys", "pump", "shell", ...
const char* FramePhaseName(FramePhase phase);

// Where the frame loop's time goes: the time of every phase, summed over a
// frame, then its mean and worst over the frames since the last report.
// Pure: it is handed durations and the time, and reads no clock. Main thread.
class FramePhaseProfile {
public:
    // Adds to the phase's time in the current frame (a phase may run in
    // several pieces in one frame); negative durations count as 0.
    void Add(FramePhase phase, int64_t ns);
    // Closes the current frame: each phase's time joins the mean and worst.
    // A frame that drew nothing (the picture had not changed) counts for
    // the loop's phases but not for the drawing's.
    void EndFrame(bool drawn = true);
    // Once at least kIntervalMs have passed since the previous report (the
    // first at nowMs >= kIntervalMs): the report of the frames since then in
    // *text (empty when no frame ended), empties the profile and answers
    // true. Otherwise false and nothing changes.
    bool TakeReport(uint64_t nowMs, std::string* text);
    // Empties the profile and counts the next report's interval from nowMs.
    void Restart(uint64_t nowMs);

    uint32_t Frames() const { return frames_; }
    uint32_t DrawnFrames() const { return drawn_; }
    // Milliseconds; 0 before any frame. The drawing's phases (windows,
    // overlay, swap) are the mean of the drawn frames.
    double MeanMs(FramePhase phase) const;
    double WorstMs(FramePhase phase) const;

    static constexpr uint64_t kIntervalMs = 2000;

    // "Frame phase profile frames=<n> drawn=<d> fps=<f> mean/max ms:
    // keys=<m>/<w> pump=... sleep=<m>/<w>", every phase in loop order, or ""
    // when no frame ended. fps = drawn frames over the seconds the report
    // covers.
    std::string Format(double seconds) const;

private:
    std::array<int64_t, kFramePhaseCount> current_{};
    std::array<int64_t, kFramePhaseCount> total_{};
    std::array<int64_t, kFramePhaseCount> worst_{};
    uint32_t frames_ = 0;
    uint32_t drawn_ = 0;
    uint64_t lastReportMs_ = 0;
};
