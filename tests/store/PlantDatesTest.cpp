/*
 * Checks date parsing, day counting and harvest estimates against fixed dates, where leap years,
 * bad text and extreme week counts can be worked out by hand, and against the local clock, where
 * an empty end date stands for today. The helper builds its expected dates with the C library
 * alone, so the code under test is not measured against itself. ParseIsoDate is tested first and
 * then serves other tests as a check that a produced date is readable.
 */
#include "store/PlantDates.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The local date days away from today, computed at noon so that no
// daylight-saving hour can move it to another day.
std::string LocalDateFromToday(int days) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 12;
    local.tm_min = 0;
    local.tm_sec = 0;
    // The day may leave the month's range here: 400 days before the 3rd is day -397. mktime
    // carries such values into the month and year, and is called for that effect, not for its
    // result.
    local.tm_mday += days;
    // Makes mktime work out daylight saving for the target date; today's flag could be wrong for a
    // date in another season.
    local.tm_isdst = -1;
    std::mktime(&local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

TEST(PlantDates, ParseIsoDateReadsYearMonthDayOnly) {
    struct Case {
        std::string text;
        bool ok;
        int year, month, day;
    };
    // Leading blanks, one-digit parts and text after the day are accepted. The day is held to
    // 1..31 whatever the month, so 30 February passes unchanged.
    const std::vector<Case> cases = {
        {"2024-01-31", true, 2024, 1, 31},
        {"2024-05-01T10:00", true, 2024, 5, 1},
        {"   2024-05-01", true, 2024, 5, 1},
        {"2024-5-1", true, 2024, 5, 1},
        {"2024-02-30", true, 2024, 2, 30},
        {"2024-13-01", false, 0, 0, 0},
        {"2024-01-32", false, 0, 0, 0},
        {"2024-01-00", false, 0, 0, 0},
        {"2024-01", false, 0, 0, 0},
        {"2024", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"yesterday", false, 0, 0, 0},
        {"20245-01-01", false, 0, 0, 0},
        {"2024/01/01", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        std::tm date{};
        // Non-zero marks, so that a parser clearing the whole struct would be caught below.
        date.tm_hour = 7;
        date.tm_isdst = 1;
        ASSERT_EQ(ParseIsoDate(c.text, date), c.ok);
        if (c.ok) {
            EXPECT_EQ(date.tm_year + 1900, c.year);
            EXPECT_EQ(date.tm_mon + 1, c.month);
            EXPECT_EQ(date.tm_mday, c.day);
        } else {
            // A failed parse leaves no partial date: for "2024-13-01" the year must not be stored
            // before the month is refused.
            EXPECT_EQ(date.tm_year, 0);
            EXPECT_EQ(date.tm_mday, 0);
        }
        // Only the date fields are written.
        EXPECT_EQ(date.tm_hour, 7);
        EXPECT_EQ(date.tm_isdst, 1);
    }
}

TEST(PlantDates, TodayDateIsTheLocalDate) {
    EXPECT_EQ(TodayDate(), LocalDateFromToday(0));
    std::tm parsed{};
    EXPECT_TRUE(ParseIsoDate(TodayDate(), parsed));
}

TEST(PlantDates, AgeInDaysCountsWholeCalendarDays) {
    struct Case {
        std::string start, fallback, end;
        int days;
    };
    // -1 means no age can be given, while an end before the start gives 0. The fallback replaces
    // an empty start only. 30 February counts as 1 March, two days after the 28th in a leap year.
    const std::vector<Case> cases = {
        {"", "", "2024-01-31", -1},
        {"2024-01-01", "", "2024-01-31", 30},
        {"", "2024-01-01", "2024-01-31", 30},
        {"2024-01-10", "", "2024-01-01", 0},
        {"2024-13-01", "2024-01-01", "2024-01-31", -1}, // no fallback for a bad start
        {"2024-01-01", "", "not a date", -1},
        {"2024-01-01", "", "2024-01", -1},
        {"2023-03-01", "", "2024-03-01", 366},
        {"2024-02-28", "", "2024-02-30", 2}, // the end rolls into March
        {"2024-01-01T23:59", "", "2024-01-02", 1},
        {"0001-01-01", "", "9999-12-31", 3652058},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + " / " + c.fallback + " -> " + c.end);
        EXPECT_EQ(AgeInDays(c.start, c.fallback, c.end), c.days);
    }
}

TEST(PlantDates, AnEmptyEndMeansToday) {
    EXPECT_EQ(AgeInDays(TodayDate(), "", ""), 0);
    EXPECT_EQ(AgeInDays("", LocalDateFromToday(-1), ""), 1);
    EXPECT_EQ(AgeInDays(LocalDateFromToday(-400), "", ""), 400);
    EXPECT_EQ(AgeInDays(LocalDateFromToday(3), "", ""), 0);

    // Flipped ten days ago with two weeks to flower: 14 - 10 leaves the harvest four days ahead.
    const HarvestEstimate estimate = EstimateHarvest(LocalDateFromToday(-10), 2, "");
    EXPECT_TRUE(estimate.Valid);
    EXPECT_EQ(estimate.FlowerDay, 10);
    EXPECT_EQ(estimate.HarvestDate, LocalDateFromToday(4));
}

TEST(PlantDates, DaylightSavingChangesDoNotShortenDayCounts) {
    for (const char* zone : {"CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
        SCOPED_TRACE(zone);
        ScopedEnv tz("TZ", zone);
        // The C library takes up the changed TZ here; without this call the conversions could keep
        // using the previous zone.
        tzset();
        // Spring forward: these spans are an hour short of whole days.
        EXPECT_EQ(AgeInDays("2024-03-30", "", "2024-04-01"), 2);
        // The clocks change on 10 March, so local midnights are 47 hours apart; cutting 47 / 24
        // down would give 1.
        EXPECT_EQ(AgeInDays("2024-03-09", "", "2024-03-11"), 2);
        EXPECT_EQ(AgeInDays("2024-01-01", "", "2024-07-01"), 182);
        EXPECT_EQ(EstimateHarvest("2024-03-01", 8, "2024-04-01").FlowerDay, 31);
        EXPECT_EQ(EstimateHarvest("2024-03-01", 8, "2024-04-01").HarvestDate, "2024-04-26");
        EXPECT_EQ(EstimateHarvest("2024-10-20", 1, "2024-11-10").HarvestDate, "2024-10-27");
    }
    // The last ScopedEnv has ended by now, so TZ is read once more for the tests that follow.
    tzset();
}

TEST(PlantDates, EstimateHarvestAddsTheFloweringWeeks) {
    struct Case {
        std::string flip;
        int weeks;
        std::string end;
        bool valid;
        int flowerDay;
        std::string harvest;
    };
    // Negative weeks count as none, so the harvest falls on the flip date. An end before the flip
    // gives flower day 0, and an unreadable flip or end leaves the whole estimate empty.
    const std::vector<Case> cases = {
        {"2024-01-01", 8, "2024-01-15", true, 14, "2024-02-26"},
        {"2024-01-01", -3, "2023-12-25", true, 0, "2024-01-01"},
        {"2024-01-01", 0, "2024-01-01", true, 0, "2024-01-01"},
        {"2023-12-04", 9, "2024-01-01", true, 28, "2024-02-05"},
        {"2024-02-30", 0, "2024-03-01", true, 0, "2024-03-01"},
        {"2024-01-01", INT_MIN, "2024-01-02", true, 1, "2024-01-01"},
        {"", 8, "2024-01-15", false, 0, ""},
        {"soon", 8, "2024-01-15", false, 0, ""},
        {"2024-01-01", 8, "later", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flip + " + " + std::to_string(c.weeks) + " weeks, end " + c.end);
        const HarvestEstimate estimate = EstimateHarvest(c.flip, c.weeks, c.end);
        EXPECT_EQ(estimate.Valid, c.valid);
        EXPECT_EQ(estimate.FlowerDay, c.flowerDay);
        EXPECT_EQ(estimate.HarvestDate, c.harvest);
    }
}

TEST(PlantDates, HugeWeekCountsGiveALateButValidDate) {
    // Any stored number of weeks must come out as a date, without overflow.
    const HarvestEstimate estimate = EstimateHarvest("2024-01-01", INT_MAX, "2024-01-02");
    ASSERT_TRUE(estimate.Valid);
    EXPECT_EQ(estimate.FlowerDay, 1);
    std::tm date{};
    ASSERT_TRUE(ParseIsoDate(estimate.HarvestDate, date)) << estimate.HarvestDate;
    // Only a range is required, not an exact date. The upper bound keeps the year at four digits,
    // as ParseIsoDate refuses five.
    EXPECT_GT(date.tm_year + 1900, 2200);
    EXPECT_LE(date.tm_year + 1900, 9999);
}

} // namespace
