#include "ui/StateJson.h"

#include <charconv>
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

namespace {

// A boolean as 1 or 0, an integer within int, a floating-point number
// truncated toward zero within int; nothing for other types and ranges.
std::optional<int> NumberAsInt32(const nlohmann::json& value) {
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_number_float()) {
        const double truncated = std::trunc(value.get<double>());
        // NaN fails both comparisons as well.
        if (!(truncated >= static_cast<double>(INT_MIN) &&
              truncated <= static_cast<double>(INT_MAX))) {
            return std::nullopt;
        }
        return static_cast<int>(truncated);
    }
    return JsonInt32(value);
}

} // namespace

int JsonIntOr(const nlohmann::json& object, const char* name, int fallback) {
    const nlohmann::json* value = JsonMember(object, name);
    return value != nullptr ? NumberAsInt32(*value).value_or(fallback) : fallback;
}

std::string JsonStringOr(const nlohmann::json& object, const char* name,
                         const std::string& fallback) {
    const nlohmann::json* value = JsonMember(object, name);
    return value != nullptr && value->is_string() ? value->get<std::string>() : fallback;
}

std::optional<int> ParseDecimalInt32(const std::string& name) {
    int value = 0;
    const char* first = name.data();
    const char* last = first + name.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (name.empty() || error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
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
    if (value == nullptr || !(value->is_boolean() || value->is_number())) {
        return 1;
    }
    return NumberAsInt32(*value);
}
