#include "store/PlantDates.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// Flowering never lasts this long; the bound keeps the day arithmetic and
// the year of the estimate far inside their ranges.
constexpr int kMaxEstimateWeeks = 10000;

// Days since 1970-01-01 of a proleptic Gregorian date; the day may run past
// the month's end and carries over (Howard Hinnant's civil-days algorithm).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

void CivilFromDays(int64_t days, int64_t& year, int64_t& month, int64_t& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

int64_t DaysOf(const std::tm& date) {
    return DaysFromCivil(int64_t{date.tm_year} + 1900, int64_t{date.tm_mon} + 1, date.tm_mday);
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string FormatDate(const std::tm& date) {
    char buffer[64];
    const size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &date);
    return std::string(buffer, length);
}

// The day number of text, or of today when text is empty; false when the
// text does not read as a date.
bool DaysOfOrToday(const std::string& text, int64_t& days) {
    std::tm date{};
    if (text.empty()) {
        date = LocalNow();
    } else if (!ParseIsoDate(text, date)) {
        return false;
    }
    days = DaysOf(date);
    return true;
}

int32_t ClampedDayCount(int64_t days) {
    return static_cast<int32_t>(std::clamp<int64_t>(days, 0, INT32_MAX));
}

} // namespace

bool ParseIsoDate(const std::string& text, std::tm& out) {
    std::tm read{};
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> std::get_time(&read, "%Y-%m-%d");
    // The parser stops quietly at the end of the text, so a text cut short
    // ("2024-01") would pass with day 0; a read day is never 0.
    if (in.fail() || in.bad() || read.tm_mday == 0) {
        return false;
    }
    out.tm_year = read.tm_year;
    out.tm_mon = read.tm_mon;
    out.tm_mday = read.tm_mday;
    return true;
}

std::string TodayDate() {
    return FormatDate(LocalNow());
}

int AgeInDays(const std::string& start, const std::string& fallbackStart, const std::string& end) {
    const std::string& from = start.empty() ? fallbackStart : start;
    if (from.empty()) {
        return -1;
    }
    std::tm startDate{};
    int64_t endDays = 0;
    if (!ParseIsoDate(from, startDate) || !DaysOfOrToday(end, endDays)) {
        return -1;
    }
    return ClampedDayCount(endDays - DaysOf(startDate));
}

HarvestEstimate EstimateHarvest(const std::string& flipDate, int floweringWeeks,
                                const std::string& endDate) {
    HarvestEstimate estimate;
    std::tm flip{};
    int64_t endDays = 0;
    if (!ParseIsoDate(flipDate, flip) || !DaysOfOrToday(endDate, endDays)) {
        return estimate;
    }
    const int64_t flipDays = DaysOf(flip);
    const int weeks = std::clamp(floweringWeeks, 0, kMaxEstimateWeeks);
    int64_t year = 0;
    int64_t month = 0;
    int64_t day = 0;
    CivilFromDays(flipDays + int64_t{weeks} * 7, year, month, day);
    std::tm harvest{};
    harvest.tm_year = static_cast<int>(year - 1900);
    harvest.tm_mon = static_cast<int>(month - 1);
    harvest.tm_mday = static_cast<int>(day);

    estimate.Valid = true;
    estimate.FlowerDay = ClampedDayCount(endDays - flipDays);
    estimate.HarvestDate = FormatDate(harvest);
    return estimate;
}
