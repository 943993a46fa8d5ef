#pragma once

#include "store/PlantRecords.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// Readers of the members and records of a backup file. A member reader
// answers fallback when value is not an object or has no such key; a
// present member of the wrong JSON type, null included, throws the JSON
// library's type error, so a damaged file is never taken for an empty one.

// Strings only.
std::string JsonString(const nlohmann::json& value, const std::string& key,
                       const std::string& fallback);
// Any number, a floating-point one truncated toward zero, or a boolean
// (true is 1). A number outside the 32-bit range throws std::out_of_range
// naming the key.
int32_t JsonInt(const nlohmann::json& value, const std::string& key, int32_t fallback);
// Integer or floating-point numbers; not booleans.
double JsonDouble(const nlohmann::json& value, const std::string& key, double fallback);

// The elements of a list member: none when it is missing, the values of
// an object in key order; any other type throws the library's type error.
const nlohmann::json& JsonList(const nlohmann::json& value, const std::string& key);

// Records as the backup holds them, with ID 0 and no mirror link; the
// child records belong to plantUuid. Missing members read as empty or 0,
// enumeration names that do not match as their fallback values.
Strain StrainFromJson(const nlohmann::json& value);
Plant PlantFromJson(const nlohmann::json& value);
PlantEvent EventFromJson(const nlohmann::json& value, const std::string& plantUuid);
CareEntry CareFromJson(const nlohmann::json& value, const std::string& plantUuid);
PlantPhoto PhotoFromJson(const nlohmann::json& value, const std::string& plantUuid);
HarvestRecord HarvestFromJson(const nlohmann::json& value, const std::string& plantUuid);
