#include "app/GrowLogNumbers.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ios>
#include <locale>
#include <sstream>

std::string FormatFixed(double value, int decimals) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed;
    out.precision(std::max(decimals, 0));
    out << (std::isfinite(value) ? value : 0.0);
    return out.str();
}

double ParsePositiveNumber(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(start, &end);
    if (end == start || errno == ERANGE || !std::isfinite(value) || !(value > 0.0)) {
        return 0.0;
    }
    return value;
}

int32_t ParseFloweringWeeks(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE || value <= 0 || value > INT32_MAX) {
        return 0;
    }
    return static_cast<int32_t>(value);
}

int32_t RoundedCount(double value) {
    if (!std::isfinite(value) || value <= 0.0) {
        return 0;
    }
    const double clamped = std::min(value, static_cast<double>(INT32_MAX));
    return static_cast<int32_t>(std::min<long long>(std::llround(clamped), INT32_MAX));
}

namespace {

// The whole text is digits with at most one decimal point (none when whole),
// blanks and one sign around them allowed.
bool IsPlainNumber(const std::string& text, bool whole) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    size_t end = text.size();
    while (i < end && blank(text[i])) {
        ++i;
    }
    while (end > i && blank(text[end - 1])) {
        --end;
    }
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    bool digit = false;
    bool point = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point && !whole) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// The reading finds a number it can hold at the text's start: the same
// conversions as ParsePositiveNumber and ParseFloweringWeeks, before their
// values not above 0 become 0.
bool BeginsWithNumber(const std::string& text, bool whole) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    if (whole) {
        const long long value = std::strtoll(start, &end, 10);
        return end != start && errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX;
    }
    const double value = std::strtod(start, &end);
    return end != start && errno != ERANGE && std::isfinite(value);
}

} // namespace

NumberText ReadNumberText(const std::string& text, bool whole) {
    if (!BeginsWithNumber(text, whole)) {
        return NumberText::None;
    }
    return IsPlainNumber(text, whole) ? NumberText::Plain : NumberText::Leading;
}
