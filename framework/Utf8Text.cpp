/*
 * Steps through, cuts, checks and decodes UTF-8 text by byte position. Utf8CharLength is the base
 * of the stepping functions: it gives the length of a well-formed sequence, or 1 for a byte that
 * starts none, so malformed text is walked byte by byte. The backward searches look at most three
 * bytes back, as a sequence has at most four. Positions beyond the end are treated as the end.
 */
#include "framework/Utf8Text.h"

#include <algorithm>
#include <string>

namespace {

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The range the second byte of a sequence must lie in after its lead byte
// (the first continuation byte is narrower for E0, ED, F0 and F4).
void SecondByteRange(unsigned char lead, unsigned char& lo, unsigned char& hi) {
    // The narrower ranges shut out overlong forms after E0 and F0, surrogates after ED, and values
    // above U+10FFFF after F4.
    lo = 0x80;
    hi = 0xBF;
    if (lead == 0xE0) {
        lo = 0xA0;
    } else if (lead == 0xED) {
        hi = 0x9F;
    } else if (lead == 0xF0) {
        lo = 0x90;
    } else if (lead == 0xF4) {
        hi = 0x8F;
    }
}

// Whether bytes [start, start + count) are a well-formed beginning of the
// sequence that text[start] announces.
bool ValidPrefix(std::string_view text, size_t start, size_t count) {
    const auto lead = static_cast<unsigned char>(text[start]);
    // An announced length of 1 covers ASCII, but also continuation bytes and the bytes C0, C1 and
    // F5 to FF, none of which can begin a longer sequence.
    if (Utf8AnnouncedLength(lead) < 2 || count > Utf8AnnouncedLength(lead)) {
        return false;
    }
    for (size_t i = 1; i < count; ++i) {
        const auto b = static_cast<unsigned char>(text[start + i]);
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (i == 1) {
            SecondByteRange(lead, lo, hi);
        }
        if (b < lo || b > hi) {
            return false;
        }
    }
    return true;
}

} // namespace

size_t Utf8AnnouncedLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 1;
}

// Returns 0 only at or past the end, so a loop that adds the result moves forward. E2 82 at the
// end of the text is an incomplete sequence and gives 1 for its first byte.
size_t Utf8CharLength(std::string_view text, size_t pos) {
    if (pos >= text.size()) {
        return 0;
    }
    const size_t n = Utf8AnnouncedLength(static_cast<unsigned char>(text[pos]));
    if (n > 1 && pos + n <= text.size() && ValidPrefix(text, pos, n)) {
        return n;
    }
    return 1;
}

size_t Utf8NextBoundary(std::string_view text, size_t pos) {
    if (pos >= text.size()) {
        return text.size();
    }
    return pos + Utf8CharLength(text, pos);
}

size_t Utf8FloorBoundary(std::string_view text, size_t pos) {
    if (pos >= text.size()) {
        return text.size();
    }
    if (!IsContinuation(static_cast<unsigned char>(text[pos]))) {
        return pos;
    }
    // A continuation byte belongs to the sequence of the nearest lead byte
    // at most three bytes back, when that sequence is whole and reaches it.
    for (size_t back = 1; back <= 3 && back <= pos; ++back) {
        const size_t start = pos - back;
        if (!IsContinuation(static_cast<unsigned char>(text[start]))) {
            // In E2 82 AC, position 2 finds the lead at 0, and 0 + 3 > 2 gives 0. In 41 80,
            // position 1 finds 41, whose length 1 does not reach it, so the stray byte is its own
            // boundary.
            return start + Utf8CharLength(text, start) > pos ? start : pos;
        }
    }
    return pos;
}

size_t Utf8PrevBoundary(std::string_view text, size_t pos) {
    pos = std::min(pos, text.size());
    return pos == 0 ? 0 : Utf8FloorBoundary(text, pos - 1);
}

size_t Utf8CutLength(std::string_view text, size_t maxBytes) {
    // For the bytes 61 61 E2 82 AC and a limit of 4, the cut falls inside the last character and
    // moves down to 2.
    return maxBytes >= text.size() ? text.size() : Utf8FloorBoundary(text, maxBytes);
}

