/*
 * Lays out a clock text as filled rectangles. The text is split into digits and suffix, one digit
 * size is chosen that fits the area in both directions, and the row is centred and walked from
 * left to right, each digit going through its bit code to its lit segments. Coordinates are pixels
 * with y growing upwards.
 */
#include "ui/SevenSegment.h"

#include "ui/ClockText.h"

#include <algorithm>

uint8_t SegmentCode(char c) {
    static constexpr uint8_t kCodes[10] = {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};
    // The range is tested before the table is indexed. Code 6, for '1', has bits 1 and 2 set and
    // lights the two right segments.
    return c >= '0' && c <= '9' ? kCodes[c - '0'] : 0;
}

std::array<PanelRect, 7> SegmentRects(const PanelRect& cell, double stroke) {
    const double x1 = cell.x1;
    const double y1 = cell.y1;
    const double x2 = cell.x2;
    const double y2 = cell.y2;
    const double w = std::max(1.0, x2 - x1);
    const double h = std::max(1.0, y2 - y1);
    // The stroke is at most 24 percent of the shorter side, so opposite segments cannot meet. A
    // cell of 20 x 32.4 with stroke 3 has a limit of 4.8 and keeps 3; o is then 1.26 and r 1.5,
    // and the top segment runs from 2.76 to 17.24.
    const double t = stroke < 1.0 ? 1.0 : std::min(stroke, 0.24 * std::min(w, h));
    const double o = std::max(1.0, 0.42 * t);
    const double r = t / 2.0;
    const double v = y1 + h / 2.0;
    return {{
        {x1 + o + r, y2 - t, x2 - o - r, y2},   // a
        {x2 - t, v + r, x2, y2 - o - r},        // b
        {x2 - t, y1 + o + r, x2, v - r},        // c
        {x1 + o + r, y1, x2 - o - r, y1 + t},   // d
        {x1, y1 + o + r, x1 + t, v - r},        // e
        {x1, v + r, x1 + t, y2 - o - r},        // f
        {x1 + o + r, v - r, x2 - o - r, v + r}, // g
    }};
}

std::vector<PanelRect> DigitRects(char digit, const PanelRect& cell, double stroke) {
    const uint8_t code = SegmentCode(digit);
    const std::array<PanelRect, 7> segments = SegmentRects(cell, stroke);
    std::vector<PanelRect> lit;
    for (int bit = 0; bit < 7; ++bit) {
        // The bit number is also the index into the rectangles, so the order in SegmentRects must
        // match the codes.
        if ((code & (1u << bit)) != 0) {
            lit.push_back(segments[static_cast<size_t>(bit)]);
        }
    }
    return lit;
}

namespace {

constexpr double kSuffixWidth = 48.0;

} // namespace

SevenSegmentTime LayoutSevenSegmentTime(const PanelRect& area, const std::string& timeText) {
    SevenSegmentTime out;
    std::string digits;
    SplitClockText(timeText, digits, out.suffix);
    if (!out.suffix.empty()) {
        // The suffix gets its place before the test for digits, so a text with only a suffix still
        // has one.
        out.suffixArea = {area.x2 - 10.0 - kSuffixWidth, area.y1 + 5.0, area.x2 - 5.0,
                          area.y2 - 5.0};
    }
    if (digits.empty()) {
        return out;
    }
    const double suffixWidth = out.suffix.empty() ? 0.0 : kSuffixWidth;
    const double n = static_cast<double>(digits.size());
    const double m = static_cast<double>(std::count(digits.begin(), digits.end(), ':'));
    const double l = n - m;
    // Ten pixels stay free at each side, and the suffix column is taken off before the digits are
    // sized.
    const double aw = std::max(1.0, area.Width() - 20.0 - suffixWidth);
    const double g = std::clamp(0.01 * aw, 2.0, 8.0);
    const double gaps = g * std::max(0.0, n - 1.0);
    const double ah = std::max(1.0, 0.88 * (area.Height() - 10.0));
    // Solves the row for its digit width, a colon counting as 0.26 digit, and caps it by the
    // height. "12:34" without suffix in 200 x 60 has aw 180, gaps 8 and ah 44: the width would
    // allow 172 / 4.26 = 40.4, the height 22.88, so 22.88 is used.
    const double digitWidth = std::min((aw - gaps) / std::max(1.0, 0.26 * m + l), 0.52 * ah);
    const double colonWidth = std::max(4.0, 0.26 * digitWidth);
    const double stroke = std::clamp(0.15 * digitWidth, 3.0, 12.0);
    const double digitHeight = std::min(1.62 * digitWidth, ah);
    const double bottom = area.y1 + 5.0 + std::max(0.0, (ah - digitHeight) / 2.0);
    const double dot =
        0.92 * stroke < 2.0
            ? 2.0
            : std::min(std::max(2.0, 0.2 * std::max(1.0, digitHeight)), 0.92 * stroke);

    // Half of the unused width goes to the left. In the same example the row takes about 105.5 of
    // 180, so it starts about 37.3 further in.
    double x =
        area.x1 + 10.0 + std::max(0.0, (aw - (gaps + l * digitWidth + m * colonWidth)) / 2.0);
    for (const char c : digits) {
        if (c == ':') {
            const double cx = x + colonWidth / 2.0;
            // The two dots lie 15 percent of the digit height above and below the middle, the
            // upper one first.
            for (const double fraction : {0.65, 0.35}) {
                const double cy = bottom + fraction * digitHeight;
                out.rects.push_back(
                    {cx - dot / 2.0, cy - dot / 2.0, cx + dot / 2.0, cy + dot / 2.0});
            }
            x += colonWidth;
        } else {
            // A character that is neither digit nor colon adds no rectangles but still takes a
            // digit's width, as it was counted in l.
            const std::vector<PanelRect> lit =
                DigitRects(c, {x, bottom, x + digitWidth, bottom + digitHeight}, stroke);
            out.rects.insert(out.rects.end(), lit.begin(), lit.end());
            x += digitWidth;
        }
        x += g;
    }
    return out;
}
