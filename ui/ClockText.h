#pragma once

#include <ctime>
#include <string>

// The texts of the top panel's clock. The local-time forms read the wall
// clock in the local time zone; the forms that take a time let tests fix it.

// "%I:%M:%S %p" without a leading "0" (9:05:07 PM); "00:00:00" when the
// time cannot be formatted.
std::string FormatClockText();
std::string FormatClockText(const std::tm& local);
// "%d/%m/%Y"; "01/01/1970" when the date cannot be formatted.
std::string FormatDateText();
std::string FormatDateText(const std::tm& local);

// A clock text split for the seven-segment display: the digits and colons up
// to the first character that is neither of them nor a space, and every
// character that is not a space from there on; spaces are dropped.
void SplitClockText(const std::string& text, std::string& digits, std::string& suffix);