bool Utf8ContinuesAt(std::string_view text, size_t pos, unsigned char byte) {
    pos = std::min(pos, text.size());
    if (!IsContinuation(byte)) {
        return false;
    }
    for (size_t back = 1; back <= 3 && back <= pos; ++back) {
        const size_t start = pos - back;
        if (IsContinuation(static_cast<unsigned char>(text[start]))) {
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[start]);
        // The new byte would be number back + 1 of the sequence. After C3 A9 another continuation
        // byte would be the third of two, so it is refused.
        if (back + 1 > Utf8AnnouncedLength(lead)) {
            return false;
        }
        std::string candidate(text.substr(start, back));
        candidate.push_back(static_cast<char>(byte));
        return ValidPrefix(candidate, 0, candidate.size());
    }
    return false;
}

bool Utf8TypedByteFits(std::string_view text, size_t pos, unsigned char byte, size_t maxBytes) {
    const bool continuation = IsContinuation(byte);
    // A lead byte needs room for its whole sequence, so that the bytes following it still fit.
    // With 8 of 10 bytes used, E2 needs 3 and is refused.
    const size_t needed = continuation ? 1 : Utf8AnnouncedLength(byte);
    const bool fits = text.size() + needed <= maxBytes;
    return fits && (!continuation || Utf8ContinuesAt(text, pos, byte));
}

size_t Utf8PendingStart(std::string_view text, size_t pos) {
    pos = std::min(pos, text.size());
    for (size_t back = 1; back <= 3 && back <= pos; ++back) {
        const size_t start = pos - back;
        const auto lead = static_cast<unsigned char>(text[start]);
        if (IsContinuation(lead)) {
            continue;
        }
        // E2 82 before pos is pending: 2 bytes of 3, well formed so far. The last test rules out a
        // pos inside a character that is already complete in the text.
        const bool unfinished = back < Utf8AnnouncedLength(lead) &&
                                ValidPrefix(text, start, back) && Utf8CharLength(text, start) == 1;
        return unfinished ? start : pos;
    }
    return pos;
}

std::string Utf8DropMalformed(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t n = Utf8CharLength(text, pos);
        const auto b = static_cast<unsigned char>(text[pos]);
        // A length of 1 with the high bit set means a malformed byte, which is skipped.
        if (n > 1 || b < 0x80) {
            kept.append(text.substr(pos, n));
        }
        pos += n;
    }
    return kept;
}

uint32_t Utf8DecodeAt(std::string_view text, size_t pos, size_t& length) {
    length = Utf8CharLength(text, pos);
    if (length == 0) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (length == 1) {
        return lead < 0x80 ? lead : kUtf8Replacement;
    }
    // Indexed by sequence length; the mask strips the length marker from the lead. For E2 82 AC
    // the value goes from 0x2 to 0x82 to 0x20AC.
    static const unsigned char kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    uint32_t codepoint = lead & kLeadBits[length];
    for (size_t i = 1; i < length; ++i) {
        codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3Fu);
    }
    return codepoint;
}

size_t Utf8CharCount(std::string_view text) {
    return Utf8CharsBefore(text, text.size());
}

size_t Utf8CharsBefore(std::string_view text, size_t pos) {
    pos = std::min(pos, text.size());
    size_t count = 0;
    // A character that starts before pos counts even when pos lies inside it.
    for (size_t at = 0; at < pos; at = Utf8NextBoundary(text, at)) {
        ++count;
    }
    return count;
}

size_t Utf8PositionOfChar(std::string_view text, size_t index) {
    size_t at = 0;
    // An index past the last character gives the text size.
    for (size_t i = 0; i < index && at < text.size(); ++i) {
        at = Utf8NextBoundary(text, at);
    }
    return at;
}

std::vector<size_t> Utf8CharStarts(std::string_view text) {
    std::vector<size_t> starts;
    for (size_t pos = 0; pos < text.size(); pos = Utf8NextBoundary(text, pos)) {
        starts.push_back(pos);
    }
    // The closing entry lets the end of each character be read from the next entry; empty text
    // gives the single entry 0.
    starts.push_back(text.size());
    return starts;
}
