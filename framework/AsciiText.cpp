/*
 * Stateless helpers that lower, trim, split and format text, each returning a new value and
 * leaving the caller's own text as it was.
 */
#include "framework/AsciiText.h"

#include <cstdio>

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string TrimTrailingLineBreaks(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        // For "a\n" the second search starts at 2, the text's size; substr still accepts that
        // position and gives the empty last piece.
        const size_t newline = text.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, newline - start));
        start = newline + 1;
    }
}

std::string FormatTextV(const char* format, va_list args) {
    if (format == nullptr) {
        return {};
    }
    // The arguments are read twice: once to measure, once to format.
    va_list measure;
    // vsnprintf uses up the list it reads, so each pass gets its own copy.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        return {};
    }
    // vsnprintf also writes a terminating null: length 3 needs 4 bytes, and the resize drops the
    // extra one.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}
