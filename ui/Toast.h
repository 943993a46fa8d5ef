#pragma once

#include "render/GLColor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A short notice the shell stacks in the top-right corner.
struct Toast {
    uint64_t id = 0;
    int32_t kind = 0;
    std::string title;
    std::string text;
    uint64_t start = 0;       // Clock::Ticks at push time (milliseconds)
    uint64_t duration = 5000; // milliseconds
};

// The pure rules of toasts; Vextra::ShowToast, ExpireToasts and DrawToasts
// apply them. Times are Clock::Ticks milliseconds; sizes window pixels.

// More than its duration has passed since its start (a start in the future
// never expires).
bool IsToastExpired(const Toast& toast, uint64_t nowMs);
// Opacity 0..1: a fade-in over the first 140 ms, a fade-out over the last
// 260 ms; 0 once the duration has run out and while the start lies ahead.
// Compares before it subtracts, so no 64-bit difference wraps.
double ToastAlpha(const Toast& toast, uint64_t nowMs);
// The next time its look changes: its start while it waits for it, the next
// millisecond while it fades in or out, the start of its fade-out while it
// holds, and never (the largest value) once it has run out.
uint64_t NextToastChangeMs(const Toast& toast, uint64_t nowMs);
// A text longer than limit keeps its first limit - 3 bytes and "..." (only
// its first limit bytes when limit <= 3).
std::string ShortenToLimit(const std::string& text, size_t limit);
// The text cut at every '\n', empty pieces kept (an empty text is one empty
// line).
std::vector<std::string> SplitToastLines(const std::string& text);
// Accent bar and body colours of a kind (1 green, 2 amber, 3 red, anything
// else blue), both with alpha 1.
void ToastKindColors(int32_t kind, GLColor& accent, GLColor& body);

// The sizes every toast of a frame shares.
struct ToastMetrics {
    int titleSize = 16;
    int textSize = 14;
    double lowerWidth = 0.0;
    double upperWidth = 0.0;
    size_t titleLimit = 12; // bytes
    size_t lineLimit = 12;  // bytes
    double advance = 1.0;   // estimated pixels per byte
};
// From the renderer's base text size, the font's width reference and base
// pixel size, and the window width in pixels (at least 1).
ToastMetrics ComputeToastMetrics(int baseTextSize, int widthReference, int fontBaseSize,
                                 int windowWidth);

// One toast as drawn: its rectangle (bottom-left origin, y up), its opacity
// and its shortened title and lines.
struct ToastBox {
    size_t index = 0; // into the toast list
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
    double alpha = 0.0;
    std::string title;
    std::vector<std::string> lines;
};
// The toasts to draw, newest first, stacked down from 18 px below the top
// right corner with 12 px gaps; toasts of opacity 0 take no room, and the
// walk stops when the next toast would begin lower than 18 px.
std::vector<ToastBox> LayoutToasts(const std::vector<Toast>& toasts, const ToastMetrics& metrics,
                                   int windowWidth, int windowHeight, uint64_t nowMs);

// The toasts in the top-right corner, newest on top, over everything;
// touches no GL state when there is nothing to draw.
void DrawToasts(const std::vector<Toast>& toasts);
