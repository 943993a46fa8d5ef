/*
 * Formats a local time as clock or date text and takes a clock text apart again. The forms without
 * an argument read the time through LocalNow and hand it to the others, so both share one format.
 */
#include "ui/ClockText.h"

namespace {

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's struct, not a static one shared with other callers as localtime does.
    localtime_r(&now, &local);
    return local;
}

// strftime into a 64-byte buffer; the fallback when it writes nothing.
std::string Format(const char* format, const std::tm& local, const char* fallback) {
    char buffer[64] = {};
    const size_t n = std::strftime(buffer, sizeof(buffer), format, &local);
    // strftime also returns 0 when the text does not fit, and the buffer's contents are then
    // unspecified.
    return n == 0 ? fallback : std::string(buffer, n);
}

} // namespace

std::string FormatClockText() {
    return FormatClockText(LocalNow());
}

std::string FormatClockText(const std::tm& local) {
    std::string text = Format("%I:%M:%S %p", local, "00:00:00");
    // "09:05:07 PM" becomes "9:05:07 PM", while "12:05:07 PM" stays as it is.
    if (text.size() > 1 && text.front() == '0') {
        text.erase(0, 1);
    }
    return text;
}

std::string FormatDateText() {
    return FormatDateText(LocalNow());
}

std::string FormatDateText(const std::tm& local) {
    return Format("%d/%m/%Y", local, "01/01/1970");
}

void SplitClockText(const std::string& text, std::string& digits, std::string& suffix) {
    digits.clear();
    suffix.clear();
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || c == ':') {
            digits += c;
        } else if (c != ' ') {
            break;
        }
    }
    // Goes on from the character that stopped the first loop: "9:05:07 PM" splits into "9:05:07"
    // and "PM". A digit after that point goes to the suffix.
    for (; i < text.size(); ++i) {
        if (text[i] != ' ') {
            suffix += text[i];
        }
    }
}
