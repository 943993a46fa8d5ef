#pragma once

#include <nlohmann/json.hpp>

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
