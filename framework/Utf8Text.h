#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Characters in UTF-8 text. Text is stored as bytes and drawn one cell per
// character; these keep the editing operations (deleting, stepping, placing
// the caret, cutting to a length) from splitting a UTF-8 sequence, so that
// edited text stays valid UTF-8 when it was valid, and tell the drawing
// which character each cell shows. A character is a well-formed UTF-8
// sequence (lead byte plus its continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF); any byte that is not part of one
// counts as a character of its own. Positions are byte indices 0..size; a
// position past the end counts as the end.

// What a byte that is no part of a well-formed character stands for.
constexpr uint32_t kUtf8Replacement = 0xFFFD;

// The byte length of the character that starts at pos: 1 to 4, 0 at the end.
size_t Utf8CharLength(std::string_view text, size_t pos);

// The start of the character after the one at pos (the end at the end).
size_t Utf8NextBoundary(std::string_view text, size_t pos);

// The start of the character before pos (0 at the start).
size_t Utf8PrevBoundary(std::string_view text, size_t pos);

// pos itself when it is a boundary, else the start of the character that
// holds it: where a caret placed by byte count belongs.
size_t Utf8FloorBoundary(std::string_view text, size_t pos);

// The longest prefix of at most maxBytes that ends on a boundary.
size_t Utf8CutLength(std::string_view text, size_t maxBytes);

// The byte length of the sequence that a typed lead byte announces (1 for
// ASCII and for any byte that cannot start a sequence, 2 to 4 for a lead).
size_t Utf8AnnouncedLength(unsigned char lead);

// Whether the byte, inserted at pos, continues an unfinished sequence that
// ends at pos (a lead byte followed by fewer continuation bytes than it
// announces): how typed bytes of one character are told from stray ones.
bool Utf8ContinuesAt(std::string_view text, size_t pos, unsigned char byte);

// Whether a typed byte may go in at pos of a text limited to maxBytes, so
// that a full text never ends in half a character: a lead byte only when its
// whole sequence fits, a continuation byte only where it continues an
// unfinished sequence (Utf8ContinuesAt).
bool Utf8TypedByteFits(std::string_view text, size_t pos, unsigned char byte, size_t maxBytes);

// Where an unfinished sequence that ends at pos begins (a lead byte followed
// by fewer continuation bytes than it announces, all well formed, and not
// continued at pos); pos itself when there is none. Text whose caret stands
// behind such a start holds half a character.
size_t Utf8PendingStart(std::string_view text, size_t pos);

// The text without the bytes that are no part of a well-formed character.
std::string Utf8DropMalformed(std::string_view text);

// The codepoint of the character at pos, with its byte length in length (0
// at the end, where the answer is 0); a byte that is no part of a
// well-formed character gives kUtf8Replacement and length 1.
uint32_t Utf8DecodeAt(std::string_view text, size_t pos, size_t& length);

// The number of characters in the text.
size_t Utf8CharCount(std::string_view text);

// The number of characters that start before pos: the cell a caret at pos
// stands in front of.
size_t Utf8CharsBefore(std::string_view text, size_t pos);

// The byte position of the start of character index (the end when the text
// has fewer).
size_t Utf8PositionOfChar(std::string_view text, size_t index);

// Where each character of the text starts, and the text's end last: the
// byte range of character i is starts[i]..starts[i + 1].
std::vector<size_t> Utf8CharStarts(std::string_view text);
