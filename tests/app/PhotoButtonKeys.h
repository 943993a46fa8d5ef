#pragma once

// The photo window's buttons as PhotoWindow::Button takes them: their keys
// among the window's children.
enum PhotoButtonKey { kAdd = 2, kRemove = 3, kFullscreen = 4 };
