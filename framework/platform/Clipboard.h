#pragma once

#include <optional>
#include <string>

// The system clipboard through SDL, for the layers that include no SDL
// header. It needs SDL's video subsystem; SDL's dummy video driver keeps a
// clipboard of its own, which is what the tests use. Main thread only.

// Puts the text on the clipboard; false, with SDL's reason in error when
// given, when SDL refused it (no video subsystem, for one).
bool ClipboardSetText(const std::string& text, std::string* error = nullptr);

// The clipboard's text (empty when it holds none); nothing when SDL gave no
// string at all.
std::optional<std::string> ClipboardGetText();
