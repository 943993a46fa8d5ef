#pragma once

#include <string>

// The text with A to Z lowered and every other byte kept: option words, log
// levels, console commands and key names compare without case, whatever the
// locale and however UTF-8 text is mixed in.
std::string LowerAscii(std::string text);
