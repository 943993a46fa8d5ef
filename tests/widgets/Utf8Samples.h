#pragma once

#include <string>

// Characters of two, three and four UTF-8 bytes for the text tests.
inline const std::string kE = "\xC3\xA9";                // é, two bytes
inline const std::string kEuro = "\xE2\x82\xAC";         // €, three bytes
inline const std::string kSeedling = "\xF0\x9F\x8C\xB1"; // a seedling, four bytes
