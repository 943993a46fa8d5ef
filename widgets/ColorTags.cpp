/*
 * Decides which bytes of a text are colour tags and which stay visible, then gives the visible
 * ones as a string, a count or coloured runs. ColorTagAt is the one judge of what a tag is: the
 * header's byte walk and ColorSegments both ask it, so offsets, counts and runs agree on what is
 * hidden. A '{' that opens no tag passes through as an ordinary byte. Nothing is kept between
 * calls.
 */
#include "widgets/ColorTags.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

struct NamedColor {
    std::string_view name;
    TagColor color;
};

// The names must be in lower case, since NameColor lowers only the text it is given. A name longer
// than kLongestContent would never be found.
constexpr std::array<NamedColor, 12> kNamedColors = {{
    {"red", {1.0f, 0.24f, 0.24f}},
    {"green", {0.28f, 0.96f, 0.4f}},
    {"blue", {0.34f, 0.66f, 1.0f}},
    {"cyan", {0.24f, 0.96f, 1.0f}},
    {"yellow", {1.0f, 0.88f, 0.2f}},
    {"magenta", {0.96f, 0.36f, 0.9f}},
    {"white", {1.0f, 1.0f, 1.0f}},
    {"black", {0.05f, 0.05f, 0.05f}},
    {"orange", {1.0f, 0.62f, 0.16f}},
    {"lime", {0.7f, 1.0f, 0.2f}},
    {"grey", {0.72f, 0.74f, 0.78f}},
    {"gray", {0.72f, 0.74f, 0.78f}},
}};

// The longest content a tag can have: '#' and six digits, or "magenta".
constexpr size_t kLongestContent = 7;

// The digit's value from 0 to 15, or -1 for any other character, which HexColor takes as "no
// colour".
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<TagColor> HexColor(std::string_view content) {
    if (content.size() != 7 || content[0] != '#') {
        return std::nullopt;
    }
    std::array<float, 3> channels{};
    for (size_t c = 0; c < 3; ++c) {
        // The pairs start at 1, 3 and 5: "#ff8000" gives 255, 128 and 0, so 1.0, about 0.502 and
        // 0.0.
        const int high = HexDigit(content[1 + 2 * c]);
        const int low = HexDigit(content[2 + 2 * c]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return TagColor{channels[0], channels[1], channels[2]};
}

std::optional<TagColor> NameColor(std::string_view content) {
    std::string lower(content);
    // std::tolower is undefined for negative values, which a plain char beyond ASCII may be, hence
    // the cast to unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    for (const NamedColor& named : kNamedColors) {
        if (named.name == lower) {
            return named.color;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ColorTag> ColorTagAt(std::string_view text, size_t pos, size_t end) {
    end = std::min(end, text.size());
    if (pos >= end || text[pos] != '{') {
        return std::nullopt;
    }
    // Only the first '}' closes; one further away than the longest content
    // closes nothing that could be a tag, so the search stops there.
    const size_t limit = std::min(end, pos + kLongestContent + 2);
    // With pos 0 in a long text the limit is 9, so the last index where a '}' counts is 8: the
    // brace, seven bytes of content and the closing brace.
    size_t close = pos + 1;
    while (close < limit && text[close] != '}') {
        ++close;
    }
    if (close >= limit) {
        return std::nullopt;
    }
    const std::string_view content = text.substr(pos + 1, close - pos - 1);
    ColorTag tag;
    tag.length = close - pos + 1;
    if (content == "-") {
        tag.reset = true;
        return tag;
    }
    std::optional<TagColor> color = HexColor(content);
    if (!color) {
        color = NameColor(content);
    }
    if (!color) {
        return std::nullopt;
    }
    tag.color = *color;
    return tag;
}

std::string VisibleBytes(std::string_view text, size_t start, size_t end,
                         std::vector<int32_t>* offsets) {
    std::string out;
    ForEachVisibleByte(text, start, end, [&](size_t i) {
        out.push_back(text[i]);
        if (offsets != nullptr) {
            offsets->push_back(static_cast<int32_t>(i));
        }
        return true;
    });
    return out;
}

size_t VisibleByteCount(std::string_view text, size_t start, size_t end) {
    size_t count = 0;
    ForEachVisibleByte(text, start, end, [&count](size_t) {
        ++count;
        return true;
    });
    return count;
}

std::vector<ColorSegment> ColorSegments(std::string_view line) {
    std::vector<ColorSegment> segments;
    ColorSegment pending;
    size_t i = 0;
    while (i < line.size()) {
        const std::optional<ColorTag> tag =
            line[i] == '{' ? ColorTagAt(line, i, line.size()) : std::nullopt;
        // A brace that opens no tag moves the scan by one byte only, so a tag right behind it is
        // still found: "{{red}" shows one '{' and then turns red.
        if (!tag) {
            pending.bytes.push_back(line[i]);
            ++i;
            continue;
        }
        // Tags in a row leave no empty run between them; the last one sets the colour. The colour
        // lives on in pending when its bytes are cleared.
        if (!pending.bytes.empty()) {
            segments.push_back(pending);
            pending.bytes.clear();
        }
        pending.color = tag->reset ? std::nullopt : std::optional<TagColor>(tag->color);
        i += tag->length;
    }
    if (!pending.bytes.empty()) {
        segments.push_back(std::move(pending));
    }
    return segments;
}
