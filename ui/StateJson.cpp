/*
 * Reads typed values out of parsed JSON and prepares whole documents for use. The readers look a
 * member up through JsonMember and test its type before taking the value, so a missing or mistyped
 * member gives the fallback instead of an exception. Integers share one range check, and the two
 * walks over a whole document use their own stack, not recursion, so deep nesting cannot exhaust
 * the call stack.
 */
#include "ui/StateJson.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

const nlohmann::json* JsonMember(const nlohmann::json& object, const char* name) {
    if (!object.is_object() || name == nullptr) {
        return nullptr;
    }
    // The result points into object, so it is valid only as long as that member exists.
    const auto it = object.find(name);
    return it != object.end() ? &*it : nullptr;
}

double JsonDoubleOr(const nlohmann::json& object, const char* name, double fallback) {
    const nlohmann::json* value = JsonMember(object, name);
    // Integers count as numbers here, booleans do not.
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
        // Truncation comes before the range test, so 2147483647.5 still passes as 2147483647. The
        // test must precede the cast, which is undefined for a value outside int.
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
    // A value out of range gives the fallback, not the nearest limit. 2.9 becomes 2, true becomes
    // 1, and the string "3" gives the fallback.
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
    // The whole text must be used up: "12a" stops early and fails. from_chars takes a minus sign
    // but no plus sign or leading space, so "-5" passes and "+5" and " 5" do not.
    if (name.empty() || error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> JsonInt32(const nlohmann::json& value) {
    // Unsigned must be tested first, because is_number_integer is true for it as well;
    // 18446744073709551615 read as int64_t would turn into -1 and pass the range test.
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
    // A missing member, or one that is neither number nor boolean, counts as version 1. A number
    // outside int gives no version at all, so the caller can tell the two cases apart.
    if (value == nullptr || !(value->is_boolean() || value->is_number())) {
        return 1;
    }
    return NumberAsInt32(*value);
}

bool JsonNestingWithin(const nlohmann::json& value, size_t levels) {
    // The root is level 1: [5] needs 2 levels, and with levels 0 every document fails.
    std::vector<std::pair<const nlohmann::json*, size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        // The pair is copied out before pop_back, which would leave a reference dangling.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > levels) {
            return false;
        }
        if (node->is_structured()) {
            for (const nlohmann::json& element : *node) {
                pending.emplace_back(&element, depth + 1);
            }
        }
    }
    return true;
}

namespace {

bool IsNonFiniteNumber(const nlohmann::json& value) {
    return value.is_number_float() && !std::isfinite(value.get<double>());
}

} // namespace

void DropNonFiniteNumbers(nlohmann::json& value) {
    // A root has no container to be removed from, so it becomes null.
    if (IsNonFiniteNumber(value)) {
        value = nullptr;
        return;
    }
    std::vector<nlohmann::json*> pending{&value};
    while (!pending.empty()) {
        nlohmann::json* node = pending.back();
        pending.pop_back();
        if (node->is_object()) {
            for (auto it = node->begin(); it != node->end();) {
                // erase returns the next iterator; the loop steps on by itself only when the
                // member stays.
                it = IsNonFiniteNumber(*it) ? node->erase(it) : std::next(it);
            }
        } else if (node->is_array()) {
            auto& elements = node->get_ref<nlohmann::json::array_t&>();
            // Later elements move up, so [1, NaN, 3] becomes [1, 3] and indices after a dropped
            // number change.
            std::erase_if(elements, IsNonFiniteNumber);
        }
        if (node->is_structured()) {
            // Child pointers are taken only after the removal above. This container is not changed
            // again, so they stay valid until their turn.
            for (nlohmann::json& element : *node) {
                pending.push_back(&element);
            }
        }
    }
}

std::optional<JsonRect> JsonRectOr(const nlohmann::json& object, const char* const names[4],
                                   const JsonRect& current, bool topAbove) {
    // Missing sides keep their current value, and the checks then apply to the mixture: with
    // current x1 10 and x2 50, a lone new x1 of 60 is rejected.
    const JsonRect rect{
        JsonDoubleOr(object, names[0], current.x1), JsonDoubleOr(object, names[1], current.y1),
        JsonDoubleOr(object, names[2], current.x2), JsonDoubleOr(object, names[3], current.y2)};
    for (const double side : {rect.x1, rect.y1, rect.x2, rect.y2}) {
        // NaN fails the comparison as well.
        if (!(std::fabs(side) <= kStateCoordinateLimit)) {
            return std::nullopt;
        }
    }
    // Equal sides pass, so a rectangle without width or height is accepted. topAbove chooses which
    // of y1 and y2 must be the larger.
    const bool upright = topAbove ? rect.y1 >= rect.y2 : rect.y1 <= rect.y2;
    if (rect.x1 > rect.x2 || !upright) {
        return std::nullopt;
    }
    return rect;
}
