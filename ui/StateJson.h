#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>

// Tolerant, exception-free readers of saved state and layout files: every
// reader of a JSON member goes through these, so that a damaged or hand-made
// file changes no more than the member it damages. None of them throws.

// The member of that name, or null when object is not an object or lacks it.
const nlohmann::json* JsonMember(const nlohmann::json& object, const char* name);
// The number (integer or floating point; not a boolean) of the member, else
// the fallback.
double JsonDoubleOr(const nlohmann::json& object, const char* name, double fallback);
// The boolean of the member (numbers are not booleans), else the fallback.
bool JsonBoolOr(const nlohmann::json& object, const char* name, bool fallback);
// The member as an int: an integer within the range of int, a
// floating-point number truncated toward zero when that lies within it, a
// boolean as 1 or 0; else (another type, out of range) the fallback.
int JsonIntOr(const nlohmann::json& object, const char* name, int fallback);
// The string of the member, else the fallback.
std::string JsonStringOr(const nlohmann::json& object, const char* name,
                         const std::string& fallback);
// An object member's name as a decimal int ("7", "-3"): the whole name, an
// optional minus and digits only, within the range of int; nothing otherwise.
std::optional<int> ParseDecimalInt32(const std::string& name);
// An integer value (signed or unsigned; not floating point, not a string)
// that fits a signed 32-bit int; nothing otherwise (4294967296 is not 0).
std::optional<int> JsonInt32(const nlohmann::json& value);
// A widget's saved "state_version": missing, null, a string or no object
// count as 1, a boolean as 1 or 0, a floating-point number is truncated
// toward zero; nothing for a number outside the range of int (1e300,
// 4294967296), which no class can migrate.
std::optional<int> SavedStateVersion(const nlohmann::json& state);

// How deep a saved document may nest: far beyond any widget tree, yet small
// enough that copying it (recursive in the JSON library) stays off the end
// of the stack.
constexpr size_t kStateNestingLimit = 512;
// The value nests no deeper than levels (a scalar is one level, [[1]] is
// three). Walks without recursion, so any depth can be asked about.
bool JsonNestingWithin(const nlohmann::json& value, size_t levels);
// Removes, at any depth and without recursion, every object member and array
// element that is a floating-point infinity or NaN (a value that is one
// itself becomes null): a reader then keeps what it has instead of reading
// back null.
void DropNonFiniteNumbers(nlohmann::json& value);

// A saved rectangle: left, top, right, bottom.
struct JsonRect {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};
// How far a saved coordinate may lie from the origin: a rectangle's width
// and centre then stay finite.
constexpr double kStateCoordinateLimit = 1e6;
// The rectangle of the four named members (left, top, right, bottom), each
// missing or mistyped one taken from current. Nothing when a side is not
// finite or beyond kStateCoordinateLimit, or when the rectangle is inverted:
// x1 > x2, or its top below its bottom (y1 < y2 with topAbove, as window
// coordinates grow upward; y1 > y2 without, as fractions grow downward).
std::optional<JsonRect> JsonRectOr(const nlohmann::json& object, const char* const names[4],
                                   const JsonRect& current, bool topAbove);
