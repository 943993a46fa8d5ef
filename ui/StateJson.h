#pragma once

#include <nlohmann/json.hpp>

#include <optional>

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
// An integer value (signed or unsigned; not floating point, not a string)
// that fits a signed 32-bit int; nothing otherwise (4294967296 is not 0).
std::optional<int> JsonInt32(const nlohmann::json& value);
// A widget's saved "state_version": missing, null, a string or no object
// count as 1, a boolean as 1 or 0, a floating-point number is truncated
// toward zero; nothing for a number outside the range of int (1e300,
// 4294967296), which no class can migrate.
std::optional<int> SavedStateVersion(const nlohmann::json& state);
