#pragma once

#include "store/PlantRecords.h"

#include <ctime>
#include <string>

// Dates of the grow log are "YYYY-MM-DD" texts. Day counts are taken on
// calendar days, so a daylight-saving change never shortens them.

// Reads year, month and day ("%Y-%m-%d", leading blanks skipped, anything
// after the day ignored) into out's tm_year, tm_mon and tm_mday; the other
// fields are left alone. False, and out unchanged, when the text does not
// hold a whole date. A day past the month's end is accepted here and rolls
// into the next month wherever the date is computed with.
bool ParseIsoDate(const std::string& text, std::tm& out);

// Today's local date as "YYYY-MM-DD".
std::string TodayDate();

// Whole days from start (or fallbackStart when start is empty) to end (empty
// = today), at least 0; -1 when both starts are empty or a date does not read.
int AgeInDays(const std::string& start, const std::string& fallbackStart, const std::string& end);

// Flowering day (whole days from flipDate to endDate, empty = today, at
// least 0) and the estimated harvest date, flipDate plus floweringWeeks
// weeks (negative weeks count as 0). Invalid when a date does not read.
HarvestEstimate EstimateHarvest(const std::string& flipDate, int floweringWeeks,
                                const std::string& endDate);
