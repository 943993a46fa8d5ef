#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Number texts of the property grid and the care log. Parsing never throws
// and never answers inf or nan: whatever does not read as a usable number
// counts as 0.

// The value with exactly decimals digits after the point, rounded as an
// output stream rounds (12.345 with 1 gives "12.3"); a non-finite value
// prints as 0. Decimals below 0 count as 0.
std::string FormatFixed(double value, int decimals);

// The number at the start of a text, as every number reading here takes
// it (ReadLeadingNumber).
struct LeadingNumber {
    // A number the reading can hold begins the text: a finite decimal, or a
    // whole number within 32 bits. When none does, value and used are 0.
    bool found = false;
    double value = 0.0;
    // The characters of text the number took, white space before it
    // included; what follows it is dropped.
    size_t used = 0;
    // It is written as digits with at most one decimal point (none when
    // whole), after nothing but blanks (spaces, tabs) and one sign: not with
    // an exponent, in hex or after other white space.
    bool plain = false;
};

// The decimal (strtod's reading) or, when whole, base-10 whole number
// (strtoll's) that begins text: white space and a sign may come first, a
// point is the only decimal mark ("1,5" reads 1), and a value beyond the
// reading's range (an overflow, an underflow, inf, nan) is none. Negative
// values and 0 are found; the callers decide what they make of them.
LeadingNumber ReadLeadingNumber(const std::string& text, bool whole);

// The decimal number at the start of text (leading white space allowed,
// trailing characters ignored: "12cm" is 12); 0 for a text that does not
// start with a number, a value out of range, a non-finite value and any
// value not above 0.
double ParsePositiveNumber(const std::string& text);

// The base-10 whole number at the start of text (leading white space and a
// sign allowed, trailing characters ignored); 0 when none reads, when it
// lies outside 32 bits, and for values not above 0.
int32_t ParseFloweringWeeks(const std::string& text);

// How a number field's reading (ParsePositiveNumber, or ParseFloweringWeeks
// when whole) takes a text. Plain: the whole text is the number, blanks
// around it allowed (" 12.5 "). Leading: a number begins it and the rest is
// dropped ("12cm" is 12, "9.5" is 9 when whole), or it is not written plainly
// ("1e3"). None: no number the reading can hold begins it ("abc", "", "inf",
// "1e999"): what a field refuses, since storing it would put 0 over the
// stored value.
enum class NumberText { Plain, Leading, None };
NumberText ReadNumberText(const std::string& text, bool whole);

// The number that begins text (ReadLeadingNumber) is below 0.
bool ParsesBelowZero(const std::string& text, bool whole);

// A count from ParsePositiveNumber's value: clamped into 0..INT32_MAX, then
// rounded half away from zero (2.5 gives 3).
int32_t RoundedCount(double value);
