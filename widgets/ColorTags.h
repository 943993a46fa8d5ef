#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Colour tags of a text area's colour-tag mode. A tag is a '{', the first
// '}' after it, and between them a colour: '#' with exactly six hexadecimal
// digits, a colour name of the table (any case: red, green, blue, cyan,
// yellow, magenta, white, black, orange, lime, grey, gray) or '-', back to
// the default colour. Anything else in braces is ordinary text. Tags are
// hidden: what remains are the visible bytes. Offsets are byte offsets in
// the text; every scan is of a range [start, end) clamped to the text, and
// a tag counts only when its '}' lies inside the range, so a tag never spans
// a line that is scanned alone.

struct TagColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

struct ColorTag {
    size_t length = 0;  // from the '{' to the '}', both included
    bool reset = false; // '-': the default colour
    TagColor color;     // when not reset
};

// The tag whose '{' is at pos and whose '}' lies before end; nothing when
// the bytes there are no tag.
std::optional<ColorTag> ColorTagAt(std::string_view text, size_t pos, size_t end);

// Calls visit(offset) for every visible byte of [start, end) in order; a
// visit that answers false ends the walk.
template <typename Visit>
void ForEachVisibleByte(std::string_view text, size_t start, size_t end, Visit&& visit) {
    end = end < text.size() ? end : text.size();
    size_t i = start;
    while (i < end) {
        if (text[i] == '{') {
            if (const std::optional<ColorTag> tag = ColorTagAt(text, i, end)) {
                i += tag->length;
                continue;
            }
        }
        if (!visit(i)) {
            return;
        }
        ++i;
    }
}

// The visible bytes of [start, end), and (when given) the offset of each.
std::string VisibleBytes(std::string_view text, size_t start, size_t end,
                         std::vector<int32_t>* offsets = nullptr);

// The number of visible bytes of [start, end).
size_t VisibleByteCount(std::string_view text, size_t start, size_t end);

// A run of visible bytes of one colour; no colour is the default colour.
struct ColorSegment {
    std::string bytes;
    std::optional<TagColor> color;
};

// A line's visible bytes in runs, each in the colour of the last tag before
// it (the default colour before the first tag and after a '-' tag); the
// runs' bytes together are the line's visible bytes, and no run is empty.
std::vector<ColorSegment> ColorSegments(std::string_view line);
