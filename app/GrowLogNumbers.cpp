/*
 * Converts between typed text and numbers under the C locale, whatever locale the program runs in.
 * ReadLeadingNumber does the parsing and the range check, and the other readers only interpret its
 * result, so they agree on what counts as a number. FormatFixed and RoundedCount work on values
 * alone and keep no state.
 */
#include "app/GrowLogNumbers.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ios>
#include <locale>
#include <sstream>

std::string FormatFixed(double value, int decimals) {
    std::ostringstream out;
    // A global locale could print a decimal comma or group digits, and ReadLeadingNumber would
    // stop at either.
    out.imbue(std::locale::classic());
    out << std::fixed;
    out.precision(std::max(decimals, 0));
    out << (std::isfinite(value) ? value : 0.0);
    return out.str();
}

namespace {

// The C locale, whatever the program's (strtod alone would follow it): a
// point is the decimal mark, as the fields ask and as FormatFixed prints.
locale_t CLocale() {
    // Made on the first call and kept until the program ends, so no caller may free it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// Where digits with at most one decimal point (none when whole) end, after
// blanks and one sign from the text's start; npos without a digit.
size_t PlainNumberEnd(const std::string& text, bool whole) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) {
        return std::string::npos;
    }
    if (text[i] == '+' || text[i] == '-') {
        ++i;
    }
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !whole && !point) {
            point = true;
        } else {
            break;
        }
    }
    return digit ? i : std::string::npos;
}

} // namespace

LeadingNumber ReadLeadingNumber(const std::string& text, bool whole) {
    const char* start = text.c_str();
    char* end = nullptr;
    // The conversions set errno on failure but never clear it; an ERANGE left from an earlier call
    // would refuse a good number.
    errno = 0;
    double value = 0.0;
    bool held = false;
    if (whole) {
        const long long read = strtoll_l(start, &end, 10, CLocale());
        // 3000000000 fits a long long and raises no ERANGE, so the 32-bit bounds are checked here
        // as well.
        held = errno != ERANGE && read >= INT32_MIN && read <= INT32_MAX;
        value = static_cast<double>(read);
    } else {
        value = strtod_l(start, &end, CLocale());
        held = errno != ERANGE && std::isfinite(value);
    }
    if (end == start || !held) {
        return {};
    }
    const auto used = static_cast<size_t>(end - start);
    // Plain when both scans stop at the same character: "1e3" uses 3 but its plain digits end at
    // 1, while "12cm" ends at 2 in both and is plain despite its tail.
    return {true, value, used, PlainNumberEnd(text, whole) == used};
}

double ParsePositiveNumber(const std::string& text) {
    const LeadingNumber number = ReadLeadingNumber(text, false);
    return number.found && number.value > 0.0 ? number.value : 0.0;
}

int32_t ParseFloweringWeeks(const std::string& text) {
    const LeadingNumber number = ReadLeadingNumber(text, true);
    return number.found && number.value > 0.0 ? static_cast<int32_t>(number.value) : 0;
}

NumberText ReadNumberText(const std::string& text, bool whole) {
    const LeadingNumber number = ReadLeadingNumber(text, whole);
    if (!number.found) {
        return NumberText::None;
    }
    const bool blanksAfter = text.find_first_not_of(" \t", number.used) == std::string::npos;
    return number.plain && blanksAfter ? NumberText::Plain : NumberText::Leading;
}

bool ParsesBelowZero(const std::string& text, bool whole) {
    const LeadingNumber number = ReadLeadingNumber(text, whole);
    return number.found && number.value < 0.0;
}

int32_t RoundedCount(double value) {
    if (!std::isfinite(value) || value <= 0.0) {
        return 0;
    }
    // Clamped before rounding, since llround has no defined result for a value beyond long long.
    const double clamped = std::min(value, static_cast<double>(INT32_MAX));
    return static_cast<int32_t>(std::min<long long>(std::llround(clamped), INT32_MAX));
}
