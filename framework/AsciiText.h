#pragma once

#include <cstdarg>
#include <string>
#include <vector>

// The text with A to Z lowered and every other byte kept: option words, log
// levels, console commands and key names compare without case, whatever the
// locale and however UTF-8 text is mixed in.
std::string LowerAscii(std::string text);

// The text without the line feeds and carriage returns at its end, for text
// from outside (a driver's info log) that goes into a line of its own.
std::string TrimTrailingLineBreaks(std::string text);

// The text cut at every "\n"; every piece stays, also an empty one, so a
// text that ends in a line feed has an empty last line and an empty text is
// one empty line.
std::vector<std::string> SplitLines(const std::string& text);

// vsnprintf into a string of the full length; empty for a null format or a
// formatting error.
std::string FormatTextV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
