#pragma once

#include "ui/TopPanelLayout.h"

#include <cstdint>
#include <string>
#include <vector>

class GLWindow;
class Vextra;

// The shell's top panel (global status bar) of this frame, behind the
// Vextra operations of the same names: its metrics, the window ids of the
// task bar, a window's label, the menu's items, the layout (with the menu
// when asked), the frame-rate readout and the drawing (samples first).
TopPanelMetrics StatusBarMetrics(const Vextra& shell);
std::vector<uint32_t> TaskOrder(const Vextra& shell);
std::string WindowLabelFor(const GLWindow* window, uint32_t windowId, bool withId);
std::vector<TopPanelMenuItem> MenuItems(const Vextra& shell);
TopPanelLayout LayoutStatusBar(const Vextra& shell, bool withMenu);
double RefreshFrameRate(Vextra& shell);
void DrawStatusBar(Vextra& shell);
