#pragma once

#include <cstddef>
#include <string_view>

// Character boundaries in widget text. Widget text is a byte string drawn
// one cell per byte; these keep the editing operations (deleting, stepping,
// placing the caret, cutting to a length) from splitting a UTF-8 sequence,
// so that edited text stays valid UTF-8 when it was valid. A character is a
// well-formed UTF-8 sequence (lead byte plus its continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF); any byte that is
// not part of one counts as a character of its own. Positions are byte
// indices 0..size; a position past the end counts as the end.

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
