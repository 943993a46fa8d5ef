#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One asynchronous framebuffer read-back through a pixel-pack buffer. The
// renderer holds three; a capture started in one frame is read in a later
// one. All operations need the OpenGL context on the main thread.
struct CaptureSlot {
    uint32_t buffer = 0;
    uint8_t busy = 0;
    int32_t frame = 0;
    uint64_t stamp = 0;
    int32_t width = 0;
    int32_t height = 0;
};
static_assert(sizeof(CaptureSlot) == 32);

struct CaptureResult {
    uint64_t slot = 0;
    int32_t frame = 0;
    uint64_t stamp = 0;
    int32_t width = 0;
    int32_t height = 0;
    // RGBA, top row first.
    std::vector<uint8_t> pixels;
};

constexpr size_t kNoCaptureSlot = static_cast<size_t>(-1);

// The first slot that is not busy, or kNoCaptureSlot.
size_t FindFreeCaptureSlot(std::span<const CaptureSlot> slots);

// Reads (0, 0, max(width, 1), max(height, 1)) of the back or front buffer
// into the slot's pixel-pack buffer and marks it busy. False, changing
// nothing, for an index outside the slots, a busy slot, or a buffer that
// cannot be created.
bool StartCapture(std::span<CaptureSlot> slots, size_t index, int32_t frame, uint64_t stamp,
                  int32_t width, int32_t height, bool backBuffer);

enum CaptureReadResult : int { kCaptureNotReady = 0, kCaptureRead = 1, kCaptureNotMapped = 2 };

// Finishes a capture no earlier than the frame after it was started (at once
// with force): kCaptureRead with the pixels top row first, kCaptureNotMapped
// (pixels zero) when the buffer could not be mapped, both freeing the slot;
// kCaptureNotReady, changing nothing, for a bad index, a free slot or too
// early a frame.
int ReadCapture(std::span<CaptureSlot> slots, size_t index, uint32_t currentFrame, bool force,
                CaptureResult& result);

// Deletes every slot's buffer and clears the slots.
void ReleaseCaptureSlots(std::span<CaptureSlot> slots);
