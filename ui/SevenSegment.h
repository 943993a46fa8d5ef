#pragma once

#include "ui/PanelRect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Seven-segment digits of the top panel's clock. Segments a (top), b (upper
// right), c (lower right), d (bottom), e (lower left), f (upper left) and g
// (middle) are bits 0 to 6 of a digit's code.

// The code of "0" to "9" (63, 6, 91, 79, 102, 109, 125, 7, 127, 111); 0 for
// any other character.
uint8_t SegmentCode(char c);

// The seven segment rectangles a to g of a digit cell with the given stroke
// (pixels, origin bottom left).
std::array<PanelRect, 7> SegmentRects(const PanelRect& cell, double stroke);

// The filled rectangles of a digit: its lit segments, in order a to g.
std::vector<PanelRect> DigitRects(char digit, const PanelRect& cell, double stroke);

// A time text laid out as seven-segment digits in an area: every lit segment
// and colon dot, and the place of the suffix ("PM") when there is one.
struct SevenSegmentTime {
    std::vector<PanelRect> rects;
    std::string suffix;
    PanelRect suffixArea;
};
SevenSegmentTime LayoutSevenSegmentTime(const PanelRect& area, const std::string& timeText);
