#include "ui/StateJson.h"

#include <climits>
#include <cmath>
#include <cstdint>

const nlohmann::json* JsonMember(const nlohmann::json& object, const char* name) {
    if (!object.is_object() || name == nullptr) {
        return nullptr;
    }
    const auto it = object.find(name);
    return it != object.end() ? &*it : nullptr;
}

double JsonDoubleOr(const nlohmann::json& object, const char* name, double fallback) {
    const nlohmann::json* value = JsonMember(object, name);
    return value != nullptr && value->is_number() ? value->get<double>() : fallback;
}

bool JsonBoolOr(const nlohmann::json& object, const char* name, bool fallback) {
    const nlohmann::json* value = JsonMember(object, name);
    return value != nullptr && value->is_boolean() ? value->get<bool>() : fallback;
}

std::optional<int> JsonInt32(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        return v <= static_cast<uint64_t>(INT_MAX) ? std::optional<int>(static_cast<int>(v))
                                                   : std::nullopt;
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        return v >= INT_MIN && v <= INT_MAX ? std::optional<int>(static_cast<int>(v))
                                            : std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> SavedStateVersion(const nlohmann::json& state) {
    const nlohmann::json* value = JsonMember(state, "state_version");
    if (value == nullptr) {
        return 1;
    }
    if (value->is_boolean()) {
        return value->get<bool>() ? 1 : 0;
    }
    if (value->is_number_float()) {
        const double truncated = std::trunc(value->get<double>());
        // NaN fails both comparisons as well.
        if (!(truncated >= static_cast<double>(INT_MIN) &&
              truncated <= static_cast<double>(INT_MAX))) {
            return std::nullopt;
        }
        return static_cast<int>(truncated);
    }
    if (value->is_number()) {
        return JsonInt32(*value);
    }
    return 1;
}
