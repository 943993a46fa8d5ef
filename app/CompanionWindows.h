#pragma once

#include "store/PlantRecords.h"

#include <cstdint>
#include <optional>
#include <string>

class GLChildWindow;
class GLFileDialogPanel;
class GLWindow;

// The grow log's windows beside the main one (photos, attach photo, health,
// backup import) are plain GLWindows that the shell keeps by id: made on
// first use, found again later, never replaced.

// The shell's window under id, made (key and id = id) when there is none;
// *created tells which. Null without a Core or a shell, or when no window
// results.
GLWindow* FindOrCreateCompanionWindow(uint32_t id, bool* created);
// The shell's window under id, or null (also without a Core or shell).
GLWindow* FindCompanionWindow(uint32_t id);
// Brings the window to the front, shown and not iconified, without a toast.
void ShowCompanionWindow(uint32_t id);

// The file-browser window under id (attach photo, backup import), made on
// first use hidden with its title, status bar, minimum size of 680 x 420
// pixels and rectangle (-0.66, 0.66, 0.66, -0.64); *created tells. Null
// without a Core or a shell.
GLWindow* FindOrCreateBrowserWindow(uint32_t id, const char* title, bool* created);
// The window's file browser under key 0, made (with the id, over the window
// but a small margin) when there is none; *created tells.
GLFileDialogPanel* FindOrCreateBrowser(GLWindow& window, int browserId, bool* created);
// Brings the browser's window to the front (ShowCompanionWindow) with the
// keys in the browser's list, which answers Return and Escape: the window
// opens framed, and nothing in it would hold them until a click.
void ShowBrowserWindow(uint32_t id, GLFileDialogPanel& browser);

// The height of the grow log's status bars: its 5 px borders leave room for
// a readable text between them.
inline constexpr double kStatusBarHeightPx = 30.0;

// Gives the window's status bar at least that height and sizes its text from
// the bar's height (a status font of 0), so that it fits the bar: a fixed
// 22 px text is taller than a 30 px bar, and a 22 px bar leaves a readable
// text no room between its borders.
void SizeStatusTextFromBar(GLWindow& window);

// A companion window's copy of the plant it shows takes the name that
// plant was stored with: true when it changed (the window's title follows),
// false for another plant or the same name.
bool TakeNewName(std::optional<Plant>& shown, const Plant& stored);

// Sets the child's placement fractions in its parent's client rectangle.
void PlaceChild(GLChildWindow* child, double sx1, double sy1, double sx2, double sy2);

// The child of window under key as a T, or null.
template <typename T, typename Window>
T* CompanionChild(const Window* window, int key) {
    return window != nullptr ? dynamic_cast<T*>(window->GetChild(key)) : nullptr;
}
