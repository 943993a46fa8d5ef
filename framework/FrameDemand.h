#pragma once

#include <cstdint>
#include <limits>

// Whether the next frame's picture can differ from the last one drawn. What
// can change the picture asks for a draw: at once (input, a main-thread
// callback, a change the application or a widget makes) or at a time of its
// own (a caret's next blink, a toast's fade, a held zone's next repeat). The
// frame loop draws only the frames asked for, so a window that shows the same
// pixels costs no drawing. Times are Clock::Ticks milliseconds. Main thread
// only.
class FrameDemand {
public:
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

    // The next frames draw: at least one, or as many as asked for (an event
    // asks for two, so that what the next frame's update makes of it is
    // shown too).
    void Request(int frames = 1);
    // A frame at or after this time draws. Only the earliest time is kept:
    // whatever draws with a timer asks again each time it is drawn, and every
    // drawn frame draws all of it.
    void RequestAt(uint64_t ms);
    bool NeedsDraw(uint64_t nowMs) const;
    // The frame loop draws a frame at nowMs: one asked-for frame is used, and
    // a time that has come. What the drawing itself asks for is for the
    // frames after it.
    void Drawn(uint64_t nowMs);

    int PendingFrames() const { return pending_; }
    // The earliest time asked for, or kNever.
    uint64_t NextDueMs() const { return due_; }

private:
    // The first frame draws.
    int pending_ = 1;
    uint64_t due_ = kNever;
};

// The demand of the process, which the frame loop reads and every layer asks.
FrameDemand& Redraws();
