/*
 * Copies the framebuffer into a pixel-pack buffer in one call and hands the pixels out in a later
 * one. A slot goes from free to busy in StartCapture and back to free in ReadCapture, while its
 * buffer object is kept for the next capture until ReleaseCaptureSlots deletes it. The size stored
 * in the slot at the start governs the read, so a window resized in between does no harm.
 */
#include "render/CaptureSlot.h"

#include "render/GLLoader.h"

#include <algorithm>
#include <cstring>

size_t FindFreeCaptureSlot(std::span<const CaptureSlot> slots) {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].busy == 0) {
            return i;
        }
    }
    return kNoCaptureSlot;
}

bool StartCapture(std::span<CaptureSlot> slots, size_t index, int32_t frame, uint64_t stamp,
                  int32_t width, int32_t height, bool backBuffer) {
    if (index >= slots.size() || slots[index].busy != 0) {
        return false;
    }
    CaptureSlot& slot = slots[index];
    if (slot.buffer == 0) {
        GLuint name = 0;
        GLLoader::glGenBuffers(1, &name);
        slot.buffer = name;
    }
    // Without a pack buffer bound, glReadPixels would write to address 0.
    if (slot.buffer == 0) {
        return false;
    }
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);

    const int32_t w = std::max(width, 1);
    const int32_t h = std::max(height, 1);
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    GLLoader::glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    // The storage is allocated anew for each capture, so a kept buffer fits whatever size is asked
    // for now.
    GLLoader::glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr,
                           GL_STREAM_READ);
    // ReadCapture expects rows without padding; an alignment of 8 would pad the rows of an odd
    // width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(backBuffer ? GL_BACK : GL_FRONT);
    // With a pack buffer bound, the null pointer means offset 0 in that buffer.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFinish();
    GLLoader::glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glReadBuffer(static_cast<GLenum>(readBuffer));

    slot.busy = 1;
    slot.frame = frame;
    slot.stamp = stamp;
    slot.width = w;
    slot.height = h;
    return true;
}

int ReadCapture(std::span<CaptureSlot> slots, size_t index, uint32_t currentFrame, bool force,
                CaptureResult& result) {
    if (index >= slots.size() || slots[index].busy == 0) {
        return kCaptureNotReady;
    }
    CaptureSlot& slot = slots[index];
    // A capture of frame 7 is first readable when currentFrame is 8. The comparison is unsigned,
    // so a negative frame counts as a very large one and is read only with force.
    if (!force && static_cast<uint32_t>(slot.frame) >= currentFrame) {
        return kCaptureNotReady;
    }
    result = CaptureResult{};
    result.slot = index;
    result.frame = slot.frame;
    result.stamp = slot.stamp;
    result.width = slot.width;
    result.height = slot.height;
    const size_t rowBytes = static_cast<size_t>(std::max(slot.width, 0)) * 4;
    const size_t rows = static_cast<size_t>(std::max(slot.height, 0));
    // Sized and zeroed before mapping, so a failed map still leaves an image of the right size.
    result.pixels.assign(rowBytes * rows, 0);

    GLLoader::glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    const auto* mapped =
        static_cast<const uint8_t*>(GLLoader::glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    if (mapped == nullptr) {
        GLLoader::glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        // The slot is freed on failure too, or it would stay busy and be lost to later captures.
        slot.busy = 0;
        return kCaptureNotMapped;
    }
    // The framebuffer's rows come bottom up.
    for (size_t row = 0; row < rows; ++row) {
        // With three rows, buffer row 0 goes to image row 2 and row 2 to row 0.
        std::memcpy(result.pixels.data() + (rows - 1 - row) * rowBytes, mapped + row * rowBytes,
                    rowBytes);
    }
    GLLoader::glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    GLLoader::glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    slot.busy = 0;
    slot.stamp = 0;
    return kCaptureRead;
}

void ReleaseCaptureSlots(std::span<CaptureSlot> slots) {
    for (CaptureSlot& slot : slots) {
        if (slot.buffer != 0) {
            const GLuint name = slot.buffer;
            GLLoader::glDeleteBuffers(1, &name);
        }
        slot.buffer = 0;
        slot.busy = 0;
        slot.frame = 0;
        slot.stamp = 0;
    }
}
