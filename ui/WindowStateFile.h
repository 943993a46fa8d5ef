#pragma once

#include <nlohmann/json.hpp>

#include <string>

class GLChildWindow;
class Vextra;

// What the writer stamps on the document and the reader requires.
constexpr int kLayoutSchema = 4;
constexpr int kLayoutRevision = 24;

// Both sides of the window-layout file below the shell's own calls
// (Vextra::SaveWindowState, Vextra::LoadWindowState): one JSON document with
// the zoom, the status panel, the transform switch, the stacking order and,
// per window, its rectangle, flags, restore rectangle, extra state and its
// widgets' saved states. Main thread only; nothing throws.

// A widget's saved state with everything nested in it: null for a missing
// widget or one without state.
nlohmann::json CaptureChildState(GLChildWindow* widget);
// Applies a saved state to a widget and to everything nested in it.
void ApplyChildState(GLChildWindow* widget, const nlohmann::json& state);

// In place, at any depth: an object of "id" 18002 gets the split weights of
// its first two children ("auto_layout_weights" 1: 0.53, 2: 0.47) and loses
// their fixed sizes.
void MigrateWindowStateJson(nlohmann::json& value);

// Applies a layout document (migrated first, on a copy) to the shell's
// windows: every missing or mistyped value keeps what the window has; a
// window saved maximised comes back maximised with the restore rectangle the
// document holds; one saved iconified comes back hidden. False, changing
// nothing, with an "(II) " line, for another layout revision or another
// graphics preset.
bool ApplyWindowStateJson(Vextra& shell, const nlohmann::json& document);

// Reads the layout file at path (resolved as the writer resolves it) and
// applies it. False without a log line when it cannot be read (missing, not
// a regular file), with a "(WW) " line when it does not parse, with an
// "(II) " line for another revision or preset. A saved stacking order that
// does not name every window exactly once is written back normalised.
bool LoadWindowState(Vextra& shell, const std::string& path);

// The document of the shell's windows and their widgets (Vextra::
// BuildWindowStateJson), the path it goes to for a path asked for, and the
// write itself: false, with a "(WW) " line, when it fails.
std::string ResolveWindowStatePath(const std::string& path);
nlohmann::json BuildWindowStateJson(const Vextra& shell);
bool SaveWindowState(Vextra& shell, const std::string& path);
